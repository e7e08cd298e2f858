/*
 * Stands between the portfolio windows and the rest of the program, passing requests on to the
 * portfolio services, the share registry, the run state and the charts. The portfolio map is
 * reached through with_map, and the portfolio window may be absent, so it is tested before use.
 * Mail goes in two steps: prepare_email gathers the settings, the password and the message, and
 * returns a callable that does the sending. Exceptions from adding a portfolio or saving a chart
 * picture end here in the log.
 */
#include "ui/app/portfolio_control.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QWidget>
#include <exception>
#include <utility>

#include "app/portfolio_services.h"
#include "app/run_state.h"
#include "app/share_registry.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "portfolio/portfolio.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "runtime/registry_search.h"
#include "ui/app/stock_chart_control.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/common/frame_placement.h"
#include "ui/common/modal_box_scope.h"

// The services, the charts and the dialog parent are kept as references and must outlive this
// object; the two layout commands are moved in and owned.
portfolio_control::portfolio_control(portfolio_services& portfolios, share_registry& shares,
                                     run_state& run, stock_chart_control& charts,
                                     QWidget& dialog_parent, layout_file_command save_layout,
                                     layout_file_command load_layout)
    : portfolios_(portfolios),
      shares_(shares),
      run_(run),
      charts_(charts),
      dialog_parent_(dialog_parent),
      save_layout_(std::move(save_layout)),
      load_layout_(std::move(load_layout))
{
}

// Fills in only the port and the TLS rule; host, user and sender stay as constructed, and
// prepare_email sets those from the mail itself.
platform::smtp_settings portfolio_control::smtp_settings_from_registry()
{
    platform::smtp_settings settings;
    int port = 0;
    // Text that is no number, or a number outside 1 to 65535, leaves the default port: 70000
    // parses but fails the range test.
    if (platform::TryStrToInt(read_registry_string(settings_registry_key, "SMTP Port"), port) &&
        port > 0 && port <= 65535)
        settings.port = port;
    // Only a local relay that speaks no TLS should ever be given "0".
    settings.require_tls = read_registry_string(settings_registry_key, "SMTP StartTLS") != "0";
    return settings;
}

// --- The portfolio window ----------------------------------------------------------------------------

void portfolio_control::set_window(TPortfolioForm* window)
{
    // The shutdown passes null here before it closes and deletes the window, so later calls find
    // nothing to bring up or refresh.
    window_ = window;
}

void portfolio_control::show_window()
{
    if (window_ != nullptr)
        bring_up_window(*window_);
}

void portfolio_control::refresh_window()
{
    if (window_ != nullptr)
        window_->UpdateTimerTimer();
}

void portfolio_control::new_portfolio(const std::string& install_dir)
{
    portfolio_services& portfolios = portfolios_;
    // The dialog tests names through this callback while it is open; add_new_portfolio can still
    // refuse afterwards, which is handled below.
    const std::string path = TCreateNewPortfolio::ask(
        &dialog_parent_, install_dir,
        [&portfolios](const std::string& name) { return portfolios.name_taken(name); });
    if (path.empty())
        return;  // left without creating one
    // The try also covers PortfoliosChanged, so an exception from the window's own update is
    // reported the same way as one from reading the portfolio.
    try {
        if (!portfolios_.add_new_portfolio(path, install_dir))
            log_error("New portfolio : " + path + " : a portfolio of that name is loaded already");
        else if (window_ != nullptr)
            window_->PortfoliosChanged();
    } catch (const std::exception& e) {
        log_error(std::string("New portfolio : ") + e.what());
        platform::show_error("The new portfolio cannot be read back: " + path);
    }
}

// --- The portfolio map ------------------------------------------------------------------------------

portfolio_list portfolio_control::list_portfolios()
{
    // Names, notices and the loaded state are gathered in one visit to the map, not three.
    return portfolios_.with_map([](held_portfolio_map& map) {
        return portfolio_list{map.names(), map.load_notices(), map.loaded()};
    });
}

// An unknown name returns null and leaves both the current portfolio and the status text as they
// were.
portfolio* portfolio_control::make_current(const std::string& user_name)
{
    portfolio* found = portfolios_.with_map([&](held_portfolio_map& map) {
        portfolio* entry = map.find(user_name);
        if (entry != nullptr)
            map.set_current(entry);
        return entry;
    });
    // Panels count from 0, so status_panels - 1 is the last one.
    if (found != nullptr)
        run_.set_status_text(run_state::status_panels - 1,
                             "Current User : " + found->get_user_name());
    return found;
}

void portfolio_control::save_layout(const std::string& path) { save_layout_(path); }
void portfolio_control::load_layout(const std::string& path) { load_layout_(path); }

// --- Prices, the alert picture and e-mail ---------------------------------------------------------

double portfolio_control::get_last_price(const std::string& share_key)
{
    return shares_.last_price(share_key);
}

void portfolio_control::reload_prices(const std::vector<std::string>& share_keys)
{
    shares_.reload_prices(share_keys);
}

// The caller sees a standard exception as false, the same result as an ordinary failure; the
// reason is only in the log.
bool portfolio_control::save_chart_image(const std::string& share_key, platform::TDateTime start,
                                         platform::TDateTime end, const std::string& path,
                                         const std::string& format)
{
    try {
        return charts_.save_chart_image(share_key, start, end, path, format);
    } catch (const std::exception& e) {
        log_error("main : could not save chart image : " + std::string(e.what()));
        return false;
    }
}

// An empty function means there is nothing to send: a required field is missing or the user
// cancelled. The caller must test for it, since calling an empty std::function throws.
std::function<void()> portfolio_control::prepare_email(const alert_email& mail)
{
    if (mail.user_id.empty() || mail.host.empty() || mail.recipient.empty())
        return {};
    platform::smtp_settings settings = smtp_defaults;
    settings.host = mail.host;
    settings.user = mail.user_id;
    settings.sender = mail.sender;
    std::string password;
    // A prompt that is set replaces the dialog. No value means cancelled, while an empty password
    // is a valid answer and goes on to the sending.
    if (smtp_password_prompt) {
        const auto given = smtp_password_prompt(mail.user_id, mail.host);
        if (!given)
            return {};  // the user cancelled
        password = *given;
    } else {
        QInputDialog ask(&dialog_parent_);
        ask.setWindowTitle(QStringLiteral("E-mail"));
        ask.setLabelText(platform::cp1252_to_qstring("Password of " + mail.user_id + " at " +
                                                     mail.host + " (empty for none):"));
        ask.setTextEchoMode(QLineEdit::Password);
        if (run_modal_dialog(ask) != QDialog::Accepted)
            return {};
        // The server is given the password as typed, in UTF-8: it is no text of the program.
        const QByteArray typed = ask.textValue().toUtf8();
        // The length is in bytes, not characters: "é" is one character but two bytes in UTF-8.
        password.assign(typed.constData(), static_cast<std::size_t>(typed.size()));
    }
    platform::mail_message message{.recipient = mail.recipient,
                                   .sender = mail.sender,
                                   .sender_name = mail.sender_name,
                                   .subject = mail.subject,
                                   .body = mail.body,
                                   .attachments = mail.attachments};
    // Settings, message and password are held by value and this object is not captured, so the
    // callable can run after the mail, the dialog and this object are gone.
    return [settings, message = std::move(message), password = std::move(password)] {
        platform::smtp_client client(settings);
        // Set before send so that the client's lines reach the log while the sending runs.
        client.on_event = [](const std::string& line, bool error) {
            if (error)
                log_error(line);
            else
                log_activity(line);
        };
        client.send(message, password);
    };
}

// --- The Task Processor ---------------------------------------------------------------------------

void portfolio_control::set_processing_on() { run_.set_processing_on(); }
void portfolio_control::set_processing_off() { run_.set_processing_off(); }

// The job comes by reference, so it stays the caller's unless add_analyzer moves it out.
std::string portfolio_control::add_analyzer_to_portfolio(std::unique_ptr<task>& job)
{
    return portfolios_.add_analyzer(job);
}

std::string portfolio_control::filing_refusal(const std::string& owner_name)
{
    return portfolios_.filing_refusal(owner_name);
}

#include "ui/app/portfolio_control.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QWidget>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/portfolio_services.h"
#include "app/run_state.h"
#include "app/share_registry.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "runtime/registry_search.h"
#include "ui/app/stock_chart_control.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/common/modal_box_scope.h"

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

platform::smtp_settings portfolio_control::smtp_settings_from_registry()
{
    platform::smtp_settings settings;
    int port = 0;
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
    window_ = window;
}

void portfolio_control::show_window()
{
    if (window_ == nullptr)
        return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void portfolio_control::refresh_window()
{
    if (window_ != nullptr)
        window_->UpdateTimerTimer();
}

void portfolio_control::new_portfolio(const std::string& install_dir)
{
    portfolio_services& portfolios = portfolios_;
    const std::string path = TCreateNewPortfolio::ask(
        &dialog_parent_, install_dir,
        [&portfolios](const std::string& name) { return portfolios.name_taken(name); });
    if (path.empty())
        return;  // left without creating one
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

void portfolio_control::run_under_map_lock(const std::function<void()>& run)
{
    portfolios_.with_map([&](held_portfolio_map& map) {
        // The map's accessors below answer from this hold while `run` lasts.
        held_portfolio_map* outer = std::exchange(held_, &map);
        struct restore {
            held_portfolio_map*& held;
            held_portfolio_map* outer;
            ~restore() { held = outer; }
        } restored{held_, outer};
        run();
    });
}

held_portfolio_map& portfolio_control::held_map()
{
    if (held_ == nullptr)
        throw std::logic_error("portfolio map reached outside its hold");
    return *held_;
}

std::vector<std::string> portfolio_control::get_portfolio_names()
{
    return held_map().names();
}

bool portfolio_control::portfolios_loaded() { return held_map().loaded(); }

std::vector<std::string> portfolio_control::get_portfolio_load_notices()
{
    return held_map().load_notices();
}

portfolio* portfolio_control::find_portfolio(const std::string& user_name)
{
    return held_map().find(user_name);
}

void portfolio_control::set_current_portfolio(portfolio* entry)
{
    held_map().set_current(entry);
    run_.set_status_text(run_state::status_panels - 1,
                         entry != nullptr ? "Current User : " + entry->get_user_name()
                                          : std::string("Current User : Anonymous"));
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

void portfolio_control::send_email(const alert_email& mail)
{
    if (mail.user_id.empty() || mail.host.empty() || mail.recipient.empty())
        return;
    platform::smtp_settings settings = smtp_defaults;
    settings.host = mail.host;
    settings.user = mail.user_id;
    settings.sender = mail.sender;
    std::string password;
    if (smtp_password_prompt) {
        const auto given = smtp_password_prompt(mail.user_id, mail.host);
        if (!given)
            return;  // the user cancelled
        password = *given;
    } else {
        bool ok = false;
        const modal_box_scope box;  // the window asking stays until the box has ended
        const QString typed = QInputDialog::getText(
            &dialog_parent_, QStringLiteral("E-mail"),
            QString::fromStdString("Password of " + mail.user_id + " at " + mail.host +
                                   " (empty for none):"),
            QLineEdit::Password, QString(), &ok);
        if (!ok)
            return;
        password = typed.toStdString();
    }
    platform::smtp_client client(settings);
    client.on_event = [](const std::string& line, bool error) {
        if (error)
            log_error(line);
        else
            log_activity(line);
    };
    client.send({.recipient = mail.recipient,
                 .sender = mail.sender,
                 .sender_name = mail.sender_name,
                 .subject = mail.subject,
                 .body = mail.body,
                 .attachments = mail.attachments},
                password);
}

// --- The Task Processor ---------------------------------------------------------------------------

void portfolio_control::set_processing_on() { run_.set_processing_on(); }
void portfolio_control::set_processing_off() { run_.set_processing_off(); }

void portfolio_control::add_analyzer_to_portfolio(std::unique_ptr<task> job)
{
    portfolios_.add_analyzer(std::move(job));
}

// The main window's side of the portfolio window: the portfolio map under its lock, the
// layouts per user, prices, the alert chart picture and e-mail, and the trading dialogs that
// are still to come.
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>

#include <filesystem>
#include <mutex>

#include "equity/equity.h"
#include "platform/bitmap.h"
#include "platform/dialogs.h"
#include "platform/jpeg_file.h"
#include "platform/number_text.h"
#include "platform/smtp_client.h"
#include "portfolio/portfolio.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "runtime/registry_search.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "ui/app/main_window.h"
#include "ui/app/window_pictures.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_owner.h"
#include "ui/portfolio/trade_creator_window.h"
#include "ui/portfolio/trade_dialogs.h"

namespace {

// A Trade Creator's new leg goes through the entry dialog of its kind.
class dialog_trade_entry : public trade_creator_owner {
public:
    bool enter_leg(QWidget* creator, const std::string&, trade& leg, const std::string& symbol,
                   const std::string& market) override
    {
        return edit_trade(creator, leg, symbol, market);
    }
};

} // namespace

platform::smtp_settings TMain::smtp_settings_from_registry()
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

std::string TMain::current_portfolio_user() const
{
    std::lock_guard guard(services_->portfolio_map_lock);
    const portfolio* current = services_->portfolios.get_current_portfolio();
    return current != nullptr ? current->get_user_name() : std::string();
}

void TMain::PortfolioBtnClick()
{
    ResetButtonFocus();
    if (portfolio_window == nullptr)
        return;
    portfolio_window->setWindowState(portfolio_window->windowState() & ~Qt::WindowMinimized);
    portfolio_window->show();
    portfolio_window->raise();
    portfolio_window->activateWindow();
}

void TMain::close_portfolio_window()
{
    if (portfolio_window == nullptr)
        return;
    TPortfolioForm* window = portfolio_window;
    portfolio_window = nullptr;
    window->FormClose(this);
    delete window;
}

// --- portfolio_form_owner ------------------------------------------------------------------------

void TMain::lock_portfolio_map() { services_->portfolio_map_lock.lock(); }
void TMain::unlock_portfolio_map() { services_->portfolio_map_lock.unlock(); }

std::vector<std::string> TMain::get_portfolio_names()
{
    return services_->portfolios.get_portfolio_names();
}

bool TMain::portfolios_loaded() { return services_->portfolios.portfolios_loaded(); }

portfolio* TMain::find_portfolio(const std::string& user_name)
{
    return services_->portfolios.find_portfolio(user_name);
}

void TMain::set_current_portfolio(portfolio* entry)
{
    services_->portfolios.set_current_portfolio(entry);
    services_->set_status_text(main_services::status_panels - 1,
                     entry != nullptr ? "Current User : " + entry->get_user_name()
                                      : std::string("Current User : Anonymous"));
}

void TMain::save_layout(const std::string& path) { SaveLayout(path); }
std::string TMain::install_dir() { return installation_file(""); }
std::string TMain::temp_folder() { return installation_file("temp/"); }
double TMain::get_last_price(const std::string& share_key)
{
    return services_->get_last_price(share_key);
}
void TMain::reload_prices(const std::vector<std::string>& share_keys)
{
    services_->reload_prices(share_keys);
}

bool TMain::save_chart_image(const std::string& share_key, platform::TDateTime start,
                             platform::TDateTime end, const std::string& path,
                             const std::string& format)
{
    try {
        return SaveChartImage(share_key, start, end, path, format);
    } catch (const std::exception& e) {
        log_error("main : could not save chart image : " + std::string(e.what()));
        return false;
    }
}

void TMain::send_email(const alert_email& mail)
{
    SendEmail(mail.user_id, mail.host, mail.recipient, mail.subject, mail.sender,
              mail.sender_name, mail.body, mail.attachments);
}

QWidget* TMain::trading_parent()
{
    return portfolio_window != nullptr ? static_cast<QWidget*>(portfolio_window) : this;
}

void TMain::open_trade_creator(portfolio& entry)
{
    if (!trade_entry_)
        trade_entry_ = std::make_unique<dialog_trade_entry>();
    OpenTradeCreator(trading_parent(), &entry, current_install_dir(), trade_entry_.get());
}

void TMain::inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy)
{
    if (!trade_entry_)
        trade_entry_ = std::make_unique<dialog_trade_entry>();
    if (TTradeCreator* creator =
            OpenTradeCreator(trading_parent(), &entry, current_install_dir(), trade_entry_.get()))
        creator->ShowCompositeTrade(std::move(copy), 1);
}

close_trade_choice TMain::close_trade(const std::string&)
{
    close_trade_request request;
    if (!ask_close_trade(trading_parent(), request))
        return {};
    return {request.confirmed, request.use_estimated, request.bid, request.offer};
}

std::unique_ptr<broker_account> TMain::new_account()
{
    return ask_new_broker_account(trading_parent(), install_dir());
}

// --- The alert picture and e-mail ----------------------------------------------------------------

bool TMain::SaveChartImage(const std::string& key, platform::TDateTime start,
                           platform::TDateTime end, const std::string& path,
                           const std::string& format)
{
    std::lock_guard map_guard(services_->entity_map_lock);
    auto& entities = services_->get_traded_entities();
    const auto found = entities.find(key);
    if (found == entities.end())
        return false;
    auto* share = dynamic_cast<equity*>(found->second.get());
    if (share == nullptr)
        return false;
    std::lock_guard share_guard(*share);
    // Laid out as on the screen but never put there: the picture is painted afresh from the
    // chart, whatever covers the screen.
    auto chart = std::make_unique<TStockChart>(this, share, this, services_->context());
    chart->setAttribute(Qt::WA_DontShowOnScreen);
    chart->show();
    chart->SetViewWindow(start, end);
    chart->ShowRegionsMIClick();
    const auto picture = chart->TakePicture();
    if (format == "JPEG")
        platform::save_jpeg(*picture, platform::jpeg_path_for(path), 90);
    else
        picture->save_to_file(path);
    chart->hide();
    return true;
}

void TMain::SendEmail(const std::string& user_id, const std::string& host,
                      const std::string& recipient, const std::string& subject,
                      const std::string& sender, const std::string& sender_name,
                      const std::string& body, const std::vector<std::string>& attachments)
{
    if (user_id.empty() || host.empty() || recipient.empty())
        return;
    platform::smtp_settings settings = smtp_defaults;
    settings.host = host;
    settings.user = user_id;
    settings.sender = sender;
    std::string password;
    if (smtp_password_prompt) {
        const auto given = smtp_password_prompt(user_id, host);
        if (!given)
            return;  // the user cancelled
        password = *given;
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(
            this, QStringLiteral("E-mail"),
            QString::fromStdString("Password of " + user_id + " at " + host +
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
    platform::mail_message message;
    message.recipient = recipient;
    message.sender = sender;
    message.sender_name = sender_name;
    message.subject = subject;
    message.body = body;
    message.attachments = attachments;
    client.send(message, password);
}

// --- Pictures ------------------------------------------------------------------------------------

void TMain::save_portfolio_pictures()
{
    if (portfolio_window == nullptr)
        return;
    TPortfolioForm& form = *portfolio_window;
    form.show();
    form.CheckForPortfolioTimerTimer();
    if (form.PfolioListBox->count() > 0) {
        // The first user, as a user picks one from the list.
        form.PfolioListBox->item(0)->setSelected(true);
        form.LoadPortfolioBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Trades"));
        form.AnalysisBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Analysis"));
        form.TradeHistoryBtnClick();
    }
    save_menu_picture(*form.PopupMenu, QStringLiteral("PortfolioForm_Popup"));
}

#pragma once
// The portfolio window and the Task Processor as the program serves them: the portfolio map
// under its lock, the layout files of the users, prices, the alert's chart picture (through the
// stock charts) and its e-mail, and the hand-over of finished analysers to their portfolios.
// Window thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>

#include "analysis/task_processor.h"
#include "platform/smtp_client.h"
#include "portfolio/portfolio_form_owner.h"

class QWidget;
class TPortfolioForm;
class portfolio_services;
class run_state;
class share_registry;
class stock_chart_control;

class portfolio_control : public portfolio_form_owner, public task_processor_owner {
public:
    // The layout of every window, written to or read from a file: the main window's.
    using layout_file_command = std::function<void(const std::string& path)>;

    // The portfolios, the shares' prices, the status bar and the Processing flag, the charts.
    // dialog_parent: the window the password question opens over. Everything given outlives
    // this object.
    portfolio_control(portfolio_services& portfolios, share_registry& shares, run_state& run,
                      stock_chart_control& charts, QWidget& dialog_parent,
                      layout_file_command save_layout, layout_file_command load_layout);

    // Port, STARTTLS and time-outs of the mail server (the "SMTP Port" and "SMTP StartTLS"
    // settings; "0" switches STARTTLS off for a local relay).
    platform::smtp_settings smtp_defaults = smtp_settings_from_registry();
    static platform::smtp_settings smtp_settings_from_registry();

    // The portfolio window, once it is made; it may go before this object.
    void set_window(TPortfolioForm* window);
    // The portfolio window brought up (bring_up_window), while it is there.
    void show_window();
    // The portfolio window's view of the current portfolio worked out and shown again (after
    // its trades were revalued); nothing without the window or a current portfolio.
    void refresh_window();
    // Asks for the name of a new portfolio of the installation, then writes it and adds it to
    // the map; the portfolio window's list follows. A name loaded already is logged; a file that
    // cannot be read back is said.
    void new_portfolio(const std::string& install_dir);
    // Answers the password question in place of the user (tests): nullopt cancels. Unset, a
    // password field asks; the password is used for the one mail and kept nowhere.
    std::function<std::optional<std::string>(const std::string& user_id, const std::string& host)>
        smtp_password_prompt;

    // portfolio_form_owner
    portfolio_list list_portfolios() override;
    // Also the status bar's "Current User".
    portfolio* make_current(const std::string& user_name) override;
    void save_layout(const std::string& path) override;
    void load_layout(const std::string& path) override;
    double get_last_price(const std::string& share_key) override;
    void reload_prices(const std::vector<std::string>& share_keys) override;
    // A chart that cannot be written is logged ("main : could not save chart image") and
    // answers false.
    bool save_chart_image(const std::string& share_key, platform::TDateTime start,
                          platform::TDateTime end, const std::string& path,
                          const std::string& format) override;
    // One e-mail through the SMTP server `host` as `user_id`: the password asked here, the
    // server talked to by the sending given back. Empty when the user id, the host or the
    // recipient is empty, or when the user cancels the password question. The sending raises
    // platform::smtp_error when the mail cannot be sent.
    std::function<void()> prepare_email(const alert_email& mail) override;

    // task_processor_owner
    void set_processing_on() override;
    void set_processing_off() override;
    // The portfolio of the job's owner keeps it (portfolio_services::add_analyzer).
    std::string add_analyzer_to_portfolio(std::unique_ptr<task>& job) override;
    std::string filing_refusal(const std::string& owner_name) override;

private:
    portfolio_services& portfolios_;
    share_registry& shares_;
    run_state& run_;
    stock_chart_control& charts_;
    QWidget& dialog_parent_;
    layout_file_command save_layout_;
    layout_file_command load_layout_;
    QPointer<TPortfolioForm> window_;
};

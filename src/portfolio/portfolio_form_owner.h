#pragma once
// What the portfolio window asks of its owner, the main window: the portfolio map (under the
// map lock), the window layout, prices, the chart picture and e-mail of the alerts, and the
// trading dialogs that live beside the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"

class broker_account;
class composite_trade;
class portfolio;

// What the user chose in the Close Trade dialog.
struct close_trade_choice {
    bool confirmed = false;
    // True: close at the share's last price; false: at the bid and offer entered.
    bool use_estimated = true;
    double bid = 0;
    double offer = 0;
};

// One alert e-mail. The owner asks the user for any password itself and keeps it nowhere.
struct alert_email {
    std::string user_id;
    std::string host;
    std::string recipient;
    std::string subject;
    std::string sender;
    std::string sender_name;
    std::string body;
    std::vector<std::string> attachments;
};

class portfolio_form_owner {
public:
    virtual ~portfolio_form_owner() = default;

    // The portfolio map. The window calls these between lock_portfolio_map() and
    // unlock_portfolio_map(), and holds the lock only for the calls themselves.
    virtual void lock_portfolio_map() = 0;
    virtual void unlock_portfolio_map() = 0;
    virtual std::vector<std::string> get_portfolio_names() = 0;
    virtual bool portfolios_loaded() = 0;
    virtual portfolio* find_portfolio(const std::string& user_name) = 0;
    virtual void set_current_portfolio(portfolio* entry) = 0;

    // The layout of every window, written to or read from a layout file.
    virtual void save_layout(const std::string& path) = 0;
    virtual void load_layout(const std::string& path) = 0;

    virtual std::string install_dir() = 0;
    virtual std::string temp_folder() = 0;

    // The last price of a share; 0 when the share or its price is not known.
    virtual double get_last_price(const std::string& share_key) = 0;
    // The price files of these shares read again.
    virtual void reload_prices(const std::vector<std::string>& share_keys) = 0;

    // The chart of a share over the period with its alarm regions, as a picture file ("JPEG"
    // or a bitmap); false when the share is not known.
    virtual bool save_chart_image(const std::string& share_key, platform::TDateTime start,
                                  platform::TDateTime end, const std::string& path,
                                  const std::string& format) = 0;
    // Sends nothing when the host, the user id or the recipient is empty; raises when the
    // server cannot be reached or refuses the message.
    virtual void send_email(const alert_email& mail) = 0;

    // The trading windows and dialogs.
    virtual void open_trade_creator(portfolio& entry) = 0;
    virtual void inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy) = 0;
    virtual close_trade_choice close_trade(const std::string& composite_id) = 0;
    // A new account the user has filled in; null when cancelled.
    virtual std::unique_ptr<broker_account> new_account() = 0;
};

#pragma once
// What the portfolio window asks of the rest of the program: the portfolio map, the window
// layout, prices, and the chart picture and e-mail of the alerts. Its folders come from the
// program context, and the trading dialogs are the window's own.
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

class portfolio;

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

// The portfolio map as the window last read it, in one hold of the map's lock.
struct portfolio_list {
    // The user names in ascending order.
    std::vector<std::string> names;
    // What the loading at start could not take of the portfolio files, one text a file
    // (which file and why), for the window to show.
    std::vector<std::string> load_notices;
    // Whether the loading walked the whole folder.
    bool loaded = false;
};

class portfolio_form_owner {
public:
    virtual ~portfolio_form_owner() = default;

    // The portfolio map, each call one hold of the map's lock, which only the map's owner
    // takes. The names, the load notices and the loaded flag.
    virtual portfolio_list list_portfolios() = 0;
    // Makes the user's portfolio the current one (the status bar names it) and gives it; null,
    // the current portfolio left as it was, when no portfolio has that user name.
    virtual portfolio* make_current(const std::string& user_name) = 0;

    // The layout of every window, written to or read from a layout file. A file is never
    // read or written under the map's lock.
    virtual void save_layout(const std::string& path) = 0;
    virtual void load_layout(const std::string& path) = 0;

    // The last price of a share; 0 when the share or its price is not known.
    virtual double get_last_price(const std::string& share_key) = 0;
    // The price files of these shares read again.
    virtual void reload_prices(const std::vector<std::string>& share_keys) = 0;

    // The chart of a share over the period with its alarm regions, as a picture file ("JPEG"
    // or a bitmap); false when the share is not known.
    virtual bool save_chart_image(const std::string& share_key, platform::TDateTime start,
                                  platform::TDateTime end, const std::string& path,
                                  const std::string& format) = 0;
    // The sending of one e-mail, made on the window thread, where the user is asked what it
    // needs (the password); the sending itself runs on any thread and raises when the server
    // cannot be reached or refuses the message. Empty, nothing to send, when the host, the
    // user id or the recipient is empty or the user cancelled.
    virtual std::function<void()> prepare_email(const alert_email& mail) = 0;
};

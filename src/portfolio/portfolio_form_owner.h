#pragma once
// What the portfolio window asks of the rest of the program: the portfolio map (through a view
// that exists only under the map's lock), the window layout, prices, and the chart picture and e-mail of the alerts. Its folders
// come from the program context, and the trading dialogs are the window's own.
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

class portfolio_form_owner;

// The portfolio map as the portfolio window reaches it: only inside with_portfolio_map, which
// holds the map's lock while the view lives. Only the owner makes one.
class portfolio_map_view {
public:
    portfolio_map_view(const portfolio_map_view&) = delete;
    portfolio_map_view& operator=(const portfolio_map_view&) = delete;

    std::vector<std::string> get_portfolio_names();
    bool portfolios_loaded();
    portfolio* find_portfolio(const std::string& user_name);
    void set_current_portfolio(portfolio* entry);
    // What the loading at start could not take of the portfolio files, one text a file
    // (which file and why), for the window to show.
    std::vector<std::string> get_portfolio_load_notices();

private:
    friend class portfolio_form_owner;
    explicit portfolio_map_view(portfolio_form_owner& owner) : owner_(owner) {}
    portfolio_form_owner& owner_;
};

class portfolio_form_owner {
public:
    virtual ~portfolio_form_owner() = default;

    // Runs `use` under the portfolio map's lock, taken by the map's owner for that run only;
    // what `use` raises passes on, the lock released.
    void with_portfolio_map(const std::function<void(portfolio_map_view& map)>& use)
    {
        run_under_map_lock([&] {
            portfolio_map_view map(*this);
            use(map);
        });
    }

    // The layout of every window, written to or read from a layout file. Called outside
    // with_portfolio_map: a file is never read or written under the map's lock.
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
    // Sends nothing when the host, the user id or the recipient is empty; raises when the
    // server cannot be reached or refuses the message.
    virtual void send_email(const alert_email& mail) = 0;

private:
    // The map's side of with_portfolio_map: reached only through portfolio_map_view.
    friend class portfolio_map_view;
    virtual void run_under_map_lock(const std::function<void()>& run) = 0;
    virtual std::vector<std::string> get_portfolio_names() = 0;
    virtual bool portfolios_loaded() = 0;
    virtual portfolio* find_portfolio(const std::string& user_name) = 0;
    virtual void set_current_portfolio(portfolio* entry) = 0;
    virtual std::vector<std::string> get_portfolio_load_notices() { return {}; }
};

inline std::vector<std::string> portfolio_map_view::get_portfolio_names()
{
    return owner_.get_portfolio_names();
}
inline bool portfolio_map_view::portfolios_loaded() { return owner_.portfolios_loaded(); }
inline portfolio* portfolio_map_view::find_portfolio(const std::string& user_name)
{
    return owner_.find_portfolio(user_name);
}
inline void portfolio_map_view::set_current_portfolio(portfolio* entry)
{
    owner_.set_current_portfolio(entry);
}
inline std::vector<std::string> portfolio_map_view::get_portfolio_load_notices()
{
    return owner_.get_portfolio_load_notices();
}

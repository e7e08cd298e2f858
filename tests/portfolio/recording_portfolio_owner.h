#pragma once
// A portfolio window owner and trading dialogs for tests: a map of portfolios the test keeps,
// prices from a table, the Close Trade answer from the test, and a record of every call made
// of it.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "portfolio/portfolio.h"
#include "portfolio/portfolio_form_owner.h"
#include "portfolio/portfolio_trading_dialogs.h"
#include "runtime/job_owner.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"

namespace portfolio_test {

class recording_portfolio_owner : public portfolio_form_owner, public portfolio_trading_dialogs {
public:
    // A layout file is never read or written under the map's lock.
    void save_layout(const std::string& path) override
    {
        forbid_lock("save layout");
        saved_layouts.push_back(path);
        on_save_layout(path);
    }
    void load_layout(const std::string& path) override
    {
        forbid_lock("load layout");
        loaded_layouts.push_back(path);
        on_load_layout(path);
    }
    // The folders a view over this owner is given.
    std::string install_dir() const { return install; }
    std::string temp_folder() const { return install + "/temp/"; }
    double get_last_price(const std::string& key) override
    {
        price_requests.push_back(key);
        const auto at = prices.find(key);
        return at == prices.end() ? 0 : at->second;
    }
    // A reload may bring prices the start did not read (a share's end-of-day file).
    void reload_prices(const std::vector<std::string>& keys) override
    {
        reloads.push_back(keys);
        for (const std::string& key : keys)
            if (const auto at = prices_on_reload.find(key); at != prices_on_reload.end())
                prices[key] = at->second;
    }
    bool save_chart_image(const std::string& key, platform::TDateTime start,
                          platform::TDateTime end, const std::string& path,
                          const std::string& format) override
    {
        chart_requests.push_back({key, start, end, path, format});
        return on_save_chart ? on_save_chart(path) : false;
    }
    // The mail is recorded when its sending is made; on_send runs with the sending.
    std::function<void()> prepare_email(const alert_email& mail) override
    {
        mails.push_back(mail);
        return [this, mail] {
            if (on_send)
                on_send(mail);
        };
    }
    portfolio_list list_portfolios() override
    {
        const held hold(*this);
        portfolio_list list;
        for (const auto& [name, entry] : portfolios)
            list.names.push_back(name);
        list.load_notices = load_notices;
        list.loaded = loaded;
        return list;
    }
    portfolio* make_current(const std::string& user_name) override
    {
        const held hold(*this);
        const auto at = portfolios.find(user_name);
        if (at == portfolios.end())
            return nullptr;
        current = at->second.get();
        return current;
    }
    void open_trade_creator(portfolio& entry) override { trade_creators.push_back(&entry); }
    void inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy) override
    {
        inspected.push_back({&entry, std::move(copy)});
    }
    close_trade_choice close_trade(const std::string& composite_id,
                                   const std::vector<std::string>& shares) override
    {
        close_requests.push_back(composite_id);
        close_shares.push_back(shares);
        return close_answer;
    }
    std::unique_ptr<broker_account> new_account() override
    {
        ++account_requests;
        return std::move(next_account);
    }

    struct chart_request {
        std::string key;
        platform::TDateTime start;
        platform::TDateTime end;
        std::string path;
        std::string format;
    };
    struct inspection {
        portfolio* entry;
        std::unique_ptr<composite_trade> copy;
    };

    std::string install;
    std::map<std::string, std::unique_ptr<portfolio>> portfolios;
    bool loaded = false;
    std::vector<std::string> load_notices;
    portfolio* current = nullptr;
    int lock_depth = 0;
    int locks_taken = 0;
    std::vector<std::string> lock_faults;
    std::vector<std::string> saved_layouts;
    std::vector<std::string> loaded_layouts;
    std::function<void(const std::string&)> on_save_layout = [](const std::string&) {};
    std::function<void(const std::string&)> on_load_layout = [](const std::string&) {};
    std::map<std::string, double> prices;
    std::vector<std::string> price_requests;
    std::vector<std::vector<std::string>> reloads;
    std::map<std::string, double> prices_on_reload;
    std::vector<chart_request> chart_requests;
    std::function<bool(const std::string& path)> on_save_chart;
    std::vector<alert_email> mails;
    std::function<void(const alert_email&)> on_send;
    std::vector<portfolio*> trade_creators;
    std::vector<inspection> inspected;
    std::vector<std::string> close_requests;
    // The shares each Close Trade dialog was opened for.
    std::vector<std::vector<std::string>> close_shares;
    close_trade_choice close_answer;
    int account_requests = 0;
    std::unique_ptr<broker_account> next_account;
    // The job owner of the views over this owner (the test e-mail).
    job_owner jobs;

private:
    // The map's lock as the owner takes it, for one call.
    struct held {
        explicit held(recording_portfolio_owner& owner) : owner_(owner)
        {
            ++owner_.lock_depth;
            ++owner_.locks_taken;
        }
        ~held() { --owner_.lock_depth; }
        recording_portfolio_owner& owner_;
    };

    void forbid_lock(const char* what)
    {
        if (lock_depth > 0)
            lock_faults.push_back(std::string(what) + " under the lock");
    }
};

} // namespace portfolio_test

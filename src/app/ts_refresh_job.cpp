#include "app/ts_refresh_job.h"

#include <exception>

#include "app/share_registry.h"
#include "equity/history_loads.h"
#include "equity/share_files.h"
#include "market/market_tables.h"
#include "runtime/logs.h"

const std::array<const char*, 7> ts_refresh_groups = {
    "EUROSTOXX_50", "FTSE_100", "DOW_JONES", "NAS_100", "DAX_30", "FTSE_250", "FTSE_AIM"};

std::vector<std::string> ts_refresh_keys(market_tables tables)
{
    std::vector<std::string> keys;
    for (const char* group : ts_refresh_groups) {
        tables.read([&](const market_info& info) {
            if (auto members = info.get_group_members(group))
                keys.insert(keys.end(), members->begin(), members->end());
            return 0;
        });
    }
    return keys;
}

void refresh_time_series(share_registry& shares, const std::string& key)
{
    equity* found = nullptr;
    shares.with_equity_alone(key, [&found](equity& share) { found = &share; });
    if (found != nullptr) {
        // Load All's work, which holds the share's lock only in short steps: a share with years
        // of ticks takes seconds to read and write, and the windows that show it, and capture,
        // must not wait that long. A file that holds the series already is left as it was.
        const load_all_outcome outcome = load_all_prices(*found);
        if (!outcome.written)
            log_error("TS refresh " + key + " : the time-series file could not be written: " +
                      time_series_write_failure(*found, outcome.error));
    }
    log_activity("TS refresh " + key);
}

const std::string& ts_refresh_run::next_key() const
{
    static const std::string none;
    return done() ? none : keys_[next_];
}

void ts_refresh_run::step(share_registry& shares)
{
    if (done())
        return;
    const std::string& key = keys_[next_++];
    try {
        refresh_time_series(shares, key);
    } catch (const std::exception& error) {
        log_error("TS refresh " + key + " failed : " + error.what());
    } catch (...) {
        log_error("TS refresh " + key + " failed : unknown error");
    }
}

ts_refresh_job::ts_refresh_job(share_registry& shares, std::vector<std::string> keys,
                               progress on_share)
    : job("Refresh TS Files"), shares_(shares), run_(std::move(keys)),
      on_share_(std::move(on_share))
{
}

void ts_refresh_job::run()
{
    while (!run_.done() && !stop_requested()) {
        const std::string& key = run_.next_key();
        set_status("Refreshing ts file for stock : " + key);
        set_progress(100.0 * static_cast<double>(run_.position())
                     / static_cast<double>(run_.size()));
        if (on_share_)
            on_share_(key);
        run_.step(shares_);
        ++refreshed_;
    }
}

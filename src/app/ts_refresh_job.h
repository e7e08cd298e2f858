#pragma once
// "Refresh TS Files": the time-series file of every share of seven index groups rebuilt from
// its archive: the end-of-day file, every day file and the time-series file as it stood,
// sorted, without repeated points, written back.
//
// The run goes one share at a time as a job (ts_refresh_job), so the window stays responsive,
// and a stop ends it after the share in hand.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "market/market_tables.h"
#include "runtime/job.h"

class share_registry;

// The groups, in the order their shares are refreshed.
extern const std::array<const char*, 7> ts_refresh_groups;

// The share keys of the groups, in group order and each group's keys in the tables' order; a
// share of two groups stands twice. Groups the tables do not know add none.
std::vector<std::string> ts_refresh_keys(market_tables tables);

// Rebuilds the time-series file of one share when the master map holds it as an equity, and
// writes "TS refresh <key>" to the activity log either way. The map lock is held for the
// look-up only, the equity's lock for the work. A failure propagates.
void refresh_time_series(share_registry& shares, const std::string& key);

// One run over the key list, driven one share per step by the window.
class ts_refresh_run {
public:
    explicit ts_refresh_run(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    bool done() const { return next_ >= keys_.size(); }
    // The key the next step refreshes; "" when done.
    const std::string& next_key() const;
    // Refreshes the next share; a failure is logged ("TS refresh <key> failed : <why>") and
    // the run goes on with the share after it.
    void step(share_registry& shares);

    std::size_t size() const { return keys_.size(); }
    std::size_t position() const { return next_; }

private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

// The run as a job. The window starts it on the job owner, shows the share in hand from the
// progress calls and learns of the end through the finished notice; a stop ends it after the
// share in hand. Its status line names the share in hand too.
class ts_refresh_job : public job {
public:
    // Called on the worker before each share, with its key.
    using progress = std::function<void(const std::string& key)>;

    ts_refresh_job(share_registry& shares, std::vector<std::string> keys,
                   progress on_share = {});

    std::size_t refreshed() const { return refreshed_.load(); }

protected:
    void run() override;

private:
    share_registry& shares_;
    ts_refresh_run run_;
    progress on_share_;
    std::atomic<std::size_t> refreshed_{0};
};

#pragma once
// The Data Utilities window's core (ui/archive/data_utility_window.h): four house-keeping
// operations over the archive and the logs, for one share or every share of a stock group,
// each run as a job of the program's job owner, its progress moving file by file. A filter or an
// update writes a share's new files as copies that take their places together once the share is
// done: Cancel (or the program's end) at any moment before that leaves every file of the share
// in hand, and of the shares after it, as it was; the shares done before keep what was done.
// - filter: bad ticks out of the day files of the last N days (tick_filters.h);
// - update: end-of-day rows rebuilt from the day files of the last N days (eod_rebuild.h);
// - remove: the day files that hold no tick deleted (empty_files.h);
// - delete logs: every "*.log" file of the installation's log folder deleted.
// The period of N days runs from the day N days before today to today, so N + 1 calendar
// days are visited; 0 is today alone and a negative N visits none.
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "archive_upkeep/archive_upkeep.h"
#include "platform/datetime.h"
#include "runtime/job.h"

enum class utility_operation { filter, update, remove, delete_logs };

struct utility_request {
    utility_operation operation = utility_operation::filter;
    std::string symbol;  // upper case
    std::string market;
    std::string group;   // "SINGLE" for one share
    int days = 1;
    std::string install_dir;  // for the log folder and, with the tables, the archive
    market_tables tables;     // for the shares of a group and their folders
    platform::TDateTime today = 0;  // midnight
    bool single() const { return group == "SINGLE"; }
};

// The Number of Days box's text as a whole number: decimal digits with an optional sign,
// blanks around them allowed; nullopt for anything else (empty, letters, out of range).
std::optional<int> read_day_count(const std::string& text);

// Why the request cannot run, for the window to say instead of running it; "" when it can. An
// operation on one share needs the share's symbol, and a share that the share list does not
// hold on the market chosen has no folder to work in; a group needs shares in the share list.
std::string utility_request_refusal(const utility_request& request);

// The working caption the window shows while the operation runs.
const char* working_caption(utility_operation operation);

// The bad-tick limits of the window's Filter: tolerance, upper and lower factor.
inline constexpr double utility_tolerance = 0.3;
inline constexpr double utility_upper_factor = 1.5;
inline constexpr double utility_lower_factor = 0.2;

class data_utility_job : public job {
public:
    explicit data_utility_job(utility_request request);

    const utility_request& request() const { return request_; }
    // Once ended: what was done ("12 bad ticks removed, 3 shares"), and when files could not
    // be written or deleted, how many, the first of them and why; the error log names each.
    std::string summary() const;
    // The number of files that could not be written or deleted.
    int failed_files() const;
    // Those files, each with the system's reason.
    unwritten_files failures() const;

protected:
    void run() override;

private:
    // `progress` is told after each file of the share and stops it when it answers false.
    // Files that could not be written or deleted add to `failed`.
    int run_share(const std::string& symbol, const std::string& market,
                  const upkeep_progress& progress, unwritten_files& failed);
    // The filter or the update of one share, its files put in place together at its end.
    int rewrite_share(const archive_location& archive, const std::string& symbol,
                      const std::string& market, const upkeep_progress& progress,
                      unwritten_files& failed);
    int delete_logs(unwritten_files& failed);

    const utility_request request_;
    mutable std::mutex mutex_;
    int count_ = 0;
    int shares_ = 0;
    unwritten_files failed_;
};

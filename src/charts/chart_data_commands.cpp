#include "charts/chart_data_commands.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/share_turn.h"
#include "archive/share_file_writes.h"
#include "archive/time_series_file.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/eod_rebuild.h"
#include "archive_upkeep/level_deletion.h"
#include "archive_upkeep/tick_filters.h"
#include "equity/equity.h"
#include "equity/history_loads.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/logs.h"

namespace {

void log_unwritten(const char* command, const unwritten_files& files, const equity& share)
{
    for (const unwritten_file& file : files)
        log_error(std::string(command) + " : cannot write " + file.path + " : " + file.reason +
                  " : " + share.log_identity());
}

struct share_files {
    std::string folder;
    std::string symbol;
    std::string market;
};

// The walk of a command over the visible day files: after each file it asks for a stop and
// tells progress (no lock held then, so a pause may hold it there); either ends the walk.
class day_walk {
public:
    day_walk(const std::function<bool()>& stop_asked, const upkeep_progress& progress)
        : stop_asked_(stop_asked), progress_(progress)
    {
    }
    upkeep_progress progress() const
    {
        return [this](int files_done, int files) {
            if ((stop_asked_ && stop_asked_()) || (progress_ && !progress_(files_done, files))) {
                stopped_ = true;
                return false;
            }
            return true;
        };
    }
    bool stopped() const { return stopped_; }

private:
    const std::function<bool()>& stop_asked_;
    const upkeep_progress& progress_;
    mutable bool stopped_ = false;
};

} // namespace

std::vector<std::string> visible_day_files(const std::string& folder, const std::string& symbol,
                                           platform::TDateTime left, platform::TDateTime right)
{
    std::vector<std::string> paths;
    const day_span days = covered_days(left, right);
    paths.reserve(static_cast<std::size_t>(days.count));
    for (int i = 0; i < days.count; ++i)
        paths.push_back(folder + intraday_file_name(symbol, days.first_day + i));
    return paths;
}

void reload_visible_prices(equity& share, platform::TDateTime left, platform::TDateTime right,
                           bool with_time_series, const std::function<bool()>& stop_asked)
{
    share.rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        load_end_of_day(aside);
        const std::string folder = aside.identity().archive_folder;
        if (folder.empty())
            return true;
        time_series& prices = aside.changing(equity::series_kind::price);
        time_series& volumes = aside.changing(equity::series_kind::volume);
        const std::size_t price_end = prices.size();
        const std::size_t volume_end = volumes.size();
        for (const auto& path : visible_day_files(folder, aside.identity().symbol, left, right))
            read_day_file_ticks(path, prices, volumes);
        time_series::sort_appended(prices, price_end);
        time_series::sort_appended(volumes, volume_end);
        if (with_time_series) {
            const std::string path =
                folder + time_series_file_name(aside.identity().symbol, aside.identity().market);
            std::vector<vector2D> file_points;
            {
                std::lock_guard folder_guard(instrument_folder_lock(file_folder(path)));
                read_time_series_file(path, file_points);
            }
            merge_price_points(aside, file_points);
        }
        // The view's days may end before the share's last tick: the end-of-day row of a later
        // day would then stand as the latest price.
        aside.restore_latest_prices();
        return true;
    }, stop_asked);
}

int load_more_prices(equity& share, platform::TDateTime left, platform::TDateTime right,
                     const load_progress& progress, const std::function<bool()>& stop_asked)
{
    if (!(right >= left))
        return 0;
    int points = 0;
    share.rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        load_end_of_day(aside);
        const std::string folder = aside.identity().archive_folder;
        if (folder.empty())
            return false;
        bool stopped = false;
        points = read_day_files_into(
            aside, visible_day_files(folder, aside.identity().symbol, left, right), progress,
            stopped);
        aside.restore_latest_prices();
        return !stopped;
    }, stop_asked);
    return points;
}

namespace {

// What Clean Visible Data and Make Deletions share: the time-series file first, which may hold
// years of ticks, then the visible day files, with a look for a stop and progress after each;
// every new text goes to a copy (archive/share_file_writes.h), and the copies take their files'
// places together once all are made. A stop heard at any moment up to then leaves every file
// as it was; once they are in place the share's visible prices are reloaded whatever comes, so
// the chart shows what the files hold. `unwritten` gathers the files that could not be
// written, each logged, the day files first, in the order the user reads; `placed` is told
// what the renames did, so that a file left as it was counts nothing. True when stopped.
using time_series_step = std::function<void(share_file_writes& writes, unwritten_files& unwritten,
                                            const std::function<bool()>& keep_going)>;
using day_files_step = std::function<void(share_file_writes& writes, unwritten_files& unwritten,
                                          const upkeep_progress& progress)>;
using placed_files = std::function<void(const share_file_writes::commit_result& renames)>;
bool change_visible_files(equity& share, const char* command, platform::TDateTime left,
                          platform::TDateTime right, const std::function<bool()>& stop_asked,
                          const upkeep_progress& progress, unwritten_files& unwritten,
                          const time_series_step& time_series_files,
                          const day_files_step& day_files,
                          const placed_files& placed)
{
    bool stopped = true;
    run_in_share_turn(share.rebuild_turn(), stop_asked, [&] {
        load_phase phase = load_phase::time_series_file;
        share_file_writes writes([&](const file_write_step& step) {
            note_load_phase(step.look == file_write_look::commit ? load_phase::copy_written
                            : phase == load_phase::day_files     ? load_phase::day_files
                                                                 : load_phase::write);
            return stop_asked && stop_asked();
        });
        const std::function<bool()> keep_going = [&] {
            note_load_phase(phase);
            return !(stop_asked && stop_asked());
        };
        unwritten_files ts_unwritten;
        unwritten_files not_renamed;
        bool committed = false;
        {
            time_series_files(writes, ts_unwritten, keep_going);
            // The day files capture appends to are read and renamed under their folder's lock
            // held throughout, so a tick saved meanwhile is never lost: the walk must not wait.
            std::lock_guard folder_guard(instrument_folder_lock(share.get_archive_folder()));
            if (!writes.stop_heard()) {
                phase = load_phase::day_files;
                const std::function<bool()> day_stop = [&] {
                    return writes.stop_heard();
                };
                const day_walk walk(day_stop, progress);
                day_files(writes, unwritten, walk.progress());
            }
            // Renames reached, whether or not each succeeded: the files that failed are told.
            const share_file_writes::commit_result renames =
                commit_archive_files(writes, &not_renamed);
            committed = renames.renamed();
            if (committed)
                placed(renames);
        }
        if (!committed)
            return;
        unwritten.insert(unwritten.end(), ts_unwritten.begin(), ts_unwritten.end());
        unwritten.insert(unwritten.end(), not_renamed.begin(), not_renamed.end());
        log_unwritten(command, unwritten, share);
        stopped = false;
        reload_visible_prices(share, left, right, true);
    });
    if (stopped)
        unwritten.clear();
    return stopped;
}

} // namespace

clean_outcome clean_visible_data(equity& share, platform::TDateTime left,
                                 platform::TDateTime right, const std::function<bool()>& stop_asked,
                                 const upkeep_progress& progress)
{
    const std::string symbol = share.get_symbol();
    const std::string market = share.get_market();
    // Only the ticks the user sees go, from the day files and the time-series file alike; the
    // ticks of a visible day outside the view, and every line that stays, are left as stored.
    clean_outcome outcome;
    outcome.stopped = change_visible_files(
        share, "Clean Visible Data", left, right, stop_asked, progress, outcome.unwritten,
        [&](share_file_writes& writes, unwritten_files& unwritten,
            const std::function<bool()>& keep_going) {
            try {
                outcome.removed = filter_ts_selection(
                    writes, share.get_archive(), symbol, market, left, right, clean_tolerance,
                    clean_upper_factor, clean_lower_factor, &unwritten, keep_going);
            } catch (const std::exception&) {
                outcome.time_series_failed = true;
                log_error("Filter failed : 2 : " + symbol + " " + market);
            }
        },
        [&](share_file_writes& writes, unwritten_files& unwritten, const upkeep_progress& walk) {
            try {
                outcome.removed += filter_intraday_selection(
                    writes, share.get_archive(), symbol, market, left, right, clean_tolerance,
                    clean_upper_factor, clean_lower_factor, &unwritten, walk);
            } catch (const std::exception&) {
                outcome.day_files_failed = true;
                log_error("Filter failed : 1 : " + symbol + " " + market);
            }
        },
        [&](const share_file_writes::commit_result& renames) {
            outcome.removed = renames.counted();
        });
    return outcome;
}

deletion_outcome delete_visible_data(equity& share, bool above, double threshold,
                                     platform::TDateTime left, platform::TDateTime right,
                                     const std::function<bool()>& stop_asked,
                                     const upkeep_progress& progress)
{
    const std::string symbol = share.get_symbol();
    const std::string market = share.get_market();
    // One window for both files: a tick of a visible day that lies outside the view is a
    // price the user cannot see, and the day file and the time-series file would no longer
    // hold the same ticks.
    deletion_outcome outcome;
    outcome.stopped = change_visible_files(
        share, "Make Deletions", left, right, stop_asked, progress, outcome.unwritten,
        [&](share_file_writes& writes, unwritten_files& unwritten,
            const std::function<bool()>& keep_going) {
            outcome.time_series_rows =
                delete_ts_selection(writes, share.get_archive(), symbol, market, above,
                                    threshold, left, right, &unwritten, keep_going);
        },
        [&](share_file_writes& writes, unwritten_files& unwritten, const upkeep_progress& walk) {
            outcome.day_rows =
                delete_intraday_selection(writes, share.get_archive(), symbol, market, above,
                                          threshold, left, right, &unwritten, walk);
        },
        [&](const share_file_writes::commit_result& renames) {
            const std::string ts_path =
                share.get_archive_folder() + time_series_file_name(symbol, market);
            if (std::any_of(renames.failed().begin(), renames.failed().end(),
                            [&](const share_file_writes::failure& f) { return f.path == ts_path; }))
                outcome.time_series_rows = 0;
            outcome.day_rows = renames.counted() - outcome.time_series_rows;
        });
    return outcome;
}

int update_visible_end_of_day(equity& share, platform::TDateTime left, platform::TDateTime right,
                              const std::function<bool()>& stop_asked, unwritten_files* unwritten)
{
    const std::string symbol = share.get_symbol();
    const std::string market = share.get_market();
    int count = 0;
    bool written = false;
    run_in_share_turn(share.rebuild_turn(), stop_asked, [&] {
        share_file_writes writes(
            [&](const file_write_step&) { return stop_asked && stop_asked(); });
        unwritten_files failed;
        bool renamed = false;
        {
            std::lock_guard folder_guard(instrument_folder_lock(share.get_archive_folder()));
            try {
                // Asked after each day read, with the folder's lock held: it must not wait.
                count = update_eod_from_intraday(
                    writes, share.get_archive(), symbol, market, left, right,
                    [&](int, int) { return !writes.stop_heard(); }, &failed);
            } catch (const std::exception&) {
                count = 0;
                log_error("EOD Update failed : " + symbol + " " + market);
            }
            // A rename that failed leaves the file as it was: none of its rows is written.
            const share_file_writes::commit_result committed =
                commit_archive_files(writes, &failed);
            renamed = committed.renamed();
            written = static_cast<bool>(committed);
        }
        if (writes.stopped())
            return;
        log_unwritten("Update End-of-Day", failed, share);
        if (unwritten != nullptr)
            unwritten->insert(unwritten->end(), failed.begin(), failed.end());
        // The file in place, the chart shows what it holds, whatever comes now.
        if (renamed)
            reload_visible_prices(share, left, right, false);
    });
    return written ? count : 0;
}

bool export_chart_prices(equity& share, const std::string& path)
{
    if (within_data_archive(share.get_archive(), path)) {
        log_error("Export Prices : refused, a file of the data archive : " + path + " : " +
                  share.log_identity());
        platform::show_error(export_into_archive_text(share.get_archive(), path));
        return false;
    }
    // The prices as the share holds them, taken in a moment and copied without the share's
    // lock; the view is let go once copied, before the file is written (ticks recorded while
    // it is read wait aside, and go in place once it is let go), and the share's series are
    // left as they are.
    time_series copied;
    {
        series_view prices;
        {
            std::lock_guard guard(share);
            prices = share.views().price;
        }
        const std::span<const vector2D> points = prices.points();
        copied.assign(points.begin(), points.end());
    }
    const bool written = write_time_series_file(path, time_series_points(std::move(copied)));
    const int error = written ? 0 : errno;
    if (!written) {
        const std::string reason = platform::system_reason(error);
        log_error("Export Prices : cannot write " + path + " : " + reason + " : " +
                  share.log_identity());
        platform::show_error("The prices could not be written to " + path + ": " + reason);
    }
    return written;
}

reset_outcome reset_time_series_file(equity& share, const load_progress& progress,
                                     const std::function<bool()>& stop_asked,
                                     const std::function<bool()>& file_read,
                                     const load_steps& steps)
{
    reset_outcome outcome;
    // Stopped while another command had the turn: nothing was read.
    outcome.load.stopped = true;
    run_in_share_turn(share.rebuild_turn(), stop_asked, [&] {
        outcome = reset_time_series_prices(share, progress, stop_asked, file_read, steps);
    });
    if (outcome.load.written && !outcome.kept_path.empty())
        log_activity("Reset default TS file : " + share.log_identity() + " : " +
                     std::to_string(outcome.load.file_points) + " points written, the old file's " +
                     std::to_string(outcome.old_points) + " kept in " + outcome.kept_path);
    else if (outcome.not_kept)
        log_error("Reset default TS file : " + share.log_identity() +
                  " : the old file could not be kept aside, nothing was replaced");
    return outcome;
}

#include "equity/history_loads.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <mutex>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/share_file_writes.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/files.h"
#include "text/file_text.h"
#include "runtime/logs.h"

namespace {

// Ticks read from day files, handed to the share being built in batches: a batch is one merge
// into the series, where a merge per file would make a long load quadratic.
class tick_batch {
public:
    explicit tick_batch(series_editor& share) : share_(share) {}

    // Reads the file under its folder's lock, so a tick being appended is never read
    // half-written. The prices the file added.
    int read(const std::string& path)
    {
        std::lock_guard guard(instrument_folder_lock(file_folder(path)));
        return read_day_file_ticks(path, prices_, volumes_);
    }
    bool full() const { return prices_.size() >= 50000; }

    void flush()
    {
        if (prices_.empty() && volumes_.empty())
            return;
        append(share_.changing(equity::series_kind::price), prices_);
        append(share_.changing(equity::series_kind::volume), volumes_);
        prices_.clear();
        volumes_.clear();
    }

private:
    static void append(time_series& series, const std::vector<vector2D>& points)
    {
        const std::size_t first_new = series.size();
        series.insert(series.end(), points.begin(), points.end());
        time_series::sort_appended(series, first_new);
    }

    series_editor& share_;
    std::vector<vector2D> prices_;
    std::vector<vector2D> volumes_;
};

} // namespace

int read_day_files_into(series_editor& share, const std::vector<std::string>& paths,
                        const load_progress& progress, bool& stopped)
{
    tick_batch batch(share);
    int points = 0;
    stopped = false;
    const int files = static_cast<int>(paths.size());
    for (int i = 0; i < files; ++i) {
        try {
            points += batch.read(paths[static_cast<std::size_t>(i)]);
        } catch (const std::exception&) {
            log_error("Data Loading : Failed : " + share.identity().log_identity());
        }
        if (batch.full())
            batch.flush();
        if (progress && !progress(i + 1, files, points)) {
            stopped = true;
            break;
        }
    }
    batch.flush();
    return points;
}

namespace {

std::mutex phase_hook_mutex;
std::function<void(load_phase)> phase_hook;

// A load of a share's history, step by step: each step answers false when the load stops there.
class history_load {
public:
    history_load(const load_progress& progress, const std::function<bool()>& stop_asked,
                 const std::function<bool()>& file_read, const load_steps& steps,
                 load_all_outcome& outcome)
        : progress_(progress), stop_asked_(stop_asked), file_read_(file_read), steps_(steps),
          outcome_(outcome)
    {
    }

    // The end-of-day file and every day file (newest first, as the day files of the days on
    // view matter most to a user waiting) into the series built aside.
    bool read_day_files(series_editor& aside)
    {
        load_end_of_day(aside);
        const std::string folder = aside.identity().archive_folder;
        auto paths =
            folder.empty() ? std::vector<std::string>{} : day_files_in_date_order(folder);
        std::reverse(paths.begin(), paths.end());
        outcome_.points = read_day_files_into(
            aside, paths,
            [&](int files_done, int files, int points) {
                return !stop_in(load_phase::day_files) &&
                       (!progress_ || progress_(files_done, files, points));
            },
            outcome_.stopped);
        return !outcome_.stopped;
    }

    // The time-series file read (when asked) and merged into the series aside.
    bool merge_time_series_file(series_editor& aside, bool with_time_series)
    {
        std::vector<vector2D> file_points;
        bool file_stopped = false;
        if (with_time_series)
            file_stopped = !read_time_series(aside, file_points);
        if (file_stopped || (file_read_ && !file_read_()) || stop_in(load_phase::merge))
            return stopped();
        std::stable_sort(file_points.begin(), file_points.end());
        merge_price_points(aside, file_points);
        // The merge takes its time on a long history: a stop asked meanwhile is met here.
        return !stop_in(load_phase::merge) || stopped();
    }

    // The whole series written as the time-series file, through the command's writes;
    // `before_commit` runs once the copy is whole, just before it takes the file's place.
    // True when the file took its place.
    bool write_file(series_editor& aside, const std::function<bool()>& before_commit)
    {
        const std::vector<vector2D> points = time_series_points(aside);
        outcome_.file_points = static_cast<int>(points.size());
        share_file_writes writes([&](const file_write_step& step) {
            const load_phase phase = step.look == file_write_look::commit
                                         ? load_phase::copy_written
                                         : load_phase::write;
            if (steps_ && step.look != file_write_look::commit)
                steps_({phase, step.done, step.all, step.look == file_write_look::copy});
            return stop_in(phase);
        });
        // Refused before the rename (the reset's old file not kept aside): nothing is put in
        // place.
        refused_ = false;
        outcome_.written = write_time_series(aside.identity(), points, writes, [&] {
            refused_ = before_commit && !before_commit();
            return !refused_;
        });
        outcome_.error = outcome_.written ? 0 : errno;
        outcome_.stopped = writes.stopped();
        return outcome_.written;
    }
    bool refused() const { return refused_; }

    bool stop_in(load_phase phase) const
    {
        note_load_phase(phase);
        return stop_asked_ && stop_asked_();
    }

private:
    bool stopped()
    {
        outcome_.stopped = true;
        return false;
    }
    // Its folder's lock keeps a save from being read half-written. False when stopped.
    bool read_time_series(series_editor& aside, std::vector<vector2D>& file_points)
    {
        const std::string folder = aside.identity().archive_folder;
        if (folder.empty())
            return true;
        const std::string path =
            folder + time_series_file_name(aside.identity().symbol, aside.identity().market);
        std::lock_guard folder_guard(instrument_folder_lock(folder));
        if (stop_in(load_phase::time_series_file))
            return false;
        bool file_stopped = false;
        read_time_series_file(path, file_points,
                              [&] {
                                  if (steps_)
                                      steps_({load_phase::time_series_file, file_points.size(),
                                              0, false});
                                  return !stop_in(load_phase::time_series_file);
                              },
                              file_stopped);
        return !file_stopped;
    }

    const load_progress& progress_;
    const std::function<bool()>& stop_asked_;
    const std::function<bool()>& file_read_;
    const load_steps& steps_;
    load_all_outcome& outcome_;
    bool refused_ = false;
};

// Load All and the reset of the time-series file: the end-of-day file and every day file
// (newest first), then, for Load All, the time-series file merged in; the whole series is
// written as the time-series file and put in place. `before_commit`, when given, runs once
// the new file's copy is whole on the disk, before it takes the file's place; false from it
// stops the load there.
load_all_outcome load_history(equity& share, const load_progress& progress,
                              const std::function<bool()>& stop_asked,
                              const std::function<bool()>& file_read, bool with_time_series,
                              const std::function<bool()>& before_commit, const load_steps& steps)
{
    load_all_outcome outcome;
    history_load load(progress, stop_asked, file_read, steps, outcome);
    // Once the new file has taken the old one's place the command is done: a stop asked
    // after that puts the series that file holds in place all the same.
    bool committed = false;
    // The series is built aside and takes the share's place only when the whole history is
    // read and written: the chart, capture and an export meanwhile see the series as it was,
    // and a stop leaves it so.
    bool ran = false;
    share.rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        ran = true;
        if (!load.read_day_files(aside) || !load.merge_time_series_file(aside, with_time_series))
            return false;
        committed = load.write_file(aside, before_commit);
        return !outcome.stopped && !load.refused();
    }, [&] { return !committed && stop_asked && stop_asked(); });
    // Stopped while another command had the share's turn: nothing was read.
    if (!ran)
        outcome.stopped = true;
    return outcome;
}

} // namespace

void set_load_phase_hook(std::function<void(load_phase)> hook)
{
    std::lock_guard guard(phase_hook_mutex);
    phase_hook = std::move(hook);
}

void note_load_phase(load_phase phase)
{
    std::function<void(load_phase)> hook;
    {
        std::lock_guard guard(phase_hook_mutex);
        hook = phase_hook;
    }
    if (hook)
        hook(phase);
}

load_all_outcome load_all_prices(equity& share, const load_progress& progress,
                                 const std::function<bool()>& stop_asked,
                                 const std::function<bool()>& file_read, const load_steps& steps)
{
    return load_history(share, progress, stop_asked, file_read, true, {}, steps);
}

reset_outcome reset_time_series_prices(equity& share, const load_progress& progress,
                                       const std::function<bool()>& stop_asked,
                                       const std::function<bool()>& file_read,
                                       const load_steps& steps)
{
    reset_outcome outcome;
    const std::string folder = share.get_archive_folder();
    const std::string path =
        folder.empty() ? std::string()
                       : folder + time_series_file_name(share.get_symbol(), share.get_market());
    std::error_code ec;
    outcome.had_file = !path.empty() && std::filesystem::is_regular_file(path, ec);
    // Run with the new file's copy whole and the folder's lock held: the old file is kept
    // aside before the new one takes its place, or nothing is replaced.
    const auto keep_old_aside = [&] {
        if (!outcome.had_file)
            return true;
        bool read = false;
        with_file_bytes(path, [&](std::string_view bytes) {
            read = true;
            outcome.kept_path = platform::keep_copy_aside(path, bytes);
        });
        if (!read || outcome.kept_path.empty()) {
            outcome.not_kept = true;
            return false;
        }
        std::vector<vector2D> old_points;
        outcome.old_points = read_time_series_file(path, old_points);
        return true;
    };
    outcome.load =
        load_history(share, progress, stop_asked, file_read, false, keep_old_aside, steps);
    if (outcome.not_kept)
        outcome.load.stopped = false;
    // A stop heard once the old file was kept aside: the file stays, and so does the folder.
    if (outcome.load.stopped && !outcome.kept_path.empty()) {
        std::error_code removed;
        std::filesystem::remove(outcome.kept_path, removed);
        outcome.kept_path.clear();
        outcome.old_points = 0;
    }
    return outcome;
}

std::string unwritten_time_series_message(const equity& share, const load_all_outcome& outcome)
{
    return "The time-series file of " + share.log_identity() +
           " could not be written: " + time_series_write_failure(share, outcome.error);
}


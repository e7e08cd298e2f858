#include "equity/history_loads.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/share_files.h"
#include "runtime/logs.h"

namespace {

// The folder of a file in a share's folder, whose lock its writers take.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Ticks read from day files, handed to the share being built in batches: a batch is one merge
// into the series, where a merge per file would make a long load quadratic.
class tick_batch {
public:
    explicit tick_batch(equity& share) : share_(share) {}

    // Reads the file under its folder's lock, so a tick being appended is never read
    // half-written. The prices the file added.
    int read(const std::string& path)
    {
        std::lock_guard guard(instrument_folder_lock(folder_of(path)));
        return read_day_file_ticks(path, prices_, volumes_);
    }
    bool full() const { return prices_.size() >= 50000; }

    void flush()
    {
        if (prices_.empty() && volumes_.empty())
            return;
        std::lock_guard guard(share_);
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

    equity& share_;
    std::vector<vector2D> prices_;
    std::vector<vector2D> volumes_;
};

} // namespace

int read_day_files_into(equity& share, const std::vector<std::string>& paths,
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
            log_error("Data Loading : Failed : " + share.log_identity());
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

load_all_outcome load_all_prices(equity& share, const load_progress& progress,
                                 const std::function<bool()>& stop_asked,
                                 const std::function<bool()>& file_read)
{
    load_all_outcome outcome;
    const std::function<bool()> keep_going =
        stop_asked ? std::function<bool()>([&stop_asked] { return !stop_asked(); })
                   : std::function<bool()>();
    // The series is built aside and takes the share's place only when the whole history is
    // read and written: the chart, capture and an export meanwhile see the series as it was,
    // and a stop leaves it so.
    bool ran = false;
    share.rebuild_series(equity::series_start::empty, [&](equity& aside) {
        ran = true;
        load_end_of_day(aside);
        const std::string folder = aside.get_archive_folder();
        // Newest first, as the day files of the days on view matter most to a user waiting.
        auto paths =
            folder.empty() ? std::vector<std::string>{} : day_files_in_date_order(folder);
        std::reverse(paths.begin(), paths.end());
        outcome.points = read_day_files_into(aside, paths, progress, outcome.stopped);
        if (outcome.stopped)
            return false;
        // Its folder's lock keeps a save from being read half-written.
        std::vector<vector2D> file_points;
        bool file_stopped = false;
        if (!folder.empty()) {
            const std::string path =
                folder + time_series_file_name(aside.get_symbol(), aside.get_market());
            std::lock_guard folder_guard(instrument_folder_lock(folder));
            read_time_series_file(path, file_points, keep_going, file_stopped);
        }
        if (file_stopped || (file_read && !file_read())) {
            outcome.stopped = true;
            return false;
        }
        std::stable_sort(file_points.begin(), file_points.end());
        merge_price_points(aside, file_points);
        // The merge takes its time on a long history: a stop asked meanwhile is met here.
        if (stop_asked && stop_asked()) {
            outcome.stopped = true;
            return false;
        }
        bool write_stopped = false;
        outcome.written =
            write_time_series(aside, time_series_points(aside), keep_going, write_stopped);
        outcome.error = outcome.written ? 0 : errno;
        outcome.stopped = write_stopped;
        return !write_stopped;
    }, stop_asked);
    // Stopped while another command had the share's turn: nothing was read.
    if (!ran)
        outcome.stopped = true;
    return outcome;
}

std::string unwritten_time_series_message(const equity& share, const load_all_outcome& outcome)
{
    return "The time-series file of " + share.log_identity() +
           " could not be written: " + time_series_write_failure(share, outcome.error);
}


#include "charts/stock_chart_prices.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "archive_upkeep/archive_upkeep.h"
#include "equity/equity.h"
#include "equity/history_loads.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "equity/time_series.h"

namespace {

// The share's time-series file; "" without an archive folder.
std::string chart_time_series_file(const share_identity& share)
{
    return share.archive_folder.empty()
               ? std::string()
               : share.archive_folder + time_series_file_name(share.symbol, share.market);
}

bool is_chart_file(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// After the first loads gave `count` points: the last 1000 days of day files as well when the
// chart has too little to fit.
chart_load_result widened_when_too_few(series_editor& share, int count)
{
    const auto extent = [&share] {
        return time_series::get_extent(share.series(series_kind::price));
    };
    chart_load_result result{count, extent()};
    if (!has_chart_extent(result)) {
        result.count += load_recent_intraday(share, 1000);
        result.extent = extent();
    }
    return result;
}

} // namespace

chart_load_result load_chart_prices_locked(series_editor& share)
{
    const std::string ts_file = chart_time_series_file(share.identity());
    int n = 0;
    if (is_chart_file(ts_file)) {
        n += load_recent_intraday(share, 3);
        n += import_prices(share, ts_file);
    } else {
        n = load_end_of_day(share);
        if (n != 0)
            n += load_recent_intraday(share, 90);
        else
            n += load_all_intraday(share);
    }
    return widened_when_too_few(share, n);
}

std::uintmax_t chart_time_series_bytes(const equity& share)
{
    const std::string ts_file = chart_time_series_file(share.identity());
    if (!is_chart_file(ts_file))
        return 0;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(ts_file, ec);
    return ec ? 0 : size;
}

chart_load_result load_chart_prices_taking_lock(equity& share,
                                                const chart_load_progress& progress,
                                                bool& stopped)
{
    stopped = false;
    const std::string ts_file = chart_time_series_file(share.identity());
    chart_load_result result;
    if (!is_chart_file(ts_file)) {
        stopped = !share.rebuild_series(
            equity::series_start::current,
            [&result](series_editor& aside) {
                result = load_chart_prices_locked(aside);
                return true;
            },
            [&progress] { return progress && !progress(0, false); });
        return stopped ? chart_load_result{} : result;
    }
    // Read and merged in the share's turn, so that a command rewriting the share's files comes
    // wholly before or after; merged into a copy of the share's series, which stays on show
    // until the merge is whole. While another command has the turn, the wait tells the points
    // read and meets a stop; a stop is heard after each step, the last look being the
    // rebuild's, before it puts the series in place.
    int count = 0;
    const auto stop_in = [&](load_phase phase) {
        note_load_phase(phase);
        return progress && !progress(count, false);
    };
    stopped = !share.rebuild_series(
        equity::series_start::current,
        [&](series_editor& aside) {
            std::vector<vector2D> points;
            bool read_stopped = false;
            {
                std::lock_guard folder(instrument_folder_lock(file_folder(ts_file)));
                // Room for the file's points at once, a point a line of about 20 bytes: grown
                // a doubling at a time, the smaller blocks of a long file's points come from
                // this thread's pool of the allocator, which keeps them once freed (a second
                // chart of a long share would cost tens of megabytes more for nothing); a
                // block this size is the system's and goes back to it when freed.
                std::error_code unsized;
                const std::uintmax_t bytes = std::filesystem::file_size(ts_file, unsized);
                if (!unsized)
                    points.reserve(static_cast<std::size_t>(bytes / 20));
                count = read_time_series_file(
                    ts_file, points,
                    [&] {
                        note_load_phase(load_phase::time_series_file);
                        return !progress ||
                               progress(static_cast<int>(points.size()), false);
                    },
                    read_stopped);
            }
            // Sorted here, outside the folder's lock, the merge finds them in order (a stable
            // sort: of two points of one time the file's first stays first, as the merge keeps
            // that one).
            if (read_stopped || stop_in(load_phase::merge))
                return false;
            if (!std::is_sorted(points.begin(), points.end()))
                std::stable_sort(points.begin(), points.end());
            // No lock is held here: a pause holds the load.
            if (progress && !progress(count, true))
                return false;
            const int n = load_recent_intraday(aside, 3);
            if (stop_in(load_phase::day_files))
                return false;
            merge_price_points(aside, points);
            if (stop_in(load_phase::merge))
                return false;
            result = widened_when_too_few(aside, n + count);
            return true;
        },
        [&] { return progress && !progress(count, false); });
    if (stopped)
        return {};
    return result;
}

bool has_chart_extent(const chart_load_result& loaded)
{
    const rectangle& e = loaded.extent;
    return loaded.count >= 10 && e.left() != e.right() && e.top() != e.bottom();
}

void trim_prices_after_chart(series_editor& edited)
{
    edited.keep_only_last_price();
    load_recent_intraday(edited, 3);
}

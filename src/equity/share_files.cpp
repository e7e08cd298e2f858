// A share's archive files read into its series, and its time-series file written. Every change
// goes through the share's series accessors, which tell the share's copies that it changed.
#include "equity/share_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/latest_price.h"
#include "equity/scratch_series.h"
#include "equity/series_editor.h"
#include "equity/shared_series.h"
#include "equity/time_series.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"

namespace {

int read_intraday_days(series_editor& edited, const std::string& folder,
                       platform::TDateTime first_day, int days)
{
    time_series& prices = edited.changing(equity::series_kind::price);
    time_series& volumes = edited.changing(equity::series_kind::volume);
    // One sort for the whole load rather than one per file. The series get room for the rows
    // of several files at once, before the first of them is parsed (the start-up's few days
    // in one step); a long period goes by groups, so its bytes are not all held together.
    constexpr int days_per_batch = 16;
    const std::size_t price_end = prices.size();
    const std::size_t volume_end = volumes.size();
    int total = 0;
    for (int from = 0; from < days; from += days_per_batch) {
        std::vector<std::string> paths;
        for (int i = from; i < std::min(days, from + days_per_batch); ++i)
            paths.push_back(folder +
                            intraday_file_name(edited.identity().symbol, first_day + i));
        const day_file_batch files(std::move(paths));
        files.make_room(prices, volumes);
        for (std::size_t i = 0; i < files.size(); ++i) {
            try {
                total += files.append_ticks(i, prices, volumes);
            } catch (...) {
                log_error("Data Loading : Failed : " + edited.identity().log_identity());
            }
        }
    }
    time_series::sort_appended(prices, price_end);
    time_series::sort_appended(volumes, volume_end);
    return total;
}

} // namespace

// --- Day files ---------------------------------------------------------------------------

int read_intraday_file(series_editor& edited, const std::string& path)
{
    time_series& prices = edited.changing(equity::series_kind::price);
    time_series& volumes = edited.changing(equity::series_kind::volume);
    const std::size_t price_end = prices.size();
    const std::size_t volume_end = volumes.size();
    const int count = read_day_file_ticks(path, prices, volumes);
    time_series::sort_appended(prices, price_end);
    time_series::sort_appended(volumes, volume_end);
    return count;
}

int load_intraday(series_editor& edited, platform::TDateTime start, platform::TDateTime end)
{
    if (!(end >= start))
        return 0;
    const std::string folder = edited.identity().archive_folder;
    if (folder.empty())
        return 0;
    const double span = std::trunc(end - start);
    if (!(span < 1e6))
        return 0;
    return read_intraday_days(edited, folder, std::floor(start), static_cast<int>(span) + 1);
}

int load_all_intraday(series_editor& edited)
{
    const std::string folder = edited.identity().archive_folder;
    if (folder.empty())
        return 0;
    // In date order the files append their ticks already sorted, and the one sort at the end
    // finds nothing to do; in name order ("dd-mm-yyyy") every file would have to be merged.
    const auto paths = day_files_in_date_order(folder);
    // The ticks of all the files are gathered first, so that each series grows once, to its
    // size, rather than by steps through the files.
    scratch_series prices;
    scratch_series volumes;
    int total = 0;
    const auto append = [&edited, &prices, &volumes] {
        time_series::append_sorted(edited.changing(equity::series_kind::price), prices.points);
        time_series::append_sorted(edited.changing(equity::series_kind::volume), volumes.points);
    };
    try {
        for (const auto& path : paths)
            total += read_day_file_ticks(path, prices.points, volumes.points);
    } catch (...) {
        append();
        throw;
    }
    append();
    return total;
}

int load_recent_intraday(series_editor& edited, int days)
{
    const platform::TDateTime today = platform::Date();
    return load_intraday(edited, today - days, today);
}

// --- End-of-day file ---------------------------------------------------------------------

namespace {

std::vector<time_series*> all_series(series_editor& edited)
{
    std::vector<time_series*> all;
    for (const auto kind : {equity::series_kind::price, equity::series_kind::open,
                            equity::series_kind::high, equity::series_kind::low,
                            equity::series_kind::close, equity::series_kind::volume})
        all.push_back(&edited.changing(kind));
    return all;
}

} // namespace

int load_end_of_day(series_editor& edited)
{
    edited.clear_prices();
    for (auto* series : all_series(edited))
        series->reserve(1000);
    const std::string folder = edited.identity().archive_folder;
    const int count =
        folder.empty()
            ? 0
            : read_eod_file(edited, folder + eod_file_name(edited.identity().symbol));
    for (auto* series : all_series(edited))
        time_series::sort_by_time(*series);
    return count;
}

int read_eod_file(series_editor& edited, const std::string& path)
{
    const std::vector<time_series*> all = all_series(edited);
    time_series& prices = *all[0];
    const std::size_t price_end = prices.size();
    const int count = read_eod_rows(path, {prices, *all[1], *all[2], *all[3], *all[4], *all[5]});
    time_series::sort_appended(prices, price_end);
    return count;
}

int load_period(series_editor& edited, platform::TDateTime start, platform::TDateTime end)
{
    load_end_of_day(edited);
    return load_intraday(edited, start, end);
}

// --- Time-series file --------------------------------------------------------------------

bool export_prices(series_editor& edited, const std::string& path)
{
    return write_time_series_file(path, time_series_points(edited));
}

bool save_time_series(series_editor& edited)
{
    share_file_writes writes({});
    return write_time_series(edited.identity(), time_series_points(edited), writes);
}

std::vector<vector2D> time_series_points(series_editor& edited)
{
    // Sorted and without repeats as the share holds it; only a series that is not is changed
    // (which the readers are told of).
    const time_series& held = edited.series(series_kind::price);
    if (!std::is_sorted(held.begin(), held.end()) ||
        std::adjacent_find(held.begin(), held.end()) != held.end()) {
        time_series& changed = edited.changing(equity::series_kind::price);
        time_series::sort_by_time(changed);
        time_series::remove_repeats(changed);
    }
    const time_series& price_series = edited.series(series_kind::price);
    // Up to the last price: points after it are of end-of-day rows, in the future or behind
    // their day's ticks.
    const std::size_t last = latest_price_index(price_series, platform::Now());
    const std::size_t count = last < price_series.size() ? last + 1 : 0;
    return std::vector<vector2D>(price_series.begin(),
                                 price_series.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<vector2D> time_series_points(std::span<const vector2D> prices)
{
    return time_series_points(time_series(prices.begin(), prices.end()));
}

std::vector<vector2D> time_series_points(time_series&& prices)
{
    time_series points = std::move(prices);
    time_series::sort_by_time(points);
    time_series::remove_repeats(points);
    const std::size_t last = latest_price_index(points, platform::Now());
    points.resize(last < points.size() ? last + 1 : 0);
    return std::vector<vector2D>(std::move(static_cast<std::vector<vector2D>&>(points)));
}

bool write_time_series(const share_identity& share, const std::vector<vector2D>& points,
                       share_file_writes& writes, const std::function<bool()>& before_commit)
{
    const std::string& folder = share.archive_folder;
    const std::string file_name = time_series_file_name(share.symbol, share.market);
    bool written = false;
    if (!folder.empty()) {
        std::lock_guard guard(instrument_folder_lock(folder));
        written = make_instrument_folder(folder) &&
                  write_time_series_file(folder + file_name, points, writes, before_commit);
    }
    if (writes.stopped())
        return false;
    if (!written) {
        // The caller tells the user why: the log line must not change errno.
        const int error = folder.empty() ? ENOENT : errno;
        log_error("Data Saving : Failed : " + share.log_identity() + " " + folder + file_name +
                  " : " + platform::system_reason(error));
        errno = error;
    }
    return written;
}

std::string time_series_write_failure(const equity& share, int error)
{
    const std::string folder = share.get_archive_folder();
    if (folder.empty())
        return "the share has no archive folder";
    return folder + time_series_file_name(share.get_symbol(), share.get_market()) + ": " +
           platform::system_reason(error);
}

int import_prices(series_editor& edited, const std::string& path)
{
    scratch_series prices;
    const int count = read_time_series_file(path, prices.points);
    merge_price_points(edited, prices.points);
    return count;
}

void merge_price_points(series_editor& edited, std::vector<vector2D>& prices)
{
    if (const time_series& held = edited.series(series_kind::price);
        !std::is_sorted(held.begin(), held.end()))
        time_series::sort_by_time(edited.changing(equity::series_kind::price));
    const time_series& series = edited.series(series_kind::price);
    // The file mostly repeats the series (a refresh reads back what it wrote last time): merged
    // and freed of repeats aside, the series grows only by what is new, not by the whole file.
    if (!std::is_sorted(prices.begin(), prices.end()))
        std::stable_sort(prices.begin(), prices.end());
    // A time the series holds keeps its price: the file's point for it is a repeat, or, when
    // the file (a downloaded series, an older export) gives another price, not taken for a
    // second price at that time.
    // (Points order by time alone: a point is held when the series has its time.)
    int other_price = 0;
    const auto held = [&series, &other_price](const vector2D& point) {
        const auto same_time = std::equal_range(series.begin(), series.end(), point);
        if (same_time.first == same_time.second)
            return false;
        if (std::find(same_time.first, same_time.second, point) == same_time.second)
            ++other_price;
        return true;
    };
    std::erase_if(prices, held);
    if (other_price > 0)
        log_activity("Price Merge : " + int_to_string(other_price) +
                     " prices of the file left out : their times hold other prices : " +
                     edited.identity().log_identity());
    // The file's own first price of a time is its only one.
    prices.erase(std::unique(prices.begin(), prices.end(),
                             [](const vector2D& a, const vector2D& b) { return a.x == b.x; }),
                 prices.end());
    if (prices.empty() && std::adjacent_find(series.begin(), series.end()) == series.end())
        return;
    time_series merged;
    // With room for the ticks recorded after it, once it is in place.
    merged.reserve(shared_series::room_for(series.size() + prices.size()));
    std::merge(series.begin(), series.end(), prices.begin(), prices.end(),
               std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    edited.replace_series(equity::series_kind::price, std::move(merged));
}

int load_time_series(series_editor& edited)
{
    const std::string folder = edited.identity().archive_folder;
    if (folder.empty())
        return 0;
    const share_identity& share = edited.identity();
    return import_prices(edited, folder + time_series_file_name(share.symbol, share.market));
}

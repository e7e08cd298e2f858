// The share's time-series file: its export and save, and the merge of a file's or a
// download's points into the share's prices, which reads and sorts outside the share's lock and
// holds it only to take the result.
#include "equity/equity.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>

#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "equity/latest_price.h"
#include "equity/scratch_series.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"

std::size_t equity::exported_price_count() const
{
    const std::size_t last = latest_price_index(price_series, platform::Now());
    return last < price_series.size() ? last + 1 : 0;
}

bool equity::export_prices(const std::string& path)
{
    bool stopped = false;
    return export_prices(path, {}, stopped);
}

bool equity::export_prices(const std::string& path, const std::function<bool()>& keep_going,
                           bool& stopped)
{
    stopped = false;
    time_series::sort_by_time(price_series);
    time_series::remove_repeats(price_series);
    const std::size_t count = exported_price_count();
    if (count == price_series.size())
        return write_time_series_file(path, price_series, keep_going, stopped);
    return write_time_series_file(
        path,
        std::vector<vector2D>(price_series.begin(),
                              price_series.begin() + static_cast<std::ptrdiff_t>(count)),
        keep_going, stopped);
}

bool equity::save_time_series()
{
    bool stopped = false;
    return save_time_series({}, stopped);
}

bool equity::save_time_series(const std::function<bool()>& keep_going, bool& stopped)
{
    time_series::sort_by_time(price_series);
    time_series::remove_repeats(price_series);
    const std::size_t count = exported_price_count();
    if (count == price_series.size())
        return write_time_series(price_series, keep_going, stopped);
    return write_time_series(time_series_points(), keep_going, stopped);
}

std::vector<vector2D> equity::time_series_points()
{
    time_series::sort_by_time(price_series);
    time_series::remove_repeats(price_series);
    return std::vector<vector2D>(
        price_series.begin(),
        price_series.begin() + static_cast<std::ptrdiff_t>(exported_price_count()));
}

bool equity::write_time_series(const std::vector<vector2D>& points,
                               const std::function<bool()>& keep_going, bool& stopped) const
{
    stopped = false;
    const std::string folder = get_archive_folder();
    bool written = false;
    if (!folder.empty()) {
        std::lock_guard guard(instrument_folder_lock(folder));
        written = make_instrument_folder(folder) &&
                  write_time_series_file(folder + time_series_file_name(symbol, market), points,
                                         keep_going, stopped);
    }
    if (stopped)
        return false;
    if (!written) {
        // The caller tells the user why: the log line must not change errno.
        const int error = folder.empty() ? ENOENT : errno;
        log_error("Data Saving : Failed : " + log_identity() + " " + folder +
                  time_series_file_name(symbol, market) + " : " + platform::system_reason(error));
        errno = error;
    }
    return written;
}

std::string equity::time_series_write_failure(int error) const
{
    const std::string folder = get_archive_folder();
    if (folder.empty())
        return "the share has no archive folder";
    return folder + time_series_file_name(symbol, market) + ": " + platform::system_reason(error);
}

int equity::import_prices(const std::string& path)
{
    scratch_series prices;
    const int count = read_time_series_file(path, prices.points);
    merge_prices(prices.points);
    return count;
}

void equity::merge_prices(std::vector<vector2D>& prices)
{
    if (!std::is_sorted(price_series.begin(), price_series.end()))
        time_series::sort_by_time(price_series);
    time_series merged;
    merge_into(price_series, prices, merged);
    price_series.swap(merged);
}

void equity::merge_into(const time_series& series, std::vector<vector2D>& prices,
                        time_series& merged) const
{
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
                     log_identity());
    // The file's own first price of a time is its only one.
    prices.erase(std::unique(prices.begin(), prices.end(),
                             [](const vector2D& a, const vector2D& b) { return a.x == b.x; }),
                 prices.end());
    merged.clear();
    merged.reserve(series.size() + prices.size());
    std::merge(series.begin(), series.end(), prices.begin(), prices.end(),
               std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
}

bool equity::adopt_merged_prices(const time_series& before, time_series& merged)
{
    // Ticks are inserted after the points of their time, so a series that only gained ticks
    // still holds `before` in order: walk both, keeping what is new.
    std::vector<vector2D> gained;
    std::size_t kept = 0;
    for (const vector2D& point : price_series) {
        if (kept < before.size() && point == before[kept])
            ++kept;
        else
            gained.push_back(point);
    }
    if (kept != before.size())
        return false;
    if (!gained.empty()) {
        // Merged from the back in the room the caller left, without taking memory under the
        // lock: a tick goes after the merged points of its time, as it would have after a
        // merge made under the lock.
        std::size_t from = merged.size();
        std::size_t tick = gained.size();
        merged.resize(merged.size() + gained.size());
        for (std::size_t to = merged.size(); tick > 0;) {
            if (from > 0 && gained[tick - 1] < merged[from - 1])
                merged[--to] = merged[--from];
            else
                merged[--to] = gained[--tick];
        }
    }
    price_series.swap(merged);
    return true;
}

void equity::merge_price_points_unlocked(std::vector<vector2D>& points,
                                         std::vector<vector2D>* exported)
{
    // The copy's memory is taken and touched before the lock: under it the points are only
    // copied.
    std::size_t size = 0;
    {
        std::lock_guard guard(*this);
        size = price_series.size();
    }
    time_series before(size + size / 16 + 1024);
    {
        std::lock_guard guard(*this);
        time_series::sort_by_time(price_series);
        before.assign(price_series.begin(), price_series.end());
    }
    // The points as given, for a merge made again under the lock.
    const std::vector<vector2D> given = points;
    time_series merged;
    merge_into(before, points, merged);
    // Room for the ticks recorded meanwhile, so that adopting them takes no memory under the
    // lock.
    merged.reserve(merged.size() + 4096);
    if (exported != nullptr) {
        const std::size_t last = latest_price_index(merged, platform::Now());
        exported->assign(merged.begin(),
                         merged.begin() + static_cast<std::ptrdiff_t>(
                                              last < merged.size() ? last + 1 : 0));
    }
    std::lock_guard guard(*this);
    if (!adopt_merged_prices(before, merged)) {
        points = given;
        merge_prices(points);
        if (exported != nullptr)
            *exported = time_series_points();
    }
}

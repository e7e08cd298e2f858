// The share's time-series file: its export and save, and the merge of a file's or a
// download's points into the share's prices; the rebuild of the series aside, put in place
// whole, and the copies that readers draw from without the share's lock.
#include "equity/equity.h"

#include <algorithm>
#include <chrono>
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
#include "equity/series_journal.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"

bool equity::export_prices(const std::string& path)
{
    return write_time_series_file(path, time_series_points());
}

bool equity::save_time_series()
{
    bool stopped = false;
    return write_time_series(time_series_points(), {}, stopped);
}

std::vector<vector2D> equity::time_series_points()
{
    // Sorting and dropping repeats changes the series: copies of it are made again.
    journal.note_changed();
    time_series::sort_by_time(price_series);
    time_series::remove_repeats(price_series);
    // Up to the last price: points after it are of end-of-day rows, in the future or behind
    // their day's ticks.
    const std::size_t last = latest_price_index(price_series, platform::Now());
    const std::size_t count = last < price_series.size() ? last + 1 : 0;
    return std::vector<vector2D>(price_series.begin(),
                                 price_series.begin() + static_cast<std::ptrdiff_t>(count));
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
    merge_price_points(prices.points);
    return count;
}

void equity::merge_price_points(std::vector<vector2D>& prices)
{
    journal.note_changed();
    if (!std::is_sorted(price_series.begin(), price_series.end()))
        time_series::sort_by_time(price_series);
    const time_series& series = price_series;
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
    time_series merged;
    merged.reserve(series.size() + prices.size());
    std::merge(series.begin(), series.end(), prices.begin(), prices.end(),
               std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    price_series.swap(merged);
}

bool equity::rebuild_series(series_start start, const std::function<bool(equity& aside)>& build,
                            const std::function<bool()>& stop_asked)
{
    std::unique_lock turn(journal.turn(), std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(20)))
        if (stop_asked && stop_asked())
            return false;
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this, start));
        journal.hold_from(journal.now());
    }
    // However the build ends, the journal stops keeping ticks for it.
    struct release_on_exit {
        equity& share;
        bool armed = true;
        ~release_on_exit()
        {
            if (armed) {
                std::lock_guard guard(share);
                share.journal.release();
            }
        }
    } release{*this};
    if (!build(*aside_share))
        return false;
    equity& built = *aside_share;
    time_series::sort_by_time(built.price_series);
    std::lock_guard guard(*this);
    release.armed = false;
    for (const price_record& tick : journal.release()) {
        // The build may have read the tick from its day file, saved meanwhile.
        const auto same_time = std::equal_range(built.price_series.begin(),
                                                built.price_series.end(), vector2D(tick.time, 0.0));
        if (std::find(same_time.first, same_time.second, vector2D(tick.time, tick.price)) ==
            same_time.second)
            add_recorded_tick(built.price_series, &built.volume_series, tick);
    }
    // The old series go with the aside share, once the lock is let go.
    const auto theirs = built.all_series();
    for (std::size_t i = 0; const auto mine : all_series())
        mine->swap(*theirs[i++]);
    journal.note_changed();
    return true;
}

void equity::with_aside(const std::function<void(equity& aside)>& use)
{
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this, series_start::empty));
    }
    use(*aside_share);
}

void equity::update_copy(series_copy& copy) const
{
    std::vector<price_record> ticks;
    if (copy.made && journal.ticks_since(copy.seen, ticks)) {
        for (const price_record& tick : ticks)
            add_recorded_tick(copy.price, nullptr, tick);
    } else {
        copy.price.assign(price_series.begin(), price_series.end());
        copy.open.assign(open_series.begin(), open_series.end());
        copy.high.assign(high_series.begin(), high_series.end());
        copy.low.assign(low_series.begin(), low_series.end());
        copy.close.assign(close_series.begin(), close_series.end());
        copy.made = true;
    }
    copy.seen = journal.now();
}

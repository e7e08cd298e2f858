#pragma once
// The prices a stock chart loads into its share when it opens, and what the share keeps when
// the chart closes. The chart works on the shared equity, not a copy, so both run under the
// share's lock, which the caller holds.
#include <cstdint>
#include <functional>

#include "geometry/geometry.h"

class equity;
class series_editor;

struct chart_load_result {
    int count = 0;     // points the loads reported
    rectangle extent;  // the price series' bounding frame afterwards
};

// With a time-series file: the last 3 days of day files and the file. Without one: the
// end-of-day file and 90 days of day files, or every day file when the end-of-day file gave
// nothing. When that leaves fewer than 10 points, or all at one time or one price, the last
// 1000 days of day files as well. The caller holds the share's lock.
chart_load_result load_chart_prices_locked(series_editor& share);

// A time-series file of this size or more takes about a second or longer to read and merge
// (some 20 bytes a point): a chart opening on it loads its prices as a job rather than on the
// window thread. Smaller files load at once, so a chart opens with its prices.
inline constexpr std::uintmax_t chart_background_load_bytes = std::uintmax_t{8} << 20;
// The size of the share's time-series file, 0 when it has none.
std::uintmax_t chart_time_series_bytes(const equity& share);

// The same load for a job; the caller holds no lock. The load is made on a copy of the share's
// series, which takes the series' place when the load ends (equity::rebuild_series), so the
// chart and capture go on meanwhile; it runs in the share's turn, so a command rewriting the
// share's files comes wholly before or after. The time-series file is read under its folder's
// lock, so a save is never read half-written, telling `progress` the points read so far every
// so many points (file_read false: the folder's lock is held, so it must not wait) and once
// the file is read (file_read true, no lock held); it is asked again after each step (the day
// files, the merge) and before the series is put in place. When `progress` answers false the
// load stops before anything goes into the share: `stopped` is set and the share holds what
// it held.
using chart_load_progress = std::function<bool(int points, bool file_read)>;
chart_load_result load_chart_prices_taking_lock(equity& share,
                                                const chart_load_progress& progress,
                                                bool& stopped);

// True when the loaded prices give the chart something to fit: at least 10 points spread
// over some time and some price.
bool has_chart_extent(const chart_load_result& loaded);

// Empties the series and keeps only the latest price and the last 3 days of day files, so
// that the history a chart loaded is not held in memory. A share that had no price gets no
// point put back.
void trim_prices_after_chart(series_editor& share);

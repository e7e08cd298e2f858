#pragma once
// The prices a stock chart loads into its share when it opens, and what the share keeps when
// the chart closes. The chart works on the shared equity, not a copy, so both run under the
// share's lock, which the caller holds.
#include "geometry/geometry.h"

class equity;

struct chart_load_result {
    int count = 0;     // points the loads reported
    rectangle extent;  // the price series' bounding frame afterwards
};

// With a time-series file: the last 3 days of day files and the file. Without one: the
// end-of-day file and 90 days of day files, or every day file when the end-of-day file gave
// nothing. When that leaves fewer than 10 points, or all at one time or one price, the last
// 1000 days of day files as well.
chart_load_result load_chart_prices(equity& share);

// True when the loaded prices give the chart something to fit: at least 10 points spread
// over some time and some price.
bool has_chart_extent(const chart_load_result& loaded);

// Empties the series and keeps only the latest price and the last 3 days of day files, so
// that the history a chart loaded is not held in memory. A share that had no price gets no
// point put back.
void trim_prices_after_chart(equity& share);

#pragma once
// What the technical-analysis chart shows of one share, loaded into series of its own: the
// share's end-of-day rows (daily open, high, low, close, volume), and its prices over the
// period resampled in trading time. The share's own series, which the capture thread appends
// to and the other charts read, are never cleared or refilled: the files are read here into
// the chart's series, and the share is only read, under its lock, for the ticks of the period
// that are newer than what its files hold.
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "equity/time_series.h"
#include "platform/datetime.h"

class data_selection;
class equity;

struct cta_chart_data {
    std::string symbol;
    std::string market;
    std::string subgroup;
    archive_location archive;  // the share's archive, whose files an export must not replace
    time_series price;
    time_series open;
    time_series high;
    time_series low;
    time_series close;
    time_series volume;
    // The days (whole day numbers, ascending) on which a stored price lies: the resampled
    // prices run on through a day without any, and no daily bar is made up for it. Empty for
    // data made without its stored prices, whose every day counts.
    std::vector<double> price_days;
    // The demo's simulated ticks among the stored prices (simulated_tick_order).
    std::vector<vector2D> simulated;
    // The prices a day's figures (the daily bars it builds, the indicators) are made of,
    // resampled as `price`: each day as the rule of a day's figures keeps it
    // (archive/day_figures.h). Empty when they are `price` itself.
    time_series figure_price;
};

// The share's identity, its end-of-day file (all of it), and the prices with
// start <= t < end from its day files of the period, its time-series file and its memory,
// up to the latest price at the time (equity/latest_price.h), without touching the share's
// series. A row the demo made, of a day a market has priced since, is read as the row the
// day's ticks make now (take_rows_as_figures, archive/day_row.h). Resampling is the caller's.
// An empty result without a share.
cta_chart_data load_share_period(equity* share, platform::TDateTime start,
                                 platform::TDateTime end);

// load_share_period over the selection, with the prices resampled at its detail interval in
// its region's trading time, without noise: each value is a stored price or lies on the line
// between the two around it.
cta_chart_data load_cta_chart_data(const data_selection& selection);

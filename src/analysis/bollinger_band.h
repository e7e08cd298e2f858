#pragma once
// Bollinger bands over the technical-analysis chart's prices: the middle band is the 14-day
// moving average of the daily typical prices (high + low + close) / 3, and the outer bands
// lie `width` times the root-mean-square distance between the middle band and the price over
// the preceding 14 days above and below it.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "market/region.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class bollinger_band {
public:
    // The day's close is the price at the region's closing time (daily_bar_hours).
    bollinger_band(const time_series& series, double width, market_region region);

    // The upper band in `second`, the lower in `third` and the middle band in `first`, when
    // at least 3 middle points lie in view; otherwise only a frame of the screen rectangle in
    // `third`.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor first, platform::TColor second, platform::TColor third) const;

    time_series upper_band;
    time_series middle_band;
    time_series lower_band;
    std::string description =
        "Bollinger Bands consist of three lines. The middle band is a simple moving average. "
        "The upper and lower bands are usually 2 standard deviations above and below the "
        "middle band. When the price is near the upper or lower band it indicates that a "
        "reversal may be imminent.";
};

// The daily typical prices (day start, (high + low + close) / 3) of the days from the first
// price's day on whose high, low (over [d, d + 1]) and close are all found.
time_series daily_typical_prices(const time_series& series, market_region region);

#pragma once
// The stochastic oscillator of the technical-analysis chart: for each price, where the
// previous day's close lies in the range of the prices of the last `period` days, from 0 (at
// the lowest) to 100 (at the highest).
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "market/region.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class stochastic_indicator {
public:
    // The close is the price at the region's closing time (daily_bar_hours) of the day
    // before each point's day. Points without that close, or whose range is flat, are left out.
    stochastic_indicator(const time_series& series, int period, market_region region);

    // The panel over 0..100 (with 5 to spare each way) and its reference lines at 25, 50, 75;
    // only the left and right of `data` are used.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor line, platform::TColor background, platform::TColor frame) const;

    time_series points;
    std::string description =
        "The Stochastic Oscillator; it measures where the close is in relation to the recent "
        "trading range. Values range from zero to 100; over 75 indicate 'overbought'; values "
        "under 25 indicate 'oversold'.";
};

// The value of the previous day's close within each point's trailing range, shared with the
// Williams %R: `from_high` measures down from the high (Williams), else up from the low.
time_series close_in_range(const time_series& series, int period, market_region region,
                           std::size_t first_point, bool from_high);

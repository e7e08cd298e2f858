#pragma once
// Williams %R of the technical-analysis chart: for each price after the first, how far the
// previous day's close lies below the highest price of the last `period` days, as a percentage
// of that range (0 at the high, 100 at the low).
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "market/region.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class williams_indicator {
public:
    // Empty for fewer than 4 prices; points without a close or with a flat range are left out.
    williams_indicator(const time_series& series, market_region region, int period);

    // The panel over 0..100 (5 to spare each way) with its reference line at 50.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor line, platform::TColor background, platform::TColor frame) const;

    time_series points;
    std::string description =
        "Values range from zero to 100, and are charted with zero at the top and 100 at the "
        "bottom. Values below 20 indicate an 'overbought' condition - a sell signal is "
        "indicated when it crosses the 20 line. Values over 80 indicate an 'oversold' "
        "condition - a buy signal is generated when it crosses the 80 line.";
    int period = 0;
};

#pragma once
// The MACD of the technical-analysis chart: the 12-day exponential moving average less the
// 26-day one (exp_moving_average.h), at the 12-day average's times where the 26-day one has a
// value.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class macd {
public:
    explicit macd(const time_series& series);

    // 1.2 times the largest to 1.2 times the smallest value (a unit either side of a flat
    // MACD), left and right as the data's.
    rectangle value_range(const rectangle& data) const;
    // The panel over value_range, reference line 0.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor line, platform::TColor background, platform::TColor frame) const;

    time_series points;
    std::string description =
        "The Moving Average Convergence Divergence (MACD) signals trend changes and indicates "
        "the start of new trend direction. High values indicate overbought conditions, low "
        "values indicate oversold conditions.";
};

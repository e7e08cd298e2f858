#pragma once
// The relative strength index of the technical-analysis chart over a 14-day window: for each
// price change, the share of the rises in all the movement of the changes of the last 14 days,
// 100 * U / (U + |D|), from 0 (only falls) to 100 (only rises); 50 when nothing moved.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class rsi {
public:
    // Starts at the first change more than 14 days after the first change; empty for fewer
    // than 4 changes.
    explicit rsi(const time_series& series);

    // The panel over 0..100 (5 to spare each way) with reference lines at 50, 20 and 80.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor line, platform::TColor background, platform::TColor frame) const;

    time_series points;
    std::string description =
        "The Relative Strength Index calculates the ratio of the recent upward price movements "
        "to the absolute price movement; values range from 0 to 100. The RSI is interpreted as "
        "an overbought/oversold indicator when the value is over 70/below 30.";
};

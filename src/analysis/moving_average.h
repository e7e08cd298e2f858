#pragma once
// The simple moving average drawn over the technical-analysis chart's prices: on an even grid
// of as many steps as the series has points, starting `period` days after the first price,
// the mean of the prices in the `period` days up to each grid time. Computed once, in the
// constructor, in one pass whatever the period.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class moving_average {
public:
    // `series` sorted by time; a period below 1 gives an empty average.
    moving_average(const time_series& series, int period);

    // The line through the points in view (at least 3), 2 pixels wide.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor colour) const;

    time_series points;
    std::string description = "Moving Average calculates the average of the last N values.";
    int period = 0;
};

// The grid both averages sample on: t0 + period, then every (t1 - t0) / n while below t1.
struct average_grid {
    double first = 0;
    double step = 0;
    double end = 0;
    bool empty = true;
};
average_grid make_average_grid(const time_series& series, int period);

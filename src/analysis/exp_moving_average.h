#pragma once
// The exponential moving average of the technical-analysis chart: on the grid of the simple
// average (moving_average.h), a weighted mean of the prices in the `period` days up to each
// grid time, the j-th newest weighing exp(-step * (j + 1) / period). The weights of a window
// fall by one factor per point, so the sums slide along the series in one pass.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class exp_moving_average {
public:
    exp_moving_average(const time_series& series, int period);

    // A dashed line through the points in view (at least 3), 2 pixels wide.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor colour) const;

    time_series points;
    std::string description = "The Exponential Moving Average is a moving average which "
                              "gives higher weighting to more recent data.";
    int period = 0;
};

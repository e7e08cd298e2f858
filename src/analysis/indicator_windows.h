#pragma once
// The searches over a price series that the technical indicators and the technical-analysis
// chart share. A series here is sorted by time (x, in days); every search finds its bounds by
// bisection and then looks only at the points inside them.
#include <cstddef>
#include <string>
#include <vector>

#include "equity/time_series.h"

// A point found by a window search; `point` is (0, -inf) or (0, +inf) when nothing was found.
struct window_point {
    bool found = false;
    vector2D point;
};

// Index of the first point with x >= t (lower) or x > t (upper); the size when none.
std::size_t first_at_or_after(const time_series& series, double t);
std::size_t first_after(const time_series& series, double t);

// The point of largest (smallest) y among those with from <= x <= to, the first of equal ones.
window_point max_point_in_window(const time_series& series, double from, double to);
window_point min_point_in_window(const time_series& series, double from, double to);

// True when a point lies at or after t and the next sample after t comes less than a day after
// the first one at or after t: the chart skips the days for which this is false.
bool day_has_points(const time_series& series, double t);

// The points with left <= x < right, as the indicators draw them: [first, last).
struct view_range {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t count() const { return last > first ? last - first : 0; }
};
view_range points_in_view(const time_series& series, double left, double right);

// For every point i, the smallest and largest y of the points with x[i] - days <= x <= x[i]
// (the point itself always among them), in one pass over the series.
struct trailing_extremes {
    std::vector<double> low;
    std::vector<double> high;
};
trailing_extremes trailing_window_extremes(const time_series& series, double days);

#pragma once
// A point series: points (x, y) with x a date-time (days, time of day as the fraction) and y a
// value, kept in ascending x by the code that fills it; several points may share one x. A
// paired series (new_joined_series) holds a value in x as well.
// Searches by time compare x alone (vector2D's ordering). Functions marked "sorted" rely on
// ascending x; the others take the points in any order.
//
// Every function that makes a new series or frame hands it to the caller; null only where
// a function says so.
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "platform/colour.h"

class histo1D;

namespace platform {
class canvas;
}

// What a series holds at a time: value 0 when not found.
struct series_value {
    bool found = false;
    double value = 0.0;
};

class time_series : public std::vector<vector2D> {
public:
    using std::vector<vector2D>::vector;

    // Extremes over the whole series; 0 for an empty one. The first point's coordinate stands
    // until a later one is strictly greater (smaller).
    static double max_value(std::span<const vector2D> series);
    static double min_value(std::span<const vector2D> series);
    static double min_time(std::span<const vector2D> series);
    static double max_time(std::span<const vector2D> series);
    // left = smallest x, top = largest y, right = largest x, bottom = smallest y.
    static rectangle get_extent(std::span<const vector2D> series);

    // Extremes of the points with start <= x <= end (sorted series). When no point lies there,
    // or start is after the last point, the whole series counts instead.
    static double max_value_between(const time_series& series, double start, double end);
    static double min_value_between(const time_series& series, double start, double end);

    // The value at time t (sorted): interpolated between the first point at or after t and
    // the one before it. Before the first point only within a thousandth of the series' span
    // of it (the first point's value); after the last point never.
    static series_value value_at(const time_series& series, double t);

    // Mean spacing of x in series order; 0 with fewer than 2 points.
    static double mean_time_step(const time_series& series);

    // (x[i], y[i] - y[i-1]) for every point after the first; null for an empty series.
    static std::unique_ptr<time_series> new_difference_series(const time_series& series);
    // (x[i], 100 * (y[i] - y[i-1]) / y[i-1]) for every point after the first whose
    // predecessor is not 0; null for an empty series.
    static std::unique_ptr<time_series> new_percent_change_series(const time_series& series);
    // For each point (t, a) of `a`, the point (a, value of `b` at t) (`b` sorted; held at its
    // first and last value outside its span). Null when either has fewer than 3 points.
    static std::unique_ptr<time_series> new_joined_series(const time_series& a,
                                                          const time_series& b);

    // Sorts by x and merges every run of equal x into one point holding the sum of the run's
    // values.
    static void sort_unique(time_series& series);

    // Stable sort by x: points of one time keep the order in which they were added.
    static void sort_by_time(time_series& series);
    // The same when only the points from index `first_new` on were appended to a sorted
    // series: those are sorted and merged in, which costs little when they arrive in order.
    static void sort_appended(time_series& series, std::size_t first_new);
    // Drops every point equal in x and y to the point before it.
    static void remove_repeats(time_series& series);
    // Appends the points, in any order, to a sorted series grown once to its new size, and
    // sorts them into place.
    static void append_sorted(time_series& series, const std::vector<vector2D>& points);
    // Merges in, in time order, the points the series does not hold (the same x and y), each
    // once; `points` is sorted in place and left with those added. The number added.
    static int merge_missing(time_series& series, std::vector<vector2D>& points);
};

// Least-squares line y = slope * x + intercept, held as coefficients (slope, intercept).
struct line_fit {
    bool success = false;
    vector2D coefficients;
};

// A series taken apart into its fitted line and what is left; both null when no line fits.
struct trend_split {
    std::unique_ptr<time_series> fitted;
    std::unique_ptr<time_series> residuals;
};

// Fails with fewer than 2 points or when every x is the same.
line_fit fit_straight_line(const time_series& series);
trend_split split_trend(const time_series& series);

// `steps` + 1 points from `start`, each `step` later than the one before, moving by
// drift * step plus a change drawn from `changes`. Only the start point when steps <= 0.
std::unique_ptr<time_series> new_random_walk(const vector2D& start, double step, int steps,
                                             double drift, const histo1D& changes);

// The frame of a forecast fan: half a step either side of the steps in time, and from the
// start value to where the lower and upper change per step lead (changes.first lower,
// changes.second upper).
std::unique_ptr<rectangle> new_fan_rectangle(const vector2D& start, double step, int steps,
                                             std::pair<double, double> changes);

// factor * (the histogram's range / its bin width) + 1 bins; 50 when the bin width is 0.
int suggest_bin_count(int factor, const histo1D& histogram);

// Painting of a sorted series from the data frame into the screen frame, one pixel wide.
// Crosses and the line show the points with left <= x < right, bars those with
// left < x <= right. Nothing is drawn for a series of fewer than 2 points.
void draw_series_crosses(platform::canvas& canvas, const rectangle& data,
                         const rectangle& screen, const time_series& series,
                         platform::TColor colour);
void draw_series_line(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      const time_series& series, platform::TColor colour);
// A bar from each point to the zero line (held inside the screen frame), in `positive` for
// values >= 0 and `negative` for the others.
void draw_series_bars(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      const time_series& series, platform::TColor positive,
                      platform::TColor negative);
// y = slope * x + intercept across the data frame's width; the canvas's pen colour is given
// back afterwards and its width left alone. Nothing without a canvas.
void draw_straight_line(platform::canvas* canvas, const rectangle& data,
                        const rectangle& screen, double slope, double intercept,
                        platform::TColor colour);

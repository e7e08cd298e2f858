/*
 * Computes figures from time-ordered series of points (extremes, interpolated values, fits,
 * derived series) and draws such series on a canvas. The window extremes, value lookups and
 * drawing of points find their place by binary search, so a series must be in order before it
 * reaches them; the sorting and merging functions bring it there. The derived series are built
 * aside and returned as new objects, leaving their input as it was. Too few points give a zero, a
 * null pointer or a default result rather than an error. Nothing is kept between calls except what
 * the drawing leaves set on the canvas.
 */
#include "equity/time_series.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "plotting/histo1d.h"
#include "platform/canvas.h"

namespace {

// Both extremes share this scan: the comparison passed in decides which y wins. It is strict, so
// of equal values the first stays, and an empty range gives 0, which a caller can't tell from a
// real 0.
template <typename Iterator, typename Better>
double extreme_y(Iterator first, Iterator last, Better better)
{
    if (first == last)
        return 0.0;
    double best = first->y;
    for (++first; first != last; ++first)
        if (better(first->y, best))
            best = first->y;
    return best;
}

// The range runs from the first point not before `start` to the first one after `end`. When that
// range is empty the extreme of the whole series is given instead: with points at 1, 2 and 5, a
// window from 3 to 4 finds both bounds at 5 and so reads all three points.
template <typename Better>
double extreme_y_between(const time_series& series, double start, double end, Better better)
{
    auto lower = std::lower_bound(series.begin(), series.end(), vector2D(start, 0.0));
    auto upper = std::upper_bound(series.begin(), series.end(), vector2D(end, 0.0));
    if (lower == series.end() || upper <= lower)
        return extreme_y(series.begin(), series.end(), better);
    return extreme_y(lower, upper, better);
}

bool greater(double a, double b) { return a > b; }
bool smaller(double a, double b) { return a < b; }

} // namespace

double time_series::max_value(std::span<const vector2D> series)
{
    return extreme_y(series.begin(), series.end(), greater);
}

double time_series::min_value(std::span<const vector2D> series)
{
    return extreme_y(series.begin(), series.end(), smaller);
}

// Scans all the points rather than taking the first, so the series need not be in time order.
double time_series::min_time(std::span<const vector2D> series)
{
    if (series.empty())
        return 0.0;
    double best = series.front().x;
    for (const auto& p : series)
        if (p.x < best)
            best = p.x;
    return best;
}

double time_series::max_time(std::span<const vector2D> series)
{
    if (series.empty())
        return 0.0;
    double best = series.front().x;
    for (const auto& p : series)
        if (p.x > best)
            best = p.x;
    return best;
}

// The corners are (earliest time, highest value) and (latest time, lowest value). An empty series
// gives zeros for all four.
rectangle time_series::get_extent(std::span<const vector2D> series)
{
    return rectangle(vector2D(min_time(series), max_value(series)),
                     vector2D(max_time(series), min_value(series)));
}

double time_series::max_value_between(const time_series& series, double start, double end)
{
    return extreme_y_between(series, start, end, greater);
}

double time_series::min_value_between(const time_series& series, double start, double end)
{
    return extreme_y_between(series, start, end, smaller);
}

void time_series::sort_by_time(time_series& series)
{
    // The check costs one pass and spares a series already in order the sort. The sort is stable,
    // so points that compare equal keep the order they were recorded in.
    if (!std::is_sorted(series.begin(), series.end()))
        std::stable_sort(series.begin(), series.end());
}

// `first_new` is the index of the first point added; those before it are expected to be in order
// already, and then just the tail is sorted and merged in. With times 1, 3, 5 and then 4, 2 added,
// `first_new` is 3: the tail becomes 2, 4, and as 2 is before 5 the merge gives 1, 2, 3, 4, 5.
void time_series::sort_appended(time_series& series, std::size_t first_new)
{
    if (first_new >= series.size())
        return;
    const auto middle = series.begin() + static_cast<std::ptrdiff_t>(first_new);
    // A merge needs both halves sorted, so a head out of order means sorting the whole.
    if (!std::is_sorted(series.begin(), middle)) {
        sort_by_time(series);
        return;
    }
    if (!std::is_sorted(middle, series.end()))
        std::stable_sort(middle, series.end());
    // Points added after the last old one need no merge, the usual case for new ticks. The test
    // against `begin()` comes first because there is no point before the tail when `first_new` is
    // 0. The merge keeps old points ahead of new ones that compare equal.
    if (middle != series.begin() && *middle < *(middle - 1))
        std::inplace_merge(series.begin(), middle, series.end());
}

void time_series::append_sorted(time_series& series, const std::vector<vector2D>& points)
{
    if (points.empty())
        return;
    // The old size is taken before the insertion, since it marks where the new points start for
    // sort_appended().
    const std::size_t end = series.size();
    series.reserve(end + points.size());
    series.insert(series.end(), points.begin(), points.end());
    sort_appended(series, end);
}

// Changes `points` as well: on return it holds, sorted, just the points that were added, and their
// count is the result. With (1, 7), (2, 8) held and (3, 9), (2, 8), (3, 9) offered, (2, 8) is
// dropped as held, one (3, 9) as a repeat, and 1 is returned.
int time_series::merge_missing(time_series& series, std::vector<vector2D>& points)
{
    // The binary search below needs the series in order, or it would miss points that are held.
    if (!std::is_sorted(series.begin(), series.end()))
        sort_by_time(series);
    std::sort(points.begin(), points.end());
    std::erase_if(points, [&series](const vector2D& point) {
        return std::binary_search(series.begin(), series.end(), point);
    });
    // std::unique removes neighbours only, which is why `points` was sorted first.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.empty())
        return 0;
    const std::size_t end = series.size();
    series.insert(series.end(), points.begin(), points.end());
    sort_appended(series, end);
    return static_cast<int>(points.size());
}

void time_series::remove_repeats(time_series& series)
{
    // Drops a point equal to the one right before it, so repeats must stand together; the first of
    // a run stays.
    series.erase(std::unique(series.begin(), series.end()), series.end());
}

// Interpolates between the points on either side of `t`. A time after the last point, or an empty
// series, gives the default result, so front() and back() below are read only when there are
// points.
series_value time_series::value_at(const time_series& series, double t)
{
    const auto lower = std::lower_bound(series.begin(), series.end(), vector2D(t, 0.0));
    if (lower == series.end())
        return {};
    if (lower != series.begin())
        return {true, interpolate_at_x(*(lower - 1), *lower, t).y};
    // A time just before the series still reads its first value, so that a request rounded a
    // hair earlier than the first tick is answered.
    const double tolerance = 0.001 * (series.back().x - series.front().x);
    // The tolerance is a thousandth of the series' span: for a series from 10 to 20 it is 0.01, so
    // 9.995 reads the first value and 9.98 reads none.
    if (std::fabs(t - series.front().x) < tolerance)
        return {true, series.front().y};
    return {};
}

// The mean gap between neighbours: times 1, 2, 4 give (1 + 2) / 2 = 1.5. Fewer than two points
// have no gap and give 0.
double time_series::mean_time_step(const time_series& series)
{
    if (series.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 1; i < series.size(); ++i)
        sum += series[i].x - series[i - 1].x;
    return sum / static_cast<double>(series.size() - 1);
}

// Each change stands at the time of the later point: values 10, 12, 9 give 2 and -3. One point
// gives an empty series, none gives null; the early return also keeps `size() - 1` from wrapping
// round at zero.
std::unique_ptr<time_series> time_series::new_difference_series(const time_series& series)
{
    if (series.empty())
        return nullptr;
    auto result = std::make_unique<time_series>();
    result->reserve(series.size() - 1);
    for (std::size_t i = 1; i < series.size(); ++i)
        result->emplace_back(series[i].x, series[i].y - series[i - 1].y);
    return result;
}

std::unique_ptr<time_series> time_series::new_percent_change_series(const time_series& series)
{
    if (series.empty())
        return nullptr;
    auto result = std::make_unique<time_series>();
    result->reserve(series.size() - 1);
    for (std::size_t i = 1; i < series.size(); ++i) {
        const double before = series[i - 1].y;
        // A change from 0 has no percentage, so that point is left out and the result may be
        // shorter than the differences. From 50 to 60 gives 20.
        if (before != 0.0)
            result->emplace_back(series[i].x, (series[i].y - before) * 100.0 / before);
    }
    return result;
}

// Pairs two series by time: each point of `a` gives one whose x is its value and whose y is the
// value of `b` at its time. The result follows the order of `a`, so its x values need not rise.
// `b` must be in time order.
std::unique_ptr<time_series> time_series::new_joined_series(const time_series& a,
                                                            const time_series& b)
{
    if (a.size() < 3 || b.size() < 3)
        return nullptr;
    auto result = std::make_unique<time_series>();
    result->reserve(a.size());
    // The curve runs forward as a rule: its next point's place in b lies at or after the last
    // one's, found by walking on from there; a point that steps back is searched for anew.
    auto lower = b.begin();
    // Starting below any time sends the first point down the walking branch, from the start of
    // `b`.
    double last_x = -std::numeric_limits<double>::infinity();
    for (const vector2D& p : a) {
        if (p.x >= last_x) {
            while (lower != b.end() && lower->x < p.x)
                ++lower;
        } else {
            lower = std::lower_bound(b.begin(), b.end(), vector2D(p.x, 0.0));
        }
        last_x = p.x;
        double value;
        // Outside the times of `b` its last or first value is held. `lower - 1` is reached only
        // once `lower` is known not to be the first point.
        if (lower == b.end())
            value = b.back().y;
        else if (lower->x == p.x || lower == b.begin())
            value = lower->y;
        else
            value = interpolate_at_x(*lower, *(lower - 1), p.x).y;
        result->emplace_back(p.y, value);
    }
    return result;
}

// Points of one time are added together, not dropped: (1, 2), (1, 3), (2, 4) become (1, 5), (2,
// 4).
void time_series::sort_unique(time_series& series)
{
    if (series.empty())
        return;
    std::sort(series.begin(), series.end());
    // `kept` is the index of the last point kept. It stays behind `i`, so compacting in place
    // overwrites no point still to be read.
    std::size_t kept = 0;
    for (std::size_t i = 1; i < series.size(); ++i) {
        if (series[i].x == series[kept].x)
            series[kept].y += series[i].y;
        else
            series[++kept] = series[i];
    }
    series.resize(kept + 1);
}

// Least squares: (1, 2) and (3, 6) have means 2 and 4, sxx 2 and sxy 4, so the slope is 2 and the
// intercept 0. The coefficients hold the slope in x and the intercept in y, as split_trend() reads
// them.
line_fit fit_straight_line(const time_series& series)
{
    const std::size_t count = series.size();
    if (count < 2)
        return {};
    double sum_x = 0.0;
    double sum_y = 0.0;
    double lowest = series.front().x;
    double highest = lowest;
    for (const vector2D& p : series) {
        sum_x += p.x;
        sum_y += p.y;
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    // Times that differ only by rounding (a few units in the last place of a date-time) are
    // one time: a slope through them would be noise.
    const double scale = std::max(std::fabs(lowest), std::fabs(highest));
    // At 40000 days the limit is about 3.6e-11 day, some 3 microseconds. Written as a negated
    // comparison so that a NaN spread is turned away too.
    if (!(highest - lowest > 4.0 * std::numeric_limits<double>::epsilon() * scale))
        return {};

    // Sums about the mean: raw date-times are about 40000 days, and their squares would
    // swamp the spread of a few minutes that the slope is made of.
    const double n = static_cast<double>(count);
    const double mean_x = sum_x / n;
    const double mean_y = sum_y / n;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const vector2D& p : series) {
        const double dx = p.x - mean_x;
        sxx += dx * dx;
        sxy += dx * (p.y - mean_y);
    }
    // Guards the division below should the squares underflow to 0 or come out NaN.
    if (!(sxx > 0.0))
        return {};
    const double slope = sxy / sxx;
    return {true, vector2D(slope, mean_y - slope * mean_x)};
}

// The two series share the times of the input, and fitted value plus residual gives back the
// point's value, up to rounding. Without a fit neither series is built.
trend_split split_trend(const time_series& series)
{
    const line_fit fit = fit_straight_line(series);
    if (!fit.success)
        return {};
    const double slope = fit.coefficients.x;
    const double intercept = fit.coefficients.y;
    trend_split result{std::make_unique<time_series>(), std::make_unique<time_series>()};
    result.fitted->reserve(series.size());
    result.residuals->reserve(series.size());
    for (const vector2D& p : series) {
        const double fitted = slope * p.x + intercept;
        result.fitted->emplace_back(p.x, fitted);
        result.residuals->emplace_back(p.x, p.y - fitted);
    }
    return result;
}

std::unique_ptr<time_series> new_random_walk(const vector2D& start, double step, int steps,
                                             double drift, const histo1D& changes)
{
    auto result = std::make_unique<time_series>();
    // The start counts as a point, hence one more than the steps; a count of 0 or below gives the
    // start alone and must not reach the cast to an unsigned size.
    result->reserve(steps > 0 ? static_cast<std::size_t>(steps) + 1 : 1);
    result->push_back(start);
    vector2D at = start;
    for (int i = 1; i <= steps; ++i) {
        // Each value builds on the one before, so the random changes add up. The drift is per unit
        // of time and is scaled by the step.
        at = vector2D(at.x + step, (drift * step + at.y) + changes.random_value());
        result->push_back(at);
    }
    return result;
}

// Bounds a walk whose change per step lies between the two `changes`, with half a step of margin
// at each side. From (10, 100), 4 steps of 1 and changes -2 and 3 give left 9.5, right 14.5, top
// 112, bottom 92. Taking the start into the maximum and minimum keeps it inside when both changes
// have the same sign.
std::unique_ptr<rectangle> new_fan_rectangle(const vector2D& start, double step, int steps,
                                             std::pair<double, double> changes)
{
    const double n = static_cast<double>(steps);
    const double left = start.x - 0.5 * step;
    const double right = (start.x + n * step) + 0.5 * step;
    const double top = std::max(start.y, start.y + n * changes.second);
    const double bottom = std::min(start.y, start.y + n * changes.first);
    return std::make_unique<rectangle>(top, bottom, left, right);
}

// The bins that fit the histogram's range, times `factor`, plus one: a range of 10 with bins of
// 0.5 and a factor of 2 gives 41. A zero width, which can't be divided by, gives 50.
int suggest_bin_count(int factor, const histo1D& histogram)
{
    const double width = histogram.bin_width();
    if (width == 0.0)
        return 50;
    const double count =
        static_cast<double>(factor) * (histogram.end - histogram.start) / width + 1.0;
    // Converting a double outside the range of int is undefined, so it is held to the nearest
    // limit first. NaN fails the test as well and gives INT_MAX.
    if (!(count > static_cast<double>(INT_MIN) && count < static_cast<double>(INT_MAX)))
        return count < 0.0 ? INT_MIN : INT_MAX;
    return static_cast<int>(count);
}

namespace {

platform::pixel_point to_screen(const rectangle& data, const rectangle& screen,
                                const vector2D& p)
{
    const vector2D s = map_point(data, screen, p);
    return {to_pixel(s.x), to_pixel(s.y)};
}

// The points with left <= x < right.
std::pair<time_series::const_iterator, time_series::const_iterator>
visible_from_left(const time_series& series, const rectangle& data)
{
    const auto first = std::lower_bound(series.begin(), series.end(), vector2D(data.left(), 0));
    const auto last = std::lower_bound(first, series.end(), vector2D(data.right(), 0));
    return {first, last};
}

} // namespace

void draw_series_crosses(platform::canvas& canvas, const rectangle& data,
                         const rectangle& screen, const time_series& series,
                         platform::TColor colour)
{
    if (series.size() < 2)
        return;
    canvas.set_pen_width(1);
    canvas.set_pen_colour(colour);
    const auto [first, last] = visible_from_left(series, data);
    for (auto it = first; it != last; ++it) {
        const platform::pixel_point s = to_screen(data, screen, *it);
        canvas.move_to(s.x - 2, s.y);
        canvas.line_to(s.x + 3, s.y);
        canvas.move_to(s.x, s.y - 2);
        canvas.line_to(s.x, s.y + 3);
    }
}

void draw_series_line(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      const time_series& series, platform::TColor colour)
{
    if (series.size() < 2)
        return;
    const auto [first, last] = visible_from_left(series, data);
    // `first` is read below, so a window without points must end here.
    if (first == last)
        return;
    canvas.set_pen_width(1);
    canvas.set_pen_colour(colour);
    const platform::pixel_point s = to_screen(data, screen, *first);
    canvas.move_to(s.x, s.y);
    // Joins the visible points alone: no segment runs to a neighbour outside the window.
    for (auto it = first + 1; it != last; ++it) {
        const platform::pixel_point p = to_screen(data, screen, *it);
        canvas.line_to(p.x, p.y);
    }
}

void draw_series_bars(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      const time_series& series, platform::TColor positive,
                      platform::TColor negative)
{
    if (series.size() < 2)
        return;
    canvas.set_pen_width(1);
    const auto first = std::upper_bound(series.begin(), series.end(), vector2D(data.left(), 0));
    const auto last = std::upper_bound(first, series.end(), vector2D(data.right(), 0));
    for (auto it = first; it != last; ++it) {
        // The bar runs from its value to the zero level, whose foot is held within the screen when
        // zero is out of view. Screen y grows downwards: with top 0 and bottom 100, a zero level
        // mapped to 140 puts the foot at 100.
        vector2D foot = map_point(data, screen, vector2D(it->x, 0.0));
        if (foot.y > screen.bottom())
            foot.y = screen.bottom();
        else if (foot.y < screen.top())
            foot.y = screen.top();
        canvas.set_pen_colour(it->y >= 0.0 ? positive : negative);
        const platform::pixel_point s = to_screen(data, screen, *it);
        canvas.move_to(s.x, s.y);
        canvas.line_to(to_pixel(foot.x), to_pixel(foot.y));
    }
}

// Needs just the two ends, at the left and right edges of the data. Unlike the series drawing
// above, it accepts a null canvas and puts the pen colour back afterwards.
void draw_straight_line(platform::canvas* canvas, const rectangle& data,
                        const rectangle& screen, double slope, double intercept,
                        platform::TColor colour)
{
    if (!canvas)
        return;
    const platform::pixel_point from =
        to_screen(data, screen, vector2D(data.left(), slope * data.left() + intercept));
    const platform::pixel_point to =
        to_screen(data, screen, vector2D(data.right(), slope * data.right() + intercept));
    const platform::TColor saved = canvas->pen_colour();
    canvas->set_pen_colour(colour);
    canvas->move_to(from.x, from.y);
    canvas->line_to(to.x, to.y);
    canvas->set_pen_colour(saved);
}

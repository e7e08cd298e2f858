#include "analysis/indicator_windows.h"

#include <algorithm>
#include <limits>

std::size_t first_at_or_after(const time_series& series, double t)
{
    return static_cast<std::size_t>(
        std::lower_bound(series.begin(), series.end(), vector2D(t, 0.0)) - series.begin());
}

std::size_t first_after(const time_series& series, double t)
{
    return static_cast<std::size_t>(
        std::upper_bound(series.begin(), series.end(), vector2D(t, 0.0)) - series.begin());
}

namespace {

template <typename Better>
window_point extreme_in_window(const time_series& series, double from, double to, double none,
                               Better better)
{
    window_point result;
    result.point = vector2D(0.0, none);
    for (std::size_t i = first_at_or_after(series, from); i < series.size(); ++i) {
        const vector2D& p = series[i];
        if (!(p.x <= to))
            break;
        if (!result.found || better(p.y, result.point.y)) {
            result.point = p;
            result.found = true;
        }
    }
    return result;
}

} // namespace

window_point max_point_in_window(const time_series& series, double from, double to)
{
    return extreme_in_window(series, from, to, -std::numeric_limits<double>::infinity(),
                             [](double a, double b) { return a > b; });
}

window_point min_point_in_window(const time_series& series, double from, double to)
{
    return extreme_in_window(series, from, to, std::numeric_limits<double>::infinity(),
                             [](double a, double b) { return a < b; });
}

bool day_has_points(const time_series& series, double t)
{
    const std::size_t a = first_at_or_after(series, t);
    const std::size_t b = first_after(series, t);
    if (a >= series.size() || b >= series.size())
        return false;
    return series[b].x - series[a].x < 1.0;
}

view_range points_in_view(const time_series& series, double left, double right)
{
    view_range r;
    r.first = first_at_or_after(series, left);
    r.last = std::max(r.first, first_at_or_after(series, right));
    return r;
}

trailing_extremes trailing_window_extremes(const time_series& series, double days)
{
    // Monotonic queues of indices: the front is the window's extreme, and every index enters
    // and leaves each queue once. The window's right end takes in the later points of the same
    // time as well.
    const std::size_t n = series.size();
    trailing_extremes result;
    result.low.resize(n);
    result.high.resize(n);
    std::vector<std::size_t> lows(n);
    std::vector<std::size_t> highs(n);
    std::size_t low_front = 0, low_back = 0, high_front = 0, high_back = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = series[i].x;
        while (next < n && series[next].x <= x) {
            const double y = series[next].y;
            while (low_back > low_front && series[lows[low_back - 1]].y >= y)
                --low_back;
            lows[low_back++] = next;
            while (high_back > high_front && series[highs[high_back - 1]].y <= y)
                --high_back;
            highs[high_back++] = next;
            ++next;
        }
        while (series[lows[low_front]].x < x - days)
            ++low_front;
        while (series[highs[high_front]].x < x - days)
            ++high_front;
        result.low[i] = series[lows[low_front]].y;
        result.high[i] = series[highs[high_front]].y;
    }
    return result;
}

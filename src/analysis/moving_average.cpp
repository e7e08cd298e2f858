#include "analysis/moving_average.h"

#include "analysis/indicator_drawing.h"
#include "platform/canvas.h"

average_grid make_average_grid(const time_series& series, int period)
{
    average_grid grid;
    if (period < 1 || series.empty())
        return grid;
    const double t0 = series.front().x;
    const double t1 = series.back().x;
    grid.step = (t1 - t0) / static_cast<double>(series.size());
    grid.first = t0 + period;
    grid.end = t1;
    grid.empty = !(grid.step > 0.0) || !(grid.first < grid.end);
    return grid;
}

moving_average::moving_average(const time_series& series, int period_)
    : period(period_ < 1 ? 0 : period_)
{
    const average_grid grid = make_average_grid(series, period);
    if (grid.empty)
        return;
    points.reserve(series.size());
    // The window (t - period, t] only moves right, so each point enters and leaves the running
    // sum once. The count says when the window is empty, whatever rounding left in the sum.
    std::size_t lo = 0;
    std::size_t hi = 0;
    double sum = 0.0;
    const std::size_t n = series.size();
    for (std::size_t k = 0;; ++k) {
        const double t = grid.first + static_cast<double>(k) * grid.step;
        if (!(t < grid.end))
            break;
        while (hi < n && series[hi].x <= t)
            sum += series[hi++].y;
        while (lo < hi && series[lo].x <= t - period)
            sum -= series[lo++].y;
        if (hi == lo) {
            sum = 0.0;
            continue;
        }
        points.emplace_back(t, sum / static_cast<double>(hi - lo));
    }
}

void moving_average::draw(platform::canvas* canvas, const rectangle& data,
                          const rectangle& screen, platform::TColor colour) const
{
    if (canvas == nullptr || points.size() < 2)
        return;
    draw_line_in_view(*canvas, data, screen, points, colour, 2);
    canvas->set_pen_width(1);
}

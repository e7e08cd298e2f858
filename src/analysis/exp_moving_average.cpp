#include "analysis/exp_moving_average.h"

#include <cmath>
#include <vector>

#include "analysis/indicator_drawing.h"
#include "analysis/moving_average.h"
#include "platform/canvas.h"

exp_moving_average::exp_moving_average(const time_series& series, int period_)
    : period(period_ < 1 ? 0 : period_)
{
    const average_grid grid = make_average_grid(series, period);
    if (grid.empty)
        return;
    // Each point's weight is r^(j+1) with j its rank from the newest in the window. Both sums
    // are kept with the newest point at weight 1: the common factor r^2 cancels in the mean,
    // and a point that arrives multiplies the older ones by r.
    const double r = std::exp(-grid.step / period);
    if (r * r == 0.0)
        return;  // every weight underflows: no mean can be formed
    points.reserve(series.size());
    const std::size_t n = series.size();
    // A point leaves the window with the weight of its rank from the newest, and the ranks
    // repeat from point to point: each power is computed once, as std::pow gives it.
    std::vector<double> powers;
    const auto power = [&powers, r](std::size_t rank) {
        while (powers.size() <= rank)
            powers.push_back(std::pow(r, static_cast<double>(powers.size())));
        return powers[rank];
    };
    std::size_t lo = 0;
    std::size_t hi = 0;
    double weighted = 0.0;
    double weights = 0.0;
    for (std::size_t k = 0;; ++k) {
        const double t = grid.first + static_cast<double>(k) * grid.step;
        if (!(t < grid.end))
            break;
        while (hi < n && series[hi].x <= t) {
            weighted = weighted * r + series[hi].y;
            weights = weights * r + 1.0;
            ++hi;
        }
        while (lo < hi && series[lo].x <= t - period) {
            const double w = power(hi - 1 - lo);
            weighted -= w * series[lo].y;
            weights -= w;
            ++lo;
        }
        if (hi == lo) {
            weighted = weights = 0.0;
            continue;
        }
        points.emplace_back(t, weighted / weights);
    }
}

void exp_moving_average::draw(platform::canvas* canvas, const rectangle& data,
                              const rectangle& screen, platform::TColor colour) const
{
    if (canvas == nullptr || points.size() < 2)
        return;
    canvas->set_pen_style(platform::pen_style::dash);
    draw_line_in_view(*canvas, data, screen, points, colour, 2);
    canvas->set_pen_width(1);
    canvas->set_pen_style(platform::pen_style::solid);
}

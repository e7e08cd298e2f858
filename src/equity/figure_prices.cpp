/*
 * Goes through the prices day by day and copies, with values unchanged, the points which that
 * day's flags keep.
 */
#include "equity/figure_prices.h"

#include <span>

#include "archive/day_figures.h"

time_series figure_prices(const time_series& prices,
                          const std::function<std::vector<vector2D>(double day)>& marks_of)
{
    time_series kept;
    kept.reserve(prices.size());
    for_each_day(prices, [&](double day, std::span<const vector2D> points) {
        // One flag per point, matched by index below.
        const std::vector<bool> figures = day_figure_flags(points, marks_of(day));
        for (std::size_t i = 0; i < points.size(); ++i)
            if (figures[i])
                kept.push_back(points[i]);
    });
    return kept;
}

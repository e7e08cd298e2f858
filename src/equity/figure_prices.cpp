#include "equity/figure_prices.h"

#include <cmath>
#include <span>

#include "archive/day_figures.h"

time_series figure_prices(const time_series& prices,
                          const std::function<std::vector<vector2D>(double day)>& marks_of)
{
    time_series kept;
    kept.reserve(prices.size());
    for (auto first = prices.begin(); first != prices.end();) {
        const double day = std::floor(first->x);
        auto end = first;
        while (end != prices.end() && std::floor(end->x) == day)
            ++end;
        const std::span<const vector2D> points(first, end);
        const std::vector<bool> figures = day_figure_flags(points, marks_of(day));
        for (std::size_t i = 0; i < points.size(); ++i)
            if (figures[i])
                kept.push_back(points[i]);
        first = end;
    }
    return kept;
}

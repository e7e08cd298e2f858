#include "equity/figure_prices.h"

#include <cmath>
#include <vector>

#include "archive/eod_file.h"

time_series figure_prices(const time_series& prices,
                          const std::function<bool(const vector2D&)>& simulated)
{
    time_series kept;
    kept.reserve(prices.size());
    for (auto first = prices.begin(); first != prices.end();) {
        const double day = std::floor(first->x);
        std::vector<bool> demo;
        bool real = false;
        auto end = first;
        for (; end != prices.end() && std::floor(end->x) == day; ++end) {
            const bool tick = !is_eod_price_time(end->x);
            demo.push_back(tick && simulated(*end));
            real = real || (tick && !demo.back());
        }
        for (std::size_t i = 0; first != end; ++first, ++i)
            if (!real || !demo[i])
                kept.push_back(*first);
    }
    return kept;
}

/*
 * Searches a time-sorted series from its newest end, taking a tick at once and an end-of-day point
 * only conditionally.
 */
#include "equity/latest_price.h"

#include <cmath>

#include "archive/eod_file.h"

std::size_t latest_price_index(std::span<const vector2D> prices, platform::TDateTime now)
{
    for (std::size_t i = prices.size(); i-- > 0;) {
        const vector2D& p = prices[i];
        if (!is_eod_price_time(p.x))
            return i;
        // Passed over, not ended here: an older point may still qualify.
        if (p.x > now)
            continue;
        // The newest tick of the row's day, when one comes before the row's point.
        const double day = std::floor(p.x);
        // A tick at 07:50 wins over its day's row at 08:00:57.6; without one, the row stands.
        for (std::size_t j = i; j-- > 0 && prices[j].x >= day;)
            if (!is_eod_price_time(prices[j].x))
                return j;
        return i;
    }
    return prices.size();
}

vector2D latest_price_point(std::span<const vector2D> prices, platform::TDateTime now)
{
    const std::size_t i = latest_price_index(prices, now);
    return i < prices.size() ? prices[i] : vector2D();
}

#include "trades/profit_curve.h"

std::vector<vector2D> profit_curve_after_from(double from, double to, double step,
                                              const profit_at& profit)
{
    std::vector<vector2D> points;
    if (!(step > 0))
        return points;
    double x = from;
    while (x < to) {
        const double next = x + step;
        if (!(next > x))
            break;
        x = next;
        points.emplace_back(x, profit(x));
    }
    return points;
}

std::vector<vector2D> profit_curve_from(double from, double to, double step,
                                        const profit_at& profit)
{
    std::vector<vector2D> points;
    if (!(step > 0))
        return points;
    // Fine steps make long curves: one allocation instead of a run of doublings.
    const double expected = (to - from) / step + 2;
    if (expected > 0 && expected < 1e7)
        points.reserve(static_cast<std::size_t>(expected));
    double x = from;
    while (x <= to) {
        points.emplace_back(x, profit(x));
        const double next = x + step;
        if (!(next > x))
            break;
        x = next;
    }
    return points;
}

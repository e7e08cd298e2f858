#include "trades/profit_curve.h"

#include <algorithm>
#include <cmath>

namespace {

// A price this close to the end of the range, in steps, is the end itself: the ends of a range
// are often bin centres, so (to - from) / step is a whole number give or take a rounding.
constexpr double end_tolerance = 1e-6;

// The price of step i: from + i * step, never a running sum, so that rounding does not build
// up and the last step lands on the end of the range rather than just short of it.
std::vector<vector2D> stepped_curve(double from, double to, double step, double first,
                                    double last, const profit_at& profit)
{
    std::vector<vector2D> points;
    // Fine steps make long curves: one allocation instead of a run of doublings.
    if (last - first + 1 < 1e7)
        points.reserve(static_cast<std::size_t>(last - first + 1));
    double previous = 0;
    for (double i = first; i <= last; ++i) {
        double x = from + i * step;
        if (i == last && std::fabs(x - to) <= end_tolerance * step)
            x = to;
        if (i != first && !(x > previous))
            break;
        points.emplace_back(x, profit(x));
        previous = x;
    }
    return points;
}

} // namespace

std::vector<vector2D> profit_curve_after_from(double from, double to, double step,
                                              const profit_at& profit)
{
    if (!(step > 0) || !(from < to))
        return {};
    // The first step that reaches or passes the end is the last.
    const double last = std::ceil((to - from) / step - end_tolerance);
    if (!std::isfinite(last) || !(from + step > from))
        return {};
    return stepped_curve(from, to, step, 1, std::max(last, 1.0), profit);
}

std::vector<vector2D> profit_curve_from(double from, double to, double step,
                                        const profit_at& profit)
{
    if (!(step > 0) || !(from <= to))
        return {};
    const double last = std::floor((to - from) / step + end_tolerance);
    if (!std::isfinite(last))
        return {};
    return stepped_curve(from, to, step, 0, last, profit);
}

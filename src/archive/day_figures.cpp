#include "archive/day_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "archive/eod_file.h"
#include "archive/simulated_ticks_file.h"

namespace {

// A row's open and the tick it was made of are the same number, each read back from the text
// its file holds; the margin only spares a file written with fewer digits.
bool same_price(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

bool names_tick(std::span<const vector2D> simulated, vector2D point)
{
    return std::binary_search(simulated.begin(), simulated.end(), point, simulated_tick_order);
}

} // namespace

bool is_demo_day_row_point(vector2D row_point, std::span<const vector2D> simulated)
{
    if (!is_eod_price_time(row_point.x))
        return false;
    const double day = std::floor(row_point.x);
    auto mark = std::lower_bound(simulated.begin(), simulated.end(),
                                 vector2D(day, -std::numeric_limits<double>::infinity()),
                                 simulated_tick_order);
    for (; mark != simulated.end() && mark->x < day + 1; ++mark)
        if (mark->y > 0)
            return same_price(mark->y, row_point.y);
    return false;
}

std::vector<bool> day_figure_flags(std::span<const vector2D> day_points,
                                   std::span<const vector2D> simulated)
{
    enum class kind { none, market, demo };
    std::vector<kind> kinds;
    kinds.reserve(day_points.size());
    bool market_priced = false;
    for (const vector2D& point : day_points) {
        if (!(point.y > 0)) {
            kinds.push_back(kind::none);
            continue;
        }
        const bool row_point = is_eod_price_time(point.x);
        const bool demo = row_point ? is_demo_day_row_point(point, simulated)
                                    : names_tick(simulated, point);
        // A row's point tells nothing of who priced its day: only a tick says a market did.
        market_priced = market_priced || (!row_point && !demo);
        kinds.push_back(demo ? kind::demo : kind::market);
    }
    std::vector<bool> kept(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kept[i] = kinds[i] == kind::market || (kinds[i] == kind::demo && !market_priced);
    return kept;
}

void for_each_day(std::span<const vector2D> points,
                  const std::function<void(double day, std::span<const vector2D> of_day)>& each)
{
    for (auto first = points.begin(); first != points.end();) {
        const double day = std::floor(first->x);
        auto end = first;
        while (end != points.end() && std::floor(end->x) == day)
            ++end;
        each(day, std::span<const vector2D>(first, end));
        first = end;
    }
}

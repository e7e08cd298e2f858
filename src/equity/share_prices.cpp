/*
 * Answers questions about a share's prices by reading its series on each call and keeping nothing
 * between calls. The index ranges are binary searches, so they need a series in time order. A
 * day's move is made from figure_prices_of through measured_pair, which also decides whether the
 * move can be measured. The jump check reads the price series itself, only as far as its latest
 * price.
 */
#include "equity/share_prices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "equity/equity.h"
#include "equity/latest_price.h"
#include "equity/time_series.h"
#include "platform/time_units.h"

namespace {

// Two last prices this close in time that differ by more than jump_change make a jump.
constexpr double jump_window = 0.7 * ONE_HOUR;
constexpr double jump_change = 0.01;

vector2D point_or_zero(const time_series& series, int index)
{
    // Tested before the cast below: -1 as a size_t would be huge and pass for an index beyond the
    // end, giving (0, 0) in place of the exception.
    if (index < 0)
        throw std::out_of_range("series index " + std::to_string(index));
    if (static_cast<std::size_t>(index) >= series.size())
        return {};
    return series[static_cast<std::size_t>(index)];
}

std::pair<int, int> index_range(const time_series& series, double start, double end)
{
    // Both bounds are left out: for times 1, 2, 3, 4 with start 1 and end 4 the pair is (1, 3),
    // indexes 1 and 2. With start and end both 2 it is (2, 1), so the second can lie below the
    // first.
    const auto first = std::upper_bound(series.begin(), series.end(), vector2D(start, 0.0));
    const auto second = std::lower_bound(series.begin(), series.end(), vector2D(end, 0.0));
    return {static_cast<int>(first - series.begin()), static_cast<int>(second - series.begin())};
}

} // namespace

vector2D get_price_at(const equity& share, int index)
{
    const time_series& prices = share.series(equity::series_kind::price);
    if (index < 0 || static_cast<std::size_t>(index) >= prices.size())
        return {};
    return prices[static_cast<std::size_t>(index)];
}

vector2D get_open_at(const equity& share, int index)
{
    return point_or_zero(share.series(equity::series_kind::open), index);
}

vector2D get_high_at(const equity& share, int index)
{
    return point_or_zero(share.series(equity::series_kind::high), index);
}

vector2D get_close_at(const equity& share, int index)
{
    return point_or_zero(share.series(equity::series_kind::close), index);
}

rectangle get_price_extent(const equity& share)
{
    return time_series::get_extent(share.series(equity::series_kind::price));
}

double get_max_price_between(const equity& share, platform::TDateTime start,
                             platform::TDateTime end)
{
    return time_series::max_value_between(share.series(equity::series_kind::price), start, end);
}

std::pair<int, int> get_price_index_range(const equity& share, platform::TDateTime start,
                                          platform::TDateTime end)
{
    return index_range(share.series(equity::series_kind::price), start, end);
}

std::pair<int, int> get_open_index_range(const equity& share, platform::TDateTime start,
                                         platform::TDateTime end)
{
    return index_range(share.series(equity::series_kind::open), start, end);
}

namespace {

// The moves of a day are measured from 07:12 (a fifth of the way into the day).
constexpr double measured_from = 0.3;

// The first of the day's prices at or after 07:12 and the day's last, when they are two.
std::optional<std::pair<vector2D, vector2D>> measured_pair(const std::vector<vector2D>& prices,
                                                           platform::TDateTime day)
{
    if (prices.empty())
        return std::nullopt;
    const auto first = std::lower_bound(prices.begin(), prices.end(),
                                        vector2D(day + measured_from, 0.0));
    // A single price from 07:12 on is its own last one, and two at the same time span nothing:
    // neither makes a pair.
    if (first == prices.end() || !(first->x < prices.back().x))
        return std::nullopt;
    return std::make_pair(*first, prices.back());
}

} // namespace

double day_change_percent(const equity& share, platform::TDateTime day, double* last_price)
{
    const std::vector<vector2D> prices = share.figure_prices_of(day);
    if (prices.empty() || !(prices.back().y > 0))
        return 0.0;
    // Set before the pair is looked for, so a day with one positive price still reports it, though
    // its move is 0.
    if (last_price != nullptr)
        *last_price = prices.back().y;
    const auto pair = measured_pair(prices, day);
    if (!pair || pair->first.y == 0)
        return 0.0;
    // The first price divides, hence the test for zero above; 50 then 51 gives 2.0.
    return 100.0 * (pair->second.y - pair->first.y) / pair->first.y;
}

bool day_move_measurable(const equity& share, platform::TDateTime day)
{
    // Tells a flat day from one without two prices, since day_change_percent answers 0 for both.
    return measured_pair(share.figure_prices_of(day), day).has_value();
}

double get_day_change_percent(const equity& share)
{
    return day_change_percent(share, platform::Date());
}

bool has_sudden_jump(const equity& share)
{
    const time_series& prices = share.series(equity::series_kind::price);
    const std::size_t last = latest_price_index(prices, platform::Now());
    // An index not below the size means no latest price was found: n is then 0 and the next test
    // ends the check.
    const std::size_t n = last < prices.size() ? last + 1 : 0;
    if (n < 3)
        return false;
    const double a = prices[n - 1].y;
    const double b = prices[n - 2].y;
    // Put as a negated comparison so that a NaN price ends the check too.
    if (!(a > 0) || !(b > 0))
        return false;
    // Measured against the earlier price, in either direction: 100 then 98 gives 0.02, above
    // jump_change.
    const double change = std::fabs(a - b) / b;
    const double gap = std::fabs(prices[n - 1].x - prices[n - 2].x);
    return gap < jump_window && change > jump_change;
}

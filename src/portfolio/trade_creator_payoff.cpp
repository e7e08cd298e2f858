#include "portfolio/trade_creator_payoff.h"

#include <algorithm>
#include <cmath>

#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "equity/time_series.h"
#include "market/market_calendar.h"
#include "platform/number_text.h"
#include "trades/composite_trade.h"

closing_time_choice closing_on_slice(const histo2D& prediction, std::int64_t index)
{
    closing_time_choice choice;
    const std::int64_t last = std::max<std::int64_t>(prediction.num_slices - 1, 0);
    choice.slice_index = std::clamp<std::int64_t>(index, 0, last);
    // The picture of a prediction gives each slice an equal column from left to right.
    choice.closing_time = prediction.left + (static_cast<double>(choice.slice_index) + 0.5) *
                                                prediction.slice_width();
    choice.slice_time = prediction.slice_time(choice.slice_index);
    return choice;
}

closing_time_choice map_closing_time(const histo2D& prediction, double t)
{
    const double index = static_cast<double>(prediction.num_slices - 1) * t;
    return closing_on_slice(prediction,
                            std::isfinite(index) ? static_cast<std::int64_t>(index) : 0);
}

namespace {

// Calls `each(index, centre, end)` for the slices in order, each slice running to half a slice
// of open-market time past its centre, until `each` returns true; the centres are those of
// histo2D::slice_time, counted on from one another rather than each from the start.
template <class Each>
void walk_slices(const histo2D& prediction, Each each)
{
    const double half = 0.5 * prediction.slice_width();
    double centre = prediction.slice_time(0);
    for (std::int64_t i = 0; i < prediction.num_slices; ++i) {
        if (i > 0)
            centre = add_trading_time(centre, 2 * half);
        if (each(i, centre, add_trading_time(centre, half)))
            return;
    }
}

} // namespace

prediction_horizon horizon_of(const histo2D& prediction)
{
    prediction_horizon horizon{prediction.left, prediction.left};
    if (prediction.num_slices <= 0)
        return horizon;
    walk_slices(prediction, [&](std::int64_t i, double, double end) {
        if (i + 1 == prediction.num_slices)
            horizon.end = end;
        return false;
    });
    return horizon;
}

std::optional<std::int64_t> slice_holding(const histo2D& prediction, double when)
{
    const std::int64_t n = prediction.num_slices;
    if (n <= 0 || !horizon_of(prediction).holds(when))
        return std::nullopt;
    std::int64_t found = n - 1;
    walk_slices(prediction, [&](std::int64_t i, double, double end) {
        if (when < end) {
            found = i;
            return true;
        }
        return false;
    });
    return found;
}

double closing_fraction_of(const histo2D& prediction, std::int64_t index)
{
    const std::int64_t n = prediction.num_slices;
    if (n <= 1)
        return 0.5;
    if (index >= n - 1)
        return 1.0;
    return (static_cast<double>(index) + 0.5) / static_cast<double>(n - 1);
}

std::optional<double> closing_fraction_at(const histo2D& prediction, double when)
{
    const std::optional<std::int64_t> index = slice_holding(prediction, when);
    if (!index)
        return std::nullopt;
    return closing_fraction_of(prediction, *index);
}

namespace {

bool slice_has_bins(const histo1D* slice)
{
    return slice && slice->first_bin() != -1 && slice->last_bin() != -1;
}

struct price_range {
    double lo = 0;
    double hi = 0;
    double step = 0;
};

price_range range_of(const histo1D& slice)
{
    return {slice.bin_centre(slice.first_bin()), slice.bin_centre(slice.last_bin()),
            slice.bin_width()};
}

} // namespace

profit_price_result compute_profit_price(const composite_trade& composite, const histo1D* slice)
{
    profit_price_result result;
    if (composite.get_num_trades() == 0 || !slice_has_bins(slice))
        return result;
    const price_range range = range_of(*slice);
    result.lo = range.lo;
    result.hi = range.hi;
    result.step = range.step;
    result.curve = composite.get_profit_curve(range.lo, range.hi, range.step, 0);
    if (result.curve.empty())
        return result;
    result.valid = true;

    // A point is positive only above 0, so a curve that touches 0 and turns back changes sign
    // on both sides of the touching point; that price is still one break-even, listed once.
    for (std::size_t i = 1; i < result.curve.size(); ++i) {
        const vector2D& a = result.curve[i - 1];
        const vector2D& b = result.curve[i];
        if ((a.y > 0) == (b.y > 0))
            continue;
        const double price = interpolate_at_x({a.y, a.x}, {b.y, b.x}, 0).y;
        if (result.break_even_prices.empty() || result.break_even_prices.back() != price)
            result.break_even_prices.push_back(price);
    }

    result.frame = rectangle(result.curve);
    // The largest loss: where every price gives a profit there is none, never a loss of
    // that profit.
    result.max_loss = std::min(result.frame.bottom(), 0.0);
    result.max_profit = result.frame.top();
    return result;
}

profit_probability_result compute_profit_probability(const composite_trade& composite,
                                                     const histo1D* slice)
{
    profit_probability_result result;
    if (composite.get_num_trades() == 0 || !slice_has_bins(slice))
        return result;
    const price_range range = range_of(*slice);
    result.lo = range.lo;
    result.hi = range.hi;
    // The series are taken over, not copied: on a fine slice they run to thousands of points.
    time_series curve;
    {
        std::vector<vector2D> points = composite.get_profit_curve(range.lo, range.hi, range.step, 0);
        static_cast<std::vector<vector2D>&>(curve).swap(points);
    }
    const auto distribution = slice->new_point_series();
    if (curve.empty() || !distribution) {
        result.status = profit_probability_status::failed;
        return result;
    }
    time_series prices;
    static_cast<std::vector<vector2D>&>(prices).swap(*distribution);
    auto joined = time_series::new_joined_series(curve, prices);
    if (!joined) {
        result.status = profit_probability_status::splice_failed;
        return result;
    }
    time_series::sort_unique(*joined);
    // A payoff that is the same at every predicted price (a call bought far out of the money)
    // is one profit with the whole weight: certain, not unknown.
    if (joined->empty()) {
        result.status = profit_probability_status::too_few;
        return result;
    }
    result.joined.assign(joined->begin(), joined->end());
    result.frame = rectangle(result.joined);

    for (const vector2D& p : result.joined) {
        // A profit of exactly 0 is no profit: it counts as loss.
        if (p.x > 0)
            result.profit_weight += p.y;
        else
            result.loss_weight += p.y;
        result.total_weight += p.y;
        result.weighted_profit += p.x * p.y;
    }
    result.probabilities_known = result.total_weight != 0;
    if (result.probabilities_known) {
        result.avg_profit = result.weighted_profit / result.total_weight;
        result.prob_loss = result.loss_weight / result.total_weight;
        result.prob_profit = result.profit_weight / result.total_weight;
    }
    result.trading_costs = composite.estimate_total_costs(range.lo, range.hi, 0);
    result.status = profit_probability_status::drawn;
    return result;
}

std::string trade_creator_summary::max_profit_text() const
{
    return extremes_known ? platform::FloatToStrF(max_profit, 2) : "n/a";
}

std::string trade_creator_summary::max_loss_text() const
{
    return extremes_known ? platform::FloatToStrF(max_loss, 2) : "n/a";
}

std::string trade_creator_summary::prob_profit_text() const
{
    return probabilities_known ? platform::FloatToStrF(prob_profit * 100, 2) + "%" : "n/a";
}

std::string trade_creator_summary::prob_loss_text() const
{
    return probabilities_known ? platform::FloatToStrF(prob_loss * 100, 2) + "%" : "n/a";
}

std::string trade_creator_summary::avg_profit_text() const
{
    return probabilities_known ? platform::FloatToStrF(avg_profit, 2) : "n/a";
}

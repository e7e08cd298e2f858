/*
 * Works out the costs and profit of a share position from its entry terms and the exit prices.
 * Rates are percentages, hence the division by 100, and profit draws on both cost methods, so a
 * change to either moves it.
 */
#include "trades/share_valuation.h"

double share_valuation::opening_cost() const
{
    const double c = t_.cost.percentage / 100;
    const double tax = t_.cost.tax / 100;
    if (t_.buy) {
        const double value = t_.shares * t_.offer_price * t_.scale;
        return (c + tax) * value + t_.cost.flat_rate;
    }
    const double value = t_.shares * t_.bid_price * t_.scale;
    return c * value + t_.cost.flat_rate;
}

double share_valuation::closing_cost(double exit_bid, double exit_offer) const
{
    const double c = t_.cost.percentage / 100;
    const double tax = t_.cost.tax / 100;
    const double g = t_.financing_factor;
    if (t_.buy) {
        const double value = t_.shares * exit_bid * t_.scale;
        return c * value + t_.cost.flat_rate + g * value;
    }
    const double value = t_.shares * exit_offer * t_.scale;
    return (tax + c) * value + t_.cost.flat_rate + g * value;
}

// A purchase of 1000 at 250, scale 0.01, with commission and tax of 0.5 each and a flat rate of
// 10, costs 35 to open. Closed at a bid of 260 without financing it costs 23, so the profit is 100
// - 35 - 23 = 42.
double share_valuation::profit(double exit_bid, double exit_offer) const
{
    const double gain_per_share = t_.buy ? (exit_bid - t_.offer_price) * t_.scale
                                         : (t_.bid_price - exit_offer) * t_.scale;
    return t_.shares * gain_per_share - opening_cost() - closing_cost(exit_bid, exit_offer);
}

#include "trades/spread_bet_valuation.h"

double spread_bet_valuation::opening_cost() const
{
    return t_.cost.flat_rate;
}

double spread_bet_valuation::closing_cost(double, double exit_offer) const
{
    // The exit offer in money for a stake of one per point, then per point of the stake.
    const double offer_money = point_factor() * exit_offer * 0.01;
    const double financing =
        t_.stake * offer_money * t_.period_days * t_.cost.daily_finance_rate * (1.0 / 365);
    return t_.cost.flat_rate + financing;
}

double spread_bet_valuation::profit(double exit_bid, double exit_offer) const
{
    const double points = t_.buy ? (exit_bid - t_.offer_price) * point_factor()
                                 : (t_.bid_price - exit_offer) * point_factor();
    return t_.stake * points - opening_cost() - closing_cost(exit_bid, exit_offer);
}

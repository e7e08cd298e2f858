#include "trades/option_valuation.h"

#include "trades/exit_prices.h"

double option_valuation::premium() const
{
    return t_.units * (t_.buy ? t_.offer_price : t_.bid_price) * t_.scale;
}

double option_valuation::deal_cost(double value) const
{
    return t_.cost.percentage / 100 * value + t_.cost.flat_rate;
}

double option_valuation::opening_cost() const
{
    return deal_cost(premium());
}

double option_valuation::closing_cost_at(double option_bid, double option_offer) const
{
    return deal_cost(t_.units * (t_.buy ? option_bid : option_offer) * t_.scale);
}

double option_valuation::profit_at_underlying(double price, double spread_percent) const
{
    const exit_prices exit = estimated_exit_prices(price, spread_percent);
    const double u = t_.buy ? exit.bid : exit.offer;
    double value = t_.call ? (u - t_.strike) * t_.scale : (t_.strike - u) * t_.scale;
    // Out of the money, or not a number: worth nothing.
    if (!(value >= 0))
        value = 0;
    const double p = premium();
    const double c = deal_cost(p);
    return t_.buy ? t_.units * value - p - 2 * c : p - t_.units * value - 2 * c;
}

double option_valuation::profit_at_option_prices(double option_bid, double option_offer) const
{
    const double p = premium();
    const double x = t_.units * (t_.buy ? option_bid : option_offer) * t_.scale;
    return t_.buy ? x - p - deal_cost(x) - deal_cost(p) : p - x - deal_cost(p) - deal_cost(x);
}

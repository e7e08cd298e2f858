#pragma once
// How an option trade is valued: by the option's intrinsic value at a price of the underlying
// share, without time value, volatility or interest. Premiums and prices are per share of the
// underlying, in its quotation unit; every value is that times the units (contracts times
// shares per contract) and the money scale. A purchase pays the offer, a sale (writing the
// option) receives the bid.
#include "trades/transaction_cost.h"

class option_valuation {
public:
    struct terms {
        bool buy = true;    // a purchase; anything else is a sale
        bool call = true;   // a call; anything else is a put
        double strike = 0;
        double units = 0;   // contracts times shares per contract
        double bid_price = 0;
        double offer_price = 0;
        double scale = 1;
        transaction_cost cost;
    };

    explicit option_valuation(const terms& t) : t_(t) {}

    // Commission and flat rate on the premium paid or received.
    double opening_cost() const;
    // The same on the exit value at the option's own bid (a purchase sells it back) or offer.
    double closing_cost_at(double option_bid, double option_offer) const;
    // At a price of the underlying: a purchase is valued at the lower estimate, a sale at the
    // higher; both deals are charged on the premium.
    double profit_at_underlying(double price, double spread_percent) const;
    // At the option's own bid and offer: the closing deal is charged on the exit value.
    double profit_at_option_prices(double option_bid, double option_offer) const;

private:
    double premium() const;
    double deal_cost(double value) const;

    terms t_;
};

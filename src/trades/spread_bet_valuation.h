#pragma once
// How a spread bet is valued: a stake of money per point that the price moves. A point is one
// unit of the quoted price when it is quoted in pennies and a hundredth of it otherwise (a
// cent). An up-bet (a purchase) opens at the upper end of the spread, a down-bet at the lower.
// Opening costs the flat rate; closing the flat rate and the financing of the bet's planned
// period, charged on what the stake is worth at the exit offer.
#include "trades/transaction_cost.h"

class spread_bet_valuation {
public:
    struct terms {
        bool buy = true;          // a purchase; anything else is a sale
        double stake = 0;         // money per point
        double bid_price = 0;     // the spread at entry
        double offer_price = 0;
        bool in_pennies = true;
        transaction_cost cost;
        double period_days = 0;   // from creation to the planned closing
    };

    explicit spread_bet_valuation(const terms& t) : t_(t) {}

    // Points in one unit of price: 1 in pennies, 100 otherwise.
    double point_factor() const { return t_.in_pennies ? 1.0 : 100.0; }

    double opening_cost() const;
    // The flat rate and the financing: a yearly rate in percent, a 365th a day, on the stake
    // times the exit offer in points. The exit bid plays no part.
    double closing_cost(double exit_bid, double exit_offer) const;
    // The stake times the points gained, less both costs.
    double profit(double exit_bid, double exit_offer) const;

private:
    terms t_;
};

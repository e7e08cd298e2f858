#pragma once
// How a position in whole shares is valued: a share trade, and a CFD, whose closing cost also
// carries the financing of its whole planned period. Opening buys at the offer (a purchase) or
// sells at the bid (a sale); closing does the reverse at the exit bid or offer. Commission is
// charged on both deals, tax on the buying side only, the flat rate on each deal.
#include "trades/transaction_cost.h"

class share_valuation {
public:
    struct terms {
        bool buy = true;          // a purchase; anything else is a sale
        double shares = 0;
        double bid_price = 0;     // entry prices
        double offer_price = 0;
        double scale = 1;         // money_scale of the quotation
        transaction_cost cost;
        // Charged on the closing deal's value; 0 for a share trade.
        double financing_factor = 0;
    };

    explicit share_valuation(const terms& t) : t_(t) {}

    double opening_cost() const;
    double closing_cost(double exit_bid, double exit_offer) const;
    // Gain per share times the shares, less both costs. A purchase gains exit bid - offer, a
    // sale bid - exit offer.
    double profit(double exit_bid, double exit_offer) const;

private:
    terms t_;
};

#pragma once
// The broker orders of an option trade: each one line naming the contracts, the underlying,
// the kind of option, the strike and the side of the quote with its price. The opening order
// quotes the entry price; the closing order the price the option was closed at, or, before
// that is known, asks for the current price of that side of the quote.
#include <string>

#include "trades/trade_words.h"

struct option_order {
    recorded_action action;  // anything but a purchase sells (writes)
    bool call = true;
    int contracts = 0;
    std::string u_symbol;
    std::string u_market;
    double strike = 0;
    double bid_price = 0;            // the option's entry prices
    double offer_price = 0;
    double closing_bid_price = 0;    // its closing prices; 0 until closed at option prices
    double closing_offer_price = 0;
};

class option_order_text {
public:
    explicit option_order_text(const option_order& order) : order_(order) {}

    // "BUY 10 of ABC:LSE CALL OPTIONS at strike price 500.00 at OFFER price of 30.00 on my
    // account, account name " and the login note.
    std::string open_text() const;
    // "SELL 10 of ABC:LSE CALL OPTIONS at strike price 500.00 at BID price of 62.00 ...", or
    // "... at current BID price ..." while no closing price is known.
    std::string close_text() const;

private:
    std::string leading_text(const std::string& action) const;
    bool buy() const { return order_.action == trade_action::buy; }

    option_order order_;
};

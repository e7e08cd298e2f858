#pragma once
// The broker orders of a spread bet. The opening order quotes both ends of the spread and the
// stake per point; the closing order names the stake only. Both leave the account name for the
// user to complete.
#include <string>

#include "trades/trade_words.h"

struct spread_bet_order {
    recorded_action action;  // anything but a purchase bets on a fall
    std::string symbol;
    std::string market;
    double bid_price = 0;
    double offer_price = 0;
    double stake = 0;    // money per point
};

class spread_bet_order_text {
public:
    explicit spread_bet_order_text(const spread_bet_order& order) : order_(order) {}

    // "BUY the spread on ABC:LSE at (248.00, 250.00) for 10.00 per point", then on the next
    // line "on my account, account name " and the login note.
    std::string open_text() const;
    // "SELL the spread on ABC:LSE at 10.00 per point  on my account, account name " and the
    // login note.
    std::string close_text() const;

private:
    spread_bet_order order_;
};

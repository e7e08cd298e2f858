#pragma once
// The broker orders of a share trade. The opening order names the side of the quote it deals
// at and its price; the closing order is a plain order to sell (or buy back) the shares. Both
// leave the account name for the user to complete.
#include <string>
#include <string_view>

#include "trades/trade_words.h"

// The terms an order for whole shares names (a share trade or a CFD).
struct share_order {
    recorded_action action;  // anything but a purchase sells
    int shares = 0;
    std::string symbol;
    std::string market;
    double bid_price = 0;
    double offer_price = 0;

    bool buy() const { return action == trade_action::buy; }
    // "BUY 1000 <units> of ABC:LSE", with the action that opens the position or the one that
    // closes it.
    std::string deal_text(std::string_view units, bool closing) const;
    // " at OFFER price of 250.00" for a purchase, " at BID price of ..." otherwise.
    std::string quote_text() const;
};

class share_order_text {
public:
    explicit share_order_text(const share_order& order) : order_(order) {}

    // "BUY 1000 shares of ABC:LSE at OFFER price of 250.00 on my account, account name ",
    // then the login note on a line of its own.
    std::string open_text() const;
    // "SELL 1000 shares of ABC:LSE on my account, account name -", then the login note.
    std::string close_text() const;

private:
    share_order order_;
};

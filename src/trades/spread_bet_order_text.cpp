/*
 * Words a spread bet's opening and closing orders from the terms copied in at construction, with
 * prices and stake formatted alike by order_price_text.
 */
#include "trades/spread_bet_order_text.h"

#include "trades/order_text_format.h"

std::string spread_bet_order_text::open_text() const
{
    std::string text = order_.action.text() + " the spread on " + order_.symbol + ":" +
                       order_.market + " at (" + order_price_text(order_.bid_price) + ", " +
                       order_price_text(order_.offer_price) + ") for " +
                       order_price_text(order_.stake) + " per point\non my account, account name ";
    // The note and a line break end both orders, so text appended later starts on a fresh line.
    text += broker_login_note;
    text += '\n';
    return text;
}

std::string spread_bet_order_text::close_text() const
{
    // The closing order names the opposite side: a purchase is closed with SELL.
    std::string text = std::string(trade_action_text(closing_side(order_.action))) +
                       " the spread on " + order_.symbol + ":" + order_.market + " at " +
                       order_price_text(order_.stake) + " per point " +
                       " on my account, account name ";
    text += broker_login_note;
    text += '\n';
    return text;
}

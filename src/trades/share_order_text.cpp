/*
 * Words the opening and closing orders of a share deal from the terms in share_order. Both start
 * with deal_text and end with the login note; only the opening order adds quote_text.
 */
#include "trades/share_order_text.h"

#include "text/conversions.h"
#include "trades/order_text_format.h"

std::string share_order::deal_text(std::string_view units, bool closing) const
{
    // An opening order uses the action's recorded text, so an unknown word appears as it came.
    std::string text =
        closing ? std::string(trade_action_text(closing_side(action))) : action.text();
    text.append(" ").append(int_to_string(shares)).append(" ").append(units).append(" of ");
    return text + symbol + ":" + market;
}

std::string share_order::quote_text() const
{
    // buy() picks both the word and the price, so the two always agree.
    return std::string(" at ") + (buy() ? "OFFER" : "BID") + " price of " +
           order_price_text(buy() ? offer_price : bid_price);
}

std::string share_order_text::open_text() const
{
    std::string text =
        order_.deal_text("shares", false) + order_.quote_text() + " on my account, account name \n";
    text += broker_login_note;
    text += '\n';
    return text;
}

std::string share_order_text::close_text() const
{
    std::string text = order_.deal_text("shares", true) + " on my account, account name -\n";
    text += broker_login_note;
    text += '\n';
    return text;
}

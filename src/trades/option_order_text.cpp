#include "trades/option_order_text.h"

#include "text/conversions.h"
#include "trades/order_text_format.h"

std::string option_order_text::leading_text(const std::string& action) const
{
    return action + " " + int_to_string(order_.contracts) + " of " + order_.u_symbol + ":" +
           order_.u_market + " " + (order_.call ? "CALL OPTIONS" : "PUT OPTIONS") +
           " at strike price " + order_price_text(order_.strike) + " at ";
}

std::string option_order_text::open_text() const
{
    std::string text = leading_text(order_.action.text()) + (buy() ? "OFFER" : "BID") +
                       " price of " +
                       order_price_text(buy() ? order_.offer_price : order_.bid_price) +
                       " on my account, account name ";
    text += broker_login_note;
    text += '\n';
    return text;
}

std::string option_order_text::close_text() const
{
    // Closing buys back a written option at the offer and sells a bought one at the bid.
    const trade_action closing = closing_side(order_.action);
    const bool buys_back = closing == trade_action::buy;
    const double closing_price = buys_back ? order_.closing_offer_price : order_.closing_bid_price;
    const std::string side = buys_back ? "OFFER" : "BID";
    std::string text = leading_text(std::string(trade_action_text(closing)));
    if (closing_price > 0)
        text += side + " price of " + order_price_text(closing_price);
    else
        text += "current " + side + " price";
    text += " on my account, account name ";
    text += broker_login_note;
    text += '\n';
    return text;
}

#include "trades/cfd_order_text.h"

#include "text/conversions.h"
#include "trades/order_text_format.h"

std::string cfd_order_text::open_text() const
{
    const bool buy = order_.buy();
    std::string text = order_.action.text() + " " + int_to_string(order_.shares) + " CFD shares of " +
                       order_.symbol + ":" + order_.market + " at " + (buy ? "OFFER" : "BID") +
                       " price of " +
                       order_price_text(buy ? order_.offer_price : order_.bid_price) +
                       " on my account, account name ";
    text += broker_login_note;
    text += '\n';
    return text;
}

std::string cfd_order_text::close_text() const
{
    std::string text = order_.closing_action() + " " + int_to_string(order_.shares) +
                       " CFD shares of " + order_.symbol + ":" + order_.market;
    text += broker_login_note;
    text += '\n';
    return text;
}

/*
 * Builds the opening and closing order lines from the held order; the flag given to deal_text is
 * true for the closing one.
 */
#include "trades/cfd_order_text.h"

#include "trades/order_text_format.h"

std::string cfd_order_text::open_text() const
{
    std::string text = order_.deal_text("CFD shares", false) + order_.quote_text() +
                       " on my account, account name ";
    text += broker_login_note;
    text += '\n';
    return text;
}

std::string cfd_order_text::close_text() const
{
    std::string text = order_.deal_text("CFD shares", true);
    text += broker_login_note;
    text += '\n';
    return text;
}

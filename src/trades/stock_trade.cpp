/*
 * Builds, copies and multiplies share trades and passes their order to share_order_text for
 * wording.
 */
#include "trades/stock_trade.h"

#include "trades/scaled_count.h"

stock_trade::stock_trade() : share_position(trade_kind::stock) {}

stock_trade::stock_trade(from_record_t reading) : share_position(trade_kind::stock, reading) {}

stock_trade::stock_trade(const stock_trade& other, int factor) : stock_trade(other)
{
    // The share count goes through scaled_count, while money amounts multiply directly: a stop
    // loss of -1000 taken three times is -3000.
    num_shares = scaled_count(other.num_shares, factor);
    stop_loss = other.stop_loss * factor;
    profit_target = other.profit_target * factor;
}

void stock_trade::set_transaction_cost(double flat_rate, double percentage, double tax)
{
    // The zero is the daily financing rate.
    cost = transaction_cost(flat_rate, percentage, 0, tax);
}

std::string stock_trade::get_open_order_text() const
{
    return share_order_text(order()).open_text();
}

std::string stock_trade::get_close_order_text() const
{
    return share_order_text(order()).close_text();
}

#include "trades/stock_trade.h"

#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/scaled_count.h"
#include "trades/share_order_text.h"

stock_trade::stock_trade() : single_position("ST") {}

stock_trade::stock_trade(const stock_trade& other, int factor) : stock_trade(other)
{
    num_shares = scaled_count(other.num_shares, factor);
    stop_loss = other.stop_loss * factor;
    profit_target = other.profit_target * factor;
}

void stock_trade::set_transaction_cost(double flat_rate, double percentage, double tax)
{
    cost = transaction_cost(flat_rate, percentage, 0, tax);
}

share_valuation stock_trade::valuation() const
{
    return share_valuation({buy(), static_cast<double>(num_shares), bid_price, offer_price,
                            scale(), cost, 0});
}

double stock_trade::get_opening_cost() const
{
    return valuation().opening_cost();
}

double stock_trade::get_closing_cost(double bid, double offer) const
{
    return valuation().closing_cost(bid, offer);
}

double stock_trade::position_profit(double exit_bid, double exit_offer) const
{
    return valuation().profit(exit_bid, exit_offer);
}

std::string stock_trade::get_open_order_text() const
{
    return share_order_text({action, num_shares, symbol, market, bid_price, offer_price})
        .open_text();
}

std::string stock_trade::get_close_order_text() const
{
    return share_order_text({action, num_shares, symbol, market, bid_price, offer_price})
        .close_text();
}

void stock_trade::write_quantity(record_writer& record) const
{
    record.integer("num_shares", num_shares);
}

void stock_trade::read_quantity(const record_reader& record)
{
    num_shares = record.integer("num_shares");
}

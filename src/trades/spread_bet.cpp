/*
 * Ties a spread bet's fields to the classes that value it and word its orders. Each cost or profit
 * call builds a fresh valuation from the current fields, so a changed stake, price or cost rate
 * shows at the next call. The record side deals with the stake alone, under one key for writing,
 * checking and reading.
 */
#include "trades/spread_bet.h"

#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/spread_bet_order_text.h"

spread_bet::spread_bet() : single_position(trade_kind::spread_bet) {}

spread_bet::spread_bet(from_record_t reading) : single_position(trade_kind::spread_bet, reading) {}

spread_bet::spread_bet(const spread_bet& other, int factor) : spread_bet(other)
{
    stake = other.stake * factor;
    current_profit = other.current_profit * factor;
}

void spread_bet::set_transaction_cost(double flat_rate, double percentage,
                                      double daily_finance_rate)
{
    cost = transaction_cost(flat_rate, percentage, daily_finance_rate, 0);
}

spread_bet_valuation spread_bet::valuation() const
{
    // The terms go in by position, so their order must stay that of spread_bet_valuation::terms.
    // The period is the planned one, so closing early does not shorten the financing.
    return spread_bet_valuation(
        {buy(), stake, bid_price, offer_price, price_in_pennies, cost, expiry - creation_time});
}

double spread_bet::get_opening_cost() const
{
    return valuation().opening_cost();
}

double spread_bet::get_closing_cost(double bid, double offer) const
{
    return valuation().closing_cost(bid, offer);
}

double spread_bet::position_profit(double exit_bid, double exit_offer) const
{
    // A purchase at 10 a point, opened at an offer of 250 pence and left at a bid of 260, gains 10
    // * 10 = 100 before both costs.
    return valuation().profit(exit_bid, exit_offer);
}

std::string spread_bet::get_open_order_text() const
{
    return spread_bet_order_text({action, symbol, market, bid_price, offer_price, stake})
        .open_text();
}

std::string spread_bet::get_close_order_text() const
{
    return spread_bet_order_text({action, symbol, market, bid_price, offer_price, stake})
        .close_text();
}

void spread_bet::write_quantity(record_writer& record) const
{
    record.number("stake", stake);
}

std::vector<std::string_view> spread_bet::missing_own_fields(const record_reader& record) const
{
    return record.missing({"stake"});
}

void spread_bet::read_own_fields(const record_reader& record)
{
    stake = record.number("stake");
}

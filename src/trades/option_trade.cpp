#include "trades/option_trade.h"

#include <cmath>

#include "trades/option_order_text.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/scaled_count.h"

option_trade::option_trade() : trade_leg(trade_kind::option) {}

option_trade::option_trade(from_record_t reading) : trade_leg(trade_kind::option, reading) {}

option_trade::option_trade(const option_trade& other, int factor) : option_trade(other)
{
    num_contracts = scaled_count(other.num_contracts, factor);
    current_profit = other.current_profit * factor;
}

void option_trade::set_transaction_cost(double flat_rate, double percentage)
{
    cost = transaction_cost(flat_rate, percentage, 0, 0);
}

option_valuation option_trade::valuation() const
{
    return option_valuation(
        {buy(), call(), strike, get_num_units(), bid_price, offer_price, scale(), cost});
}

void option_trade::set_profit_target_percent(double percent)
{
    double amount = get_entry_price() * get_num_units() * 0.01 * percent;
    if (price_in_pennies)
        amount /= 100;
    profit_target = amount;
}

void option_trade::set_stop_loss_percent(double percent)
{
    double amount = get_entry_price() * get_num_units() * 0.01 * percent;
    if (price_in_pennies)
        amount /= 100;
    stop_loss = amount;
}

std::string option_trade::get_type_name() const
{
    return call() ? "CALL_OPTION" : "PUT_OPTION";
}

double option_trade::get_num_units() const
{
    // The product of two 32-bit counts, taken in 64 bits so that it cannot overflow.
    return static_cast<double>(static_cast<long long>(num_contracts) * shares_per_contract);
}

double option_trade::get_entry_value() const
{
    return get_num_units() * strike * scale();
}

platform::TColor option_trade::get_colour() const
{
    return call() ? 12446205 : 10411516;
}

double option_trade::get_profit_at_price(double underlying_price, double spread_percent) const
{
    return is_open ? valuation().profit_at_underlying(underlying_price, spread_percent) : 0;
}

double option_trade::get_profit_at_bid_offer(double option_bid, double option_offer) const
{
    return is_open ? valuation().profit_at_option_prices(option_bid, option_offer) : 0;
}

double option_trade::get_opening_cost() const
{
    return valuation().opening_cost();
}

double option_trade::get_closing_cost(double, double) const
{
    return get_opening_cost();
}

double option_trade::get_closing_cost_at(double option_bid, double option_offer) const
{
    return valuation().closing_cost_at(option_bid, option_offer);
}

void option_trade::close_at_estimated_price(double underlying_price, double spread_percent)
{
    if (is_open)
        close_valued_at(underlying_price, spread_percent);
}

void option_trade::close_at_prices(double underlying_bid, double underlying_offer)
{
    if (!is_open)
        return;
    const double mid = (underlying_bid + underlying_offer) * 0.5;
    // The half spread as a percentage of the middle, so that the exit prices estimated from
    // it are the lower and the higher of the two; without a middle there is no spread.
    const double spread_percent = mid != 0 ? 100 * std::fabs(underlying_offer - mid) / mid : 0;
    close_valued_at(mid, spread_percent);
}

void option_trade::close_valued_at(double underlying_price, double spread_percent)
{
    current_profit = get_profit_at_price(underlying_price, spread_percent);
    profit_made = current_profit;
    last_price = underlying_price;
    is_open = false;
}

void option_trade::close(double option_bid, double option_offer)
{
    if (!is_open)
        return;
    closing_bid_price = option_bid;
    closing_offer_price = option_offer;
    profit_made = get_profit_at_bid_offer(option_bid, option_offer);
    current_profit = profit_made;
    is_open = false;
}

option_order option_trade::order() const
{
    return {action,    call(),      num_contracts,     symbol,             market,
            strike,    bid_price,   offer_price,       closing_bid_price,  closing_offer_price};
}

std::string option_trade::get_open_order_text() const
{
    return option_order_text(order()).open_text();
}

std::string option_trade::get_close_order_text() const
{
    return option_order_text(order()).close_text();
}

std::string_view option_trade::tag(field f) const
{
    switch (f) {
    case field::symbol: return "u_symbol";
    case field::market: return "u_market";
    case field::last_price: return "last_u_price";
    case field::price_in_pennies: return "u_price_in_pennies";
    default: return trade_leg::tag(f);
    }
}

void option_trade::write_tagged_text(std::ostream& out) const
{
    // Numbers before the cost block keep the precision the stream had (6 in a fresh stream, 12
    // inside a composite's record); the cost block sets 12 for the rest.
    using f = field;
    record_writer record(out);
    const std::string_view root = trade_kind_element(get_kind());
    record.open(root);
    write_lines(record, {f::id, f::is_composite, f::composite_id, f::creation_time, f::action});
    record.integer("num_contracts", num_contracts);
    record.text("type", type.text(), true);
    record.number("strike", strike, true);
    write_lines(record, {f::symbol, f::market, {f::expiry, true}, f::bid_price, f::offer_price});
    record.integer("shares_per_contract", shares_per_contract);
    write_lines(record, {f::stop_loss, f::profit_target, f::is_open, f::time_executed,
                         f::closing_offer_price, {f::closing_bid_price, true}, f::profit_made,
                         f::owner_pfolio_id, f::pfolio_user_name, f::account_name, f::cost,
                         f::last_price, f::price_in_pennies});
    record.close(root);
}

std::vector<std::string_view> option_trade::missing_own_fields(const record_reader& record) const
{
    return record.missing({"num_contracts", "type", "strike", "shares_per_contract"});
}

void option_trade::read_own_fields(const record_reader& record)
{
    num_contracts = record.integer("num_contracts");
    type = recorded_option_type::from_text(record.text("type"));
    strike = record.number("strike");
    shares_per_contract = record.integer("shares_per_contract");
}

#include "trades/option_trade.h"

#include <cmath>
#include <iterator>
#include <sstream>

#include "text/string_helpers.h"
#include "trades/money_scale.h"
#include "trades/option_order_text.h"
#include "trades/profit_curve.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/scaled_count.h"
#include "trades/trade_identity.h"

option_trade::option_trade()
{
    creation_time = platform::Now();
    id = new_trade_id("OP", creation_time);
}

option_trade::option_trade(const option_trade& other, int factor) : option_trade(other)
{
    num_contracts = scaled_count(other.num_contracts, factor);
    current_profit = other.current_profit * factor;
}

void option_trade::set_u_symbol(const std::string& value)
{
    u_symbol = value;
    u_price_in_pennies = quoted_in_pennies(u_symbol, u_market);
}

void option_trade::set_u_market(const std::string& value)
{
    u_market = value;
    u_price_in_pennies = quoted_in_pennies(u_symbol, u_market);
}

void option_trade::set_transaction_cost(double flat_rate, double percentage)
{
    cost = transaction_cost(flat_rate, percentage, 0, 0);
}

void option_trade::set_composite_id(const std::string& value)
{
    composite_id = value;
    is_composite = true;
}

double option_trade::scale() const
{
    return money_scale(u_price_in_pennies);
}

option_valuation option_trade::valuation() const
{
    return option_valuation(
        {buy(), call(), strike, get_num_units(), bid_price, offer_price, scale(), cost});
}

void option_trade::set_last_price(double underlying_price)
{
    if (!is_open)
        return;
    current_profit = get_profit_at_price(underlying_price, 0);
    last_u_price = underlying_price;
}

void option_trade::set_profit_target_percent(double percent)
{
    double amount = get_entry_price() * get_num_units() * 0.01 * percent;
    if (u_price_in_pennies)
        amount /= 100;
    profit_target = amount;
}

void option_trade::set_stop_loss_percent(double percent)
{
    double amount = get_entry_price() * get_num_units() * 0.01 * percent;
    if (u_price_in_pennies)
        amount /= 100;
    stop_loss = amount;
}

std::string option_trade::get_type_name() const
{
    return call() ? "CALL_OPTION" : "PUT_OPTION";
}

std::string option_trade::get_symbol_key() const
{
    return join_with_dot(u_symbol, u_market);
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

std::vector<vector2D> option_trade::get_profit_curve(double from, double to, double step,
                                                     double spread_percent) const
{
    return profit_curve_after_from(from, to, step, [&](double price) {
        return get_profit_at_price(price, spread_percent);
    });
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

double option_trade::get_total_cost(double bid, double offer) const
{
    return get_opening_cost() + get_closing_cost(bid, offer);
}

double option_trade::get_total_cost_at(double option_bid, double option_offer) const
{
    return get_opening_cost() + get_closing_cost_at(option_bid, option_offer);
}

void option_trade::close_at_estimated_price(double underlying_price, double spread_percent)
{
    if (!is_open)
        return;
    current_profit = get_profit_at_price(underlying_price, spread_percent);
    profit_made = current_profit;
    last_u_price = underlying_price;
    is_open = false;
}

void option_trade::close_at_prices(double underlying_bid, double underlying_offer)
{
    if (!is_open)
        return;
    const double mid = (underlying_bid + underlying_offer) * 0.5;
    // The half spread as a percentage of the middle, so that the exit prices estimated from
    // it are the lower and the higher of the two; without a middle there is no spread.
    const double spread_percent = mid != 0 ? 100 * std::fabs(underlying_offer - mid) / mid : 0;
    current_profit = get_profit_at_price(mid, spread_percent);
    profit_made = current_profit;
    last_u_price = mid;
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

std::string option_trade::get_open_order_text() const
{
    return option_order_text({action, call(), num_contracts, u_symbol, u_market, strike,
                              bid_price, offer_price, closing_bid_price, closing_offer_price})
        .open_text();
}

std::string option_trade::get_close_order_text() const
{
    return option_order_text({action, call(), num_contracts, u_symbol, u_market, strike,
                              bid_price, offer_price, closing_bid_price, closing_offer_price})
        .close_text();
}

std::string option_trade::to_tagged_text() const
{
    std::ostringstream out;
    write_tagged_text(out);
    return out.str();
}

void option_trade::write_tagged_text(std::ostream& out) const
{
    // Numbers before the cost block keep the precision the stream had (6 in a fresh stream, 12
    // inside a composite's record); the cost block sets 12 for the rest.
    record_writer record(out);
    record.open("option_trade");
    record.text("id", id);
    record.flag("is_composite", is_composite);
    record.text("composite_id", composite_id);
    record.number("creation_time", creation_time);
    record.text("action", action);
    record.integer("num_contracts", num_contracts);
    record.text("type", type, true);
    record.number("strike", strike, true);
    record.text("u_symbol", u_symbol);
    record.text("u_market", u_market);
    record.number("expiry", expiry, true);
    record.number("bid_price", bid_price);
    record.number("offer_price", offer_price);
    record.integer("shares_per_contract", shares_per_contract);
    record.number("stop_loss", stop_loss);
    record.number("profit_target", profit_target);
    record.flag("is_open", is_open);
    record.number("time_executed", time_executed);
    record.number("closing_offer_price", closing_offer_price);
    record.number("closing_bid_price", closing_bid_price, true);
    record.number("profit_made", profit_made);
    record.text("owner_pfolio_id", owner_pfolio_id);
    record.text("pfolio_user_name", pfolio_user_name);
    record.text("account_name", account_name);
    record.cost(cost);
    record.number("last_u_price", last_u_price);
    record.flag("u_price_in_pennies", u_price_in_pennies);
    record.close("option_trade");
}

void option_trade::read_tagged_text(std::istream& in)
{
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    read_tagged_text(std::string_view(text));
}

void option_trade::read_tagged_text(std::string_view text)
{
    const record_reader record(text);
    id = record.text("id");
    is_composite = record.flag("is_composite");
    composite_id = record.text("composite_id");
    creation_time = record.number("creation_time");
    action = record.text("action");
    num_contracts = record.integer("num_contracts");
    type = record.text("type");
    strike = record.number("strike");
    u_symbol = record.text("u_symbol");
    u_market = record.text("u_market");
    expiry = record.number("expiry");
    bid_price = record.number("bid_price");
    offer_price = record.number("offer_price");
    shares_per_contract = record.integer("shares_per_contract");
    stop_loss = record.number("stop_loss");
    profit_target = record.number("profit_target");
    is_open = record.flag("is_open");
    time_executed = record.number("time_executed");
    closing_offer_price = record.number("closing_offer_price");
    closing_bid_price = record.number("closing_bid_price");
    profit_made = record.number("profit_made");
    owner_pfolio_id = record.text("owner_pfolio_id");
    pfolio_user_name = record.text("pfolio_user_name");
    account_name = record.text("account_name");
    cost = record.cost();
    last_u_price = record.number("last_u_price");
    u_price_in_pennies = quoted_in_pennies(u_symbol, u_market);
}

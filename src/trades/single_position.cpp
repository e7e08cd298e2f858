#include "trades/single_position.h"

#include <iterator>
#include <sstream>

#include "text/string_helpers.h"
#include "trades/exit_prices.h"
#include "trades/profit_curve.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/trade_identity.h"

single_position::single_position(std::string_view id_code)
{
    creation_time = platform::Now();
    id = new_trade_id(id_code, creation_time);
    expiry = platform::Now() + 1;
}

void single_position::set_symbol(const std::string& value)
{
    symbol = value;
    price_in_pennies = quoted_in_pennies(symbol, market);
}

void single_position::set_market(const std::string& value)
{
    market = value;
    price_in_pennies = quoted_in_pennies(symbol, market);
}

void single_position::set_bid_price(double value)
{
    bid_price = value;
    last_price = (bid_price + offer_price) / 2;
}

void single_position::set_offer_price(double value)
{
    offer_price = value;
    last_price = (bid_price + offer_price) / 2;
}

void single_position::set_composite_id(const std::string& value)
{
    composite_id = value;
    is_composite = true;
}

void single_position::set_last_price(double price)
{
    if (!is_open)
        return;
    current_profit = get_profit_at_price(price, 0);
    last_price = price;
}

void single_position::set_profit_target_percent(double percent)
{
    profit_target = 0.01 * percent * get_num_units() * bid_price * scale();
}

void single_position::set_stop_loss_percent(double percent)
{
    stop_loss = 0.01 * percent * get_num_units() * offer_price * scale();
}

std::string single_position::get_symbol_key() const
{
    return join_with_dot(symbol, market);
}

double single_position::get_entry_value() const
{
    return get_entry_price() * get_num_units() * scale();
}

double single_position::get_profit_at_price(double price, double spread_percent) const
{
    if (!is_open)
        return 0;
    const exit_prices exit = estimated_exit_prices(price, spread_percent);
    return position_profit(exit.bid, exit.offer);
}

std::vector<vector2D> single_position::get_profit_curve(double from, double to, double step,
                                                        double spread_percent) const
{
    return profit_curve_after_from(from, to, step, [&](double price) {
        return get_profit_at_price(price, spread_percent);
    });
}

double single_position::get_profit_at_bid_offer(double bid, double offer) const
{
    return is_open ? position_profit(bid, offer) : 0;
}

double single_position::get_total_cost(double bid, double offer) const
{
    return get_opening_cost() + get_closing_cost(bid, offer);
}

double single_position::get_total_cost_at(double bid, double offer) const
{
    return get_opening_cost() + get_closing_cost_at(bid, offer);
}

void single_position::close_at_estimated_price(double price, double spread_percent)
{
    if (!is_open)
        return;
    // The realised profit is taken at the price itself; the spread only sets the closing
    // prices kept with the trade.
    profit_made = get_profit_at_price(price, 0);
    current_profit = profit_made;
    last_price = price;
    is_open = false;
    closing_offer_price = (0.01 * spread_percent + 1) * price;
    closing_bid_price = (1 - 0.01 * spread_percent) * price;
}

void single_position::close_at_prices(double bid, double offer)
{
    if (!is_open)
        return;
    profit_made = get_profit_at_bid_offer(bid, offer);
    current_profit = profit_made;
    last_price = (bid + offer) * 0.5;
    is_open = false;
    closing_offer_price = offer;
    closing_bid_price = bid;
}

std::string single_position::to_tagged_text() const
{
    std::ostringstream out;
    write_tagged_text(out);
    return out.str();
}

void single_position::write_tagged_text(std::ostream& out) const
{
    // Numbers before the cost block keep the precision the stream had; the cost block sets 12
    // for the rest.
    record_writer record(out);
    record.open(record_root());
    record.text("id", id);
    record.flag("is_composite", is_composite);
    record.text("composite_id", composite_id);
    record.text("symbol", symbol);
    record.text("market", market);
    record.text("owner_pfolio_id", owner_pfolio_id);
    record.text("pfolio_user_name", pfolio_user_name);
    record.text("account_name", account_name);
    record.number("time_executed", time_executed);
    record.cost(cost);
    record.flag("is_open", is_open);
    record.text("action", action);
    write_quantity(record);
    record.number("creation_time", creation_time);
    record.number("offer_price", offer_price);
    record.number("closing_offer_price", closing_offer_price);
    record.number("closing_bid_price", closing_bid_price, true);
    record.number("bid_price", bid_price);
    record.number("profit_made", profit_made);
    record.number("stop_loss", stop_loss);
    record.number("profit_target", profit_target);
    record.number("expiry", expiry, expiry_line_trailing_blank());
    record.number("last_price", last_price);
    record.flag("price_in_pennies", price_in_pennies);
    record.close(record_root());
}

void single_position::read_tagged_text(std::istream& in)
{
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    read_tagged_text(std::string_view(text));
}

void single_position::read_tagged_text(std::string_view text)
{
    const record_reader record(text);
    id = record.text("id");
    is_composite = record.flag("is_composite");
    composite_id = record.text("composite_id");
    symbol = record.text("symbol");
    market = record.text("market");
    owner_pfolio_id = record.text("owner_pfolio_id");
    pfolio_user_name = record.text("pfolio_user_name");
    account_name = record.text("account_name");
    time_executed = record.number("time_executed");
    cost = record.cost();
    is_open = record.flag("is_open");
    action = record.text("action");
    read_quantity(record);
    creation_time = record.number("creation_time");
    offer_price = record.number("offer_price");
    closing_offer_price = record.number("closing_offer_price");
    closing_bid_price = record.number("closing_bid_price");
    bid_price = record.number("bid_price");
    profit_made = record.number("profit_made");
    stop_loss = record.number("stop_loss");
    profit_target = record.number("profit_target");
    expiry = record.number("expiry");
    last_price = record.number("last_price");
    price_in_pennies = quoted_in_pennies(symbol, market);
}

/*
 * Keeps the prices of one trade, values it while it is open, closes it and writes it as a tagged
 * record. Profit and quantity go through the virtual position_profit and write_quantity, so the
 * steps here are the same for each kind of position. Closing stores the profit and the closing
 * prices and clears is_open; from then on the profit queries return 0 and a second close does
 * nothing.
 */
#include "trades/single_position.h"

#include "trades/exit_prices.h"
#include "trades/record_writer.h"

single_position::single_position(trade_kind kind) : trade_leg(kind)
{
    expiry = platform::Now() + 1;
}

single_position::single_position(trade_kind kind, from_record_t reading)
    : trade_leg(kind, reading)
{
    expiry = platform::Now() + 1;
}

// last_price follows as the middle of the pair, so after both setters have run, a bid of 249 and
// an offer of 251 give 250.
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

std::string single_position::get_type_name() const
{
    return std::string(trade_kind_name(get_kind()));
}

// Stores an amount of money, not the percentage: 10 percent of 1000 units at a bid of 250 and
// scale 0.01 is 250. Later changes of price or quantity do not move it, so set those first.
void single_position::set_profit_target_percent(double percent)
{
    profit_target = 0.01 * percent * get_num_units() * bid_price * scale();
}

// The amount is based on the offer, where the profit target uses the bid.
void single_position::set_stop_loss_percent(double percent)
{
    stop_loss = 0.01 * percent * get_num_units() * offer_price * scale();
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

double single_position::get_profit_at_bid_offer(double bid, double offer) const
{
    return is_open ? position_profit(bid, offer) : 0;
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
    // Cleared only after the profit is taken, since get_profit_at_price returns 0 for a closed
    // trade.
    is_open = false;
    // A price of 200 with a spread of 1 percent gives an offer of 202 and a bid of 198.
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

void single_position::write_tagged_text(std::ostream& out) const
{
    // Numbers before the cost block keep the precision the stream had; the cost block sets 12
    // for the rest.
    using f = field;
    record_writer record(out);
    const std::string_view root = trade_kind_element(get_kind());
    record.open(root);
    write_lines(record, {f::id, f::is_composite, f::composite_id, f::symbol, f::market,
                         f::owner_pfolio_id, f::pfolio_user_name, f::account_name,
                         f::time_executed, f::cost, f::is_open, f::action});
    // The quantity lines stand between the action and the creation time, which is why the fields
    // are written in two lists around this call.
    write_quantity(record);
    write_lines(record, {f::creation_time, f::offer_price, f::closing_offer_price,
                         {f::closing_bid_price, true}, f::bid_price, f::profit_made,
                         f::stop_loss, f::profit_target, {f::expiry, expiry_line_trailing_blank()},
                         f::last_price, f::price_in_pennies});
    record.close(root);
}

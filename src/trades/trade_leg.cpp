/*
 * Keeps the state that the leg kinds share and carries it through valuation, closing and the text
 * record. Prices are looked up by the symbol key and handed to the kind's own get_profit_at_price
 * or close_at_estimated_price, so the arithmetic stays with the kind. The writer and the reader
 * both take their field names from tag, which keeps the two in step. Reading first gathers what
 * the record lacks, and only then assigns the members and derives the money scale and the current
 * profit from them.
 */
#include "trades/trade_leg.h"

#include <iterator>
#include <sstream>

#include "text/string_helpers.h"
#include "trades/profit_curve.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/trade_identity.h"

trade_leg::trade_leg(trade_kind kind)
{
    creation_time = platform::Now();
    // Takes the time stored just above, so the identifier and creation_time agree; the time must
    // be set first.
    id = new_trade_id(trade_kind_code(kind), creation_time);
}

trade_leg::trade_leg(trade_kind, from_record_t)
{
    creation_time = platform::Now();
}

void trade_leg::set_symbol(const std::string& value)
{
    symbol = value;
    // The scale depends on the symbol and the market together, so each setter works it out again.
    // The two can then be called in either order and end with the same scale.
    price_in_pennies = quoted_in_pennies(symbol, market);
}

void trade_leg::set_market(const std::string& value)
{
    market = value;
    price_in_pennies = quoted_in_pennies(symbol, market);
}

// Any value, an empty one included, marks the leg as part of a composite.
void trade_leg::set_composite_id(const std::string& value)
{
    composite_id = value;
    is_composite = true;
}

void trade_leg::set_last_price(double price)
{
    if (!is_open)
        return;
    // A spread of 0 percent values the leg at the price itself. get_profit_at_last_prices and the
    // record reader use the same spread, so the same price gives the same profit by all three
    // ways.
    current_profit = get_profit_at_price(price, 0);
    last_price = price;
}

namespace {

// The lookup's price for the key, or exactly 0 when there is none to use. An empty lookup, a
// negative price and a NaN (for which price > 0 is false) all become 0, so the callers need one
// test only.
double own_price(const share_price_lookup& price_of, const std::string& key)
{
    const double price = price_of ? price_of(key) : 0.0;
    return price > 0 ? price : 0.0;
}

} // namespace

// True only when the leg was revalued. A closed leg, or an open one without a price, keeps its
// last price and profit unchanged.
bool trade_leg::set_last_prices(const share_price_lookup& price_of)
{
    if (!is_open)
        return false;
    const double price = own_price(price_of, get_symbol_key());
    if (price == 0)
        return false;
    set_last_price(price);
    return true;
}

// Values the leg without storing anything. A closed leg answers 0, since it has no open position
// left to value, while an open leg without a price answers nullopt, so a caller adding up several
// legs can tell a profit of 0 from one that isn't known.
std::optional<double> trade_leg::get_profit_at_last_prices(const share_price_lookup& price_of) const
{
    if (!is_open)
        return 0.0;
    const double price = own_price(price_of, get_symbol_key());
    if (price == 0)
        return std::nullopt;
    return get_profit_at_price(price, 0);
}

// Closes through the kind's own estimate at a spread of 0. On false nothing was closed here: the
// leg was closed already, or no price was found.
bool trade_leg::close_at_last_prices(const share_price_lookup& price_of)
{
    if (!is_open)
        return false;
    const double price = own_price(price_of, get_symbol_key());
    if (price == 0)
        return false;
    close_at_estimated_price(price, 0);
    return true;
}

trade_state trade_leg::get_status() const
{
    return is_open ? trade_state::open : trade_state::closed;
}

std::string trade_leg::get_symbol_key() const
{
    return join_with_dot(symbol, market);
}

std::vector<vector2D> trade_leg::get_profit_curve(double from, double to, double step,
                                                  double spread_percent) const
{
    return profit_curve_after_from(from, to, step, [&](double price) {
        return get_profit_at_price(price, spread_percent);
    });
}

double trade_leg::get_total_cost(double bid, double offer) const
{
    return get_opening_cost() + get_closing_cost(bid, offer);
}

double trade_leg::get_total_cost_at(double bid, double offer) const
{
    return get_opening_cost() + get_closing_cost_at(bid, offer);
}

std::string trade_leg::to_tagged_text() const
{
    std::ostringstream out;
    write_tagged_text(out);
    return out.str();
}

void trade_leg::read_tagged_text(std::istream& in)
{
    // Takes the stream to its end, with blanks and line ends kept, so whatever follows the record
    // in the stream is consumed too.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    read_tagged_text(std::string_view(text));
}

// The one source of field names for writing, checking and reading. A kind that overrides a name
// here changes it in all three at once. The switch has no default, which lets a compiler warn when
// a new field lacks its name; the empty text after it answers only a value outside the enum.
std::string_view trade_leg::tag(field f) const
{
    switch (f) {
    case field::id: return "id";
    case field::is_composite: return "is_composite";
    case field::composite_id: return "composite_id";
    case field::symbol: return "symbol";
    case field::market: return "market";
    case field::owner_pfolio_id: return "owner_pfolio_id";
    case field::pfolio_user_name: return "pfolio_user_name";
    case field::account_name: return "account_name";
    case field::time_executed: return "time_executed";
    case field::cost: return "cost";
    case field::is_open: return "is_open";
    case field::action: return "action";
    case field::creation_time: return "creation_time";
    case field::offer_price: return "offer_price";
    case field::closing_offer_price: return "closing_offer_price";
    case field::closing_bid_price: return "closing_bid_price";
    case field::bid_price: return "bid_price";
    case field::profit_made: return "profit_made";
    case field::stop_loss: return "stop_loss";
    case field::profit_target: return "profit_target";
    case field::expiry: return "expiry";
    case field::last_price: return "last_price";
    case field::price_in_pennies: return "price_in_pennies";
    }
    return {};
}

// Writes the lines in the order of the kind's list. The place of the cost matters, as numbers
// listed before it don't get its precision: 1234.56789 is 1234.57 at 6 significant digits, a
// stream's default, but is whole at 12. The cost line takes no account of trailing_blank. A new
// field needs a case here as well as in tag.
void trade_leg::write_lines(record_writer& record, std::initializer_list<line> lines) const
{
    for (const line& l : lines) {
        const std::string_view name = tag(l.what);
        const bool blank = l.trailing_blank;
        switch (l.what) {
        case field::id: record.text(name, id, blank); break;
        case field::is_composite: record.flag(name, is_composite, blank); break;
        case field::composite_id: record.text(name, composite_id, blank); break;
        case field::symbol: record.text(name, symbol, blank); break;
        case field::market: record.text(name, market, blank); break;
        case field::owner_pfolio_id: record.text(name, owner_pfolio_id, blank); break;
        case field::pfolio_user_name: record.text(name, pfolio_user_name, blank); break;
        case field::account_name: record.text(name, account_name, blank); break;
        case field::time_executed: record.number(name, time_executed, blank); break;
        // Sets the stream to 12 significant digits for every number after it.
        case field::cost: record.cost(cost); break;
        case field::is_open: record.flag(name, is_open, blank); break;
        case field::action: record.text(name, action.text(), blank); break;
        case field::creation_time: record.number(name, creation_time, blank); break;
        case field::offer_price: record.number(name, offer_price, blank); break;
        case field::closing_offer_price: record.number(name, closing_offer_price, blank); break;
        case field::closing_bid_price: record.number(name, closing_bid_price, blank); break;
        case field::bid_price: record.number(name, bid_price, blank); break;
        case field::profit_made: record.number(name, profit_made, blank); break;
        case field::stop_loss: record.number(name, stop_loss, blank); break;
        case field::profit_target: record.number(name, profit_target, blank); break;
        case field::expiry: record.number(name, expiry, blank); break;
        case field::last_price: record.number(name, last_price, blank); break;
        case field::price_in_pennies: record.flag(name, price_in_pennies, blank); break;
        }
    }
}

namespace {

// The rates the cost element lacks; all of them when it holds no whole transaction_cost.
std::vector<std::string_view> cost_missing(std::string_view cost)
{
    const record_reader outer(cost);
    std::vector<std::string_view> absent = outer.missing({});
    if (!outer.has("transaction_cost"))
        absent.push_back("transaction_cost");
    // The rates are looked for only once the inner element is known to be there, so a missing
    // element is reported by itself and not as four missing rates.
    if (!absent.empty())
        return absent;
    return record_reader(outer.content("transaction_cost"))
        .missing({"flat_rate", "percentage", "tax", "daily_finance_rate"});
}

} // namespace

void trade_leg::read_tagged_text(std::string_view text)
{
    const record_reader record(record_content(text, trade_kind_element(get_kind())));
    using f = field;
    // Nothing may be assigned before refuse_if_missing below, or a refused record would leave the
    // leg half read. The stop loss, the profit target and the money scale are left out on purpose:
    // the first two have defaults, and the third is derived. A new line that the reader can't do
    // without belongs in this list as well as among the assignments.
    std::vector<std::string_view> absent = record.missing(
        {tag(f::id), tag(f::is_composite), tag(f::composite_id), tag(f::symbol), tag(f::market),
         tag(f::owner_pfolio_id), tag(f::pfolio_user_name), tag(f::account_name),
         tag(f::time_executed), tag(f::is_open), tag(f::action), tag(f::creation_time),
         tag(f::offer_price), tag(f::closing_offer_price), tag(f::closing_bid_price),
         tag(f::bid_price), tag(f::profit_made),
         tag(f::expiry), tag(f::last_price)});
    // The cost is checked inside as well: a record whose cost lacks just the tax gets the cost's
    // own tag on the list, once, and not the name of the rate.
    if (!record.has(tag(f::cost)) || !cost_missing(record.content(tag(f::cost))).empty())
        absent.push_back(tag(f::cost));
    // The kind's absent fields join the same list, so the refusal is given all of them together.
    for (const std::string_view own : missing_own_fields(record))
        absent.push_back(own);
    refuse_if_missing(std::string(trade_kind_element(get_kind())) + " record", absent);

    id = record.text(tag(field::id));
    is_composite = record.flag(tag(field::is_composite));
    composite_id = record.text(tag(field::composite_id));
    symbol = record.text(tag(field::symbol));
    market = record.text(tag(field::market));
    owner_pfolio_id = record.text(tag(field::owner_pfolio_id));
    pfolio_user_name = record.text(tag(field::pfolio_user_name));
    account_name = record.text(tag(field::account_name));
    time_executed = record.number(tag(field::time_executed));
    cost = record.cost();
    is_open = record.flag(tag(field::is_open));
    action = recorded_action::from_text(record.text(tag(field::action)));
    creation_time = record.number(tag(field::creation_time));
    offer_price = record.number(tag(field::offer_price));
    closing_offer_price = record.number(tag(field::closing_offer_price));
    closing_bid_price = record.number(tag(field::closing_bid_price));
    bid_price = record.number(tag(field::bid_price));
    profit_made = record.number(tag(field::profit_made));
    // Amounts kept with the trade and read by no valuation: a lost line takes the default.
    const std::string what = std::string(trade_kind_element(get_kind())) + " record " + id;
    stop_loss = record.number_or(tag(field::stop_loss), default_stop_loss, what);
    profit_target = record.number_or(tag(field::profit_target), default_profit_target, what);
    expiry = record.number(tag(field::expiry));
    last_price = record.number(tag(field::last_price));
    // The kind's fields and the money scale have to be in place before the profit is worked out
    // below, because the kind's valuation may draw on both, as on its quantity.
    read_own_fields(record);
    price_in_pennies = quoted_in_pennies(symbol, market);
    // An open position is worth what its last price gives until it is valued again: a share
    // with no recent tick keeps the worth it had, rather than reading 0 after a restart.
    current_profit = is_open && last_price > 0 ? get_profit_at_price(last_price, 0) : 0;
}

/*
 * Answers for a whole trade by asking its legs: a sum over all legs or over the open ones, or the
 * first leg's answer. Prices are passed on to the legs and come back as the composite's current
 * profit, which closing keeps as the realised profit. The open flag ties the methods together:
 * get_is_open raises it while a leg is open, the closing methods lower it, and it decides which of
 * the two profits is reported. Closing settles the profit before it touches a leg, since a closed
 * leg drops out of the sums over open legs.
 */
#include "trades/composite_trade.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "plotting/colour_map.h"
#include "text/string_helpers.h"
#include "trades/composite_record.h"
#include "trades/leg_copy.h"
#include "trades/profit_curve.h"
#include "trades/strategy_recognition.h"
#include "trades/trade_identity.h"

namespace {

// The sum of value(leg) over every leg, in their order.
template <class Value>
double sum_over_all_legs(const composite_trade::leg_list& legs, Value value)
{
    double sum = 0;
    // The list is const but the legs it points to are not, so the callers that set prices or
    // percentages can change a leg and add up its answer in one pass.
    for (const auto& leg : legs)
        sum += value(*leg);
    return sum;
}

// The same over the open legs only.
template <class Value>
double sum_over_open_legs(const composite_trade::leg_list& legs, Value value)
{
    // A closed leg counts as 0.0 and value is not called for it.
    return sum_over_all_legs(
        legs, [&value](auto& leg) { return leg.get_is_open() ? value(leg) : 0.0; });
}

} // namespace

composite_trade::composite_trade()
{
    creation_time = platform::Now();
    // The identifier is made from the creation time, so that must be set first. add_leg later
    // stamps composite_id on the legs, which ties them to this composite.
    id = new_trade_id(trade_kind_code(trade_kind::composite), creation_time);
    composite_id = id;
    // Times count in days, so a new trade expires one day from now until set_expiry or
    // set_own_expiry says otherwise.
    expiry_time = platform::Now() + 1;
}

composite_trade::composite_trade(from_record_t)
{
    // No identifier is made here; it stays empty until a record is read.
    creation_time = platform::Now();
    expiry_time = platform::Now() + 1;
}

composite_trade::composite_trade(const composite_trade& other)
    : trade(other), creation_time(platform::Now()), is_open(other.is_open), id(other.id),
      composite_id(other.composite_id), pfolio_user_name(other.pfolio_user_name),
      symbol(other.symbol), market(other.market), profit_made(other.profit_made),
      current_profit(other.current_profit), last_u_price(other.last_u_price),
      stop_loss(other.stop_loss), profit_target(other.profit_target),
      expiry_time(other.expiry_time)
{
    // The new composite owns separate legs, so changing or closing one trade leaves the other's
    // legs alone. A leg for which copy_leg gives null is left out. Both trades carry the same
    // identifier.
    for (const auto& leg : other.legs)
        if (auto copy = copy_leg(*leg))
            legs.push_back(std::move(copy));
}

// The amounts grow with the factor: at 3, a stop loss of -500 becomes -1500. Prices and times are
// not amounts and stay as they are.
composite_trade::composite_trade(const composite_trade& other, int factor)
    : trade(other), creation_time(platform::Now()), is_open(other.is_open), id(other.id),
      composite_id(other.composite_id), pfolio_user_name(other.pfolio_user_name),
      symbol(other.symbol), market(other.market), profit_made(other.profit_made * factor),
      current_profit(other.current_profit), last_u_price(other.last_u_price),
      stop_loss(other.stop_loss * factor), profit_target(other.profit_target * factor),
      expiry_time(other.expiry_time)
{
    for (const auto& leg : other.legs)
        if (auto copy = scaled_copy_leg(*leg, factor))
            legs.push_back(std::move(copy));
}

void composite_trade::add_leg(std::unique_ptr<trade> leg)
{
    if (!leg)
        return;
    // The leg is marked before the move, because the pointer is empty afterwards.
    leg->set_composite_id(composite_id);
    legs.push_back(std::move(leg));
}

void composite_trade::remove_leg(std::size_t index)
{
    if (index < legs.size())
        legs.erase(legs.begin() + static_cast<std::ptrdiff_t>(index));
}

double composite_trade::estimate_total_costs(double low, double high, double spread_percent) const
{
    // The percentage is taken off and added on each side of the price. With low 100, high 200 and
    // spread_percent 1, d is 0.01 and the closing costs are asked at 99 and 101, then at 198 and
    // 202; half their sum is added to the opening cost.
    const double d = 0.01 * spread_percent;
    return get_opening_cost() + 0.5 * (get_closing_cost((1 - d) * low, (1 + d) * low) +
                                       get_closing_cost((1 - d) * high, (1 + d) * high));
}

std::string composite_trade::get_strategy_name(market_tables tables) const
{
    return strategy_name_of(tables, leg_profile(legs));
}

std::string composite_trade::get_strategy_code(market_tables tables) const
{
    return strategy_code_of(tables, leg_profile(legs));
}

std::string composite_trade::to_tagged_text() const
{
    std::ostringstream out;
    write_tagged_text(out);
    return out.str();
}

void composite_trade::write_tagged_text(std::ostream& out) const
{
    composite_record::write(*this, out);
}

void composite_trade::read_tagged_text(std::istream& in)
{
    // Takes the stream to its end, so nothing is left in it for a later reader.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    read_tagged_text(std::string_view(text));
}

void composite_trade::read_tagged_text(std::string_view text)
{
    composite_record::read(*this, text);
}

void composite_trade::set_expiry(platform::TDateTime value)
{
    expiry_time = value;
    for (const auto& leg : legs)
        leg->set_expiry(value);
}

void composite_trade::set_time_executed(platform::TDateTime value)
{
    for (const auto& leg : legs)
        leg->set_time_executed(value);
}

bool composite_trade::set_last_prices(const share_price_lookup& price_of)
{
    bool found = false;
    current_profit = sum_over_all_legs(legs, [&](trade& leg) {
        // The leg is asked before found is looked at. The other way round, the first leg that
        // finds a price would stop the later legs from being updated.
        found = leg.set_last_prices(price_of) || found;
        return leg.get_current_profit();
    });
    // Without a lookup, or with a price of 0 or less, the former last price stays. The composite's
    // own price has no effect on the returned value, which tells only whether a leg found one.
    if (const double own = price_of ? price_of(get_symbol_key()) : 0.0; own > 0)
        last_u_price = own;
    return found;
}

void composite_trade::set_profit_target_percent(double percent)
{
    profit_target = sum_over_all_legs(legs, [&](trade& leg) {
        // The percentage must be set before the level is read, as the level summed here is the one
        // that results from it.
        leg.set_profit_target_percent(percent);
        return leg.get_profit_target_level();
    });
}

void composite_trade::set_stop_loss_percent(double percent)
{
    stop_loss = sum_over_all_legs(legs, [&](trade& leg) {
        leg.set_stop_loss_percent(percent);
        return leg.get_stop_loss_level();
    });
}

bool composite_trade::get_is_open() const
{
    // Only ever raises the flag: a composite without open legs keeps the state it had, so a new
    // one without legs counts as open until it is closed. get_status and the profit getters read
    // the flag directly and see it raised only after this has run.
    for (const auto& leg : legs) {
        if (leg->get_is_open()) {
            is_open = true;
            break;
        }
    }
    return is_open;
}

std::string composite_trade::get_symbol_key() const
{
    return join_with_dot(symbol, market);
}

double composite_trade::get_entry_price() const
{
    return legs.empty() ? -1 : legs.front()->get_entry_price();
}

double composite_trade::get_bid_price() const
{
    return legs.empty() ? -1 : legs.front()->get_bid_price();
}

double composite_trade::get_offer_price() const
{
    return legs.empty() ? -1 : legs.front()->get_offer_price();
}

double composite_trade::get_num_units() const
{
    return sum_over_all_legs(legs, [](const trade& leg) { return leg.get_num_units(); });
}

double composite_trade::get_entry_value() const
{
    return sum_over_all_legs(legs, [](const trade& leg) { return leg.get_entry_value(); });
}

double composite_trade::get_margin() const
{
    // Every leg answers in the money unit, so the sum is one amount.
    return sum_over_all_legs(legs, [](const trade& leg) { return leg.get_margin(); });
}

platform::TColor composite_trade::get_colour() const
{
    // White is the answer without legs, which also keeps the division below from dividing by zero.
    vector3D colour(1, 1, 1);
    if (!legs.empty()) {
        vector3D sum;
        for (const auto& leg : legs)
            sum = sum + tcolor_to_vector3D(leg->get_colour());
        colour = sum / static_cast<double>(legs.size());
    }
    // Clamping comes before the conversion to bytes, since the mask would otherwise wrap a
    // component above 1 round to a dark value. The cast drops the fraction, so 0.5 gives 127.
    clamp_components(0, 1, 0, 1, 0, 1, colour);
    const auto byte = [](double component) { return static_cast<int>(component * 255) & 0xFF; };
    return platform::rgb(byte(colour.x), byte(colour.y), byte(colour.z));
}

double composite_trade::get_profit_at_price(double price, double spread_percent) const
{
    return sum_over_open_legs(legs, [&](const trade& leg) {
        return leg.get_profit_at_price(price, spread_percent);
    });
}

std::vector<vector2D> composite_trade::get_profit_curve(double from, double to, double step,
                                                        double spread_percent) const
{
    return profit_curve_from(from, to, step, [&](double price) {
        return get_profit_at_price(price, spread_percent);
    });
}

namespace {

double leg_profit_at_quote(const trade& leg, double bid, double offer)
{
    if (leg.get_kind() != trade_kind::option)
        return leg.get_profit_at_bid_offer(bid, offer);
    // An option is valued at the underlying's price: the middle, with the half spread as the
    // percentage that brings its estimated exit prices back to bid and offer.
    const double mid = (bid + offer) / 2;
    // A bid of 99 and an offer of 101 give a middle of 100 and a percentage of 100 * 1 / 100 = 1.
    return mid != 0 ? leg.get_profit_at_price(mid, 100 * (offer - mid) / mid) : 0.0;
}

} // namespace

double composite_trade::get_profit_at_bid_offer(double bid, double offer) const
{
    // The same bid and offer go to each open leg, whatever share it is on. For legs on different
    // shares, get_profit_at_quotes asks for each share's own quote.
    return sum_over_open_legs(
        legs, [&](const trade& leg) { return leg_profit_at_quote(leg, bid, offer); });
}

std::optional<double> composite_trade::get_profit_at_quotes(const share_quote_lookup& quote_of) const
{
    double sum = 0;
    for (const auto& leg : legs) {
        if (!leg->get_is_open())
            continue;
        const std::optional<share_quote> quote =
            quote_of ? quote_of(leg->get_symbol_key()) : std::nullopt;
        // One open leg without a quote voids the whole answer, as a partial sum would pass for the
        // profit of the trade. With no open leg the answer is 0, not nothing.
        if (!quote)
            return std::nullopt;
        sum += leg_profit_at_quote(*leg, quote->bid, quote->offer);
    }
    return sum;
}

bool composite_trade::close_at_quotes(const share_quote_lookup& quote_of)
{
    if (!get_is_open())
        return false;
    // This comes before any change, so a missing quote leaves the composite and its legs as they
    // were.
    const std::optional<double> profit = get_profit_at_quotes(quote_of);
    if (!profit)
        return false;
    // Collected while the legs are still open, since closed legs are not listed. An empty list
    // also means that quote_of is not called here, which matters when it is an empty function.
    const std::vector<std::string> shares = get_open_shares();
    if (const auto own = shares.empty() ? std::nullopt : quote_of(shares.front()))
        last_u_price = (own->bid + own->offer) / 2;
    current_profit = *profit;
    profit_made = current_profit;
    for (const auto& leg : legs)
        if (leg->get_is_open())
            if (const auto quote = quote_of(leg->get_symbol_key()))
                leg->close_at_prices(quote->bid, quote->offer);
    // From here get_profit_made reports the realised profit and get_current_profit answers 0. A
    // leg that is still open would make the next get_is_open raise the flag again.
    is_open = false;
    return true;
}

double composite_trade::get_opening_cost() const
{
    return sum_over_all_legs(legs, [](const trade& leg) { return leg.get_opening_cost(); });
}

double composite_trade::get_closing_cost(double bid, double offer) const
{
    return sum_over_open_legs(
        legs, [&](const trade& leg) { return leg.get_closing_cost(bid, offer); });
}

double composite_trade::get_closing_cost_at(double bid, double offer) const
{
    return sum_over_open_legs(
        legs, [&](const trade& leg) { return leg.get_closing_cost_at(bid, offer); });
}

double composite_trade::get_total_cost(double bid, double offer) const
{
    return get_closing_cost(bid, offer) + get_opening_cost();
}

double composite_trade::get_total_cost_at(double bid, double offer) const
{
    return get_closing_cost_at(bid, offer) + get_opening_cost();
}

void composite_trade::close_at_estimated_price(double price, double spread_percent)
{
    if (!get_is_open())
        return;
    last_u_price = price;
    // Must precede the loop: once the legs are closed, this sum would be 0.
    current_profit = get_profit_at_price(price, spread_percent);
    profit_made = current_profit;
    for (const auto& leg : legs)
        if (leg->get_is_open())
            leg->close_at_estimated_price(price, spread_percent);
    is_open = false;
}

void composite_trade::close_at_prices(double bid, double offer)
{
    if (!get_is_open())
        return;
    last_u_price = (bid + offer) / 2;
    current_profit = get_profit_at_bid_offer(bid, offer);
    profit_made = current_profit;
    for (const auto& leg : legs)
        if (leg->get_is_open())
            leg->close_at_prices(bid, offer);
    is_open = false;
}

std::optional<double> composite_trade::get_profit_at_last_prices(
    const share_price_lookup& price_of) const
{
    double sum = 0;
    for (const auto& leg : legs) {
        if (!leg->get_is_open())
            continue;
        const std::optional<double> profit = leg->get_profit_at_last_prices(price_of);
        if (!profit)
            return std::nullopt;
        sum += *profit;
    }
    return sum;
}

bool composite_trade::close_at_last_prices(const share_price_lookup& price_of)
{
    if (!get_is_open())
        return false;
    // Checked for all open legs before one is closed, so the trade is never left half closed for
    // want of a price.
    const std::optional<double> profit = get_profit_at_last_prices(price_of);
    if (!profit)
        return false;
    if (const double own = price_of ? price_of(get_symbol_key()) : 0.0; own > 0)
        last_u_price = own;
    current_profit = *profit;
    profit_made = current_profit;
    for (const auto& leg : legs)
        if (leg->get_is_open())
            leg->close_at_last_prices(price_of);
    is_open = false;
    return true;
}

std::vector<std::string> composite_trade::get_other_open_shares() const
{
    // The first leg's share stands in only when symbol and market are both empty; one of them
    // alone is enough to form the key.
    std::string own = symbol.empty() && market.empty() ? std::string() : get_symbol_key();
    if (own.empty() && !legs.empty())
        own = legs.front()->get_symbol_key();
    std::vector<std::string> others;
    for (const auto& leg : legs) {
        // With own share A and open legs on A, B, B and C, the result is B and C.
        const std::string key = leg->get_symbol_key();
        if (leg->get_is_open() && key != own &&
            std::find(others.begin(), others.end(), key) == others.end())
            others.push_back(key);
    }
    return others;
}

std::vector<std::string> composite_trade::get_open_shares() const
{
    std::string own = symbol.empty() && market.empty() ? std::string() : get_symbol_key();
    if (own.empty() && !legs.empty())
        own = legs.front()->get_symbol_key();
    std::vector<std::string> shares;
    // The own share is listed only if an open leg is on it. Open legs on B and then A, with A as
    // own share, give A and B.
    if (std::any_of(legs.begin(), legs.end(), [&own](const auto& leg) {
            return leg->get_is_open() && leg->get_symbol_key() == own;
        }))
        shares.push_back(own);
    for (const std::string& key : get_other_open_shares())
        shares.push_back(key);
    return shares;
}

void composite_trade::close(double bid, double offer)
{
    if (!get_is_open())
        return;
    // The profit is not worked out again from bid and offer, which go only to the legs.
    profit_made = current_profit;
    for (const auto& leg : legs)
        if (leg->get_is_open())
            leg->close(bid, offer);
    is_open = false;
}

std::string composite_trade::get_open_order_text() const
{
    // Closed legs are included. A CFD's text already ends its line, so the line end added here
    // leaves a blank line after it.
    std::string text;
    for (const auto& leg : legs)
        text += leg->get_open_order_text() + "\n";
    return text;
}

std::string composite_trade::get_close_order_text() const
{
    std::string text;
    for (const auto& leg : legs)
        text += leg->get_close_order_text() + "\n";
    return text;
}

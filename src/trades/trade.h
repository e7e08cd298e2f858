#pragma once
// The one interface of every trade a user holds or tries out: a share trade, a contract for
// difference, an option trade, a spread bet, or a composite trade whose legs are trades of the
// other four kinds. Holders (portfolios, the composite, the trading windows) keep trades as
// pointers to this class and never look inside a kind; only the code that builds a trade calls
// a kind's own setters.
//
// What a trade is (its fields and record) lives in its kind's class and the bases the leg kinds
// share (trade_leg.h, single_position.h); how it is valued and how its broker order text is
// written live in the valuation and order-text classes it calls.
//
// Money amounts (costs, profits, values, margins, stop loss and profit target) are in the
// money unit; prices are in the share's quotation unit, pence for London shares (see
// money_scale.h). A trade has no lock: it is built by the portfolio loader before the
// portfolio is shared and afterwards used on the window thread only.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "platform/colour.h"
#include "platform/datetime.h"
#include "trades/trade_kind.h"
#include "trades/trade_words.h"

// The last price of a share by its key (symbol "." market); 0 or less when none is known.
using share_price_lookup = std::function<double(const std::string& share_key)>;
// A share's bid and offer, as typed for it when a trade is closed.
struct share_quote {
    double bid = 0;
    double offer = 0;
};
// The quote of a share by its key; none when it has none.
using share_quote_lookup = std::function<std::optional<share_quote>(const std::string& share_key)>;

// A new trade's stop loss and profit target (money), which a record without them reads too.
inline constexpr double default_stop_loss = -1000;
inline constexpr double default_profit_target = 0;

class trade {
public:
    trade() = default;
    trade& operator=(const trade&) = delete;
    // A composite also deletes its legs.
    virtual ~trade() = default;

    // The record: what write_tagged_text writes into a fresh text stream.
    virtual std::string to_tagged_text() const = 0;
    virtual void write_tagged_text(std::ostream& out) const = 0;
    // Everything left in the stream, read as this kind's record.
    virtual void read_tagged_text(std::istream& in) = 0;

    virtual void set_expiry(platform::TDateTime expiry) = 0;
    // Marks the trade as a leg of that composite for good (a composite ignores it).
    virtual void set_composite_id(const std::string& composite_id) = 0;
    virtual void set_time_executed(platform::TDateTime time) = 0;
    // Open trades only: each position at the last price of its own share, asked of price_of
    // by its key, whatever share the trade was made for; a position whose share has no price
    // keeps its value. True when a price was found for any of them.
    virtual bool set_last_prices(const share_price_lookup& price_of) = 0;
    // A percentage (5 means 5 %) of the position's value, stored as a money amount.
    virtual void set_profit_target_percent(double percent) = 0;
    virtual void set_stop_loss_percent(double percent) = 0;
    virtual void set_profit_target(double amount) = 0;
    virtual void set_stop_loss(double amount) = 0;

    virtual std::string get_id() const = 0;
    virtual bool get_is_composite() const = 0;
    virtual std::string get_composite_id() const = 0;
    virtual trade_state get_status() const = 0;
    virtual bool get_is_open() const = 0;
    virtual platform::TDateTime get_creation_time() const = 0;
    // The kind is the trade's exact class.
    virtual trade_kind get_kind() const = 0;
    virtual std::string get_type_name() const = 0;
    virtual std::string get_base_type_name() const = 0;
    virtual recorded_action get_action() const = 0;
    // Symbol "." market of the traded (or underlying) share.
    virtual std::string get_symbol_key() const = 0;
    virtual double get_entry_price() const = 0;
    // The quantity as the user gives it, and in units of the price.
    virtual double get_size() const = 0;
    virtual double get_num_units() const = 0;
    virtual double get_entry_value() const = 0;
    virtual double get_bid_price() const = 0;
    virtual double get_offer_price() const = 0;
    virtual platform::TDateTime get_expiry() const = 0;
    // 0 while open; the realised profit once closed.
    virtual double get_profit_made() const = 0;
    virtual double get_stop_loss_level() const = 0;
    virtual double get_profit_target_level() const = 0;
    // The margin the position needs, in the money unit.
    virtual double get_margin() const = 0;
    // Red in the low byte; colours the trade in charts and grids.
    virtual platform::TColor get_colour() const = 0;
    virtual int get_num_trades() const = 0;
    // The profit if the position were closed now at prices estimated from one price, the exit
    // bid and offer spread_percent below and above it; 0 once closed.
    virtual double get_profit_at_price(double price, double spread_percent) const = 0;
    // (price, get_profit_at_price(price, spread_percent)) over a price range; empty for a
    // step that is not positive.
    virtual std::vector<vector2D> get_profit_curve(double from, double to, double step,
                                                   double spread_percent) const = 0;
    // The profit if the position were closed now at this bid and offer; 0 once closed.
    virtual double get_profit_at_bid_offer(double bid, double offer) const = 0;
    // The profit at the last price while open; 0 once closed.
    virtual double get_current_profit() const = 0;
    virtual double get_last_price() const = 0;
    virtual double get_opening_cost() const = 0;
    virtual double get_closing_cost(double bid, double offer) const = 0;
    // The closing cost of what is still open.
    virtual double get_closing_cost_at(double bid, double offer) const = 0;
    virtual double get_total_cost(double bid, double offer) const = 0;
    virtual double get_total_cost_at(double bid, double offer) const = 0;
    // The three closings; each does nothing once the trade is closed, so that a realised
    // profit is never replaced.
    virtual void close_at_estimated_price(double price, double spread_percent) = 0;
    virtual void close_at_prices(double bid, double offer) = 0;
    virtual void close(double bid, double offer) = 0;
    // The profit if each open position were closed now at the last price of its own share
    // (as set_last_prices asks it); 0 once closed. Null when a position's share has no price.
    virtual std::optional<double> get_profit_at_last_prices(const share_price_lookup& price_of) const = 0;
    // Closes each open position at the last price of its own share, as
    // close_at_estimated_price closes at one price; nothing when a share has no price (false).
    virtual bool close_at_last_prices(const share_price_lookup& price_of) = 0;
    // The orders a user gives a broker to open and to close the position.
    virtual std::string get_open_order_text() const = 0;
    virtual std::string get_close_order_text() const = 0;

protected:
    trade(const trade&) = default;
};

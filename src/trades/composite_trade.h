#pragma once
// A trade made of legs: share trades, CFDs, spread bets and option trades that it owns, in the
// order they were added (or read). Every trade a portfolio holds is a composite; a single
// position is a composite of one leg. Most answers combine the legs (sums over all of them or
// over the open ones, the first leg's answer); the composite keeps its own identity, the
// underlying share, its open state, its realised and current profit, its stop loss and profit
// target and its expiry.
//
// Prices given to a composite are those of the underlying share. The record nests each leg's
// own record (composite_record.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/market_tables.h"
#include "trades/trade.h"
#include "trades/trade_identity.h"

class composite_trade final : public trade {
public:
    using leg_list = std::vector<std::unique_ptr<trade>>;

    composite_trade();
    // To be read from its record (trade_identity.h).
    explicit composite_trade(from_record_t);
    // The legs copied in order by their own kinds' copies; the identifier and the values kept
    // with the composite come along, the creation time is the time of copying and the owning
    // portfolio's identifier starts empty.
    composite_trade(const composite_trade& other);
    // The same trade n times over: each leg by its kind's scaled copy, the realised profit,
    // stop loss and profit target times n.
    composite_trade(const composite_trade& other, int factor);

    // Marks the leg as this composite's and takes it over; a null leg is ignored.
    void add_leg(std::unique_ptr<trade> leg);
    // Deletes the leg at that place; an index past the last leg changes nothing.
    void remove_leg(std::size_t index);
    void remove_all_legs() { legs.clear(); }
    void clear_legs() { legs.clear(); }
    // The legs, for listing them and asking their getters; the composite keeps them.
    const leg_list& get_legs() const { return legs; }

    void set_symbol(const std::string& value) { symbol = value; }
    void set_market(const std::string& value) { market = value; }
    void set_pfolio_user_name(const std::string& value) { pfolio_user_name = value; }
    void set_owner_pfolio_id(const std::string& value) { owner_pfolio_id = value; }
    std::string get_symbol() const { return symbol; }
    std::string get_market() const { return market; }
    std::string get_pfolio_user_name() const { return pfolio_user_name; }
    std::string get_owner_pfolio_id() const { return owner_pfolio_id; }

    // The trading costs of the whole position between two prices of the underlying: the
    // opening costs and the mean of the closing costs at the low and at the high price, each
    // widened into a bid and an offer spread_percent apart.
    double estimate_total_costs(double low, double high, double spread_percent) const;

    // The standard strategy the legs form and its exchange trade code, from the market
    // reference tables' strategy table (strategy_recognition.h); "UNKNOWN" when none matches.
    std::string get_strategy_name(market_tables tables) const;
    std::string get_strategy_code(market_tables tables) const;

    // From the text of one "composite_trade" element; the legs read are appended.
    void read_tagged_text(std::string_view text);

    std::string to_tagged_text() const override;
    void write_tagged_text(std::ostream& out) const override;
    void read_tagged_text(std::istream& in) override;

    // On the composite and every leg.
    void set_expiry(platform::TDateTime value) override;
    // On the composite alone: its closing time, which may differ from its legs' expiries.
    void set_own_expiry(platform::TDateTime value) { expiry_time = value; }
    // A composite is no leg: ignored.
    void set_composite_id(const std::string&) override {}
    // Every leg's; the composite keeps no time of its own.
    void set_time_executed(platform::TDateTime value) override;
    // Each leg at its own share's price (a leg may be on another share than the composite's),
    // the sum of the legs' current profits as above, and the composite's own share's price as
    // its last price when that share has one.
    bool set_last_prices(const share_price_lookup& price_of) override;
    // Every leg's, and the sum of the legs' levels.
    void set_profit_target_percent(double percent) override;
    void set_stop_loss_percent(double percent) override;
    // The composite's own amounts; the legs keep theirs.
    void set_profit_target(double amount) override { profit_target = amount; }
    void set_stop_loss(double amount) override { stop_loss = amount; }

    std::string get_id() const override { return id; }
    bool get_is_composite() const override { return true; }
    // Its own identifier, by which the portfolio finds it again.
    std::string get_composite_id() const override { return id; }
    trade_state get_status() const override
    {
        return is_open ? trade_state::open : trade_state::closed;
    }
    // True as long as a leg is open, which also sets the composite open again.
    bool get_is_open() const override;
    platform::TDateTime get_creation_time() const override { return creation_time; }
    trade_kind get_kind() const override { return trade_kind::composite; }
    std::string get_type_name() const override { return std::string(trade_kind_name(get_kind())); }
    std::string get_base_type_name() const override { return get_type_name(); }
    // Its legs have their actions; the composite has none.
    recorded_action get_action() const override { return recorded_action::from_text("N/A"); }
    std::string get_symbol_key() const override;
    // The first leg's answers; -1 without legs.
    double get_entry_price() const override;
    double get_bid_price() const override;
    double get_offer_price() const override;
    double get_size() const override { return 0; }
    // Sums over all legs.
    double get_num_units() const override;
    double get_entry_value() const override;
    double get_margin() const override;
    platform::TDateTime get_expiry() const override { return expiry_time; }
    double get_profit_made() const override { return is_open ? 0 : profit_made; }
    double get_stop_loss_level() const override { return stop_loss; }
    double get_profit_target_level() const override { return profit_target; }
    // The legs' colours averaged; white without legs.
    platform::TColor get_colour() const override;
    int get_num_trades() const override { return static_cast<int>(legs.size()); }
    // Sum over the open legs.
    double get_profit_at_price(double price, double spread_percent) const override;
    // Points from `from` itself while the price is at most `to`.
    std::vector<vector2D> get_profit_curve(double from, double to, double step,
                                           double spread_percent) const override;
    // Sum over the open legs; an option leg is valued at the middle of the bid and offer with
    // the half spread (nothing when the middle is 0).
    double get_profit_at_bid_offer(double bid, double offer) const override;
    double get_current_profit() const override { return is_open ? current_profit : 0; }
    double get_last_price() const override { return last_u_price; }
    // Over all legs.
    double get_opening_cost() const override;
    // Over the open legs.
    double get_closing_cost(double bid, double offer) const override;
    double get_closing_cost_at(double bid, double offer) const override;
    double get_total_cost(double bid, double offer) const override;
    double get_total_cost_at(double bid, double offer) const override;
    // Each closes the open legs and the composite; nothing once the composite is closed.
    void close_at_estimated_price(double price, double spread_percent) override;
    void close_at_prices(double bid, double offer) override;
    // Sum over the open legs, each at its own share's price.
    std::optional<double> get_profit_at_last_prices(const share_price_lookup& price_of) const override;
    // Every open leg at its own share's price, and the composite; nothing unless every open
    // leg's share has a price.
    bool close_at_last_prices(const share_price_lookup& price_of) override;
    // Sum over the open legs, each at the bid and offer of its own share (an option at their
    // middle with the half spread); nothing unless every open leg's share has a quote.
    std::optional<double> get_profit_at_quotes(const share_quote_lookup& quote_of) const;
    // Every open leg at its own share's quote, and the composite; nothing unless every open
    // leg's share has one.
    bool close_at_quotes(const share_quote_lookup& quote_of);
    // The shares of its open legs other than its own (the first leg's when it names none),
    // each once in leg order: a bid and offer of its own share cannot close those legs.
    std::vector<std::string> get_other_open_shares() const;
    // The shares of its open legs, its own (the first leg's when it names none) first, each
    // once.
    std::vector<std::string> get_open_shares() const;
    // Keeps the current profit of the last set_last_prices as the realised profit.
    void close(double bid, double offer) override;
    // Each leg's text followed by a line end; "" without legs.
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    friend class composite_record;

    platform::TDateTime creation_time = 0;
    leg_list legs;
    // get_is_open sets it again while a leg is open.
    mutable bool is_open = true;
    std::string id;
    std::string composite_id;
    std::string pfolio_user_name;
    std::string owner_pfolio_id;
    std::string symbol;
    std::string market;
    double profit_made = 0;
    double current_profit = 0;
    double last_u_price = 0;
    double stop_loss = default_stop_loss;
    double profit_target = default_profit_target;
    platform::TDateTime expiry_time = 0;
};

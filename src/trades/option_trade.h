#pragma once
// An option trade: a number of call or put contracts on one underlying share or index, bought
// at the option's offer or sold (written) at its bid, each contract covering a fixed number of
// shares. Valued by option_valuation at its intrinsic value; the expiry date is kept and shown
// but enters no valuation. Its orders are written by option_order_text.
//
// Prices of two kinds reach it: set_last_price, get_profit_at_price, get_profit_curve,
// close_at_estimated_price and close_at_prices take prices of the underlying share;
// get_profit_at_bid_offer, get_closing_cost_at, get_total_cost_at and close take the option's
// own bid and offer.
#include <string>
#include <string_view>

#include "trades/option_valuation.h"
#include "trades/trade_leg.h"

struct option_order;

class option_trade final : public trade_leg {
public:
    // Open, with no expiry (0) until the Trade Creator sets one.
    option_trade();
    // To be read from its record (trade_identity.h).
    explicit option_trade(from_record_t reading);
    // Every field, the identifier, creation time and current profit included.
    option_trade(const option_trade& other) = default;
    // The same contracts n times over: the contracts and current profit times n.
    option_trade(const option_trade& other, int factor);

    void set_u_symbol(const std::string& value) { set_symbol(value); }
    void set_u_market(const std::string& value) { set_market(value); }
    void set_type(recorded_option_type value) { type = std::move(value); }
    void set_strike(double value) { strike = value; }
    void set_bid_price(double value) { bid_price = value; }
    void set_offer_price(double value) { offer_price = value; }
    void set_num_contracts(int value) { num_contracts = value; }
    void set_shares_per_contract(int value) { shares_per_contract = value; }
    void set_transaction_cost(double flat_rate, double percentage);

    recorded_option_type get_type() const { return type; }
    int get_num_contracts() const { return num_contracts; }
    int get_shares_per_contract() const { return shares_per_contract; }
    std::string get_u_symbol() const { return get_symbol(); }
    std::string get_u_market() const { return get_market(); }
    bool get_u_price_in_pennies() const { return get_price_in_pennies(); }

    void write_tagged_text(std::ostream& out) const override;

    // A percentage of the entry value (the shares covered, at the strike).
    void set_profit_target_percent(double percent) override;
    void set_stop_loss_percent(double percent) override;

    trade_kind get_kind() const override { return trade_kind::option; }
    std::string get_type_name() const override;
    std::string get_base_type_name() const override { return "OPTION"; }
    double get_entry_price() const override { return strike; }
    double get_size() const override { return num_contracts; }
    double get_num_units() const override;
    double get_entry_value() const override;
    // The stored amounts.
    double get_stop_loss_level() const override { return stop_loss; }
    double get_profit_target_level() const override { return profit_target; }
    double get_margin() const override { return 0; }
    platform::TColor get_colour() const override;
    double get_profit_at_price(double underlying_price, double spread_percent) const override;
    double get_profit_at_bid_offer(double option_bid, double option_offer) const override;
    double get_opening_cost() const override;
    // The opening cost again, whatever the prices (both deals are charged on the premium).
    double get_closing_cost(double bid, double offer) const override;
    double get_closing_cost_at(double option_bid, double option_offer) const override;
    // At a price of the underlying, the spread passed on; the closing prices stay 0.
    void close_at_estimated_price(double underlying_price, double spread_percent) override;
    // At the underlying's bid and offer: valued at their middle with the half spread.
    void close_at_prices(double underlying_bid, double underlying_offer) override;
    // At the option's own bid and offer, which are kept as the closing prices.
    void close(double option_bid, double option_offer) override;
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    std::string_view tag(field f) const override;
    void read_own_fields(const record_reader& record) override;
    std::vector<std::string_view> missing_own_fields(const record_reader& record) const override;
    option_valuation valuation() const;
    option_order order() const;
    // Closes at the profit valued at that price of the underlying, kept as the last price.
    void close_valued_at(double underlying_price, double spread_percent);
    bool call() const { return type == option_type::call; }

    recorded_option_type type;
    double strike = 0;
    int num_contracts = 0;
    int shares_per_contract = 1000;
};

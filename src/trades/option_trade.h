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
#include "trades/trade.h"
#include "trades/transaction_cost.h"

class option_trade final : public trade {
public:
    // Open, with no expiry (0) until the Trade Creator sets one.
    option_trade();
    // Every field, the identifier, creation time and current profit included.
    option_trade(const option_trade& other) = default;
    // The same contracts n times over: the contracts and current profit times n.
    option_trade(const option_trade& other, int factor);

    void set_u_symbol(const std::string& value);
    void set_u_market(const std::string& value);
    void set_type(const std::string& value) { type = value; }
    void set_action(const std::string& value) { action = value; }
    void set_strike(double value) { strike = value; }
    void set_bid_price(double value) { bid_price = value; }
    void set_offer_price(double value) { offer_price = value; }
    void set_num_contracts(int value) { num_contracts = value; }
    void set_shares_per_contract(int value) { shares_per_contract = value; }
    void set_transaction_cost(double flat_rate, double percentage);
    void set_pfolio_user_name(const std::string& value) { pfolio_user_name = value; }
    void set_owner_pfolio_id(const std::string& value) { owner_pfolio_id = value; }

    // "CALL" or "PUT" as set.
    std::string get_type() const { return type; }
    int get_num_contracts() const { return num_contracts; }
    int get_shares_per_contract() const { return shares_per_contract; }
    std::string get_u_symbol() const { return u_symbol; }
    std::string get_u_market() const { return u_market; }
    std::string get_owner_pfolio_id() const { return owner_pfolio_id; }
    std::string get_pfolio_user_name() const { return pfolio_user_name; }
    std::string get_account_name() const { return account_name; }
    platform::TDateTime get_time_executed() const { return time_executed; }
    transaction_cost get_transaction_cost() const { return cost; }
    double get_closing_bid_price() const { return closing_bid_price; }
    double get_closing_offer_price() const { return closing_offer_price; }
    bool get_u_price_in_pennies() const { return u_price_in_pennies; }

    // From the text of one "option_trade" element; the money scale follows the underlying's
    // symbol and market read, whatever the record says.
    void read_tagged_text(std::string_view text);

    std::string to_tagged_text() const override;
    void write_tagged_text(std::ostream& out) const override;
    void read_tagged_text(std::istream& in) override;

    void set_expiry(platform::TDateTime value) override { expiry = value; }
    void set_composite_id(const std::string& value) override;
    void set_time_executed(platform::TDateTime value) override { time_executed = value; }
    void set_last_price(double underlying_price) override;
    // A percentage of the entry value (the shares covered, at the strike).
    void set_profit_target_percent(double percent) override;
    void set_stop_loss_percent(double percent) override;
    void set_profit_target(double amount) override { profit_target = amount; }
    void set_stop_loss(double amount) override { stop_loss = amount; }

    std::string get_id() const override { return id; }
    bool get_is_composite() const override { return is_composite; }
    std::string get_composite_id() const override { return composite_id; }
    std::string get_status() const override { return is_open ? "OPEN" : "CLOSED"; }
    bool get_is_open() const override { return is_open; }
    platform::TDateTime get_creation_time() const override { return creation_time; }
    std::string get_type_name() const override;
    std::string get_base_type_name() const override { return "OPTION"; }
    std::string get_action() const override { return action; }
    std::string get_symbol_key() const override;
    double get_entry_price() const override { return strike; }
    double get_size() const override { return num_contracts; }
    double get_num_units() const override;
    double get_entry_value() const override;
    double get_bid_price() const override { return bid_price; }
    double get_offer_price() const override { return offer_price; }
    platform::TDateTime get_expiry() const override { return expiry; }
    double get_profit_made() const override { return is_open ? 0 : profit_made; }
    // The stored amounts.
    double get_stop_loss_level() const override { return stop_loss; }
    double get_profit_target_level() const override { return profit_target; }
    double get_margin() const override { return 0; }
    platform::TColor get_colour() const override;
    int get_num_trades() const override { return 1; }
    double get_profit_at_price(double underlying_price, double spread_percent) const override;
    std::vector<vector2D> get_profit_curve(double from, double to, double step,
                                           double spread_percent) const override;
    double get_profit_at_bid_offer(double option_bid, double option_offer) const override;
    double get_current_profit() const override { return is_open ? current_profit : 0; }
    double get_last_price() const override { return last_u_price; }
    double get_opening_cost() const override;
    // The opening cost again, whatever the prices (both deals are charged on the premium).
    double get_closing_cost(double bid, double offer) const override;
    double get_closing_cost_at(double option_bid, double option_offer) const override;
    double get_total_cost(double bid, double offer) const override;
    double get_total_cost_at(double option_bid, double option_offer) const override;
    // At a price of the underlying, the spread passed on; the closing prices stay 0.
    void close_at_estimated_price(double underlying_price, double spread_percent) override;
    // At the underlying's bid and offer: valued at their middle with the half spread.
    void close_at_prices(double underlying_bid, double underlying_offer) override;
    // At the option's own bid and offer, which are kept as the closing prices.
    void close(double option_bid, double option_offer) override;
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    option_valuation valuation() const;
    bool buy() const { return action == "BUY"; }
    bool call() const { return type == "CALL"; }
    double scale() const;

    std::string id;
    bool is_composite = false;
    std::string composite_id;
    transaction_cost cost;
    std::string pfolio_user_name;
    std::string owner_pfolio_id;
    platform::TDateTime time_executed = 0;
    bool is_open = true;
    std::string type;
    std::string action;
    std::string u_symbol;
    std::string u_market;
    platform::TDateTime expiry = 0;
    double strike = 0;
    int num_contracts = 0;
    int shares_per_contract = 1000;
    platform::TDateTime creation_time = 0;
    double offer_price = 0;
    double closing_offer_price = 0;
    double closing_bid_price = 0;
    double bid_price = 0;
    double profit_made = 0;
    std::string account_name;
    double stop_loss = -1000;
    double profit_target = 0;
    double current_profit = 0;
    double last_u_price = 0;
    bool u_price_in_pennies = true;
};

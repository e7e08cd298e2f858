#pragma once
// What a share trade, a CFD and a spread bet have in common: one position, bought or sold, in
// one share or index, opened at the offer (a purchase) or the bid (a sale), valued at exit
// prices, closed once, with one record layout. Each kind adds its quantity, its valuation,
// its names and colour, and its order texts; holders tell the kinds apart by their exact
// class (each is final), never by this one.
#include <string>
#include <string_view>

#include "trades/money_scale.h"
#include "trades/trade.h"
#include "trades/transaction_cost.h"

class record_reader;
class record_writer;

class single_position : public trade {
public:
    // The entry dialogs' setters. The symbol and market decide the money scale; either price
    // moves the last price to the middle of the quote.
    void set_symbol(const std::string& value);
    void set_market(const std::string& value);
    void set_bid_price(double value);
    void set_offer_price(double value);
    void set_action(const std::string& value) { action = value; }
    void set_pfolio_user_name(const std::string& value) { pfolio_user_name = value; }
    void set_owner_pfolio_id(const std::string& value) { owner_pfolio_id = value; }

    // From the text of one element of this kind (the composite's reader passes the content
    // between the kind's tags). The money scale follows the symbol and market read, whatever
    // the record says.
    void read_tagged_text(std::string_view text);

    std::string to_tagged_text() const override;
    void write_tagged_text(std::ostream& out) const override;
    void read_tagged_text(std::istream& in) override;

    void set_expiry(platform::TDateTime value) override { expiry = value; }
    void set_composite_id(const std::string& value) override;
    void set_time_executed(platform::TDateTime value) override { time_executed = value; }
    void set_last_price(double price) override;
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
    std::string get_action() const override { return action; }
    std::string get_symbol_key() const override;
    double get_entry_price() const override { return buy() ? offer_price : bid_price; }
    double get_entry_value() const override;
    double get_bid_price() const override { return bid_price; }
    double get_offer_price() const override { return offer_price; }
    platform::TDateTime get_expiry() const override { return expiry; }
    double get_profit_made() const override { return is_open ? 0 : profit_made; }
    // Fixed levels of 3 % and 5 % of the entry value (the stored amounts are not used).
    double get_stop_loss_level() const override { return get_entry_value() * 0.03; }
    double get_profit_target_level() const override { return get_entry_value() * 0.05; }
    int get_num_trades() const override { return 1; }
    double get_profit_at_price(double price, double spread_percent) const override;
    std::vector<vector2D> get_profit_curve(double from, double to, double step,
                                           double spread_percent) const override;
    double get_profit_at_bid_offer(double bid, double offer) const override;
    double get_current_profit() const override { return is_open ? current_profit : 0; }
    double get_last_price() const override { return last_price; }
    double get_closing_cost_at(double bid, double offer) const override
    {
        return get_closing_cost(bid, offer);
    }
    double get_total_cost(double bid, double offer) const override;
    double get_total_cost_at(double bid, double offer) const override;
    void close_at_estimated_price(double price, double spread_percent) override;
    void close_at_prices(double bid, double offer) override;
    void close(double bid, double offer) override { close_at_prices(bid, offer); }

    // The remaining fields, for the windows that show a trade.
    std::string get_symbol() const { return symbol; }
    std::string get_market() const { return market; }
    std::string get_owner_pfolio_id() const { return owner_pfolio_id; }
    std::string get_pfolio_user_name() const { return pfolio_user_name; }
    std::string get_account_name() const { return account_name; }
    platform::TDateTime get_time_executed() const { return time_executed; }
    transaction_cost get_transaction_cost() const { return cost; }
    double get_closing_bid_price() const { return closing_bid_price; }
    double get_closing_offer_price() const { return closing_offer_price; }
    // The amounts as stored, which the level getters above do not read.
    double get_stop_loss() const { return stop_loss; }
    double get_profit_target() const { return profit_target; }
    bool get_price_in_pennies() const { return price_in_pennies; }

protected:
    // A new open position: the clock read first, the identifier made from it, the expiry a
    // second reading one day later.
    explicit single_position(std::string_view id_code);
    single_position(const single_position&) = default;

    // The kind's profit at exit prices while open.
    virtual double position_profit(double exit_bid, double exit_offer) const = 0;
    // What the kind's record says differently: its root, its quantity line, and whether the
    // expiry line carries a trailing blank.
    virtual std::string_view record_root() const = 0;
    virtual void write_quantity(record_writer& record) const = 0;
    virtual void read_quantity(const record_reader& record) = 0;
    virtual bool expiry_line_trailing_blank() const { return true; }

    bool buy() const { return action == "BUY"; }
    double scale() const { return money_scale(price_in_pennies); }

    std::string id;
    bool is_composite = false;
    std::string composite_id;
    std::string symbol;
    std::string market;
    std::string owner_pfolio_id;
    std::string pfolio_user_name;
    std::string account_name;
    platform::TDateTime time_executed = 0;
    transaction_cost cost;
    bool is_open = true;
    std::string action;
    platform::TDateTime creation_time = 0;
    double offer_price = 0;
    double closing_offer_price = 0;
    double closing_bid_price = 0;
    double bid_price = 0;
    double profit_made = 0;
    double stop_loss = -1000;
    double profit_target = 0;
    platform::TDateTime expiry = 0;
    double current_profit = 0;
    double last_price = 0;
    bool price_in_pennies = true;
};

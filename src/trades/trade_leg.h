#pragma once
// What the four kinds a composite takes as legs (share trade, CFD, spread bet, option trade)
// hold and answer alike: the identity and the composite the leg belongs to, the owning
// portfolio and account, the share (the underlying share of an option) with its money scale,
// the action, the quotes opened and closed at, the open state, the realised and current
// profit, the stop loss and profit target as stored, the expiry and the last price, and the
// record lines of all of these. Each kind adds its quantity, its valuation and closing, its
// names and colour, its order texts and the order of its record's lines.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "trades/money_scale.h"
#include "trades/trade.h"
#include "trades/trade_identity.h"
#include "trades/transaction_cost.h"

class record_reader;
class record_writer;

class trade_leg : public trade {
public:
    // From the text of one element of this kind (the composite's reader passes the content
    // between the kind's tags). The money scale follows the symbol and market read, whatever
    // the record says, so its line may be missing; a record lacking any other line its writer
    // writes (a record cut short) raises damaged_record and leaves the leg as it was.
    void read_tagged_text(std::string_view text);
    void read_tagged_text(std::istream& in) override;
    std::string to_tagged_text() const override;

    // Identity, and the composite the leg belongs to.
    std::string get_id() const override { return id; }
    platform::TDateTime get_creation_time() const override { return creation_time; }
    void set_composite_id(const std::string& value) override;
    bool get_is_composite() const override { return is_composite; }
    std::string get_composite_id() const override { return composite_id; }

    // The owning portfolio and the account.
    void set_pfolio_user_name(const std::string& value) { pfolio_user_name = value; }
    std::string get_pfolio_user_name() const { return pfolio_user_name; }
    void set_owner_pfolio_id(const std::string& value) { owner_pfolio_id = value; }
    std::string get_owner_pfolio_id() const { return owner_pfolio_id; }
    std::string get_symbol_key() const override;

    // The position, its execution and costs.
    void set_action(recorded_action value) { action = std::move(value); }
    recorded_action get_action() const override { return action; }
    double get_bid_price() const override { return bid_price; }
    double get_offer_price() const override { return offer_price; }
    void set_time_executed(platform::TDateTime value) override { time_executed = value; }
    platform::TDateTime get_time_executed() const { return time_executed; }
    transaction_cost get_transaction_cost() const { return cost; }
    double get_total_cost(double bid, double offer) const override;
    double get_total_cost_at(double bid, double offer) const override;
    int get_num_trades() const override { return 1; }

    // Its state and value: open until one of the kind's closings, revalued while open at
    // each last price.
    trade_state get_status() const override;
    bool get_is_open() const override { return is_open; }
    // Open legs only: the current profit at that price (of the share, or of the underlying
    // share of an option), and the price kept as the last one.
    void set_last_price(double price);
    bool set_last_prices(const share_price_lookup& price_of) override;
    std::optional<double> get_profit_at_last_prices(const share_price_lookup& price_of) const override;
    bool close_at_last_prices(const share_price_lookup& price_of) override;
    double get_last_price() const override { return last_price; }
    double get_current_profit() const override { return is_open ? current_profit : 0; }
    double get_profit_made() const override { return is_open ? 0 : profit_made; }
    // The prices it was closed at; 0 while open, and for an option closed at prices of its
    // underlying share.
    double get_closing_bid_price() const { return closing_bid_price; }
    double get_closing_offer_price() const { return closing_offer_price; }
    std::vector<vector2D> get_profit_curve(double from, double to, double step,
                                           double spread_percent) const override;

    // The amounts stored with it, and its planned closing.
    void set_profit_target(double amount) override { profit_target = amount; }
    void set_stop_loss(double amount) override { stop_loss = amount; }
    void set_expiry(platform::TDateTime value) override { expiry = value; }
    platform::TDateTime get_expiry() const override { return expiry; }

protected:
    // The fields every leg's record carries.
    enum class field {
        id, is_composite, composite_id, symbol, market, owner_pfolio_id, pfolio_user_name,
        account_name, time_executed, cost, is_open, action, creation_time, offer_price,
        closing_offer_price, closing_bid_price, bid_price, profit_made, stop_loss,
        profit_target, expiry, last_price, price_in_pennies
    };
    // One line of a record: a field, and whether its closing tag carries one more blank.
    struct line {
        line(field f, bool blank = false) : what(f), trailing_blank(blank) {}
        field what;
        bool trailing_blank;
    };

    // A new open leg of that kind: the clock read once, the identifier made from it.
    explicit trade_leg(trade_kind kind);
    // The same, for a leg about to be read: no identifier.
    trade_leg(trade_kind kind, from_record_t);
    trade_leg(const trade_leg&) = default;

    // The symbol and market decide the money scale.
    void set_symbol(const std::string& value);
    void set_market(const std::string& value);
    std::string get_symbol() const { return symbol; }
    std::string get_market() const { return market; }
    bool get_price_in_pennies() const { return price_in_pennies; }

    // The record's tag of a field; an option's share fields carry the names of its underlying.
    virtual std::string_view tag(field f) const;
    void write_lines(record_writer& record, std::initializer_list<line> lines) const;
    // The kind's own fields, from the record being read.
    virtual void read_own_fields(const record_reader& record) = 0;
    // Which of the kind's own fields the record lacks.
    virtual std::vector<std::string_view> missing_own_fields(const record_reader& record) const = 0;

    bool buy() const { return action == trade_action::buy; }
    double scale() const { return money_scale(price_in_pennies); }

    std::string id;
    std::string composite_id;
    bool is_composite = false;
    std::string owner_pfolio_id;
    std::string pfolio_user_name;
    std::string account_name;
    std::string symbol;
    std::string market;
    bool price_in_pennies = true;
    recorded_action action;
    double bid_price = 0;
    double offer_price = 0;
    transaction_cost cost;
    bool is_open = true;
    double last_price = 0;
    double current_profit = 0;
    platform::TDateTime creation_time = 0;
    platform::TDateTime time_executed = 0;
    double closing_bid_price = 0;
    double closing_offer_price = 0;
    double profit_made = 0;
    platform::TDateTime expiry = 0;
    double stop_loss = default_stop_loss;
    double profit_target = default_profit_target;
};

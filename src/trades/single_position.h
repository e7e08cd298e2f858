#pragma once
// What a share trade, a CFD and a spread bet have in common: one position, bought or sold, in
// one share or index, opened at the offer (a purchase) or the bid (a sale), valued at exit
// prices, closed once, with one record layout. Each kind adds its quantity, its valuation,
// its colour and its order texts; holders tell the kinds apart by get_kind (each kind's class
// is final), never by this base.
#include <string>
#include <string_view>

#include "trades/trade_leg.h"

class single_position : public trade_leg {
public:
    // The entry dialogs' setters. The symbol and market decide the money scale; either price
    // moves the last price to the middle of the quote.
    using trade_leg::set_market;
    using trade_leg::set_symbol;
    void set_bid_price(double value);
    void set_offer_price(double value);

    void write_tagged_text(std::ostream& out) const override;

    // Both the kind's name.
    std::string get_type_name() const override;
    std::string get_base_type_name() const override { return get_type_name(); }
    double get_entry_price() const override { return buy() ? offer_price : bid_price; }
    double get_entry_value() const override;
    // Fixed levels of 3 % and 5 % of the entry value (the stored amounts are not used).
    double get_stop_loss_level() const override { return get_entry_value() * 0.03; }
    double get_profit_target_level() const override { return get_entry_value() * 0.05; }
    void set_profit_target_percent(double percent) override;
    void set_stop_loss_percent(double percent) override;
    double get_profit_at_price(double price, double spread_percent) const override;
    double get_profit_at_bid_offer(double bid, double offer) const override;
    double get_closing_cost_at(double bid, double offer) const override
    {
        return get_closing_cost(bid, offer);
    }
    void close_at_estimated_price(double price, double spread_percent) override;
    void close_at_prices(double bid, double offer) override;
    void close(double bid, double offer) override { close_at_prices(bid, offer); }

    using trade_leg::get_market;
    using trade_leg::get_price_in_pennies;
    using trade_leg::get_symbol;
    // The amounts as stored, which the level getters above do not read.
    double get_stop_loss() const { return stop_loss; }
    double get_profit_target() const { return profit_target; }

protected:
    // A new open position of that kind; its expiry a second reading of the clock, one day on.
    explicit single_position(trade_kind kind);
    single_position(trade_kind kind, from_record_t);
    single_position(const single_position&) = default;

    // The kind's profit at exit prices while open.
    virtual double position_profit(double exit_bid, double exit_offer) const = 0;
    // What the kind's record says differently: its quantity line, and whether the expiry line
    // carries a trailing blank.
    virtual void write_quantity(record_writer& record) const = 0;
    virtual bool expiry_line_trailing_blank() const { return true; }
};

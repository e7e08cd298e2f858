#pragma once
// A spread bet: a stake of money per point that one share's or index's price moves, on a rise
// (a purchase, opened at the upper end of the spread) or a fall (a sale, at the lower end).
// Valued by spread_bet_valuation; its orders written by spread_bet_order_text. The stake
// times 100 is the number of shares the bet is worth.
#include "trades/single_position.h"
#include "trades/spread_bet_valuation.h"

class spread_bet final : public single_position {
public:
    spread_bet();
    // To be read from its record (trade_identity.h).
    explicit spread_bet(from_record_t reading);
    // Every field, the identifier, creation time and current profit included.
    spread_bet(const spread_bet& other) = default;
    // The same bet n times over: the stake and current profit times n.
    spread_bet(const spread_bet& other, int factor);

    void set_stake(double value) { stake = value; }
    // The flat rate and the financing rate (percent a year); the commission is kept but not
    // charged, and there is no tax.
    void set_transaction_cost(double flat_rate, double percentage, double daily_finance_rate);
    double get_stake() const { return stake; }

    trade_kind get_kind() const override { return trade_kind::spread_bet; }
    double get_size() const override { return stake; }
    double get_num_units() const override { return stake * 100; }
    double get_margin() const override { return 0; }
    platform::TColor get_colour() const override { return 16563946; }
    double get_opening_cost() const override;
    double get_closing_cost(double bid, double offer) const override;
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    spread_bet_valuation valuation() const;
    double position_profit(double exit_bid, double exit_offer) const override;
    void write_quantity(record_writer& record) const override;
    void read_own_fields(const record_reader& record) override;
    std::vector<std::string_view> missing_own_fields(const record_reader& record) const override;

    double stake = 0;
};

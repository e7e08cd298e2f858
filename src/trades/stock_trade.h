#pragma once
// A share trade: a whole number of shares of one listed share or index, bought or sold short
// through a broker. Valued by share_valuation (commission on both deals, stamp duty on the
// buying side), its orders written by share_order_text.
#include "trades/share_valuation.h"
#include "trades/single_position.h"

class stock_trade final : public single_position {
public:
    stock_trade();
    // Every field, the identifier and creation time included.
    stock_trade(const stock_trade& other) = default;
    // The same trade n times over: the shares, stop loss and profit target times n.
    stock_trade(const stock_trade& other, int factor);

    void set_num_shares(int value) { num_shares = value; }
    // The commission and stamp duty in percent; no financing.
    void set_transaction_cost(double flat_rate, double percentage, double tax);
    int get_num_shares() const { return num_shares; }

    std::string get_type_name() const override { return "STOCK_TRADE"; }
    std::string get_base_type_name() const override { return "STOCK_TRADE"; }
    double get_size() const override { return num_shares; }
    double get_num_units() const override { return num_shares; }
    double get_margin() const override { return 0; }
    platform::TColor get_colour() const override { return 16580303; }
    double get_opening_cost() const override;
    double get_closing_cost(double bid, double offer) const override;
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    share_valuation valuation() const;
    double position_profit(double exit_bid, double exit_offer) const override;
    std::string_view record_root() const override { return "stock_trade"; }
    void write_quantity(record_writer& record) const override;
    void read_quantity(const record_reader& record) override;

    int num_shares = 0;
};

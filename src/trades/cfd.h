#pragma once
// A contract for difference: a position in a whole number of shares without owning them,
// bought (long) or sold short. Valued as a share trade whose closing cost also carries the
// financing of the whole period from its creation to its expiry (the planned closing time),
// whenever it is valued or closed. Its cost carries a financing rate instead of a tax.
#include "trades/share_valuation.h"
#include "trades/single_position.h"

class CFD final : public single_position {
public:
    CFD();
    // Every field, the identifier, creation time and current profit included.
    CFD(const CFD& other) = default;
    // The same contracts n times over: the shares and current profit times n (the stop loss,
    // profit target and realised profit as they are).
    CFD(const CFD& other, int factor);

    void set_num_shares(int value) { num_shares = value; }
    // The commission and the financing rate (percent a year) in percent; no tax.
    void set_transaction_cost(double flat_rate, double percentage, double daily_finance_rate);
    int get_num_shares() const { return num_shares; }

    std::string get_type_name() const override { return "CFD"; }
    std::string get_base_type_name() const override { return "CFD"; }
    double get_size() const override { return num_shares; }
    double get_num_units() const override { return num_shares; }
    // A tenth of the entry value, in the money unit like every other amount (a CFD on a share
    // quoted in pence needs a tenth of the pounds, not of the pence).
    double get_margin() const override;
    platform::TColor get_colour() const override { return 16705999; }
    double get_opening_cost() const override;
    // The share trade's closing cost plus the financing of the whole period.
    double get_closing_cost(double bid, double offer) const override;
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    share_valuation valuation() const;
    double position_profit(double exit_bid, double exit_offer) const override;
    std::string_view record_root() const override { return "CFD"; }
    void write_quantity(record_writer& record) const override;
    void read_quantity(const record_reader& record) override;
    bool expiry_line_trailing_blank() const override { return false; }

    int num_shares = 0;
};

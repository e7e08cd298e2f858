#pragma once
// A position in a whole number of shares: a share trade, or a CFD, whose closing cost also
// carries the financing of its planned period. Valued by share_valuation; both name their
// orders from the same terms (share_order_text.h).
#include "trades/share_order_text.h"
#include "trades/share_valuation.h"
#include "trades/single_position.h"

class share_position : public single_position {
public:
    void set_num_shares(int value) { num_shares = value; }
    int get_num_shares() const { return num_shares; }

    double get_size() const override { return num_shares; }
    double get_num_units() const override { return num_shares; }
    double get_opening_cost() const override;
    double get_closing_cost(double bid, double offer) const override;

protected:
    explicit share_position(trade_kind kind) : single_position(kind) {}
    share_position(trade_kind kind, from_record_t reading) : single_position(kind, reading) {}
    share_position(const share_position&) = default;

    // The financing charged on the closing deal's value; none for a share trade.
    virtual double financing_factor() const { return 0; }
    share_order order() const;

    int num_shares = 0;

private:
    share_valuation valuation() const;
    double position_profit(double exit_bid, double exit_offer) const override;
    void write_quantity(record_writer& record) const override;
    void read_own_fields(const record_reader& record) override;
    std::vector<std::string_view> missing_own_fields(const record_reader& record) const override;
};

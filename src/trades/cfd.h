#pragma once
// A contract for difference: a position in a whole number of shares without owning them,
// bought (long) or sold short. Valued as a share trade whose closing cost also carries the
// financing of the whole period from its creation to its expiry (the planned closing time),
// whenever it is valued or closed. Its cost carries a financing rate instead of a tax.
#include "trades/share_position.h"

class CFD final : public share_position {
public:
    CFD();
    // To be read from its record (trade_identity.h).
    explicit CFD(from_record_t reading);
    // Every field, the identifier, creation time and current profit included.
    CFD(const CFD& other) = default;
    // The same contracts n times over: the shares and current profit times n (the stop loss,
    // profit target and realised profit as they are).
    CFD(const CFD& other, int factor);

    // The commission and the financing rate (percent a year) in percent; no tax.
    void set_transaction_cost(double flat_rate, double percentage, double daily_finance_rate);

    trade_kind get_kind() const override { return trade_kind::cfd; }
    // A tenth of the entry value, in the money unit like every other amount (a CFD on a share
    // quoted in pence needs a tenth of the pounds, not of the pence).
    double get_margin() const override;
    platform::TColor get_colour() const override { return 16705999; }
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;

private:
    // The financing of the whole period, creation to planned closing.
    double financing_factor() const override;
    bool expiry_line_trailing_blank() const override { return false; }
};

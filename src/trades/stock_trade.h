#pragma once
// A share trade: a whole number of shares of one listed share or index, bought or sold short
// through a broker. Commission is charged on both deals and stamp duty on the buying side;
// its orders are written by share_order_text.
#include "trades/share_position.h"

class stock_trade final : public share_position {
public:
    stock_trade();
    // To be read from its record (trade_identity.h).
    explicit stock_trade(from_record_t reading);
    // Every field, the identifier and creation time included.
    stock_trade(const stock_trade& other) = default;
    // The same trade n times over: the shares, stop loss and profit target times n.
    stock_trade(const stock_trade& other, int factor);

    // The commission and stamp duty in percent; no financing.
    void set_transaction_cost(double flat_rate, double percentage, double tax);

    trade_kind get_kind() const override { return trade_kind::stock; }
    double get_margin() const override { return 0; }
    platform::TColor get_colour() const override { return 16580303; }
    std::string get_open_order_text() const override;
    std::string get_close_order_text() const override;
};

/*
 * Fills in what sets a CFD apart from other share positions: scaled copies, its cost, financing,
 * margin and order texts, the texts being built from the position's order.
 */
#include "trades/cfd.h"

#include "trades/cfd_order_text.h"
#include "trades/scaled_count.h"

CFD::CFD() : share_position(trade_kind::cfd) {}

CFD::CFD(from_record_t reading) : share_position(trade_kind::cfd, reading) {}

CFD::CFD(const CFD& other, int factor) : CFD(other)
{
    num_shares = scaled_count(other.num_shares, factor);
    current_profit = other.current_profit * factor;
}

void CFD::set_transaction_cost(double flat_rate, double percentage, double daily_finance_rate)
{
    cost = transaction_cost(flat_rate, percentage, daily_finance_rate, 0);
}

double CFD::financing_factor() const
{
    // The period in days with its fraction.
    const double days = expiry - creation_time;
    // A rate of 7.3 over 10 days gives 7.3 / 100 * 10 / 365 = 0.002.
    return cost.daily_finance_rate / 100 * days / 365;
}

double CFD::get_margin() const
{
    return get_entry_price() * num_shares * scale() * 0.1;
}

std::string CFD::get_open_order_text() const
{
    return cfd_order_text(order()).open_text();
}

std::string CFD::get_close_order_text() const
{
    return cfd_order_text(order()).close_text();
}

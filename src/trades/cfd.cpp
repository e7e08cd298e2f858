#include "trades/cfd.h"

#include "trades/cfd_order_text.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/scaled_count.h"

CFD::CFD() : single_position("CFD") {}

CFD::CFD(const CFD& other, int factor) : CFD(other)
{
    num_shares = scaled_count(other.num_shares, factor);
    current_profit = other.current_profit * factor;
}

void CFD::set_transaction_cost(double flat_rate, double percentage, double daily_finance_rate)
{
    cost = transaction_cost(flat_rate, percentage, daily_finance_rate, 0);
}

share_valuation CFD::valuation() const
{
    // The period in days with its fraction, from creation to the planned closing.
    const double days = expiry - creation_time;
    const double financing_factor = cost.daily_finance_rate / 100 * days / 365;
    return share_valuation({buy(), static_cast<double>(num_shares), bid_price, offer_price,
                            scale(), cost, financing_factor});
}

double CFD::get_margin() const
{
    return get_entry_price() * num_shares * scale() * 0.1;
}

double CFD::get_opening_cost() const
{
    return valuation().opening_cost();
}

double CFD::get_closing_cost(double bid, double offer) const
{
    return valuation().closing_cost(bid, offer);
}

double CFD::position_profit(double exit_bid, double exit_offer) const
{
    return valuation().profit(exit_bid, exit_offer);
}

std::string CFD::get_open_order_text() const
{
    return cfd_order_text({action, num_shares, symbol, market, bid_price, offer_price})
        .open_text();
}

std::string CFD::get_close_order_text() const
{
    return cfd_order_text({action, num_shares, symbol, market, bid_price, offer_price})
        .close_text();
}

void CFD::write_quantity(record_writer& record) const
{
    record.integer("num_shares", num_shares);
}

void CFD::read_quantity(const record_reader& record)
{
    num_shares = record.integer("num_shares");
}

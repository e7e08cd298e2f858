/*
 * Values a share count by handing the current fields to share_valuation, and writes and reads that
 * count in a record. The valuation is built anew at each call, so a changed price or count needs
 * no refresh.
 */
#include "trades/share_position.h"

#include "trades/record_reader.h"
#include "trades/record_writer.h"

double share_position::get_opening_cost() const
{
    return valuation().opening_cost();
}

double share_position::get_closing_cost(double bid, double offer) const
{
    return valuation().closing_cost(bid, offer);
}

share_order share_position::order() const
{
    // The members are filled by position: swapping the two prices would still compile.
    return {action, num_shares, symbol, market, bid_price, offer_price};
}

share_valuation share_position::valuation() const
{
    // The cast is needed because braces refuse an int variable for a double member.
    return share_valuation({buy(), static_cast<double>(num_shares), bid_price, offer_price,
                            scale(), cost, financing_factor()});
}

double share_position::position_profit(double exit_bid, double exit_offer) const
{
    return valuation().profit(exit_bid, exit_offer);
}

void share_position::write_quantity(record_writer& record) const
{
    record.integer("num_shares", num_shares);
}

// read_own_fields cannot tell a lost count from a real 0, so this check belongs before it.
std::vector<std::string_view> share_position::missing_own_fields(const record_reader& record) const
{
    return record.missing({"num_shares"});
}

void share_position::read_own_fields(const record_reader& record)
{
    num_shares = record.integer("num_shares");
}

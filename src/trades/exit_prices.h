#pragma once
// The bid and offer at which a position would be closed, estimated from one price: the bid
// spread_percent below it and the offer spread_percent above it.
struct exit_prices {
    double bid = 0;
    double offer = 0;
};

inline exit_prices estimated_exit_prices(double price, double spread_percent)
{
    return {price * (1 - 0.01 * spread_percent), price * (1 + 0.01 * spread_percent)};
}

#pragma once
// The money scale of a price. London shares are quoted in pence, and four indices in points
// that count as a hundredth of the money unit; every other market quotes in whole units
// (dollars, euros). A money amount derived from a price is the price times the scale.
#include <string_view>

// True when market is "LSE" or symbol is "^DJIA", "^NDX", "^IXIC" or "^STOXX50E" (exact,
// case-sensitive comparisons).
bool quoted_in_pennies(std::string_view symbol, std::string_view market);

// 0.01 for prices in pennies, 1 otherwise.
constexpr double money_scale(bool in_pennies)
{
    return in_pennies ? 0.01 : 1.0;
}

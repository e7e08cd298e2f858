#pragma once
// Which standard derivatives strategy a composite's legs form. The legs are reduced to a leg
// profile of ten counts, by kind and direction:
//
//   0 calls bought   1 calls sold   2 puts bought   3 puts sold     (contracts of 1000 units)
//   4 CFDs bought    5 CFDs sold                                    (lots of 1000 shares)
//   6 spread bets bought   7 spread bets sold                       (tens of stake)
//   8, 9 unused
//
// each leg adding its quantity in those units, truncated toward zero. Share trades, other
// kinds, and legs whose action names no side (or whose option type is neither a call nor a
// put) add nothing. The profile is looked up in the strategy table of the
// market reference data, the first row of the file that matches winning.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "market/market_tables.h"

class trade;

std::vector<std::int32_t> leg_profile(const std::vector<std::unique_ptr<trade>>& legs);

// The table's name and trade code for the profile, under the tables' lock; "UNKNOWN" when no
// row matches or there are no tables.
std::string strategy_name_of(market_tables tables, const std::vector<std::int32_t>& profile);
std::string strategy_code_of(market_tables tables, const std::vector<std::int32_t>& profile);

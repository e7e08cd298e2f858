#pragma once
// The market regions the program serves. Settings, share lists and folder names store a
// region as its code ("UK", "US", "EU"); code that acts on the region parses the code once
// and switches on the value, so that a misspelt code cannot slip through a comparison.
#include <array>
#include <string_view>

enum class market_region { unknown, uk, us, eu };

// The regions the program serves, in the order its lists offer them.
inline constexpr std::array<market_region, 3> known_market_regions = {
    market_region::uk, market_region::us, market_region::eu};

// The region of a stored code, compared whole and with its case; any other text, the empty
// one included, is unknown.
market_region parse_market_region(std::string_view code);

// The stored code: "UK", "US" or "EU"; "" for unknown.
std::string_view market_region_code(market_region region);

// The region, with UK standing in for an unknown one: the hours, rankings and other
// settings that have no rule of their own for an unknown region take the UK's.
market_region known_region_or_uk(market_region region);

// The region whose hours an exchange keeps, from its market code: "NYS" and "NAS" the US,
// "LSE" the UK, any other the continent's (EU).
market_region region_of_exchange(std::string_view market);

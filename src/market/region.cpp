/*
 * Turns region and exchange codes into market_region values and back, without any shared state.
 */
#include "market/region.h"

market_region parse_market_region(std::string_view code)
{
    if (code == "UK")
        return market_region::uk;
    if (code == "US")
        return market_region::us;
    if (code == "EU")
        return market_region::eu;
    return market_region::unknown;
}

std::string_view market_region_code(market_region region)
{
    switch (region) {
    case market_region::uk:
        return "UK";
    case market_region::us:
        return "US";
    case market_region::eu:
        return "EU";
    // Leaves the switch for the empty result below.
    case market_region::unknown:
        break;
    }
    return {};
}

market_region known_region_or_uk(market_region region)
{
    return region == market_region::unknown ? market_region::uk : region;
}

market_region region_of_exchange(std::string_view market)
{
    if (market == "NYS" || market == "NAS")
        return market_region::us;
    if (market == "LSE")
        return market_region::uk;
    // An empty or misspelt exchange code also ends up here, so the result is never unknown.
    return market_region::eu;
}

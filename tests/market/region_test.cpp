#include "market/region.h"

#include <gtest/gtest.h>

namespace {

TEST(MarketRegion, StoredCodesParseWholeAndWithTheirCase)
{
    struct row {
        const char* code;
        market_region region;
    };
    const row rows[] = {
        {"UK", market_region::uk},       {"US", market_region::us},
        {"EU", market_region::eu},       {"", market_region::unknown},
        {"uk", market_region::unknown},  {"Eu", market_region::unknown},
        {" UK", market_region::unknown}, {"US ", market_region::unknown},
        {"USA", market_region::unknown}, {"Europe", market_region::unknown},
        {"U", market_region::unknown},
    };
    for (const row& r : rows)
        EXPECT_EQ(parse_market_region(r.code), r.region) << '"' << r.code << '"';
}

TEST(MarketRegion, CodesComeBackAsStored)
{
    for (const market_region region : {market_region::uk, market_region::us, market_region::eu}) {
        EXPECT_EQ(parse_market_region(market_region_code(region)), region);
        EXPECT_EQ(known_region_or_uk(region), region);
    }
    EXPECT_EQ(market_region_code(market_region::uk), "UK");
    EXPECT_EQ(market_region_code(market_region::unknown), "");
    EXPECT_EQ(known_region_or_uk(market_region::unknown), market_region::uk);
}

} // namespace

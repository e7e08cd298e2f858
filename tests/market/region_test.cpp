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
    for (const market_region region : known_market_regions) {
        EXPECT_EQ(parse_market_region(market_region_code(region)), region);
        EXPECT_EQ(known_region_or_uk(region), region);
    }
    EXPECT_EQ(market_region_code(market_region::uk), "UK");
    EXPECT_EQ(market_region_code(market_region::unknown), "");
    EXPECT_EQ(known_region_or_uk(market_region::unknown), market_region::uk);
}

TEST(MarketRegion, ExchangesKeepTheirRegionsHours)
{
    struct row {
        const char* market;
        market_region region;
    };
    const row rows[] = {
        {"NYS", market_region::us}, {"NAS", market_region::us}, {"LSE", market_region::uk},
        {"GER", market_region::eu}, {"PAR", market_region::eu}, {"", market_region::eu},
        {"lse", market_region::eu},
    };
    for (const row& r : rows)
        EXPECT_EQ(region_of_exchange(r.market), r.region) << r.market;
}

} // namespace

// A share's own price read from a page entering the share: what counts as found on each route,
// the failure line with the numbers the search returned, and a found tick recorded, saved and
// logged after the point's own line.
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity/equity.h"
#include "extraction/found_tick.h"
#include "extraction/price_update.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;

class FoundTick : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        share = make_share("ABC", "FTSE_100", "Abc Holdings Plc", "ABC.L", "ABCHOLD", "ABCT");
    }

    void record(const price_search_result& result, page_route route)
    {
        std::lock_guard hold(*share);
        record_found_tick(*share, result, route, price_origin::real);
    }
    std::string today_file() const
    {
        return install.read_file("data_archive/LSE/FTSE_100/ABC/ABC_13-03-2024.intra");
    }

    std::unique_ptr<equity> share;
};

TEST_F(FoundTick, ResultsThatCountAsNotFound)
{
    const double half_past = today + clock_of(12, 30);
    struct row {
        const char* what;
        page_route route;
        price_search_result result;
        const char* line;
    };
    const row rows[] = {
        {"plain, nothing found", page_route::plain, {},
         "Price Update(3) : Failed : price not found ABC LSE t 0 p 0 "},
        {"hint, nothing found", page_route::hint, {},
         "Price Update(5) : Failed : price not found ABC LSE t 0 p 0 "},
        {"plain, a volume of 0", page_route::plain, {true, {half_past, 412.25, 0}},
         "Price Update(3) : Failed : price not found ABC LSE t 45364.5 p 412.25 "},
        {"hint, a price of 0", page_route::hint, {true, {half_past, 0, 0}},
         "Price Update(5) : Failed : price not found ABC LSE t 45364.5 p 0 "},
        {"plain, not found though numbers came back", page_route::plain,
         {false, {half_past, 412.25, 500}},
         "Price Update(3) : Failed : price not found ABC LSE t 45364.5 p 412.25 "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        record(r.result, r.route);
        EXPECT_EQ(activity().back(), r.line);
        EXPECT_EQ(share->get_price_count(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/ABC")));
}

TEST_F(FoundTick, AHintTickNeedsAPriceNotAVolume)
{
    // The hint reader never knows the volume: its 0 is no reason to refuse the tick.
    record({true, {today + clock_of(12, 30), 412.25, 0}}, page_route::hint);
    EXPECT_EQ(activity().back(), "Price Update(5) : ABC LSE");
    EXPECT_EQ(share->get_price_count(), 1);
    EXPECT_THAT(today_file(), ::testing::EndsWith("\n45364.5208333 412.25 0\n"));
}

TEST_F(FoundTick, PlainRouteTickIsRecordedSavedAndLoggedAfterThePointsLine)
{
    test_host host{info};
    const std::vector<price_hint> no_hints;
    host.hints = &no_hints;
    host.entities["ABC.LSE"] = std::move(share);
    price_extraction prices(host, {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                   std::chrono::milliseconds(0)});
    // Only the source's page kind says to read the teletext symbol.
    prices.update_group_prices(" FTSE 100 SHARES   12:30 \n ABCHOLD 1.00\n ABCT  412.25 \n",
                               "Teletext", "FTSE_100");

    const auto log = activity();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Price Update(1) : ABC LSE");
    EXPECT_EQ(log.back(), "Price Update(3) : ABC LSE");
    equity& abc = share_of(host, "ABC.LSE");
    EXPECT_EQ(abc.get_price_count(), 1);
    EXPECT_DOUBLE_EQ(abc.get_last_price(), 412.25);
    EXPECT_EQ(abc.get_unsaved_count(), 0);
    EXPECT_THAT(today_file(), ::testing::EndsWith("\n45364.5208333 412.25 -1\n"));
}

} // namespace

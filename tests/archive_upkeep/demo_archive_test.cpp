#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "archive/day_file.h"
#include "archive_fixture.h"
#include "archive_upkeep/demo_archive.h"
#include "equity/equity.h"
#include "charts/stock_chart_prices.h"
#include "text/file_text.h"

namespace {

namespace fs = std::filesystem;
using archive_test::day0;

class DemoArchive : public archive_test::archive_fixture {
protected:
    demo_archive_settings settings()
    {
        demo_archive_settings s;
        s.now = day0 + 13.0 / 24;  // Monday 13:00
        s.archive = archive();
        return s;
    }
};

TEST_F(DemoArchive, AYearOfDaysAndRecentTicksForEveryShareWithoutPrices)
{
    const std::string xyz = share_folder("XYZ");
    const std::string xyz_day = xyz + archive_test::day_file_name("XYZ", day0 - 3);
    test_support::write_bytes(xyz_day, archive_test::day_file_text({{day0 - 3 + 0.4, 5, 1}}, "XYZ"));

    EXPECT_EQ(write_demo_archive(settings()), 7);  // every share but XYZ, which has prices
    EXPECT_FALSE(fs::exists(xyz + "XYZ.eod"));
    EXPECT_EQ(test_support::read_bytes(xyz_day),
              archive_test::day_file_text({{day0 - 3 + 0.4, 5, 1}}, "XYZ"));

    const std::string abc = share_folder("ABC");
    EXPECT_NE(read_file_to_string(abc + "ABC.info").find(demo_data_note), std::string::npos);
    // Five weekdays of day files up to today (Wed 22 Nov .. Mon 27 Nov), none at the weekend.
    for (double d : {day0, day0 - 3, day0 - 4, day0 - 5})
        EXPECT_TRUE(fs::exists(abc + archive_test::day_file_name("ABC", d))) << d;
    EXPECT_FALSE(fs::exists(abc + archive_test::day_file_name("ABC", day0 - 1)));
    EXPECT_FALSE(fs::exists(abc + archive_test::day_file_name("ABC", day0 - 7)));

    std::vector<vector2D> prices, volumes;
    read_day_file_ticks(abc + archive_test::day_file_name("ABC", day0), prices, volumes);
    ASSERT_FALSE(prices.empty());
    EXPECT_LT(prices.back().x, settings().now);  // nothing after now
    EXPECT_GE(prices.front().x, day0 + 8.0 / 24 - 1e-6);  // the day files' 12 digits

    equity share(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Holdings", "ABC.L", "ABC.L", "A",
                 "A", "A");
    std::lock_guard guard(share);
    const chart_load_result loaded = load_chart_prices(share);
    EXPECT_TRUE(has_chart_extent(loaded));
    EXPECT_GT(share.get_open_series().size(), 250u);  // a year of weekdays
    EXPECT_LT(loaded.extent.left(), day0 - 365);
    for (const vector2D& p : share.get_price_series())
        ASSERT_GT(p.y, 0);
}

TEST_F(DemoArchive, TheSameShareGetsTheSamePrices)
{
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", settings()));
    const std::string first = test_support::read_bytes(share_folder("ABC") + "ABC.eod");
    EXPECT_FALSE(write_demo_prices("ABC", "LSE", settings()));  // it has prices now
    fs::remove_all(share_folder("ABC"));
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", settings()));
    EXPECT_EQ(test_support::read_bytes(share_folder("ABC") + "ABC.eod"), first);
    EXPECT_FALSE(write_demo_prices("NOPE", "LSE", settings()));
}

} // namespace

namespace {

// A new installation's demo ticks end with the previous weekday: a price captured on the
// first day is never more than the late-tick tolerance older than the last demo tick.
TEST_F(DemoArchive, ANewInstallationsTicksStopBeforeToday)
{
    struct row {
        const char* what;
        platform::TDateTime now;
        platform::TDateTime last_day;  // of the day files
    };
    const row rows[] = {
        {"Monday afternoon", day0 + 13.0 / 24, day0 - 3},
        {"Monday just after midnight", day0 + 1.0 / 1440, day0 - 3},
        {"Tuesday at the close", day0 + 1 + 17.0 / 24, day0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(share_folder("ABC"));
        demo_archive_settings settings = new_installation_demo_settings(r.now);
        settings.archive = archive();
        ASSERT_TRUE(write_demo_prices("ABC", "LSE", settings));
        const std::string abc = share_folder("ABC");
        EXPECT_FALSE(fs::exists(abc + archive_test::day_file_name("ABC", std::floor(r.now))));
        std::vector<vector2D> prices, volumes;
        read_day_file_ticks(abc + archive_test::day_file_name("ABC", r.last_day), prices, volumes);
        ASSERT_FALSE(prices.empty());
        EXPECT_LT(prices.back().x, std::floor(r.now));
    }
}

} // namespace

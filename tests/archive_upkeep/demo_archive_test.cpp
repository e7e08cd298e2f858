#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive_fixture.h"
#include "archive_upkeep/demo_archive.h"
#include "archive_upkeep/eod_rebuild.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "charts/stock_chart_prices.h"
#include "text/file_text.h"
#include "text/text_tables.h"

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

    // The volume cell of each row of the share's end-of-day file, by date, as the file holds
    // it (the reader leaves out an unknown volume, which these tests look for).
    std::map<double, double> eod_volumes(const std::string& symbol = "ABC")
    {
        std::map<double, double> by_date;
        const auto file = read_string_matrix(share_folder(symbol) + symbol + ".eod");
        if (!file)
            return by_date;
        for (std::size_t r = 4; r < file->size(); ++r)
            if (const auto& row = (*file)[r]; row.size() >= 6)
                by_date[std::stod(row[0])] = std::stod(row[5]);
        return by_date;
    }
    // The figures of each row of the share's end-of-day file after its date, by date.
    std::map<double, std::vector<double>> eod_rows(const std::string& symbol = "ABC")
    {
        std::map<double, std::vector<double>> by_date;
        const auto file = read_string_matrix(share_folder(symbol) + symbol + ".eod");
        if (!file)
            return by_date;
        for (std::size_t r = 4; r < file->size(); ++r) {
            const auto& row = (*file)[r];
            std::vector<double>& figures = by_date[std::stod(row.at(0))];
            for (std::size_t c = 1; c < row.size(); ++c)
                figures.push_back(std::stod(row[c]));
        }
        return by_date;
    }
    // Update End-of-Day of ABC as a command runs it: through the share's writes, in its turn.
    int update_eod_as_command(platform::TDateTime first, platform::TDateTime last)
    {
        const archive_location where = archive();
        return rewrite_folder_files(share_folder("ABC"), nullptr, [&](share_file_writes& writes) {
            return update_eod_from_intraday(writes, where, "ABC", "LSE", first, last);
        });
    }
    // The volumes the ticks of a day file carry, in file order.
    std::vector<double> tick_volumes(platform::TDateTime day, const std::string& symbol = "ABC")
    {
        std::vector<vector2D> prices, volumes;
        read_day_file_ticks(share_folder(symbol) + archive_test::day_file_name(symbol, day),
                            prices, volumes);
        std::vector<double> values;
        for (const vector2D& v : volumes)
            values.push_back(v.y);
        return values;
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
    series_edit edit(share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_TRUE(has_chart_extent(loaded));
    EXPECT_GT(share.get_open_series().size(), 250u);  // a year of weekdays
    EXPECT_LT(loaded.extent.left(), day0 - 365);
    for (const vector2D& p : share.get_price_series())
        ASSERT_GT(p.y, 0);
}

// Update End-of-Day makes a day's row from its ticks: the open of the first, the extremes of
// all, the close of the last and the volume of the latest, which carries the day's volume so
// far. The demo's rows of days with ticks are made the same way, so a rebuild changes no
// figure of any day the demo wrote.
TEST_F(DemoArchive, UpdatingTheEndOfDayChangesNoDayTheDemoWrote)
{
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", settings()));  // Monday 13:00: ticks today too
    const std::map<double, std::vector<double>> written = eod_rows();
    for (double d : {day0 - 5, day0 - 4, day0 - 3})
        ASSERT_TRUE(written.contains(d)) << d;

    // Wed 22 .. Fri 24 Nov, the weekend without day files, and today.
    EXPECT_EQ(update_eod_as_command(day0 - 5, day0), 4);
    std::map<double, std::vector<double>> rebuilt = eod_rows();
    const std::vector<double> today = tick_volumes(day0);
    ASSERT_FALSE(today.empty());
    EXPECT_TRUE(std::is_sorted(today.begin(), today.end()));  // the day so far
    EXPECT_EQ(rebuilt.at(day0).at(4), today.back());          // today's new row
    rebuilt.erase(day0);
    EXPECT_EQ(rebuilt, written);
}

// Ticks without a volume (a teletext page gives none) make up no day's volume: a day whose
// ticks carry none keeps its row's volume or, without a row, gets the unknown -1; a day where
// some do takes the latest of those.
TEST_F(DemoArchive, TicksWithoutAVolumeMakeUpNoDaysVolume)
{
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", settings()));
    const std::string abc = share_folder("ABC");
    const std::map<double, double> written = eod_volumes();
    const std::vector<double> today = tick_volumes(day0);
    ASSERT_FALSE(today.empty());
    // Friday's ticks as a page without volumes would give them; today's demo ticks followed by
    // one such; Tuesday's without a row yet.
    const double friday = day0 - 3;
    const double tuesday = day0 + 1;
    test_support::write_bytes(abc + archive_test::day_file_name("ABC", friday),
                              archive_test::day_file_text(
                                  {{friday + 0.40, 101, -1}, {friday + 0.50, 102, -1}}));
    const std::string today_path = abc + archive_test::day_file_name("ABC", day0);
    test_support::write_bytes(today_path, test_support::read_bytes(today_path) +
                                              archive_test::day_file_text({{day0 + 0.6, 99, -1}})
                                                  .substr(archive_test::day_file_text({}).size()));
    test_support::write_bytes(abc + archive_test::day_file_name("ABC", tuesday),
                              archive_test::day_file_text({{tuesday + 0.4, 98, -1}}));

    EXPECT_EQ(update_eod_as_command(friday, tuesday), 3);
    const std::map<double, double> rebuilt = eod_volumes();
    EXPECT_EQ(rebuilt.at(friday), written.at(friday));
    EXPECT_EQ(rebuilt.at(day0), today.back());
    EXPECT_EQ(rebuilt.at(tuesday), -1);
    EXPECT_THAT(test_support::read_bytes(abc + "ABC.eod"),
                ::testing::HasSubstr("\n39049 98 98 98 98 -1 \n"));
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

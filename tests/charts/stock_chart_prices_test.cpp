/*
 * Checks which price files a share's chart loads and what stays in the share once the chart
 * closes. The tests write day, end-of-day or time-series files into the share's folder, load them
 * into a share and compare the count and extent with the numbers the writers produce.
 * load_chart_prices_locked is called under the share's lock with a series_edit open;
 * load_chart_prices_taking_lock is called without the lock and can be stopped. Closing is tested
 * by trimming a share after its load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "charts/stock_chart_prices.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_prices.h"
#include "platform/number_text.h"

namespace {

using equity_test::clock_of;

// The writers give each kind of file its own dates and prices, so an extent tells which file set
// it: time-series prices start at 300 on today - 200, ticks at 100 unless a test says otherwise.
class StockChartPrices : public equity_test::archive_fixture {
protected:
    // A day file with `count` ticks from 09:00, one a minute, prices from `first` up.
    void write_day(platform::TDateTime day, int count, double first = 100)
    {
        std::string rows;
        for (int i = 0; i < count; ++i)
            append_day_file_row(rows, day + clock_of(9, 0) + i / 1440.0, first + i, 10);
        install.write_file(day_file(day), intraday_header("ABC", "LSE") + rows);
    }
    void write_eod(int days)
    {
        std::string text = write_eod_header("ABC", "LSE");
        // Oldest first: 30 days run from today - 130 at a price of 80 to today - 101 at 51, so the
        // rows all lie before the last 90 days.
        for (int i = days; i >= 1; --i) {
            const double d = today - 100 - i;
            text += platform::format_g12(d) + " 50 55 45 " + platform::format_g12(50 + i) +
                    " 1000 \n";
        }
        install.write_file(share_dir() + "ABC.eod", text);
    }
    void write_ts(int points)
    {
        std::string text;
        // Points lie 0.01 of a day, 14.4 minutes, apart; point i has the price 300 + i, so 20
        // points end at 319.
        for (int i = 0; i < points; ++i)
            text += platform::format_g12(today - 200 + i * 0.01) + "  " +
                    platform::format_g12(300 + i) + "\n";
        install.write_file(share_dir() + "ABC_LSE.ts", text);
    }
};

TEST_F(StockChartPrices, TimeSeriesFileWithTheLastThreeDays)
{
    write_day(today, 5);
    write_day(today - 2, 4);
    write_day(today - 5, 7);  // older than three days: not read
    write_ts(20);
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_EQ(loaded.count, 5 + 4 + 20);
    EXPECT_TRUE(has_chart_extent(loaded));
    EXPECT_DOUBLE_EQ(loaded.extent.left(), today - 200);
    EXPECT_DOUBLE_EQ(loaded.extent.top(), 319);
}

TEST_F(StockChartPrices, TheLoadOfAJobGivesWhatTheLoadUnderTheLockGives)
{
    struct row {
        const char* what;
        std::function<void()> write;
    };
    const std::vector<row> rows = {
        {"a time-series file and recent days",
         [this] {
             write_day(today, 5);
             write_ts(20);
         }},
        {"a short time-series file, widened", [this] {
             write_ts(3);
             write_day(today - 500, 12, 10);
         }},
        {"no time-series file", [this] {
             write_eod(30);
             write_day(today - 80, 6);
         }},
    };
    for (const row& r : rows) {
        // Each row starts without the files of the row before; a time-series file left over would
        // change which files the load reads.
        std::filesystem::remove_all(share_folder());
        r.write();
        auto by_window = make_share();
        auto by_job = make_share();
        series_edit edit(*by_window);
        std::lock_guard guard(*by_window);
        const chart_load_result expected = load_chart_prices_locked(*edit);
        // Starts as the opposite of what is expected, so the load must have written it.
        bool stopped = true;
        const chart_load_result loaded = load_chart_prices_taking_lock(*by_job, {}, stopped);
        EXPECT_FALSE(stopped) << r.what;
        EXPECT_EQ(loaded.count, expected.count) << r.what;
        std::lock_guard job_guard(*by_job);
        EXPECT_EQ(by_job->get_price_series(), by_window->get_price_series()) << r.what;
    }
}

TEST_F(StockChartPrices, AStoppedLoadOfAJobLeavesTheShareAsItWas)
{
    write_day(today, 5);
    // Ten points more than lie between two looks, so the load looks once while the file is still
    // being read.
    write_ts(ts_points_between_looks + 10);
    auto share = make_share();
    int looks = 0;
    bool stopped = false;
    const chart_load_result loaded = load_chart_prices_taking_lock(
        *share,
        [&looks](int points, bool file_read) {
            ++looks;
            EXPECT_FALSE(file_read);
            EXPECT_GE(points, ts_points_between_looks);
            // False asks the load to stop. One look is counted in all: the load does not ask again
            // after that.
            return false;
        },
        stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(loaded.count, 0);
    std::lock_guard guard(*share);
    EXPECT_EQ(share->get_price_count(), 0);
}

TEST_F(StockChartPrices, TooFewPointsLoadAThousandDays)
{
    // Three points are too few for a chart, so the load goes back a thousand days and takes in the
    // twelve ticks of today - 500, priced 10 to 21.
    write_ts(3);
    write_day(today - 500, 12, 10);
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_EQ(loaded.count, 3 + 12);
    EXPECT_DOUBLE_EQ(loaded.extent.bottom(), 10);
    EXPECT_TRUE(has_chart_extent(loaded));
}

TEST_F(StockChartPrices, EndOfDayHistoryWithNinetyDaysOfTicks)
{
    write_eod(30);
    write_day(today - 80, 6);
    write_day(today - 95, 6);  // outside the 90 days
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_EQ(loaded.count, 30 + 6);
    // An end-of-day row counts as a point at 0.334 of its date, 08:00:57.6, and the oldest row is
    // of today - 130.
    EXPECT_DOUBLE_EQ(loaded.extent.left(), today - 130 + 0.334);
    EXPECT_EQ(share->get_open_series().size(), 30u);
}

TEST_F(StockChartPrices, WithoutEndOfDayEveryDayFile)
{
    write_day(today - 2000, 6);
    write_day(today - 3, 6, 200);
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_EQ(loaded.count, 12);
    EXPECT_DOUBLE_EQ(loaded.extent.left(), today - 2000 + clock_of(9, 0));
}

TEST_F(StockChartPrices, NoPricesGiveNoExtent)
{
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    const chart_load_result loaded = load_chart_prices_locked(*edit);
    EXPECT_EQ(loaded.count, 0);
    EXPECT_FALSE(has_chart_extent(loaded));
    // The frame of no prices is all zero, not read from a first point that is not there.
    EXPECT_EQ(loaded.extent.left(), 0);
    EXPECT_EQ(loaded.extent.right(), 0);
    EXPECT_EQ(loaded.extent.top(), 0);
    EXPECT_EQ(loaded.extent.bottom(), 0);
    // Points all at one price give no extent either.
    EXPECT_FALSE(has_chart_extent({12, rectangle(100, 100, today - 3, today)}));
    EXPECT_FALSE(has_chart_extent({12, rectangle(101, 100, today, today)}));
    // This frame has both width and height; nine points are simply too few, while the 15 of
    // TooFewPointsLoadAThousandDays are enough.
    EXPECT_FALSE(has_chart_extent({9, rectangle(101, 100, today - 3, today)}));
}

TEST_F(StockChartPrices, ClosingKeepsTheLatestPriceAndThreeDays)
{
    write_eod(30);
    write_day(today - 1, 5, 120);
    write_day(today - 10, 5, 80);
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    load_chart_prices_locked(*edit);
    // Added after the load, so no file written above holds it. Trimming must keep it as the latest
    // price beside the five ticks of yesterday: 5 + 1 = 6.
    share->add_price_point({today + clock_of(12, 0), 130, 7});
    trim_prices_after_chart(*edit);
    ASSERT_EQ(share->get_price_count(), 6);
    EXPECT_DOUBLE_EQ(share->get_last_price(), 130);
    EXPECT_DOUBLE_EQ(get_price_at(*share, 0).y, 120);
    EXPECT_EQ(share->get_open_series().size(), 0u);
}

TEST_F(StockChartPrices, ClosingTheChartOfAShareWithoutPricesAddsNoPoint)
{
    auto share = make_share();
    series_edit edit(*share);
    std::lock_guard guard(*share);
    load_chart_prices_locked(*edit);
    trim_prices_after_chart(*edit);
    EXPECT_EQ(share->get_price_count(), 0);
    // Nothing dated 30 Dec 1899 is waiting to be written to a day file either.
    EXPECT_EQ(share->get_unsaved_count(), 0);
    share->save_intraday();
    // Day 0 of a TDateTime is 30 Dec 1899, so a point with a zero time would be saved under this
    // name.
    EXPECT_FALSE(std::filesystem::exists(install.path(share_dir() + "ABC_30-12-1899.intra")));
}

} // namespace

#include "archive_upkeep/tick_filters.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/share_file_writes.h"
#include "archive_fixture.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/data_utility.h"
#include "equity/equity.h"
#include "text/text_tables.h"

namespace {

using archive_test::archive_fixture;
using archive_test::day0;
using archive_test::day_file_name;
using archive_test::day_file_prices;
using archive_test::day_file_text;
using archive_test::tick;
using archive_test::unwritable_folder;
using test_support::read_bytes;
using test_support::write_bytes;

using TickFilters = archive_fixture;

// The filters as the program's commands run them: through the share's writes, in its turn
// (rewrite_folder_files), the limits those of the movers.
int filter_days(const archive_location& archive, const std::string& symbol, double first,
                double last)
{
    return rewrite_folder_files(instrument_archive_folder(archive, symbol, "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return filter_intraday_files(writes, archive, symbol, "LSE",
                                                                 first, last, 0.35, 1.4, 0.35);
                                });
}

// Clean Visible Data's filters of the day files and of the time-series file, held to a view.
int filter_view_days(const archive_location& archive, double start, double end)
{
    return rewrite_folder_files(instrument_archive_folder(archive, "ABC", "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return filter_intraday_selection(writes, archive, "ABC",
                                                                     "LSE", start, end, 0.35,
                                                                     1.4, 0.35);
                                });
}

int filter_view_time_series(const archive_location& archive, const std::string& symbol,
                            double start, double end)
{
    return rewrite_folder_files(instrument_archive_folder(archive, symbol, "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return filter_ts_selection(writes, archive, symbol, "LSE",
                                                               start, end, 0.35, 1.4, 0.35);
                                });
}

std::vector<tick> ticks_of(const std::vector<double>& prices, double day = day0)
{
    std::vector<tick> ticks;
    for (std::size_t i = 0; i < prices.size(); ++i)
        ticks.push_back({day + 0.4 + 0.01 * static_cast<double>(i), prices[i], 1});
    return ticks;
}

TEST_F(TickFilters, DayFileRule)
{
    struct row {
        std::vector<double> prices;
        std::vector<double> kept;
        int removed;
    };
    const row rows[] = {
        // Neighbours 100 and 104 agree: the interior tick must lie from 35.7 to 142.8.
        {{100, 150, 104}, {100, 104}, 1},
        {{100, 30, 104}, {100, 104}, 1},
        {{100, 140, 104}, {100, 140, 104}, 0},
        // Neighbours 100 and 300 disagree: only a price of 0 or below goes; then the ends are
        // judged against the 900 that stays.
        {{100, 900, 300}, {900}, 2},
        {{100, 0, 300}, {100, 300}, 1},
        // Interior 98, 100, 102: an end row must lie from 34.3 to 142.8.
        {{150, 98, 100, 102, 40}, {98, 100, 102, 40}, 1},
        {{150, 98, 100, 102, 34}, {98, 100, 102}, 2},
        {{0, 100, 100, 100, -5}, {100, 100, 100}, 2},
        // Adjacent bad ticks are each other's neighbours and make the good ends look bad.
        {{100, 500, 500, 100}, {500, 500}, 2},
        // Fewer than three ticks are never judged.
        {{100, 0}, {100, 0}, 0},
    };
    const std::string path = share_folder() + day_file_name("ABC", day0);
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.prices));
        const std::string before = day_file_text(ticks_of(r.prices));
        write_bytes(path, before);
        EXPECT_EQ(filter_days(archive(), "ABC", day0, day0), r.removed);
        EXPECT_EQ(day_file_prices(path), r.kept);
        if (r.removed == 0) {
            EXPECT_EQ(read_bytes(path), before);
        }
    }
}

TEST_F(TickFilters, KeptLinesKeepTheirBytesAndOnlyRowsOfTheirWidthAreJudgedInside)
{
    const std::string path = share_folder() + "ABC_LSE.ts";
    // The 0 of a three-cell row is not judged against its neighbours; it counts among the
    // interior prices the ends are judged by. A blank line is no row.
    write_bytes(path, "39048.4  100.00\n39048.5  150\n\t\n39048.6\t104\r\n39048.7 0 extra\n"
                      "39048.8  100");
    EXPECT_EQ(filter_view_time_series(archive(), "ABC", 0, 1e6), 1);
    EXPECT_EQ(read_bytes(path),
              "39048.4  100.00\n\t\n39048.6\t104\r\n39048.7 0 extra\n39048.8  100");
    EXPECT_EQ(filter_view_time_series(archive(), "XYZ", 0, 1e6), 0);
}

// A window removes only the bad rows inside it, each judged as in the whole file: by its
// neighbours outside the window too, and with the file's own first and last rows as the ends.
TEST_F(TickFilters, AWindowTakesOnlyTheBadRowsInsideItJudgedAsInTheWholeFile)
{
    struct row {
        const char* what;
        double start, end;  // hours
        std::vector<double> kept;
        int removed;
    };
    // 09:00 .. 16:00, bad ticks at 10:00 (900), 12:00 (0) and 15:00 (5).
    const std::vector<double> prices = {100, 900, 102, 0, 103, 104, 5, 101};
    const row rows[] = {
        {"the 900 alone, by its neighbours outside", 9.5, 10.5, {100, 102, 0, 103, 104, 5, 101}, 1},
        {"the 0 alone", 11.5, 12.5, {100, 900, 102, 103, 104, 5, 101}, 1},
        {"from before the first row to 13:00", 0, 13, {100, 102, 103, 104, 5, 101}, 2},
        {"nothing bad inside", 12.5, 14.5, {100, 900, 102, 0, 103, 104, 5, 101}, 0},
        {"the whole day", 0, 24, {100, 102, 103, 104, 101}, 3},
    };
    const std::string path = share_folder() + day_file_name("ABC", day0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<tick> ticks;
        for (std::size_t i = 0; i < prices.size(); ++i)
            ticks.push_back({day0 + (9.0 + static_cast<double>(i)) / 24.0, prices[i], 1});
        const std::string before = day_file_text(ticks);
        write_bytes(path, before);
        EXPECT_EQ(filter_view_days(archive(), day0 + r.start / 24.0, day0 + r.end / 24.0),
                  r.removed);
        EXPECT_EQ(day_file_prices(path), r.kept);
        if (r.removed == 0) {
            EXPECT_EQ(read_bytes(path), before);
        }
    }
}

TEST_F(TickFilters, FiltersEveryDayTheRangeTouches)
{
    const std::string folder = share_folder();
    for (int d = -1; d <= 2; ++d)
        write_bytes(folder + day_file_name("ABC", day0 + d),
                    day_file_text(ticks_of({100, 150, 104}, day0 + d)));
    // 21:36 to 02:24 the next day.
    EXPECT_EQ(filter_days(archive(), "ABC", day0 + 0.9, day0 + 1.1), 2);
    EXPECT_EQ(day_file_prices(folder + day_file_name("ABC", day0 - 1)),
              (std::vector<double>{100, 150, 104}));
    EXPECT_EQ(day_file_prices(folder + day_file_name("ABC", day0 + 1)),
              (std::vector<double>{100, 104}));
    EXPECT_EQ(filter_days(archive(), "ABC", day0 + 1, day0), 0);

    // The group run of the Data Utilities (its own limits): every day of ABC, none of XYZ.
    for (int d = -1; d <= 2; ++d)
        write_bytes(folder + day_file_name("ABC", day0 + d),
                    day_file_text(ticks_of({100, 900, 104}, day0 + d)));
    EXPECT_EQ(run_over_group(utility_operation::filter, "FTSE_100", 3, day0 + 2),
              "4 bad ticks removed, 2 shares");
}

TEST_F(TickFilters, TicksAppendedWhileAFilterRunsAreKept)
{
    const std::string folder = share_folder();
    // The clock follows the captured ticks, so that each one is new when it arrives.
    static std::atomic<double> now;
    now = day0 + 0.39;
    platform::set_clock([] { return now.load(); });
    equity share(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Holdings", "ABC.L", "ABC.L", "",
                 "", "");

    // Every third tick is bad between two good ones.
    constexpr int tick_count = 300;
    std::atomic<bool> done{false};
    std::thread capture([&] {
        for (int i = 0; i < tick_count; ++i) {
            const double time = day0 + 0.4 + 1e-4 * i;
            now = time;
            share.lock();
            share.offer_price(time, i % 3 == 1 ? 1000.0 : 100.0, i);
            share.unlock();
        }
        done = true;
    });
    int removed = 0;
    while (!done)
        removed += filter_days(archive(), "ABC", day0, day0);
    capture.join();
    removed += filter_days(archive(), "ABC", day0, day0);

    EXPECT_EQ(removed, tick_count / 3);
    const auto table = read_string_matrix(folder + day_file_name("ABC", day0));
    ASSERT_TRUE(table);
    std::vector<int> volumes;
    for (std::size_t r = 4; r < table->size(); ++r) {
        EXPECT_EQ((*table)[r].at(1), "100");
        volumes.push_back(std::stoi((*table)[r].at(2)));
    }
    std::vector<int> expected;
    for (int i = 0; i < tick_count; ++i)
        if (i % 3 != 1)
            expected.push_back(i);
    EXPECT_EQ(volumes, expected);
}

TEST_F(TickFilters, AFailedWriteLeavesTheFileAndCountsNothing)
{
    const std::string folder = share_folder();
    const std::string path = folder + day_file_name("ABC", day0);
    const std::string before = day_file_text(ticks_of({100, 150, 104}));
    write_bytes(path, before);
    {
        const unwritable_folder read_only(folder);
        EXPECT_EQ(filter_days(archive(), "ABC", day0, day0), 0);
    }
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(filter_days(archive(), "ABC", day0, day0), 1);
}

} // namespace

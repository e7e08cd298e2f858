// The stock chart's data commands without a window: the visible days, Load More and Load All,
// cleaning, deletion, the end-of-day rebuild, export, and the same commands as jobs.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_prices.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/unwritable_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using equity_test::clock_of;
using equity_test::day_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ABC on LSE in FTSE_100, with the share list the archive upkeep looks its folder up in, and
// recording dialogs.
class ChartData : public equity_test::archive_fixture {
protected:
    void SetUp() override
    {
        archive_fixture::SetUp();
        list_abc();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
        errors_before = errors().size();
    }
    void TearDown() override
    {
        platform::install_dialogs(std::move(previous_dialogs));
        archive_fixture::TearDown();
    }
    // The error-log lines of the test itself (the share list's set-up writes some).
    std::vector<std::string> new_errors() const
    {
        const auto all = errors();
        return std::vector<std::string>(all.begin() + static_cast<long>(errors_before), all.end());
    }

    // Ticks (hours of the day, price) into the day file of `day`.
    void write_day(platform::TDateTime day, const std::vector<std::pair<double, double>>& ticks)
    {
        std::string rows;
        for (const auto& [hours, price] : ticks)
            append_day_file_row(rows, day + hours / 24.0, price, 100);
        install.write_file(day_file(day), intraday_header("ABC", "LSE") + rows);
    }
    void write_eod(const std::vector<std::vector<double>>& rows)
    {
        std::string text = write_eod_header("ABC", "LSE");
        for (const auto& row : rows) {
            for (double v : row)
                text += platform::format_g12(v) + " ";
            text += "\n";
        }
        install.write_file(share_dir() + "ABC.eod", text);
    }
    void write_ts(const std::vector<vector2D>& points)
    {
        install.write_file(share_dir() + "ABC_LSE.ts", time_series_text(points));
    }
    std::vector<vector2D> ts_points() const
    {
        std::vector<vector2D> points;
        read_time_series_file(install.path(share_dir() + "ABC_LSE.ts"), points);
        return points;
    }
    std::vector<vector2D> day_ticks(platform::TDateTime day) const
    {
        std::vector<vector2D> prices, volumes;
        read_day_file_ticks(install.path(day_file(day)), prices, volumes);
        return prices;
    }
    std::vector<double> prices_of(equity& share)
    {
        std::lock_guard guard(share);
        std::vector<double> prices;
        for (const auto& p : share.get_price_series())
            prices.push_back(p.y);
        return prices;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages)
            texts.push_back(m.text);
        return texts;
    }
    static double at(platform::TDateTime day, double hours) { return day + hours / 24.0; }

    // Monday, Tuesday and Wednesday of the test's week.
    platform::TDateTime monday = day_of(2024, 3, 11);
    platform::TDateTime tuesday = day_of(2024, 3, 12);
    platform::TDateTime wednesday = day_of(2024, 3, 13);

    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::size_t errors_before = 0;
};

TEST_F(ChartData, VisibleDaysAreEveryCalendarDayTheViewTouches)
{
    struct row {
        const char* what;
        double left, right;
        std::vector<std::string> days;
    };
    const std::vector<row> rows = {
        {"10:00 to 14:00 of one day", at(monday, 10), at(monday, 14), {"11-03-2024"}},
        {"16:00 to 10:00 two days later", at(monday, 16), at(wednesday, 10),
         {"11-03-2024", "12-03-2024", "13-03-2024"}},
        {"16:00 to 10:00 the next day", at(monday, 16), at(tuesday, 10),
         {"11-03-2024", "12-03-2024"}},
        {"midnight to midnight", monday, tuesday, {"11-03-2024", "12-03-2024"}},
        {"right before left", at(tuesday, 10), at(monday, 16), {}},
    };
    for (const auto& r : rows) {
        std::vector<std::string> expected;
        for (const auto& d : r.days)
            expected.push_back("/f/ABC_" + d + ".intra");
        EXPECT_EQ(visible_day_files("/f/", "ABC", r.left, r.right), expected) << r.what;
    }
}

TEST_F(ChartData, LoadMoreReadsTheLastDayOfTheViewAndDropsEarlierLoads)
{
    write_eod({{monday - 7, 90, 95, 89, 94, 1000}});
    write_day(monday - 3, {{10, 80}});
    write_day(monday, {{17, 101}});
    write_day(tuesday, {{9, 102}});
    write_day(wednesday, {{9.5, 103}});
    auto share = make_share();
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        read_intraday_file(*edit, install.path(day_file(monday - 3)));
    }

    std::vector<int> points_told;
    const int points = load_more_prices(*share, at(monday, 16), at(wednesday, 10),
                                        [&](int done, int files, int points_so_far) {
                                            EXPECT_EQ(files, 3);
                                            points_told.push_back(points_so_far);
                                            return done <= files;
                                        });
    EXPECT_EQ(points, 3);
    EXPECT_THAT(points_told, ElementsAre(1, 2, 3));
    // The end-of-day open, then the three days; the tick of the earlier load is gone.
    EXPECT_THAT(prices_of(*share), ElementsAre(90, 101, 102, 103));

    // A view whose right edge lies before its left loads nothing and leaves the series.
    EXPECT_EQ(load_more_prices(*share, at(wednesday, 10), at(monday, 16)), 0);
    EXPECT_THAT(prices_of(*share), ElementsAre(90, 101, 102, 103));
}

// A stop asked once the build has read its last file, which it answers as whole: the rebuild
// puts nothing in place.
TEST_F(ChartData, AStopAskedOnceALoadHasReadEverythingPutsNothingInPlace)
{
    write_eod({{monday - 7, 90, 95, 89, 94, 1000}});
    write_day(monday, {{17, 101}});
    write_day(tuesday, {{9, 102}});
    auto share = make_share();
    const std::vector<double> before = prices_of(*share);
    bool asked = false;
    load_more_prices(
        *share, at(monday, 16), at(tuesday, 10),
        [&asked](int done, int files, int) {
            asked = done == files;
            return true;
        },
        [&asked] { return asked; });
    EXPECT_TRUE(asked);
    EXPECT_EQ(prices_of(*share), before);
}

TEST_F(ChartData, LoadAllRewritesTheTimeSeriesFileSortedWithoutRepeats)
{
    write_eod({{monday - 1, 50, 55, 49, 54, 1000}});
    // Written out of date order, a point repeated within a day file and one the old file
    // holds already.
    write_day(wednesday, {{9, 103}, {9, 103}, {11, 104}});
    write_day(monday, {{10, 101}});
    write_day(tuesday, {{10, 102}});
    write_ts({{at(monday - 5, 12), 70}, {at(tuesday, 10), 102}});
    auto share = make_share();

    const auto outcome = load_all_prices(*share);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.points, 5);
    const auto written = ts_points();
    ASSERT_EQ(written.size(), 6u);
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end(),
                               [](const vector2D& a, const vector2D& b) { return a.x < b.x; }));
    std::vector<double> prices;
    for (const auto& p : written)
        prices.push_back(p.y);
    EXPECT_THAT(prices, ElementsAre(70, 50, 101, 102, 103, 104));
    EXPECT_THAT(prices_of(*share), ElementsAre(70, 50, 101, 102, 103, 104));
}

TEST_F(ChartData, LoadAllWithoutDayFilesStillWritesAndAStoppedLoadWritesNothing)
{
    // The share first: made over an existing folder it would start today's day file.
    auto share = make_share();
    write_eod({{monday, 50, 55, 49, 54, 1000}});
    int told = 0;
    auto outcome = load_all_prices(*share, [&](int, int, int) { return ++told, true; });
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(ts_points().size(), 1u);

    write_day(monday, {{10, 101}});
    write_day(tuesday, {{10, 102}});
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    outcome = load_all_prices(*share, [](int done, int, int) { return done < 1; });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);
}

TEST_F(ChartData, AStoppedLoadAllLeavesTheSeriesAsTheyWere)
{
    // The share first: made over an existing folder it would start today's day file.
    auto share = make_share();
    write_eod({{monday - 1, 50, 55, 49, 54, 1000}});
    write_day(monday, {{10, 101}});
    write_day(tuesday, {{10, 102}});
    write_day(wednesday, {{10, 103}});
    write_ts({{at(monday - 5, 12), 70}});
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        load_end_of_day(*edit);
        load_intraday(*edit, tuesday, tuesday + 1);
    }
    const auto shown = prices_of(*share);
    ASSERT_THAT(shown, ElementsAre(50, 102, 103));

    // Cancelled after the first file.
    const auto outcome = load_all_prices(*share, [](int done, int, int) { return done < 1; });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.points, 1);
    EXPECT_EQ(prices_of(*share), shown);
    EXPECT_EQ(share->get_open_series().size(), 1u);
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);
}

// A stop that comes while a long time-series file is read ends the reading there, not at the
// file's end, and the file is left as it was.
TEST_F(ChartData, AStopWhileTheTimeSeriesFileIsReadEndsItAndWritesNothing)
{
    auto share = make_share();
    std::vector<vector2D> points;
    const int count = 3 * ts_points_between_looks;
    for (int i = 0; i < count; ++i)
        points.emplace_back(at(monday - 400, 12) + i / 86400.0, 100.0 + i % 7);
    write_ts(points);
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    int asked = 0;
    const auto outcome = load_all_prices(*share, {}, [&asked] { return ++asked >= 1; });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(share->get_price_count(), 0);
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);

    // Not stopped, it reads the whole file.
    const auto whole = load_all_prices(*share, {}, [] { return false; });
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(share->get_price_count(), count);
}

// After the reading come the merge of the file's points and the write of the whole series,
// seconds each on years of ticks: a stop in either leaves the file as it was.
TEST_F(ChartData, AStopAfterTheTimeSeriesFileIsReadOrWhileItIsWrittenWritesNothing)
{
    std::vector<vector2D> points;
    for (int i = 0; i < 3 * ts_points_between_looks; ++i)
        points.emplace_back(at(monday - 400, 12) + i / 86400.0, 100.0 + i % 7);
    write_ts(points);
    write_day(monday, {{9, 101}, {10, 102}});  // so that a write would change the file
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    const auto folder_names = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(share_folder()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> names_before = folder_names();
    // The day file is looked at once read; the reading asks as it begins and three times
    // more (once every ts_points_between_looks points); then the series is looked at before and after the
    // merge, then each slice of the text, the text whole, each piece of the temporary copy
    // (some 5 MB: two pieces) and, the copy whole on the disk, once more just before it
    // replaces the file.
    struct row {
        const char* what;
        int stop_at;
    };
    const row rows[] = {{"after the merge", 7},
                        {"as the write begins", 8},
                        {"part way through the text", 10},
                        {"with part of the copy on the disk", 14},
                        {"with the copy whole, before it replaces the file", 15}};
    for (const auto& r : rows) {
        auto share = make_share();
        int asked = 0;
        const auto outcome =
            load_all_prices(*share, {}, [&] { return ++asked >= r.stop_at; });
        EXPECT_EQ(asked, r.stop_at) << r.what;
        EXPECT_TRUE(outcome.stopped) << r.what;
        EXPECT_FALSE(outcome.written) << r.what;
        EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before) << r.what;
        // Nothing put in place, no temporary copy left.
        std::lock_guard guard(*share);
        EXPECT_EQ(share->get_price_count(), 0) << r.what;
        EXPECT_EQ(folder_names(), names_before) << r.what;
    }
    auto share = make_share();
    int asked = 0;
    const auto whole = load_all_prices(*share, {}, [&] { return ++asked, false; });
    EXPECT_EQ(asked, 15);
    EXPECT_TRUE(whole.written);
    EXPECT_EQ(ts_points().size(), points.size() + 2);
}

// Cleaning and deletion read the whole time-series file; a stop while they read it leaves it,
// and the day files, as they were.
TEST_F(ChartData, AStopWhileCleaningOrDeletingReadsTheTimeSeriesFileWritesNothing)
{
    std::vector<vector2D> points;
    for (int i = 0; i < 2 * ts_points_between_looks; ++i)
        points.emplace_back(at(monday, 9) + i / 86400.0, i % 1000 == 500 ? 900.0 : 100.0);
    write_ts(points);
    write_day(monday, {{9, 100}, {10, 101}, {11, 900}, {12, 101}, {13, 100}});
    const std::string ts_before = install.read_file(share_dir() + "ABC_LSE.ts");
    const std::string day_before = install.read_file(day_file(monday));
    for (const bool clean : {true, false}) {
        auto share = make_share();
        int asked = 0;
        const auto stop = [&asked] { return ++asked >= 1; };
        const bool stopped =
            clean ? clean_visible_data(*share, at(monday, 8), at(monday, 14), stop).stopped
                  : delete_visible_data(*share, true, 500, at(monday, 8), at(monday, 14), stop)
                        .stopped;
        EXPECT_TRUE(stopped) << clean;
        EXPECT_GE(asked, 1) << clean;
        EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), ts_before) << clean;
        EXPECT_EQ(install.read_file(day_file(monday)), day_before) << clean;
    }
    // Not stopped, both take the spikes from both files.
    auto share = make_share();
    const auto deleted =
        delete_visible_data(*share, true, 500, at(monday, 8), at(monday, 14), [] { return false; });
    EXPECT_FALSE(deleted.stopped);
    EXPECT_EQ(deleted.day_rows, 1);
    EXPECT_EQ(deleted.time_series_rows, 18);
}

TEST_F(ChartData, CleanFiltersEveryVisibleDayAndTheTimeSeriesThenReloads)
{
    // A spike inside the view on each of its three days (the last one a width-based count
    // missed), and one outside it on the first day and in the time-series file, which stay.
    write_day(monday, {{9, 100}, {10, 101}, {11, 900}, {12, 101}, {16.5, 100}, {17, 101},
                       {18, 900}, {19, 101}, {20, 100}});
    write_day(tuesday, {{9, 100}, {10, 101}, {11, 900}, {12, 101}, {13, 100}});
    write_day(wednesday, {{6, 100}, {7, 101}, {8, 900}, {9, 101}, {9.5, 100}});
    write_ts({{at(monday - 3, 9), 100},
              {at(monday - 3, 10), 101},
              {at(monday - 3, 11), 0},
              {at(monday - 3, 12), 101},
              {at(tuesday, 9.1), 100},
              {at(tuesday, 10.1), 101},
              {at(tuesday, 11.1), 0},
              {at(tuesday, 12.1), 101},
              {at(tuesday, 13.1), 100}});
    auto share = make_share();

    const clean_outcome cleaned = clean_visible_data(*share, at(monday, 16), at(wednesday, 10));
    EXPECT_EQ(cleaned.removed, 4);
    EXPECT_FALSE(cleaned.day_files_failed || cleaned.time_series_failed);
    EXPECT_EQ(day_ticks(monday).size(), 8u);
    EXPECT_EQ(day_ticks(tuesday).size(), 4u);
    EXPECT_EQ(day_ticks(wednesday).size(), 4u);
    EXPECT_EQ(ts_points().size(), 8u);
    // Reloaded: the three days and the time-series file, without the bad ticks of the view.
    const auto prices = prices_of(*share);
    EXPECT_EQ(prices.size(), 24u);
    EXPECT_EQ(std::count(prices.begin(), prices.end(), 0.0), 1);
    EXPECT_EQ(std::count(prices.begin(), prices.end(), 900.0), 1);
    EXPECT_TRUE(new_errors().empty()) << ::testing::PrintToString(new_errors());
}

TEST_F(ChartData, CleaningWaitsForAWriterHoldingTheShareFolderAndKeepsItsTick)
{
    write_day(wednesday, {{9, 100}, {10, 101}, {11, 900}, {12, 101}});
    auto share = make_share();
    const std::string folder = share->get_archive_folder();
    std::atomic<bool> cleaned{false};
    std::thread cleaner;
    {
        std::lock_guard writer(instrument_folder_lock(folder));
        cleaner = std::thread([&] {
            clean_visible_data(*share, at(wednesday, 9), at(wednesday, 12));
            cleaned = true;
        });
        // What capture appends while it holds the folder, as the share's saves do.
        std::string rows;
        append_day_file_row(rows, at(wednesday, 12.5), 102, 100);
        ASSERT_TRUE(append_day_file_rows(install.path(day_file(wednesday)), "ABC", "LSE", rows));
        EXPECT_FALSE(cleaned.load());
    }
    cleaner.join();
    const auto ticks = day_ticks(wednesday);
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks.back().y, 102);
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](auto p) { return p.y == 900; }), 0);
}

TEST_F(ChartData, DeletionTakesOnlyTheViewFromTheDayFilesAndTheTimeSeriesAlike)
{
    struct row {
        const char* what;
        bool above;
        double threshold;
        std::vector<double> monday_left, tuesday_left, ts_left;
        int count;
    };
    const std::vector<row> rows = {
        {"below 0 takes only prices at or below 0", false, 0, {100, 5, 200}, {120, 300},
         {5, 300, 100}, 0},
        {"above 0 takes every tick inside the view", true, 0, {100, 5}, {300}, {5, 100}, 3},
        {"above 200 at the level itself", true, 200, {100, 5}, {120, 300}, {5, 100}, 2},
        {"below 120 at the level itself", false, 120, {100, 5, 200}, {300}, {5, 300, 100}, 1},
    };
    for (const auto& r : rows) {
        // Ticks of the visible days before the view's left edge or after its right edge stay,
        // in both files.
        write_day(monday, {{9, 100}, {15, 5}, {17, 200}});
        write_day(tuesday, {{9, 120}, {11, 300}});
        write_ts({{at(monday, 9), 5}, {at(monday, 17), 300}, {at(tuesday, 11), 100}});
        auto share = make_share();
        const deletion_outcome outcome = delete_visible_data(*share, r.above, r.threshold,
                                                             at(monday, 16), at(tuesday, 10));
        auto left_of = [](const std::vector<vector2D>& points) {
            std::vector<double> prices;
            for (const auto& p : points)
                prices.push_back(p.y);
            return prices;
        };
        EXPECT_EQ(left_of(day_ticks(monday)), r.monday_left) << r.what;
        EXPECT_EQ(left_of(day_ticks(tuesday)), r.tuesday_left) << r.what;
        EXPECT_EQ(left_of(ts_points()), r.ts_left) << r.what;
        EXPECT_EQ(outcome.total(), r.count) << r.what;
    }
}

TEST_F(ChartData, EndOfDayRebuildCoversTheLastDayOfTheView)
{
    write_eod({{monday - 7, 90, 95, 89, 94, 1000}});
    write_day(monday, {{17, 101}, {18, 99}});
    write_day(tuesday, {{9, 102}});
    write_day(wednesday, {{9.5, 103}});
    auto share = make_share();
    EXPECT_EQ(update_visible_end_of_day(*share, at(monday, 16), at(wednesday, 10)), 3);
    std::lock_guard guard(*share);
    // The end-of-day rows of the three days, and their ticks reloaded.
    EXPECT_EQ(share->get_close_series().size(), 4u);
    EXPECT_EQ(share->get_close_series().back().y, 103);

    // Days without day files rebuild nothing.
    EXPECT_EQ(update_visible_end_of_day(*share, at(monday - 30, 9), at(monday - 28, 9)), 0);
}

// Update End-of-Day just after midnight: today's new row stands in the price series at its
// open time, 08:00:57, still to come. The latest price stays the last tick, for the share and
// its export, and the next captured tick follows it rather than being dropped as stale.
TEST_F(ChartData, UpdateEndOfDayBeforeTheOpenLeavesTheLastTickTheLatestPrice)
{
    now = today + clock_of(0, 18);
    created_at = today + clock_of(0, 1);
    write_eod({{today - 1, 2400, 2460, 2390, 2450, 5000}});
    const double last_tick_hours = (13 + 59.0 / 60) / 60;  // 00:13:59
    write_day(today, {{1.0 / 60, 2448.5}, {7.5 / 60, 2450.97}, {last_tick_hours, 2449.43}});
    const vector2D last_tick(day_file_time(today + clock_of(0, 13, 59)), 2449.43);
    auto share = make_share();
    EXPECT_GT(load_more_prices(*share, today - 7, now), 0);

    EXPECT_EQ(update_visible_end_of_day(*share, today - 7, now), 1);
    {
        std::lock_guard guard(*share);
        ASSERT_EQ(share->get_open_series().back(), vector2D(today, 2448.5));  // today's row
        EXPECT_EQ(share->get_last_price_point(), last_tick);
        EXPECT_EQ(share->get_last_price(), 2449.43);
    }
    const std::string path = install.path("export.ts");
    ASSERT_TRUE(export_chart_prices(*share, path));
    std::vector<vector2D> exported;
    read_time_series_file(path, exported);
    ASSERT_FALSE(exported.empty());
    EXPECT_EQ(exported.back(), last_tick);

    now = today + clock_of(0, 19);
    std::lock_guard guard(*share);
    EXPECT_EQ(share->offer_price_point({today + clock_of(0, 18, 30), 2451.25, -1}),
              equity::tick_outcome::fresh);
    EXPECT_EQ(share->get_last_price_point(), vector2D(today + clock_of(0, 18, 30), 2451.25));
    EXPECT_TRUE(std::is_sorted(share->get_price_series().begin(),
                               share->get_price_series().end()));
}

// At the next start the chart loads today's row with the day's ticks: the row's point is the
// latest price neither before its time nor after it, when the day's ticks came earlier.
TEST_F(ChartData, AShareOpenedWithTodaysRowShowsTheDaysLastTick)
{
    write_eod({{today - 1, 2400, 2460, 2390, 2450, 5000},
               {today, 2448.5, 2450.97, 2448.5, 2449.43, -1}});
    write_day(today, {{1.0 / 60, 2448.5}, {7.5 / 60, 2450.97}, {(13 + 59.0 / 60) / 60, 2449.43}});
    const vector2D last_tick(day_file_time(today + clock_of(0, 13, 59)), 2449.43);
    for (const double clock : {clock_of(0, 18), clock_of(10, 0)}) {
        SCOPED_TRACE(clock);
        now = today + clock;
        created_at = today + clock;
        auto share = make_share();
        series_edit edit(*share);
        std::lock_guard guard(*share);
        ASSERT_GT(load_chart_prices_locked(*edit).count, 0);
        EXPECT_EQ(share->get_last_price_point(), last_tick);
    }
}

// A share without a tick of the day shows the row's price once its time has come.
TEST_F(ChartData, ARowWithoutTicksIsTheLatestPriceOnceItsTimeHasCome)
{
    write_eod({{today - 1, 2400, 2460, 2390, 2450, 5000}, {today, 2448.5, 2451, 2440, 2449, 70}});
    const struct {
        double clock;
        vector2D latest;
    } rows[] = {{clock_of(0, 18), vector2D(today - 1 + eod_price_offset, 2400)},
                {clock_of(10, 0), vector2D(today + eod_price_offset, 2448.5)}};
    for (const auto& r : rows) {
        now = today + r.clock;
        auto share = make_share();
        series_edit edit(*share);
        std::lock_guard guard(*share);
        load_end_of_day(*edit);
        EXPECT_EQ(share->get_last_price_point(), r.latest) << r.clock;
    }
}

TEST_F(ChartData, ExportWritesEachPointOnceAndReportsAFileThatCannotBeOpened)
{
    auto share = make_share();
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        edit->changing(equity::series_kind::price) = {
            {at(tuesday, 9), 2}, {at(monday, 9), 1}, {at(tuesday, 9), 2}};
    }
    const std::string path = install.path("export.ts");
    EXPECT_TRUE(export_chart_prices(*share, path));
    EXPECT_EQ(test_support::read_bytes(path),
              time_series_text({{at(monday, 9), 1}, {at(tuesday, 9), 2}}));
    EXPECT_TRUE(messages().empty());

    const std::string unreachable = install.path("no_such_folder/export.ts");
    EXPECT_FALSE(export_chart_prices(*share, unreachable));
    EXPECT_FALSE(std::filesystem::exists(unreachable));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr(unreachable));
    ASSERT_EQ(new_errors().size(), 1u) << ::testing::PrintToString(new_errors());
    EXPECT_THAT(new_errors()[0], HasSubstr("Export Prices : cannot write " + unreachable));
}

// Export Prices copies the prices it writes and lets its view go before it writes the file:
// capture's ticks meanwhile go in place at once, neither waiting aside nor copying the series.
// The file is a pipe here, which the export opens to read what the file holds before it writes:
// the test opens it to write once the export has come that far, and records a tick then.
TEST_F(ChartData, AnExportLetsItsViewGoBeforeItWritesTheFile)
{
    auto share = make_share();
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        time_series& prices = edit->changing(equity::series_kind::price);
        // Room for the tick: it goes in place, the block not grown.
        prices.reserve(100);
        prices.assign({{at(monday, 9), 1}, {at(tuesday, 9), 2}, {today + clock_of(9, 0), 3},
                       {today + clock_of(9, 2), 4}});
    }
    const vector2D* block = nullptr;
    std::size_t count = 0;
    {
        std::lock_guard guard(*share);
        block = share->get_price_series().data();
        count = share->get_price_series().size();
    }
    const std::string path = install.path("export.ts");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    bool exported = false;
    std::thread exporting([&] { exported = export_chart_prices(*share, path); });
    // Opened for writing once the export opens it to read: its prices are copied by then.
    const int pipe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    {
        std::lock_guard guard(*share);
        ASSERT_TRUE(share->add_price_point({today + clock_of(9, 1), 5, 10}));
        EXPECT_EQ(share->get_price_series().data(), block) << "the export's view still reads";
        EXPECT_EQ(share->get_price_series().size(), count + 1) << "the export's view still reads";
    }
    ::close(pipe);
    exporting.join();
    EXPECT_TRUE(exported);
    EXPECT_EQ(test_support::read_bytes(path),
              time_series_text({{at(monday, 9), 1}, {at(tuesday, 9), 2},
                                {today + clock_of(9, 0), 3}, {today + clock_of(9, 2), 4}}));
}

// The archive's files are the program's: an export there would cut the time-series file down
// to what the chart holds.
TEST_F(ChartData, AnExportIntoTheArchiveIsRefusedAndLeavesItsFilesAlone)
{
    write_ts({{at(monday, 9), 1}, {at(tuesday, 9), 2}});
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    auto share = make_share();
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        edit->changing(equity::series_kind::price) = {{at(tuesday, 9), 5}};
    }
    const std::string ts = install.path(share_dir() + "ABC_LSE.ts");
    EXPECT_FALSE(export_chart_prices(*share, ts));
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);
    EXPECT_THAT(messages(), ElementsAre(export_into_archive_text(archive(), ts)));
    ASSERT_EQ(new_errors().size(), 1u) << ::testing::PrintToString(new_errors());
    EXPECT_THAT(new_errors()[0], HasSubstr("Export Prices : refused, a file of the data archive : " + ts));
}

class ChartDataJobs : public ChartData {
protected:
    void SetUp() override
    {
        ChartData::SetUp();
        share = make_share();
        data = std::make_unique<stock_chart_data>(*share, jobs);
    }
    void TearDown() override
    {
        data.reset();
        jobs.shutdown();
        ChartData::TearDown();
    }
    bool wait_idle()
    {
        return test_support::run_events_until([&] { return !data->busy(); });
    }
    job_owner jobs;
    std::unique_ptr<equity> share;
    std::unique_ptr<stock_chart_data> data;
};

TEST_F(ChartDataJobs, OneCommandAtATimeEachEndingWithItsMessage)
{
    write_day(monday, {{9, 100}, {10, 101}, {11, 900}, {12, 101}});
    int changes = 0;
    data->on_change = [&] { ++changes; };
    {
        // The share held: the job waits at its first step, so it is certainly running.
        std::lock_guard guard(*share);
        ASSERT_TRUE(data->clean_visible(at(monday, 9), at(monday, 12)));
        EXPECT_TRUE(data->busy());
        EXPECT_FALSE(data->load_all());
        EXPECT_FALSE(data->update_end_of_day(at(monday, 9), at(monday, 12)));
    }
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(changes, 2);
    EXPECT_THAT(messages(), ElementsAre("Deletions made : 1"));
    EXPECT_TRUE(jobs.list().empty());

    ASSERT_TRUE(data->update_end_of_day(at(monday, 9), at(monday, 12)));
    ASSERT_TRUE(wait_idle());
    EXPECT_THAT(messages(), ElementsAre("Deletions made : 1", "End of Day Updated : 1"));

    // Nothing left to clean: it says so, and over which days it looked.
    ASSERT_TRUE(data->clean_visible(at(monday, 9), at(monday, 12)));
    ASSERT_TRUE(wait_idle());
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[2], "Clean Visible Data : nothing to clean, no bad prices in the day "
                             "files or the time-series file from 09:00 to 12:00 on 11 Mar 2024");
    ASSERT_TRUE(data->clean_visible(at(monday, 9), at(monday + 2, 12)));
    ASSERT_TRUE(wait_idle());
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_EQ(messages()[3], "Clean Visible Data : nothing to clean, no bad prices in the day "
                             "files or the time-series file from 11 Mar 2024 09:00 to 13 Mar "
                             "2024 12:00");
}

// A read-only folder (or, as root, a full disk): neither command says there was nothing to do;
// each says which file could not be written and why, logs each file, and the files stay.
TEST_F(ChartDataJobs, DeletionsAndCleaningSayWhenAFileCannotBeWritten)
{
    write_day(monday, {{9, 1400}, {10, 5}, {11, 1410}, {12, 1405}});
    write_ts({{at(monday, 9), 1400}, {at(monday, 10), 5}, {at(monday, 11), 1410},
              {at(monday, 12), 1405}});
    const std::string day_before = install.read_file(day_file(monday));
    const std::string ts_before = install.read_file(share_dir() + "ABC_LSE.ts");
    const bool as_root = ::geteuid() == 0;
    {
        const test_support::unwritable_folder read_only(share_folder());
        ASSERT_TRUE(data->make_deletions(false, 10, at(monday, 8), at(monday, 13)));
        ASSERT_TRUE(wait_idle());
        ASSERT_TRUE(data->clean_visible(at(monday, 8), at(monday, 13)));
        ASSERT_TRUE(wait_idle());
    }
    EXPECT_EQ(install.read_file(day_file(monday)), day_before);
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), ts_before);
    const std::string why = as_root ? "(File too large)" : "(Permission denied)";
    const std::string files = "2 files could not be written and keep their prices as they "
                              "were: " + install.path(day_file(monday)) + " " + why +
                              " and 1 more; the error log names each";
    EXPECT_THAT(messages(), ElementsAre("Make Deletions : " + files,
                                        "Clean Visible Data : " + files));
    // The error log cannot grow while the file size limit stands in for a full disk.
    if (!as_root) {
        const std::vector<std::string> logged = new_errors();
        ASSERT_EQ(logged.size(), 4u) << ::testing::PrintToString(logged);
        EXPECT_THAT(logged[0], HasSubstr("Make Deletions : cannot write " +
                                         install.path(day_file(monday)) + " : Permission denied"));
        EXPECT_THAT(logged[3], HasSubstr("Clean Visible Data : cannot write " +
                                         install.path(share_dir() + "ABC_LSE.ts")));
    }
}

// Part of one day in view, the day file and the time-series file holding the same ticks: only
// the ticks inside the view below the level go, from both files, every other line stays as it
// was stored, and the message counts what went.
TEST_F(ChartDataJobs, MakeDeletionsOverPartOfADayTakesOnlyTheViewedTicksFromBothFiles)
{
    struct tick {
        double hours;
        double price;
    };
    // Before the view (08:08 to 09:15), inside it (09:17 to 13:20), after it.
    const std::vector<tick> ticks = {
        {8 + 8 / 60.0, 1400},  {8.5, 1415},  {9.25, 1419},          {9 + 17.5 / 60.0, 1418},
        {10, 1425},            {11, 1420},   {12, 1390},            {13 + 19 / 60.0, 1410},
        {13.5, 1405},          {15, 1430},   {16 + 29 / 60.0, 1380},
    };
    const double left = at(monday, 9 + 17 / 60.0);
    const double right = at(monday, 13 + 20 / 60.0);
    std::string day_text = intraday_header("ABC", "LSE");
    std::string ts_text;
    std::string day_kept = day_text;
    std::string ts_kept;
    int inside_below = 0;
    for (const auto& [hours, price] : ticks) {
        std::string day_line;
        append_day_file_row(day_line, at(monday, hours), price, 250);
        const std::string ts_line = time_series_text({{at(monday, hours), price}});
        day_text += day_line;
        ts_text += ts_line;
        const double t = at(monday, hours);
        if (left < t && t < right && price <= 1420) {
            ++inside_below;
            continue;
        }
        day_kept += day_line;
        ts_kept += ts_line;
    }
    ASSERT_EQ(inside_below, 4);
    install.write_file(day_file(monday), day_text);
    install.write_file(share_dir() + "ABC_LSE.ts", ts_text);

    ASSERT_TRUE(data->make_deletions(false, 1420, left, right));
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(test_support::read_bytes(install.path(day_file(monday))), day_kept);
    EXPECT_EQ(test_support::read_bytes(install.path(share_dir() + "ABC_LSE.ts")), ts_kept);
    EXPECT_THAT(messages(), ElementsAre("Deletions made : 8"));

    // Nothing left below the level in the view: it says so, and leaves the files.
    ASSERT_TRUE(data->make_deletions(false, 1420, left, right));
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(test_support::read_bytes(install.path(day_file(monday))), day_kept);
    EXPECT_EQ(test_support::read_bytes(install.path(share_dir() + "ABC_LSE.ts")), ts_kept);
    EXPECT_THAT(messages(),
                ElementsAre("Deletions made : 8",
                            "Make Deletions : nothing deleted, no prices at or below 1420 in the "
                            "day files or the time-series file from 09:17 to 13:20 on 11 Mar "
                            "2024"));
}

// Part of one day in view, the day file and the time-series file holding the same ticks with
// bad ones before, inside and after the view: only the bad ticks inside go, from both files,
// every other line stays as it was stored (blanks and line ends included), and the message
// counts what went.
TEST_F(ChartDataJobs, CleanVisibleDataOverPartOfADayTakesOnlyTheViewedBadTicksFromBothFiles)
{
    struct tick {
        double hours;
        double price;
        bool goes;  // bad and inside the view
    };
    // The view runs from 09:17 to 13:20.
    const std::vector<tick> ticks = {
        {8, 1400, false},    {8.25, 1402, false},  {8.5, 5, false},  // bad, before the view
        {8.75, 1405, false}, {9.5, 1410, false},   {10, 1412, false},
        {10.5, 9000, true},  {11, 1415, false},    {12, 1418, false},
        {12.5, 0, true},     {13, 1420, false},    {14, 1422, false},
        {14.5, 9999, false},  // bad, after the view
        {15, 1425, false},   {16, 1424, false},
    };
    const double left = at(monday, 9 + 17 / 60.0);
    const double right = at(monday, 13 + 20 / 60.0);
    std::string day_text = intraday_header("ABC", "LSE");
    std::string day_kept = day_text;
    std::string ts_text;
    std::string ts_kept;
    int goes = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const auto& [hours, price, bad_inside] = ticks[i];
        const std::string time = platform::format_g12(at(monday, hours));
        // Layouts the program does not write itself: doubled blanks, tabs, CR LF.
        const std::string end = i % 3 == 0 ? "\r\n" : "\n";
        const std::string day_line =
            time + "  " + platform::format_g12(price) + (i % 2 ? "\t250" : " 250 ") + end;
        const std::string ts_line =
            time + (i % 2 ? "\t" : "  ") + platform::format_g12(price) + end;
        day_text += day_line;
        ts_text += ts_line;
        if (bad_inside) {
            ++goes;
            continue;
        }
        day_kept += day_line;
        ts_kept += ts_line;
    }
    ASSERT_EQ(goes, 2);
    install.write_file(day_file(monday), day_text);
    install.write_file(share_dir() + "ABC_LSE.ts", ts_text);

    ASSERT_TRUE(data->clean_visible(left, right));
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(test_support::read_bytes(install.path(day_file(monday))), day_kept);
    EXPECT_EQ(test_support::read_bytes(install.path(share_dir() + "ABC_LSE.ts")), ts_kept);
    EXPECT_THAT(messages(), ElementsAre("Deletions made : 4"));

    // Nothing bad left in the view: it says so, over the view it looked at, and leaves the files.
    ASSERT_TRUE(data->clean_visible(left, right));
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(test_support::read_bytes(install.path(day_file(monday))), day_kept);
    EXPECT_EQ(test_support::read_bytes(install.path(share_dir() + "ABC_LSE.ts")), ts_kept);
    EXPECT_THAT(messages(),
                ElementsAre("Deletions made : 4",
                            "Clean Visible Data : nothing to clean, no bad prices in the day "
                            "files or the time-series file from 09:17 to 13:20 on 11 Mar 2024"));
}

TEST_F(ChartDataJobs, ResetRebuildsTheTimeSeriesFileFromTheArchive)
{
    write_day(monday, {{10, 101}});
    write_ts({{at(monday - 5, 12), 70}});
    ASSERT_TRUE(data->reset_time_series());
    ASSERT_TRUE(wait_idle());
    const auto points = ts_points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].y, 101);
}

// Load All and Reset cannot write the time-series file into a read-only folder (or, as root,
// onto a full disk): each says which file and the system's reason, and the file stays. An
// export to a path under a file says why in the same way.
TEST_F(ChartDataJobs, AnUnwritableTimeSeriesFileIsNamedWithTheSystemsReason)
{
    write_day(monday, {{10, 101}, {11, 102}});
    write_ts({{at(monday - 5, 12), 70}});
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    const std::string expected = "The time-series file of ABC LSE could not be written: " +
                                 install.path(share_dir() + "ABC_LSE.ts") + ": " + reason;
    {
        const test_support::unwritable_folder read_only(share_folder());
        ASSERT_TRUE(data->load_all());
        ASSERT_TRUE(wait_idle());
        ASSERT_TRUE(data->reset_time_series());
        ASSERT_TRUE(wait_idle());
    }
    // As root the reset removed the old file before the write failed.
    if (::geteuid() != 0) {
        EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);
    }
    EXPECT_THAT(messages(), ElementsAre(expected, expected));

    install.write_file("exports", "a file where a folder should be");
    const std::string nowhere = install.path("exports/abc.ts");
    EXPECT_FALSE(export_chart_prices(*share, nowhere));
    EXPECT_EQ(messages().back(), "The prices could not be written to " + nowhere +
                                     ": Not a directory");
}

TEST_F(ChartDataJobs, StoppingCancelsTheRunningLoadAndWaitsForIt)
{
    for (int i = 0; i < 40; ++i)
        write_day(monday - 60 + i, {{10, 100.0 + i}});
    write_ts({{at(monday - 90, 12), 70}});
    const std::string before = install.read_file(share_dir() + "ABC_LSE.ts");
    {
        std::lock_guard guard(*share);
        ASSERT_TRUE(data->load_all());
        data->cancel();
    }
    data->stop();
    EXPECT_FALSE(data->busy());
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_EQ(install.read_file(share_dir() + "ABC_LSE.ts"), before);
    EXPECT_TRUE(messages().empty());
}

} // namespace

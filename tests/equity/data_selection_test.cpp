// The chart data request: the period's points reloaded from the archive, the share's series
// given back afterwards, and the detail levels.
#include "archive/day_file.h"
#include "equity/data_selection.h"

#include <array>
#include <charconv>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "equity/share_files.h"
#include "equity/time_series.h"
#include "equity_fixture.h"
#include "equity/series_editor.h"

namespace {

using equity_test::archive_fixture;
using equity_test::in_share_folder;
using equity_test::clock_of;
using equity_test::day_of;

// Twelve significant digits leave seven decimals on a five-digit day number, so Monday 10:00 is
// written as 45362.4166667, while a whole day stays 45358.
std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    // to_chars writes no terminating zero, so the string is built from the range up to r.ptr.
    return std::string(buf, r.ptr);
}

// A tick's time as the day files give it back.
double stored(double v)
{
    return day_file_time(v);
}

// The archive holds six price points on four days in three kinds of file. No day is covered by two
// files, so a missing point tells which file was not read.
class DataSelection : public archive_fixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the files below are written into the installation folder it
        // prepares.
        archive_fixture::SetUp();
        // End-of-day rows of Thursday and Friday the week before; each opens at 0.334 of its
        // day in the price series.
        std::string eod = "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n";
        eod += "</end_of_day>\n";
        eod += number(day_of(2024, 3, 7));
        eod += " 100 105 99 104 5000 \n";
        eod += number(day_of(2024, 3, 8));
        eod += " 104 106 101 102 6000 \n";
        install.write_file(in_share_folder("ABC.eod"), eod);
        // Ticks of Monday 11 March at 10:00, 11:00 and 12:00.
        std::string ticks = intraday_header("ABC", "LSE");
        // The price carries the hour, 210 for 10:00 up to 212 for 12:00, so an expected point
        // names its tick.
        for (int hour : {10, 11, 12})
            ticks += number(monday + clock_of(hour, 0)) + " " + number(200 + hour) + " -1\n";
        install.write_file(in_share_folder(intraday_file_name("ABC", monday)), ticks);
        // The time-series file adds Tuesday 09:00.
        install.write_file(in_share_folder("ABC_LSE.ts"),
                           number(tuesday + clock_of(9, 0)) + "  250\n");
        share = make_share();
    }

    // Each call builds a fresh request on the same share. On a null result the check fails and an
    // empty series is returned, so the test reports it instead of crashing.
    time_series load(platform::TDateTime start, platform::TDateTime end)
    {
        const data_selection request(start, end, "HOUR", share.get(), market_region::uk);
        const std::unique_ptr<time_series> points = request.load_series();
        EXPECT_NE(points, nullptr);
        return points ? *points : time_series();
    }

    // The six series as they were: a reload is made aside and never leaves its rows behind.
    using six_series = std::array<time_series, 6>;
    six_series series_of_share() const
    {
        // The array holds copies, so a snapshot taken before a load does not change with the
        // share.
        equity& s = *share;
        return {s.get_price_series(), s.get_open_series(), s.get_high_series(),
                s.get_low_series(), s.get_close_series(), s.get_volume_series()};
    }

    const platform::TDateTime monday = day_of(2024, 3, 11);
    const platform::TDateTime tuesday = day_of(2024, 3, 12);
    std::unique_ptr<equity> share;
};

TEST_F(DataSelection, PeriodIsHalfOpen)
{
    // Points are compared for exact equality, so the expected times need the rounding of the file:
    // the unrounded 10:00 is 45362.41666666..., not 45362.4166667.
    const double ten = stored(monday + clock_of(10, 0));
    const double eleven = stored(monday + clock_of(11, 0));
    const double twelve = stored(monday + clock_of(12, 0));
    EXPECT_EQ(load(ten, twelve), time_series({{ten, 210}, {eleven, 211}}));
    // An end just 1e-9 of a day past 11:00 lets that tick in, whereas the 12:00 tick above, lying
    // exactly on the end, stays out.
    EXPECT_EQ(load(ten, eleven + 1e-9), time_series({{ten, 210}, {eleven, 211}}));
    EXPECT_TRUE(load(ten, ten).empty());
    // Dragged from right to left: nothing, and nothing from outside the reloaded points.
    EXPECT_TRUE(load(twelve, ten).empty());
    EXPECT_TRUE(load(tuesday + 1, monday).empty());
}

TEST_F(DataSelection, PointsComeFromEveryArchiveFileOfThePeriod)
{
    // The end is the midnight after Tuesday, since an end of tuesday itself would leave out the
    // 09:00 point.
    const time_series points = load(day_of(2024, 3, 7), tuesday + 1);
    EXPECT_EQ(points, time_series({{day_of(2024, 3, 7) + 0.334, 100},
                                   {day_of(2024, 3, 8) + 0.334, 104},
                                   {stored(monday + clock_of(10, 0)), 210},
                                   {stored(monday + clock_of(11, 0)), 211},
                                   {stored(monday + clock_of(12, 0)), 212},
                                   {stored(tuesday + clock_of(9, 0)), 250}}));
}

TEST_F(DataSelection, TheShareKeepsItsSeries)
{
    // A captured tick in no file, and end-of-day rows loaded earlier.
    {
        // The edit lives in its own block, so it is over before the snapshot and the load.
        series_edit edit(*share);
        load_end_of_day(*edit);
        // 10:30 lies inside the period loaded below, so this price would show up if the points
        // were taken from the share's own series. It also follows Friday's row, which keeps the
        // series in time order.
        edit->changing(equity::series_kind::price).emplace_back(monday + clock_of(10, 30), 999);
    }
    const six_series before = series_of_share();
    // Index 1 is the open series. Rows must be there, or the comparison at the end would prove
    // little about the end-of-day series.
    ASSERT_FALSE(before[1].empty());

    const time_series points = load(monday, tuesday);
    EXPECT_EQ(points.size(), 3u);
    for (const vector2D& p : points)
        EXPECT_NE(p.y, 999);
    EXPECT_EQ(series_of_share(), before);
}

TEST_F(DataSelection, FailedReloadStillGivesTheShareItsPricesBack)
{
    const time_series before = {{monday + clock_of(9, 0), 1}, {monday + clock_of(9, 1), 2}};
    {
        series_edit edit(*share);
        edit->changing(equity::series_kind::price) = before;
        edit->changing(equity::series_kind::volume) = before;
    }
    const six_series kept = series_of_share();

    EXPECT_THROW(load_period_points(*share, monday, tuesday,
                                    [](series_editor& s) {
                                        // Rows are loaded before the throw, so the failure comes
                                        // with a reload half done, not with an untouched one.
                                        load_end_of_day(s);
                                        throw std::runtime_error("disk gone");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(series_of_share(), kept);
    // The lock is free again for the capture thread.
    auto other = std::async(std::launch::async, [this] {
        // The attempt runs on a second thread because a lock that its holder may take again would
        // let this thread in even if the reload had kept it.
        const bool got = share->try_lock();
        if (got)
            share->unlock();
        return got;
    });
    EXPECT_TRUE(other.get());
}

TEST_F(DataSelection, KeyAndMissingShare)
{
    data_selection request(monday, tuesday, "HOUR", share.get(), market_region::uk);
    EXPECT_EQ(request.get_equity_key(), "ABC.LSE");

    // Clearing the pointer frees nothing, as the fixture's unique_ptr owns the share. Without a
    // share the request gives an empty series, not a null one.
    request.equity = nullptr;
    EXPECT_EQ(request.get_equity_key(), "");
    const auto points = request.load_series();
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->empty());
}

TEST(DataSelectionDetail, DefaultsAndIntervals)
{
    const data_selection request;
    EXPECT_EQ(request.start, 0.0);
    EXPECT_EQ(request.end, 0.0);
    EXPECT_EQ(request.detail_level, "DAY");
    EXPECT_EQ(request.equity, nullptr);
    EXPECT_EQ(request.region, market_region::uk);
    // Intervals are fractions of a day: 0.375 is nine hours, not 24.
    EXPECT_EQ(request.get_detail_interval(), 0.375);

    struct row {
        const char* level;
        double days;
    };
    // The lengths are compared exactly, hence the long literals; HOUR is 1/24. Names are matched
    // whole and by case, so "day" and "HOUR " get the fallback of 1.0.
    const row rows[] = {
        {"DAY", 0.375},
        {"4_HOUR", 0.16666666666666666},
        {"2_HOUR", 0.083333333333333329},
        {"HOUR", 0.041666666666666664},
        {"30_MINUTE", 0.020833333333333332},
        {"20_MINUTE", 0.013888888888888888},
        {"15_MINUTE", 0.010416666666666666},
        {"5_MINUTE", 0.003472222222222222},
        {"3_MINUTE", 0.0020833333333333329},
        {"MINUTE", 0.00069444444444444436},
        {"30_SECOND", 0.00034722222222222218},
        {"10_SECOND", 0.00011574074074074073},
        {"5_SECOND", 5.7870370370370366e-05},
        {"SECOND", 1.1574074074074073e-05},
        {"DAILY", 1.0},
        {"day", 1.0},
        {"", 1.0},
        {"HOUR ", 1.0},
    };
    // One object serves all rows: the interval follows detail_level at each call and is not fixed
    // at construction.
    data_selection selection;
    for (const row& r : rows) {
        selection.detail_level = r.level;
        EXPECT_EQ(selection.get_detail_interval(), r.days) << '"' << r.level << '"';
    }
    // Every level a user can pick has its own length, finer as the list goes on.
    double previous = 1.0;
    // Starting from 1.0, the fallback length, makes a listed name without a length of its own
    // fail, and the strict comparison also catches two levels of equal length.
    for (const char* level : detail_level_names) {
        selection.detail_level = level;
        EXPECT_LT(selection.get_detail_interval(), previous) << level;
        previous = selection.get_detail_interval();
    }
}

} // namespace

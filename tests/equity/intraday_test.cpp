// Day files: the save of captured ticks, the reading rules and the loaders.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/time_units.h"

namespace {

using equity_test::archive_fixture;
using equity_test::clock_of;
using equity_test::day_of;
using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::HasSubstr;

using equity_test::day_file_header;
using equity_test::tick_row;

using DayFiles = archive_fixture;

TEST_F(DayFiles, FirstSaveMakesFolderAndHeaderLaterSavesAppendRows)
{
    auto share = make_share();
    const double t1 = today + clock_of(10, 0);
    const double t2 = today + clock_of(10, 5, 17);
    share->offer_price(t1, 412.25, 500);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + "45364.4166667 412.25 500\n");

    share->offer_price(t2, 413, -1);
    EXPECT_EQ(install.read_file(day_file(today)),
              day_file_header + "45364.4166667 412.25 500\n" + tick_row(t2, 413, -1));
    EXPECT_EQ(share->get_unsaved_count(), 0);
    EXPECT_EQ(share->get_last_saved_point(), vector2D(t2, 413));
    EXPECT_EQ(share->get_last_save_time(), now);

    // Read back by a fresh equity: the tick without volume gives a price and no volume.
    auto reader = make_share();
    series_edit edit(*reader);
    EXPECT_EQ(read_intraday_file(*edit, install.path(day_file(today))), 2);
    // Both were stored for whole seconds, and read back as those seconds.
    EXPECT_THAT(reader->get_price_series(),
                ElementsAre(vector2D(day_file_time(t1), 412.25), vector2D(day_file_time(t2), 413)));
    EXPECT_NEAR(day_file_time(t1), t1, 1e-9);
    EXPECT_NEAR(day_file_time(t2), t2, 1e-9);
    EXPECT_THAT(reader->get_volume_series(), ElementsAre(vector2D(day_file_time(t1), 500)));
}

TEST_F(DayFiles, ReaderSkipsFourHeaderRowsAndKeepsOnlyWholeTicksWithAPrice)
{
    install.write_file(day_file(today),
                       "\n<intra_day>\r\n\n<symbol> ABC </symbol>\n \t \n<market> LSE </market>\n"
                       "</intra_day>\n"
                       "45364.4 100 10\r\n"
                       "45364.41 0 20\n"        // price 0: no price, no volume
                       "45364.42 -3 30\n"       // negative price: the same
                       "45364.43 101\n"         // line 11: short row
                       "\n"
                       "45364.44 102 -1 extra\n" // line 13: a cell too many
                       "45364.45 103 lots\n"    // line 14: a volume that is no number
                       "45364.46 many 40\n"     // line 15: a price that is no number
                       "45364.35\t99\t5");      // tabs, no line end, earlier time
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price).emplace_back(45364.2, 98);
    EXPECT_EQ(read_intraday_file(*edit, install.path(day_file(today))), 2);
    EXPECT_THAT(share->get_price_series(),
                ElementsAre(vector2D(45364.2, 98), vector2D(45364.35, 99), vector2D(45364.4, 100)));
    EXPECT_THAT(share->get_volume_series(),
                ElementsAre(vector2D(45364.35, 5), vector2D(45364.4, 10)));
    const std::string file = "Data Loading : " + install.path(day_file(today));
    EXPECT_THAT(errors(), ElementsAre(file + " line 11 skipped : too few cells",
                                      file + " line 13 skipped : too many cells",
                                      file + " line 14 skipped : a cell that is no number",
                                      file + " line 15 skipped : a cell that is no number"));
}

TEST_F(DayFiles, FilesWithoutTicksReadAsEmpty)
{
    auto share = make_share();
    for (const std::string& content :
         {std::string(), day_file_header, day_file_header + "\n\n", day_file_header + "45364.4 100\n1 2\n",
          std::string("45364.4 100 10\n45364.5 101 10\n45364.6 102 10\n45364.7 103 10\n")}) {
        SCOPED_TRACE(content);
        install.write_file(day_file(today), content);
        series_edit edit(*share);
        EXPECT_EQ(read_intraday_file(*edit, install.path(day_file(today))), 0);
        EXPECT_EQ(share->get_price_count(), 0);
    }
    series_edit edit_2(*share);
    EXPECT_EQ(read_intraday_file(*edit_2, install.path("no_such.intra")), 0);
}

TEST_F(DayFiles, ReadingAFileTwiceDoublesItsPoints)
{
    install.write_file(day_file(today), day_file_header + "45364.4 100 10\n45364.5 101 11\n");
    auto share = make_share();
    series_edit edit(*share);
    read_intraday_file(*edit, install.path(day_file(today)));
    EXPECT_EQ(read_intraday_file(*edit, install.path(day_file(today))), 2);
    EXPECT_EQ(share->get_price_count(), 4);
    EXPECT_TRUE(std::is_sorted(share->get_price_series().begin(), share->get_price_series().end()));
}

TEST_F(DayFiles, AFailedSaveKeepsTheTicksDueAndLogsIt)
{
    // A plain file where the share's folder should be: no folder can be made.
    install.write_file("data_archive/LSE/FTSE_100/ABC", "in the way");
    auto share = make_share();
    const double t1 = today + clock_of(10, 0);
    share->offer_price(t1, 100, 10);
    EXPECT_EQ(share->get_unsaved_count(), 1);
    EXPECT_EQ(share->get_last_saved_point(), vector2D(created_at, 0)) << "nothing was written";
    ASSERT_FALSE(errors().empty());
    EXPECT_THAT(errors().back(), HasSubstr("Data Saving : Failed : ABC LSE"));
    EXPECT_EQ(activity().back(), "Price Update(2) : ABC LSE");

    std::filesystem::remove(install.path("data_archive/LSE/FTSE_100/ABC"));
    const double t2 = today + clock_of(10, 1);
    share->offer_price(t2, 101, 11);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(t1, 100, 10) + tick_row(t2, 101, 11));
    EXPECT_EQ(share->get_unsaved_count(), 0);
}

TEST_F(DayFiles, LateTickBeforeTheLastSavedPointIsStillWritten)
{
    auto share = make_share();
    const double noon = today + clock_of(12, 0);
    const double eleven = today + clock_of(11, 0);
    share->offer_price(noon, 100, 10);
    share->offer_price(eleven, 99, 5);
    EXPECT_EQ(install.read_file(day_file(today)),
              day_file_header + tick_row(noon, 100, 10) + tick_row(eleven, 99, 5));
    // Another price for a time stored already (a second source stating the same minute) is
    // stored a second later: a second has one price, and neither price is lost.
    const double second = clock_of(0, 0, 1);
    EXPECT_EQ(share->offer_price(noon, 101, 12), equity::tick_outcome::fresh);
    EXPECT_EQ(share->offer_price(noon, 101, 12), equity::tick_outcome::repeat);
    EXPECT_EQ(share->offer_price(noon, 100, 10), equity::tick_outcome::repeat);
    EXPECT_EQ(share->offer_price(eleven, 98, 5), equity::tick_outcome::fresh);
    EXPECT_EQ(install.read_file(day_file(today)),
              day_file_header + tick_row(noon, 100, 10) + tick_row(eleven, 99, 5) +
                  tick_row(noon + second, 101, 12) + tick_row(eleven + second, 98, 5));
    EXPECT_THAT(activity(), Contains(HasSubstr("its second holds another price : stored at 12:00:01")));

    // A minute whose every second from the time on holds another price takes no more: the
    // tick is dropped, and the log and the outcome say so.
    for (int s = 2; s < 60; ++s)
        share->offer_price(noon + s * second, 200 + s, 1);
    EXPECT_EQ(share->offer_price(noon, 300, 1), equity::tick_outcome::crowded);
    EXPECT_THAT(activity().back(), HasSubstr("Price Update(2) : ABC LSE"));
    EXPECT_THAT(activity(), Contains(HasSubstr("every second from its time to the end of its minute holds another price")));
    // The next minute is free again.
    EXPECT_EQ(share->offer_price(noon + clock_of(0, 1), 300, 1), equity::tick_outcome::fresh);
}

TEST_F(DayFiles, RepeatedPollOfTheSameTickIsHeldAndWrittenOnce)
{
    auto share = make_share();
    const double t = today + clock_of(12, 0);
    EXPECT_EQ(share->offer_price(t, 100, 10), equity::tick_outcome::fresh);
    EXPECT_EQ(share->offer_price(t, 100, 10), equity::tick_outcome::repeat);
    EXPECT_EQ(share->get_price_count(), 1);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(t, 100, 10));
}

TEST_F(DayFiles, APointPutBackAfterClearingIsNotWrittenAgain)
{
    auto share = make_share();
    const double t1 = today + clock_of(12, 0);
    const double t2 = today + clock_of(12, 1);
    share->offer_price(t1, 100, 10);
    // What the stock chart does when it closes.
    series_edit edit(*share);
    edit->clear_prices();
    share->add_price_point(price_record{t1, 100, 10});
    share->offer_price(t2, 101, 11);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(t1, 100, 10) + tick_row(t2, 101, 11));
}

TEST_F(DayFiles, DelayedQuotesOlderThanTheShareOrTheLastSaveAreWritten)
{
    // A restart at 13:00: the morning's file is loaded, then a source whose quotes run late
    // delivers ticks timed before the restart and before the loaded ones' successors.
    const double nine = today + clock_of(9, 0);
    install.write_file(day_file(today), day_file_header + tick_row(nine, 100, 10));
    created_at = today + clock_of(13, 0);
    auto share = make_share();
    series_edit edit(*share);
    load_recent_intraday(*edit, 3);
    const double delayed = today + clock_of(12, 45);
    share->offer_price(delayed, 101, 11);
    share->offer_price(delayed + clock_of(0, 1), 102, 12);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(nine, 100, 10) +
                                                      tick_row(delayed, 101, 11) +
                                                      tick_row(delayed + clock_of(0, 1), 102, 12));
}

TEST_F(DayFiles, AnUnsavedTickPutBackAfterClearingIsWrittenOnce)
{
    install.write_file("data_archive/LSE/FTSE_100/ABC", "in the way");
    auto share = make_share();
    const double t1 = today + clock_of(12, 0);
    share->offer_price(t1, 100, 10);
    ASSERT_EQ(share->get_unsaved_count(), 1);
    series_edit edit(*share);
    edit->clear_prices();
    share->add_price_point(price_record{t1, 100, 10});
    std::filesystem::remove(install.path("data_archive/LSE/FTSE_100/ABC"));
    share->offer_price(t1 + clock_of(0, 1), 101, 11);
    EXPECT_EQ(install.read_file(day_file(today)),
              day_file_header + tick_row(t1, 100, 10) + tick_row(t1 + clock_of(0, 1), 101, 11));
}

TEST_F(DayFiles, TicksGoToTheFileOfTheirOwnDate)
{
    now = today + clock_of(23, 59);
    auto share = make_share();
    const double before_midnight = today + clock_of(23, 58, 30);
    share->add_price_point(price_record{before_midnight, 100, 10});

    const double tomorrow = today + 1;
    now = tomorrow + clock_of(0, 2);
    const double after_midnight = tomorrow + clock_of(0, 1);
    share->offer_price(after_midnight, 101, 11);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(before_midnight, 100, 10));
    EXPECT_EQ(install.read_file(day_file(tomorrow)), day_file_header + tick_row(after_midnight, 101, 11));
}

TEST_F(DayFiles, AnEmptyDayFileGetsItsHeaderBeforeTheRows)
{
    install.write_file(day_file(today), "");
    auto share = make_share();
    const double t = today + clock_of(12, 0);
    share->offer_price(t, 100, 10);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(t, 100, 10));
}

TEST_F(DayFiles, SaveWaitsForTheFoldersLockHeldByAnotherThread)
{
    auto share = make_share();
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::thread upkeep([&] {
        std::lock_guard guard(instrument_folder_lock(share_folder()));
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(platform::file_exists(install.path(day_file(today))));
        released = true;
    });
    while (!holding)
        std::this_thread::yield();
    share->offer_price(today + clock_of(12, 0), 100, 10);
    EXPECT_TRUE(released);
    upkeep.join();
    EXPECT_TRUE(platform::file_exists(install.path(day_file(today))));
}

// --- Ticks stored by an earlier run ------------------------------------------------------

// A run stores two ticks and ends (or is killed: its saves are already on disk); the next run
// reads the same page again, with or without today's file loaded first. A tick its day file
// holds is no new tick: it is not written again, and the share says it was a repeat. The
// times carry seconds that twelve digits do not keep, so the file's rows differ from the
// page's numbers in their last bits.
TEST_F(DayFiles, ATickAnEarlierRunStoredIsNotStoredAgainAfterARestart)
{
    const double t1 = today + clock_of(12, 58, 41);
    const double t2 = today + clock_of(12, 59, 13);
    {
        auto first_run = make_share();
        EXPECT_EQ(first_run->offer_price(t1, 244.22, -1), equity::tick_outcome::fresh);
        EXPECT_EQ(first_run->offer_price(t2, 244.31, 500), equity::tick_outcome::fresh);
        EXPECT_EQ(first_run->offer_price(t2, 244.31, 500), equity::tick_outcome::repeat);
    }
    const std::string stored = day_file_header + tick_row(t1, 244.22, -1) + tick_row(t2, 244.31, 500);
    ASSERT_EQ(install.read_file(day_file(today)), stored);

    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "today's file loaded at start" : "nothing loaded at start");
        install.write_file(day_file(today), stored);
        auto next_run = make_share();
        if (loaded) {
            series_edit edit(*next_run);
            ASSERT_EQ(load_recent_intraday(*edit, 0), 2);
        }
        // The page read again: its last tick, and one before it.
        EXPECT_EQ(next_run->offer_price_point({t2, 244.31, 500}), equity::tick_outcome::repeat);
        EXPECT_EQ(next_run->offer_price(t1, 244.22, -1), equity::tick_outcome::repeat);
        EXPECT_EQ(install.read_file(day_file(today)), stored);
        // Another price for a stored time (another source stating that second, a page
        // written again for that minute with new prices) goes to the next free second of
        // its minute; read again, it is a repeat, before and after a restart.
        const double second = clock_of(0, 0, 1);
        EXPECT_EQ(next_run->offer_price(t2, 244.5, 10), equity::tick_outcome::fresh);
        EXPECT_EQ(next_run->offer_price(t2, 244.5, 10), equity::tick_outcome::repeat);
        EXPECT_EQ(next_run->offer_price_point({t2, 244.31, 500}), equity::tick_outcome::repeat);
        const std::string with_moved = stored + tick_row(t2 + second, 244.5, 10);
        EXPECT_EQ(install.read_file(day_file(today)), with_moved);
        auto third_run = make_share();
        EXPECT_EQ(third_run->offer_price(t2, 244.5, 10), equity::tick_outcome::repeat);
        EXPECT_EQ(third_run->offer_price(t2, 244.31, 500), equity::tick_outcome::repeat);
        EXPECT_EQ(install.read_file(day_file(today)), with_moved);
    }
}

// A run killed in the middle of a write leaves a cut last row: that tick is not on file, so
// the next run stores it (once, after the cut part is dropped). A tick among a long file's
// last rows, or far before them, counts as stored.
TEST_F(DayFiles, ACutLastRowIsNoStoredTickAndEveryRowOfALongFileIsKnown)
{
    const double t1 = today + clock_of(12, 58, 41);
    const double t2 = today + clock_of(12, 59, 13);
    const std::string cut = tick_row(t2, 244.31, 500);
    install.write_file(day_file(today), day_file_header + tick_row(t1, 244.22, -1) + cut.substr(0, 9));
    auto share = make_share();
    EXPECT_EQ(share->offer_price(t1, 244.22, -1), equity::tick_outcome::repeat);
    EXPECT_EQ(share->offer_price(t2, 244.31, 500), equity::tick_outcome::fresh);
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + tick_row(t1, 244.22, -1) + cut);

    // Five thousand rows, four seconds apart, far more than the part read; the last is repeated by the page.
    std::string rows;
    const double start = today + clock_of(7, 0);
    for (int i = 0; i < 5000; ++i)
        rows += tick_row(start + i * clock_of(0, 0, 4), 100 + i * 0.01, -1);
    const double last_time = start + 4999 * clock_of(0, 0, 4);
    install.write_file(day_file(today), day_file_header + rows);
    auto again = make_share();
    EXPECT_EQ(again->offer_price(last_time, 100 + 4999 * 0.01, -1), equity::tick_outcome::repeat);
    EXPECT_EQ(again->offer_price(last_time - clock_of(0, 0, 4), 100 + 4998 * 0.01, -1),
              equity::tick_outcome::repeat);
    // A time far before the end: its own price there is a repeat; another price for it, hours
    // behind the last, is passed over as stale, which the activity log says.
    now = last_time + clock_of(0, 1);
    const double early = start + 10 * clock_of(0, 0, 4);
    EXPECT_EQ(again->offer_price(early, 100 + 10 * 0.01, -1), equity::tick_outcome::repeat);
    EXPECT_EQ(again->offer_price(early, 55, -1), equity::tick_outcome::stale);
    EXPECT_THAT(activity(),
                Contains(HasSubstr("not stored : more than 120 minutes older than the prices held")));
    EXPECT_EQ(install.read_file(day_file(today)), day_file_header + rows);
}

// A restart on a busy day: today's file holds six thousand ticks, far more than its end read
// at first, and the page gives every one of them again from the day's first, with nothing
// loaded and after the day files were loaded. Each is a repeat wherever it stands in the file:
// the file is left as it was, the series holds each tick once, and none is passed over as
// older than the prices held.
TEST_F(DayFiles, EveryTickOfALongDayFileIsARepeatAfterARestart)
{
    constexpr int count = 6000;
    const double start = today + clock_of(8, 0);
    const auto time_at = [start](int i) { return start + i * clock_of(0, 0, 5); };
    const auto price_at = [](int i) { return 100 + (i % 500) * 0.01; };
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += tick_row(time_at(i), price_at(i), 10);
    const std::string stored = day_file_header + rows;
    now = time_at(count - 1) + clock_of(0, 1);
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "the day files loaded" : "nothing loaded");
        install.write_file(day_file(today), stored);
        auto restarted = make_share();
        if (loaded) {
            series_edit edit(*restarted);
            ASSERT_EQ(load_all_intraday(*edit), count);
        }
        const std::size_t log_before = activity().size();
        int repeats = 0;
        for (int i = 0; i < count; ++i)
            repeats += restarted->offer_price(time_at(i), price_at(i), 10) ==
                       equity::tick_outcome::repeat;
        EXPECT_EQ(repeats, count);
        const std::string after = install.read_file(day_file(today));
        EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), count + 4);
        EXPECT_TRUE(after == stored);
        const time_series& held = restarted->get_price_series();
        ASSERT_EQ(held.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(held[static_cast<std::size_t>(i)],
                      vector2D(day_file_time(time_at(i)), day_file_number(price_at(i))))
                << i;
        const std::vector<std::string> log = activity();
        EXPECT_EQ(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(log_before), log.end(),
                                [](const std::string& line) {
                                    return line.find("older than") != std::string::npos;
                                }),
                  0);
    }
}

// A tick for a time before the series' last point is put in its place by a binary search: on
// a long history, with no reader holding the series, twenty late ticks take less time than a
// few looks over it (each looked over the price and the volume series before), and the series
// stays in time order with every tick in it once.
TEST_F(DayFiles, ALateTickIsPutInItsPlaceWithoutGoingOverTheSeries)
{
    constexpr std::size_t points = 3'000'000;
    const double step = clock_of(0, 0, 10);
    const double last = today + clock_of(12, 59);
    auto share = make_share();
    {
        series_edit edit(*share);
        time_series prices;
        prices.reserve(points + 4096);
        for (std::size_t i = 0; i < points; ++i)
            prices.emplace_back(last - static_cast<double>(points - 1 - i) * step, 100);
        time_series volumes = prices;
        edit->replace_series(equity::series_kind::price, std::move(prices));
        edit->replace_series(equity::series_kind::volume, std::move(volumes));
    }
    std::lock_guard guard(*share);
    const time_series& held = share->get_price_series();
    // One look over the series, as the share's own code makes it.
    double newest = 0;
    const auto look = equity_test::shortest_of(3, [&] { newest = time_series::max_time(held); });
    ASSERT_EQ(newest, last);
    // Odd seconds from 12:40, between the history's points.
    int second = 1;
    const auto late = equity_test::shortest_of(3, [&] {
        for (int i = 0; i < 20; ++i, second += 2)
            EXPECT_EQ(share->offer_price_point({today + clock_of(12, 40) + second * ONE_SECOND,
                                                50, 1}),
                      equity::tick_outcome::fresh);
    });
    EXPECT_LT(late, look * 8);
    ASSERT_EQ(held.size(), points + 60);
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
    EXPECT_EQ(std::count(held.begin(), held.end(), vector2D(held.back().x, 100)), 1);
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const vector2D& p) { return p.y == 50; }),
              60);
}

// A row keeps seven decimals of a day, a step of 8.64 ms: ticks stored for whole seconds
// read back, from the whole file and from its end, showing the second they were stored for,
// and a page giving one of them again after a restart is known as stored.
TEST_F(DayFiles, ATickReadBackShowsTheSecondItWasStoredFor)
{
    const char* clocks[] = {"00:00:01", "05:58:00", "07:12:00", "09:36:00", "12:30:45",
                            "16:29:30", "21:17:59", "23:59:59"};
    const auto time_of = [](const char* clock) {
        return platform::StrToTime(clock);
    };
    auto share = make_share();
    now = today + clock_of(23, 59, 59);
    for (std::size_t i = 0; i < std::size(clocks); ++i)
        share->offer_price(today + time_of(clocks[i]), 100 + static_cast<double>(i), 10);

    auto reader = make_share();
    series_edit edit(*reader);
    ASSERT_EQ(read_intraday_file(*edit, install.path(day_file(today))),
              static_cast<int>(std::size(clocks)));
    const auto tail = read_day_file_tail(install.path(day_file(today)), 4096);
    ASSERT_EQ(tail.size(), std::size(clocks));
    for (std::size_t i = 0; i < std::size(clocks); ++i) {
        SCOPED_TRACE(clocks[i]);
        EXPECT_EQ(platform::TimeToStr(reader->get_price_series()[i].x), clocks[i]);
        EXPECT_EQ(platform::FormatDateTime("hh:nn:ss", tail[i][0]), clocks[i]);
        EXPECT_EQ(std::floor(tail[i][0]), today);
    }

    auto restarted = make_share();
    EXPECT_EQ(restarted->offer_price(today + time_of("05:58:00"), 101, 10),
              equity::tick_outcome::repeat);
}

// --- Loaders -----------------------------------------------------------------------------

class Loaders : public archive_fixture {
protected:
    // One tick at 12:00 of the day, priced by the day of the month.
    void write_day(double day)
    {
        int y = 0, m = 0, d = 0;
        platform::DecodeDate(day, y, m, d);
        install.write_file(day_file(day), day_file_header + tick_row(day + 0.5, d, 1));
    }
    // The days of the month whose files were read.
    static std::vector<int> days_read(equity& share)
    {
        std::vector<int> days;
        for (const auto& p : share.get_price_series())
            days.push_back(static_cast<int>(p.y));
        return days;
    }
};

TEST_F(Loaders, RangeCoversTheWholePartOfItsLengthPlusOneDay)
{
    const double mon = day_of(2024, 3, 11);
    for (int i = 0; i < 3; ++i)
        write_day(mon + i);
    struct range {
        const char* label;
        double start, end;
        std::vector<int> days;
    };
    const range ranges[] = {
        {"Mon 15:00 to Tue 10:00", mon + 15 / 24.0, mon + 1 + 10 / 24.0, {11}},
        {"Mon 10:00 to Tue 15:00", mon + 10 / 24.0, mon + 1 + 15 / 24.0, {11, 12}},
        {"Mon 15:00 to Wed 10:00", mon + 15 / 24.0, mon + 2 + 10 / 24.0, {11, 12}},
        {"Mon 00:00 to Tue 00:00", mon, mon + 1, {11, 12}},
        {"Sun to Thu", mon - 1, mon + 3, {11, 12, 13}},
        {"end before start", mon + 1, mon, {}},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.label);
        auto share = make_share();
        series_edit edit(*share);
        EXPECT_EQ(load_intraday(*edit, r.start, r.end), static_cast<int>(r.days.size()));
        EXPECT_EQ(days_read(*share), r.days);
    }
}

TEST_F(Loaders, RecentDaysAreTodayAndTheThreeBefore)
{
    for (int i = 0; i <= 4; ++i)
        write_day(today - i);
    auto share = make_share();
    series_edit edit(*share);
    EXPECT_EQ(load_recent_intraday(*edit, 3), 4);
    EXPECT_THAT(days_read(*share), ElementsAre(10, 11, 12, 13));
}

// The start-up's load of the last days makes each series' room once, from the lines the files
// hold, rather than growing it (and moving every point read so far) file after file.
TEST_F(Loaders, RecentDaysMakeTheSeriesRoomOnceFromWhatTheirFilesHold)
{
    std::size_t lines = 0;
    for (int i = 0; i <= 3; ++i) {
        std::string rows;
        for (int t = 0; t < 10 * (i + 1); ++t)
            rows += tick_row(today - i + 0.4 + t * clock_of(0, 1, 0), 10 + t, t % 2 == 0 ? 5 : -1);
        install.write_file(day_file(today - i), day_file_header + rows);
        const std::string text = day_file_header + rows;
        lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    }
    auto share = make_share();
    series_edit edit(*share);
    ASSERT_EQ(load_recent_intraday(*edit, 3), 100);
    // Grown file by file the room would have doubled past the lines of all four files.
    EXPECT_EQ(share->get_price_series().capacity(), lines);
    EXPECT_EQ(share->get_price_series().size(), 100u);
    EXPECT_TRUE(std::is_sorted(share->get_price_series().begin(), share->get_price_series().end()));
}

TEST_F(Loaders, LoadersAddToTheSeriesAndKeepThemSorted)
{
    write_day(today - 1);
    write_day(today);
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price).emplace_back(today - 1 + 0.9, 50);
    EXPECT_EQ(load_recent_intraday(*edit, 1), 2);
    EXPECT_THAT(share->get_price_series(),
                ElementsAre(vector2D(today - 0.5, 12), vector2D(today - 0.1, 50),
                            vector2D(today + 0.5, 13)));
}

TEST_F(Loaders, AllDayFilesLoadAsIfEachWereReadAndSortedInTurn)
{
    // Name order is not date order across months and years.
    const double days[] = {day_of(2023, 12, 29), day_of(2024, 1, 2), day_of(2024, 2, 1),
                           day_of(2024, 1, 15), day_of(2024, 3, 13)};
    std::vector<std::string> paths;
    int n = 0;
    for (double day : days) {
        std::string rows;
        // Unordered ticks, some sharing a time within the file and with other files' ticks.
        for (int i = 0; i < 20; ++i) {
            const double t = day + 0.4 + ((i * 7) % 10) * 0.01;
            rows += tick_row(t, 100 + (++n), i % 3 == 0 ? -1 : i);
        }
        install.write_file(day_file(day), day_file_header + rows);
        paths.push_back(install.path(day_file(day)));
    }
    install.write_file(share_dir() + "ABC.eod", "not a day file\n");
    install.write_file(share_dir() + "ABC_01-01-2024.news", "<news_article>\n");

    auto all = make_share();
    series_edit edit(*all);
    EXPECT_EQ(load_all_intraday(*edit), 100);

    auto one_by_one = make_share();
    std::sort(paths.begin(), paths.end());
    series_edit edit_2(*one_by_one);
    for (const auto& path : paths)
        read_intraday_file(*edit_2, path);
    EXPECT_EQ(all->get_price_series(), one_by_one->get_price_series());
    EXPECT_EQ(all->get_volume_series(), one_by_one->get_volume_series());
    EXPECT_TRUE(std::is_sorted(all->get_price_series().begin(), all->get_price_series().end()));
}

TEST_F(Loaders, MissingFolderLoadsNothing)
{
    auto share = make_share();
    series_edit edit(*share);
    EXPECT_EQ(load_all_intraday(*edit), 0);
    EXPECT_EQ(load_recent_intraday(*edit, 3), 0);
    EXPECT_TRUE(errors().empty());
}

} // namespace

namespace {

// A tick's age is measured against the newest price that is no simulated one, of this run or
// of an earlier one (a new share reading the day file, as after a restart): a real close read
// in the evening is stored beside the demo's prices of the evening, and still passed over when
// a real price of the evening is held (a page frozen at its close). Which prices were
// simulated lives in a file beside the day file, which the day file's readers never see.
TEST_F(DayFiles, ATicksAgeIsMeasuredAgainstTheNewestPriceNotSimulated)
{
    struct tick {
        double hour;
        price_origin origin;
    };
    enum class held_by { this_run, this_run_reloaded, an_earlier_run };
    const struct {
        const char* what;
        std::vector<tick> held;  // recorded in this order, each with its origin
        held_by run;
        tick_outcome close;      // a real tick at 16:30
    } cases[] = {
        {"after the demo's evening", {{19.0, price_origin::simulated}, {19.05, price_origin::simulated}},
         held_by::this_run, tick_outcome::fresh},
        {"after the demo's evening read again from the day file",
         {{19.0, price_origin::simulated}, {19.05, price_origin::simulated}},
         held_by::this_run_reloaded, tick_outcome::fresh},
        {"after the demo's evening of an earlier run",
         {{19.0, price_origin::simulated}, {19.05, price_origin::simulated}},
         held_by::an_earlier_run, tick_outcome::fresh},
        {"after a real price of the evening", {{19.0, price_origin::real}}, held_by::this_run,
         tick_outcome::stale},
        {"after a real price of the evening of an earlier run", {{19.0, price_origin::real}},
         held_by::an_earlier_run, tick_outcome::stale},
        {"after a real price of the evening, then the demo's",
         {{18.75, price_origin::real}, {19.0, price_origin::simulated}}, held_by::this_run,
         tick_outcome::stale},
        {"after a real price of the evening, then the demo's, of an earlier run",
         {{18.75, price_origin::real}, {19.0, price_origin::simulated}}, held_by::an_earlier_run,
         tick_outcome::stale},
        {"after the demo's evening and a real price within it",
         {{19.0, price_origin::simulated}, {19.05, price_origin::simulated},
          {19.0 + 1.0 / 60, price_origin::real}},
         held_by::this_run, tick_outcome::stale},
        {"after the demo's evening and a real price within it, of an earlier run",
         {{19.0, price_origin::simulated}, {19.05, price_origin::simulated},
          {19.0 + 1.0 / 60, price_origin::real}},
         held_by::an_earlier_run, tick_outcome::stale},
    };
    now = today + clock_of(19, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : {day_file(today), share_dir() + "ABC_13-03-2024.simulated"})
            std::filesystem::remove(install.path(file));
        auto share = make_share();
        for (const tick& t : c.held) {
            ASSERT_EQ(share->offer_price(today + t.hour / 24, 400, 10, t.origin),
                      tick_outcome::fresh);
        }
        if (c.run == held_by::this_run_reloaded) {
            series_edit edit(*share);
            edit->clear_prices();
            ASSERT_EQ(read_intraday_file(*edit, install.path(day_file(today))),
                      static_cast<int>(c.held.size()));
        }
        if (c.run == held_by::an_earlier_run) {
            share = make_share();
            series_edit edit_2(*share);
            ASSERT_EQ(load_recent_intraday(*edit_2, 3), static_cast<int>(c.held.size()));
        }
        EXPECT_EQ(share->offer_price(today + clock_of(16, 30), 431.2, 10), c.close);
        // The day file keeps its form: rows of time, price and volume after its header.
        EXPECT_EQ(install.read_file(day_file(today)).rfind(day_file_header, 0), 0u);
    }
}

// The demo gives way to a real source for the rest of the day, whichever run gave the real
// price; a day file whose every tick the demo gave holds no real price, and one written
// before simulated prices were marked holds only real ones.
TEST_F(DayFiles, ARealPriceOfTheDayIsKnownAfterARestart)
{
    now = today + clock_of(19, 10);
    const struct {
        const char* what;
        std::vector<price_origin> held;  // ticks at 18:00, 18:01, ...
        bool real;
        bool simulated;
    } cases[] = {
        {"nothing", {}, false, false},
        {"the demo's prices only", {price_origin::simulated, price_origin::simulated}, false, true},
        {"the demo's, then a real price",
         {price_origin::simulated, price_origin::real, price_origin::simulated}, true, true},
        {"real prices only", {price_origin::real}, true, false},
    };
    const std::string marks = share_dir() + "ABC_13-03-2024.simulated";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : {day_file(today), marks})
            std::filesystem::remove(install.path(file));
        auto share = make_share();
        for (std::size_t i = 0; i < c.held.size(); ++i) {
            ASSERT_EQ(share->offer_price(today + clock_of(18, static_cast<int>(i)), 400 + i, 10,
                                         c.held[i]),
                      tick_outcome::fresh);
        }
        share = make_share();
        EXPECT_EQ(share->has_prices(price_origin::real), c.real);
        EXPECT_EQ(share->has_prices(price_origin::simulated), c.simulated);
    }
    // A day file of an earlier version, its demo prices unmarked: they count as real.
    for (const std::string& file : {day_file(today), marks})
        std::filesystem::remove(install.path(file));
    auto share = make_share();
    ASSERT_EQ(share->offer_price(today + clock_of(18, 0), 400, 10, price_origin::simulated),
              tick_outcome::fresh);
    std::filesystem::remove(install.path(marks));
    EXPECT_TRUE(make_share()->has_prices(price_origin::real));
}

} // namespace

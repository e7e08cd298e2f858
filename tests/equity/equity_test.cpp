// The equity: identity, creation, accessors and price updates.
#include <filesystem>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity_fixture.h"
#include "equity/series_editor.h"
#include "archive/archive_folder.h"
#include "equity/share_files.h"
#include "equity/share_prices.h"
#include "platform/folders.h"

namespace {

using equity_test::archive_fixture;
using equity_test::clock_of;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Equity = archive_fixture;

TEST_F(Equity, CreationNamesTheShareAndLogsIt)
{
    auto share = make_share();
    EXPECT_EQ(share->get_key(), "ABC.LSE");
    EXPECT_EQ(share->get_archive_folder(), share_folder());
    EXPECT_EQ(share->get_name(), "Abc Plc");
    EXPECT_EQ(share->get_quote_symbol(), "ABC.L");
    EXPECT_EQ(share->get_region(), "UK");
    EXPECT_EQ(share->get_ceefax_symbol(), "ABCC");
    EXPECT_EQ(share->get_profile_symbol(), "");
    EXPECT_EQ(share->get_stock_future_symbol(), "");
    EXPECT_THAT(*share->new_name_list(), ElementsAre("Abc Plc"));
    EXPECT_THAT(activity(), ElementsAre("Creating Equity : ABC.LSE"));
    // Nothing has been written yet, so the last saved point starts as the creation time with price
    // 0, and the save time starts at that same moment.
    EXPECT_EQ(share->get_last_saved_point(), vector2D(created_at, 0));
    EXPECT_EQ(share->get_last_save_time(), created_at);
    EXPECT_EQ(share->get_unsaved_count(), 0);
}

// A start-up on a day without trading creates every share of the list: none of them may
// leave an empty day file behind. The day file comes with the first tick that is saved.
TEST_F(Equity, CreationWritesNoFileAndTheFirstTickWritesTheDayFile)
{
    // The returned share is dropped within this statement, so the check below covers its
    // destruction as well as its creation.
    make_share();
    EXPECT_FALSE(platform::folder_exists(share_folder())) << "creation makes no folder";

    // A file of the day before makes the share's folder exist. That separates the two cases: no
    // folder at all, and a folder without a file for today.
    install.write_file(share_dir() + "ABC_12-03-2024.intra",
                       equity_test::day_file_header + "45363.5 99 10\n");
    auto share = make_share();
    EXPECT_FALSE(platform::file_exists(install.path(day_file(today))))
        << "an existing folder gets no file for a day without ticks";

    // The tick is for 12:00, an hour before the clock. offer_price saves at once, so the header
    // and this one row must be on disk when it returns.
    share->offer_price(now - clock_of(1, 0), 100, 10);
    EXPECT_EQ(install.read_file(day_file(today)),
              equity_test::day_file_header + equity_test::tick_row(now - clock_of(1, 0), 100, 10));
}

TEST_F(Equity, DestructionLogsTheNameThenTheEntity)
{
    // The share is held through its base type, so the reset must still run the derived destructor.
    // The derived part goes first, which is why its line with the name comes before the entity's.
    std::unique_ptr<traded_entity> entity = make_share();
    entity.reset();
    EXPECT_THAT(activity(), ElementsAre("Creating Equity : ABC.LSE", "Equity Destroyed : Abc Plc",
                                        "Traded Entity : Destroyed"));
}

TEST_F(Equity, IdentityThatCannotNameAFolderWritesNothing)
{
    struct row {
        const char* symbol;
        const char* market;
        const char* subgroup;
    };
    // Each row would lead a path astray if its parts were simply joined. With the symbol "..",
    // data_archive/LSE/FTSE_100/.. is data_archive/LSE itself; the market "../.." climbs out of
    // the archive; an empty subgroup drops a level; and "A/B" adds one.
    for (const row& r : {row{"..", "LSE", "FTSE_100"}, row{"ABC", "../..", "X"},
                         row{"ABC", "LSE", ""}, row{"A/B", "LSE", "FTSE_100"}}) {
        SCOPED_TRACE(std::string(r.symbol) + " " + r.market + " " + r.subgroup);
        auto share = make_share("Odd", r.symbol, r.market, r.subgroup);
        // An empty folder name is how a share says that it has no place in the archive. The saves
        // and loads below must cope with it.
        EXPECT_EQ(share->get_archive_folder(), "");
        share->offer_price(now - clock_of(1, 0), 100, 5);
        // The tick is accepted into the series and only its save fails, so it stays counted as
        // unsaved instead of being lost.
        EXPECT_EQ(share->get_unsaved_count(), 1) << "the tick stays due";
        // This has to stop the test on failure, because calling back() on an empty list is
        // undefined.
        ASSERT_FALSE(errors().empty());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the text.
        EXPECT_EQ(errors().back().rfind("Data Saving : Failed : ", 0), 0u);
        // Without a folder the loaders report 0 points and the save reports false; none of them
        // throws.
        series_edit edit(*share);
        EXPECT_EQ(load_intraday(*edit, today, today), 0);
        EXPECT_EQ(load_all_intraday(*edit), 0);
        EXPECT_FALSE(save_time_series(*edit));
    }
    // Nothing landed beside or above the archive.
    EXPECT_FALSE(platform::folder_exists(install.path("data_archive/LSE")));
    // This is the name of today's day file for ABC with no folder before it, where a tick would
    // land if the empty folder name were used as it is.
    EXPECT_FALSE(platform::file_exists(install.path("ABC_13-03-2024.intra")));
}

TEST_F(Equity, AccessorsOnEmptySeries)
{
    auto share = make_share();
    EXPECT_EQ(share->get_last_price_point(), vector2D());
    EXPECT_EQ(share->get_last_price(), 0);
    EXPECT_EQ(share->get_price_count(), 0);
    EXPECT_EQ(get_day_change_percent(*share), 0);
    // An empty series gives -1 and not 0, the same value a tick carries when it has no volume.
    EXPECT_EQ(share->get_last_volume(), -1);
    EXPECT_EQ(get_price_at(*share, -1), vector2D());
    EXPECT_EQ(get_price_at(*share, 0), vector2D());
    // The index rules differ between accessors: get_price_at answers an empty point for a negative
    // index, while get_open_at does so only for an index past the end and throws for a negative
    // one.
    EXPECT_EQ(get_open_at(*share, 0), vector2D());
    EXPECT_THROW(get_open_at(*share, -1), std::out_of_range);
    EXPECT_THROW(get_close_at(*share, -1), std::out_of_range);
    EXPECT_EQ(get_price_index_range(*share, 0, 1), std::make_pair(0, 0));
}

TEST_F(Equity, IndexRangeIsHalfOpenAfterStart)
{
    auto share = make_share();
    series_edit edit(*share);
    // Points added through this reference bypass the checks of a price update, so the test itself
    // has to add them in time order.
    auto& prices = edit->changing(equity::series_kind::price);
    for (int hour : {10, 11, 12})
        prices.emplace_back(today + clock_of(hour, 0), hour);
    struct row {
        int start_hour, end_hour, first, second;
    };
    // The first index is that of the first point after the start, the second that of the first
    // point at or after the end. From 10 to 12 this gives 1 and 2, just the 11:00 point. From 11
    // to 11 it gives 2 and 1, so an empty range can have its first index above its second, and a
    // loop must test with less-than.
    for (const row& r : {row{10, 12, 1, 2}, row{9, 13, 0, 3}, row{13, 14, 3, 3},
                         row{8, 9, 0, 0}, row{11, 11, 2, 1}}) {
        // The trace shows both hours as one number: the row from 10 to 12 appears as 1012.
        SCOPED_TRACE(r.start_hour * 100 + r.end_hour);
        EXPECT_EQ(get_price_index_range(*share, today + clock_of(r.start_hour, 0),
                                               today + clock_of(r.end_hour, 0)),
                  std::make_pair(r.first, r.second));
    }
    EXPECT_EQ(get_price_at(*share, 2), vector2D(today + clock_of(12, 0), 12));
    EXPECT_EQ(get_price_at(*share, 3), vector2D());
    // Only the 11:00 point lies between the two times, so the higher price at 12:00 must not
    // count.
    EXPECT_EQ(get_max_price_between(*share, today + clock_of(10, 30), today + clock_of(11, 30)),
              11);
    EXPECT_EQ(get_price_extent(*share).top(), 12);
}

TEST_F(Equity, DayChangeIsMeasuredFromTheFirstPriceAfterSevenTwelve)
{
    auto share = make_share();
    series_edit edit(*share);
    auto& prices = edit->changing(equity::series_kind::price);
    // This price comes before 07:12 and must not become the base. Measured from 100, the later 103
    // would be a move of 3 %; from 102 it is about 0.98 %.
    prices.emplace_back(today + clock_of(7, 0), 100);
    prices.emplace_back(today + clock_of(8, 0), 102);
    EXPECT_EQ(get_day_change_percent(*share), 0) << "the first price after 07:12 is the last";
    prices.emplace_back(today + clock_of(9, 0), 103);
    EXPECT_NEAR(get_day_change_percent(*share), 100.0 * (103 - 102) / 102, 1e-12);
    // A price of 0 is no price: the move stands on those before it.
    prices.emplace_back(today + clock_of(10, 0), 0);
    EXPECT_NEAR(get_day_change_percent(*share), 100.0 * (103 - 102) / 102, 1e-12);
}

// --- Price updates -----------------------------------------------------------------------

struct update_case {
    const char* label;
    std::vector<double> earlier_hours;  // price points already held, at these hours today
    int update;                         // 1: add_price_point, 2: offer_price
    double hours;                       // the tick's time, in hours after today's midnight
    double price;
    // A tick dropped as too late has both this and failed false: it joins no series, yet its last
    // log line reads like that of a recorded tick.
    bool recorded;
    bool failed;
};

// Lateness is measured from the last point held: with one at 12:00, a tick for 11:00 goes in and
// one for exactly 10:00 is dropped. Being early is measured from the clock: four minutes past
// 13:00 is accepted and six is refused. Both kinds of update follow the same rules and differ in
// whether they save.
TEST_F(Equity, AdmissionAndLateTickRules)
{
    // The clock stands at 13:00.
    const update_case cases[] = {
        {"empty series, 10:00", {}, 2, 10, 100, true, false},
        {"empty series, 10:00, no save", {}, 1, 10, 100, true, false},
        {"late by an hour is inserted", {12}, 2, 11, 100, true, false},
        {"two hours and a minute late is dropped", {12}, 2, 9 + 59.0 / 60, 100, false, false},
        {"exactly two hours late is dropped", {12}, 1, 10, 100, false, false},
        {"same time as the last point", {12}, 2, 12, 101, true, false},
        {"tomorrow", {}, 1, 24 + 10, 100, false, true},
        {"tomorrow", {}, 2, 24 + 10, 100, false, true},
        {"negative price refused by update 2", {}, 2, 10, -1, false, true},
        {"negative price refused by update 1", {}, 1, 10, -1, false, true},
        {"price 0 refused by update 1", {}, 1, 10, 0, false, true},
        {"price 0 refused by update 2", {}, 2, 10, 0, false, true},
        {"the present moment, update 2", {}, 2, 13, 100, true, false},
        {"the present moment, update 1", {}, 1, 13, 100, true, false},
        // A page's own clock a little ahead of ours.
        {"5 s ahead", {12}, 1, 13 + 5 / 3600.0, 100, true, false},
        {"5 s ahead", {12}, 2, 13 + 5 / 3600.0, 100, true, false},
        {"four minutes ahead", {12}, 1, 13 + 4 / 60.0, 100, true, false},
        {"six minutes ahead", {12}, 1, 13 + 6 / 60.0, 100, false, true},
        {"six minutes ahead", {12}, 2, 13 + 6 / 60.0, 100, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " update " + std::to_string(c.update));
        // A day file left by the case before would make the file check below pass or fail for the
        // wrong reason.
        std::filesystem::remove_all(share_folder());
        auto share = make_share();
        for (double h : c.earlier_hours) {
            // The earlier points go straight into the series, so they are neither written nor
            // counted as unsaved. The checks on the file and on the unsaved count then speak of
            // the new tick alone. Each point gets a volume too, which keeps both series the same
            // length.
            series_edit edit(*share);
            edit->changing(equity::series_kind::price).emplace_back(today + h / 24, 100);
            edit->changing(equity::series_kind::volume).emplace_back(today + h / 24, 1);
        }
        const std::size_t before = share->get_price_series().size();
        const double t = today + c.hours / 24;
        if (c.update == 1)
            share->add_price_point(price_record{t, c.price, 7});
        else
            share->offer_price(t, c.price, 7);

        const auto& prices = share->get_price_series();
        EXPECT_EQ(prices.size(), before + (c.recorded ? 1 : 0));
        EXPECT_EQ(share->get_volume_series().size(), prices.size());
        // A late tick must be put in its place and not appended: the one for 11:00 goes before the
        // point at 12:00.
        EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
        const std::string prefix = "Price Update(" + std::to_string(c.update) + ") : ";
        // A price of 0 or below is said to be no price, beside the share.
        const std::string why = c.price > 0 ? "" : "refused: a price of 0 or below is no price : ";
        // A refusal goes on with the tick's values, so only the start of its line is compared.
        // Otherwise the whole line must match.
        if (c.failed)
            EXPECT_EQ(activity().back().rfind(prefix + "Failed : " + why + "ABC LSE t ", 0), 0u)
                << activity().back();
        else
            EXPECT_EQ(activity().back(), prefix + "ABC LSE");
        // Update 2 writes what it recorded at once; update 1 leaves it due.
        const bool written = c.recorded && c.update == 2;
        EXPECT_EQ(platform::file_exists(install.path(day_file(today))), written);
        EXPECT_EQ(share->get_unsaved_count(), c.recorded && c.update == 1 ? 1 : 0);
    }
    // A price of 0 or below is refused as no price, which the capture grid says in its words.
    auto share = make_share();
    for (const double price : {0.0, -1.0}) {
        // The time is a valid one, so the price alone decides the outcome, whether the tick comes
        // as separate values or as one record.
        EXPECT_EQ(share->offer_price(today + clock_of(10, 0), price, 7), tick_outcome::unpriced);
        EXPECT_EQ(share->offer_price_point({today + clock_of(10, 0), price, 7}),
                  tick_outcome::unpriced);
    }
}

TEST_F(Equity, RefusedTickLogsItsValues)
{
    auto share = make_share();
    share->offer_price(today + 0.5, -1, 1234567);
    EXPECT_EQ(activity().back(), "Price Update(2) : Failed : refused: a price of 0 or below is "
                                 "no price : ABC LSE t 45364.5 p -1 v 1.23457e+06");
    // A volume of -1 is allowed, so this tick is refused for its time, 10:00 tomorrow, and the log
    // gives no reason as it does for a price. Numbers are logged with six significant digits:
    // 45365.41667 shows as 45365.4, too coarse to tell the minute.
    share->add_price_point(price_record{today + 1 + clock_of(10, 0), 412.25, -1});
    EXPECT_EQ(activity().back(), "Price Update(1) : Failed : ABC LSE t 45365.4 p 412.25 v -1");
    EXPECT_EQ(share->get_price_count(), 0);
}

TEST_F(Equity, TickListenersHearRecordedTicksOnlyUntilRemoved)
{
    auto share = make_share();
    int first = 0;
    int second = 0;
    const auto a = share->add_tick_listener([&] { ++first; });
    const auto b = share->add_tick_listener([&] { ++second; });
    EXPECT_NE(a, b);

    share->offer_price(today + clock_of(10, 0), 100, 5);
    // add_price_point leaves its tick unsaved, yet the listeners hear it: they follow the
    // recording, not the save.
    share->add_price_point(price_record{today + clock_of(10, 5), 101, 5});
    share->offer_price(today + 2, 100, 5);  // refused: in the future
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);

    share->remove_tick_listener(a);
    share->remove_tick_listener(a);  // removing twice is harmless
    share->offer_price(today + clock_of(10, 10), 102, 5);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
}

TEST_F(Equity, SuddenJump)
{
    struct row {
        const char* label;
        std::vector<vector2D> points;  // (minutes after 10:00, price)
        bool jump;
    };
    // The jump is judged between the last two points, but a third must exist: 100 to 102 in 30
    // minutes counts only once the 09:00 point is there. The rows place the time limit between 30
    // and 45 minutes and the size limit between 0.5 % and 2 %, in either direction. A price of 0
    // on either side is no jump, though 100 to 0 would be a fall of 100 %.
    const row rows[] = {
        {"two points only", {{0, 100}, {30, 102}}, false},
        {"2 % in 30 minutes", {{-60, 99}, {0, 100}, {30, 102}}, true},
        {"0.5 % in 30 minutes", {{-60, 99}, {0, 100}, {30, 100.5}}, false},
        {"2 % in 45 minutes", {{-60, 99}, {0, 100}, {45, 102}}, false},
        {"2 % down in 10 minutes", {{-60, 99}, {0, 100}, {10, 98}}, true},
        {"last price 0", {{-60, 99}, {0, 100}, {30, 0}}, false},
        {"previous price 0", {{-60, 99}, {0, 0}, {30, 100}}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        auto share = make_share();
        series_edit edit(*share);
        // Times are in days, so minutes are divided by 1440: -60 becomes 09:00 and 30 becomes
        // 10:30.
        for (const auto& p : r.points)
            edit->changing(equity::series_kind::price)
                .emplace_back(today + clock_of(10, 0) + p.x / 1440, p.y);
        EXPECT_EQ(has_sudden_jump(*share), r.jump);
    }
}

} // namespace

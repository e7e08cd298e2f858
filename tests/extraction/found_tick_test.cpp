// A share's own price read from a page entering the share: what counts as found on each route,
// the failure line with the numbers the search returned, and a found tick recorded, saved and
// logged after the point's own line.
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity/equity.h"
#include "extraction/found_tick.h"
#include "platform/datetime.h"
#include "extraction/price_update.h"
#include "extraction/source_dispatch.h"
#include "capture/price_hint.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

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
        page_tick_order order;
        record_found_tick(*share, result, route, price_origin::real,
                          {order, "test page", {source_kind::web_price, "test page"},
                           platform::Now()});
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

// A figure of 0 or below that the page gives the share is no price on every route, whatever
// its line holds beside it: the share refuses it, and the log names it with the share.
TEST_F(FoundTick, AFigureOfZeroOrBelowIsRefusedAsNoPriceOnEveryRoute)
{
    const double half_past = today + clock_of(12, 30);
    for (const page_route route : {page_route::plain, page_route::hint, page_route::table})
        for (const price_record& figure :
             {price_record{half_past, 0, -1}, price_record{half_past, -3.5, 1200},
              price_record{half_past, 0, 0}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(route)) + " " +
                         std::to_string(figure.price) + " " + std::to_string(figure.volume));
            std::lock_guard hold(*share);
            page_tick_order order;
            const share_tick entry = record_found_tick(
                *share, {true, figure}, route, price_origin::real,
                {order, "test page", {source_kind::web_price, "test page"}, platform::Now()});
            EXPECT_EQ(entry.outcome, tick_outcome::unpriced);
            EXPECT_THAT(activity().back(),
                        ::testing::MatchesRegex("Price Update\\([12]\\) : Failed : refused: a "
                                                "price of 0 or below is no price : ABC LSE .*"));
            EXPECT_EQ(share->get_price_count(), 0);
        }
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
                               {source_kind::teletext, "/pages/teletext-p220.txt"}, "Teletext",
                               "FTSE_100");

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

// The sources' last ticks written and read back by the next run: every source known again,
// with an address holding blanks; a line that cannot be read is left out and said, and the
// others are kept; a tick of the days before yesterday is no longer written.
TEST_F(FoundTick, TheSourcesLastTicksAreKeptForTheNextRun)
{
    const std::string file = install.path("temp/source_last_prices.txt");
    std::filesystem::create_directories(install.path("temp"));
    const source_identity page{source_kind::web_price, "http://q.example.com/a page?s=BP.L"};
    const source_identity teletext{source_kind::teletext, "BBC1 220"};
    const double half_past = today + clock_of(12, 30);
    {
        page_tick_order order(file);
        order.note_taken(page, "BP.LSE", {half_past + 180 / 86400.0, 512.25, -1}, now - 0.25);
        order.note_taken(teletext, "BP.LSE", {half_past, 512.5, -1}, half_past);
        order.note_taken(teletext, "ABC.LSE", {half_past - 3, 101.5, -1}, half_past - 3);
        order.save();
    }
    install.write_file("temp/source_last_prices.txt",
                       install.read_file("temp/source_last_prices.txt") + "web_price_source\tBP.LSE\tnoon\n");
    const page_tick_order order(file);
    // The page's price read again, its clock on: where it was stored.
    const auto again = order.admit(page, "BP.LSE", {half_past + 240 / 86400.0, 512.25, -1}, now);
    EXPECT_TRUE(again.source_known);
    EXPECT_DOUBLE_EQ(again.tick.time, now - 0.25);
    EXPECT_TRUE(order.admit(teletext, "BP.LSE", {half_past, 513.0, -1}, now).source_known);
    EXPECT_FALSE(order.admit(teletext, "ABC.LSE", {half_past, 101.5, -1}, now).source_known);
    EXPECT_EQ(errors().back(),
              "Price Update : " + file + " : lines that could not be read, left out : 1");
}

// A source whose page clock runs fast (under the five-minute refusal), then slow: every road
// that stores a tick at the time its page gives (a quote page, a hinted page, the quote
// service's table, a price file, a teletext page, the demo's page) passes the one door, which
// stores no tick after the moment its page was read and keeps the source's ticks in time
// order, losing none of the new prices the slow clock gives. Before, the day file held the
// fast clock's times, up to four minutes after each reading, and then went back in time with
// the slow one; then the slow clock's new prices were dropped.
enum class tick_road { quote_page, hinted_page, quote_table, price_file, teletext, demo };

class ServerClock : public extraction_fixture, public ::testing::WithParamInterface<tick_road> {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        price_hint hinted;
        hinted.identifier = "HINTED QUOTES";
        hinted.symbol_price_pattern = "YAHOO_INDEX";
        hinted.timestamp_pattern = "TIME_STAMP";
        hinted.assoc_sp_t = "FIRST_AFTER";
        hinted.localtime = "0";
        price_hint table;
        table.identifier = "YAHOO QUOTES";
        table.preprocessing = "PREPROCESS_YAHOO_UK";
        hints = {hinted, table};
        host.hints = &hints;
    }

    // The page as the road's source writes it, its clock showing hh:mm, its price `price`.
    captured_text page(int hour, int minute, double price) const
    {
        char clock[8];
        std::snprintf(clock, sizeof clock, "%02d:%02d", hour, minute);
        const std::string price_text = std::to_string(price).substr(0, 6);
        const std::string quote = "BP.L   " + price_text + "   " + clock + "   1200300\n";
        const std::string teletext =
            " P220 CEEFAX\n Prices at " + std::string(clock) + " \n\n BP AMOCO   " + price_text + "  +2.75\n";
        const auto web_page = [](const char* address) {
            return source_identity{source_kind::web_price, address};
        };
        const source_identity teletext_page{source_kind::teletext, "/pages/ceefax-p220.txt"};
        switch (GetParam()) {
        case tick_road::quote_page:
            return {"Quotes\n" + quote, web_page("http://quotes.example.com/q"),
                    "http://quotes.example.com/q", "FTSE_100", {}, price_origin::real};
        case tick_road::hinted_page:
            return {"HINTED QUOTES\n" + quote, web_page("http://hinted.example.com/q"),
                    "http://hinted.example.com/q", "FTSE_100", {}, price_origin::real};
        case tick_road::quote_table:
            return {"YAHOO QUOTES\n\"BP.L\"," + price_text + ",\"3/13/2024\",\"" + clock +
                        "\",+1.5,510,515,509,1200300\n",
                    web_page("http://table.example.com/q"), "http://table.example.com/q",
                    "FTSE_100", {}, price_origin::real};
        case tick_road::price_file:
            return {quote, {source_kind::file_price, "/prices/bp.txt"}, "PRICEFILE", "FTSE_100",
                    {}, price_origin::real};
        case tick_road::teletext:
            return {teletext, teletext_page, "CEEFAX", "FTSE_100", {}, price_origin::real};
        case tick_road::demo:
            return {teletext, teletext_page, "CEEFAX", "FTSE_100", {}, price_origin::simulated};
        }
        return {};
    }

    // The rows of BP's day file: time and price.
    std::vector<std::pair<double, double>> rows() const
    {
        return day_file_rows(install.read_file("data_archive/LSE/FTSE_100/BP/BP_13-03-2024.intra"));
    }

    test_host host{info};
    std::vector<price_hint> hints;
};

TEST_P(ServerClock, TicksAreNeverStoredAfterTheirReadingNorBackInTime)
{
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    const auto read = [&](int hour, int minute, int second, const captured_text& text) {
        now = today + (hour * 3600 + minute * 60 + second) / 86400.0;
        return dispatch.handle_captured_text(text, waiting_pause()).ticks;
    };
    // Four minutes fast: each tick is stored at the moment it was read.
    EXPECT_EQ(read(10, 0, 0, page(10, 4, 512.25)).recorded(), 1);
    EXPECT_EQ(read(10, 1, 0, page(10, 5, 513.5)).recorded(), 1);
    // The same page read again: the tick it gave, not a new one.
    const tick_tally again = read(10, 1, 30, page(10, 5, 513.5));
    EXPECT_EQ(again.recorded(), 1);
    EXPECT_EQ(again[tick_outcome::fresh], 0);
    // Then slow: times before the source's last tick give new prices all the same, each
    // stored at the first second after the source's last tick; read again unchanged, a page
    // gives the tick it stored. A time after the source's last tick is stored at its own.
    EXPECT_EQ(read(10, 2, 0, page(9, 58, 514.75))[tick_outcome::fresh], 1);
    EXPECT_EQ(read(10, 2, 20, page(9, 58, 514.75))[tick_outcome::repeat], 1);
    EXPECT_EQ(read(10, 2, 40, page(9, 59, 514.8))[tick_outcome::fresh], 1);
    EXPECT_EQ(read(10, 3, 0, page(10, 2, 515.0)).recorded(), 1);
    // More than five minutes fast is still refused.
    EXPECT_EQ(read(10, 4, 0, page(10, 10, 516.0))[tick_outcome::ahead], 1);
    // Two ticks read at the same second, both stored at it: the later one, of a second source
    // (giving the road's kind of prices), takes a free second before it, never the one after
    // the reading; one more of the first source there has no free second after that source's
    // last tick, and is dropped, logged.
    EXPECT_EQ(read(10, 5, 30, page(10, 9, 517.0)).recorded(), 1);
    const captured_text second_source{"Quotes\nBP.L   517.50   10:08   1200300\n",
                                      {source_kind::web_price, "http://other.example.com/q"},
                                      "http://other.example.com/q", "FTSE_100", {},
                                      page(10, 8, 0).origin};
    EXPECT_EQ(read(10, 5, 30, second_source).recorded(), 1);
    EXPECT_EQ(read(10, 5, 30, page(10, 7, 518.0))[tick_outcome::crowded], 1);
    // Read again unchanged, the second source's tick is the one it stored.
    EXPECT_EQ(read(10, 5, 45, second_source)[tick_outcome::repeat], 1);

    const std::vector<std::pair<double, double>> expected = {
        {today + clock_of(10, 0), 512.25}, {today + clock_of(10, 1), 513.5},
        {today + clock_of(10, 1) + 1 / 86400.0, 514.75},
        {today + clock_of(10, 1) + 2 / 86400.0, 514.8},
        {today + clock_of(10, 2), 515.0},  {today + clock_of(10, 5) + 30 / 86400.0, 517.0},
        {today + clock_of(10, 5) + 29 / 86400.0, 517.5}};
    const auto stored = rows();
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_NEAR(stored[i].first, expected[i].first, 1e-7) << "row " << i;
        EXPECT_DOUBLE_EQ(stored[i].second, expected[i].second) << "row " << i;
    }
    equity& bp = share_of(host, "BP.LSE");
    std::lock_guard hold(bp);
    EXPECT_NEAR(bp.get_last_price_point().x, today + clock_of(10, 5) + 30 / 86400.0, 1e-7);
}

// A fast page's first line, ahead of its reading, stands where the day file holds its price
// at a reading before (a restart); another source's tick of that price, at the time its page
// states, is no such line: the fast page's price is new, stored at its reading.
TEST_P(ServerClock, AFastPagesFirstPriceBesideAnotherSourcesSamePriceIsNew)
{
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    const captured_text other{"Quotes\nBP.L   514.00   10:01   1200300\n",
                              {source_kind::web_price, "http://other.example.com/q"},
                              "http://other.example.com/q", "FTSE_100", {}, page(10, 1, 0).origin};
    now = today + clock_of(10, 1) + 30 / 86400.0;
    EXPECT_EQ(dispatch.handle_captured_text(other, waiting_pause()).ticks[tick_outcome::fresh], 1);
    const double read_at = today + clock_of(10, 1) + 45.5 / 86400.0;
    now = read_at;
    EXPECT_EQ(dispatch.handle_captured_text(page(10, 4, 514.0), waiting_pause())
                  .ticks[tick_outcome::fresh],
              1);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NEAR(stored[1].first, read_at, 1e-7);
}

// What a source gave before a restart is known after it, the shares reading their day files
// anew and the sources' order forgotten: a line of a page whose clock ran fast (stored at its
// reading) and one of the page after its clock went back (stored after the source's last
// tick), both still on the page, are the ticks stored before, not second rows.
TEST_P(ServerClock, LinesStoredAwayFromTheirPageTimesAreKnownAfterARestart)
{
    const double second = 1 / 86400.0;
    const auto read = [&](source_dispatch& dispatch, double at, const captured_text& text) {
        now = today + at;
        return dispatch.handle_captured_text(text, waiting_pause()).ticks;
    };
    {
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        EXPECT_EQ(read(dispatch, clock_of(10, 0) + 0.5 * second, page(10, 4, 512.25))
                      [tick_outcome::fresh], 1);
        EXPECT_EQ(read(dispatch, clock_of(10, 1) + 0.25 * second, page(9, 58, 514.75))
                      [tick_outcome::fresh], 1);
    }
    fill_map(host);
    source_dispatch restarted(host, {0ms, 0ms, 0ms});
    EXPECT_EQ(read(restarted, clock_of(10, 2) + 0.75 * second, page(9, 58, 514.75))
                  [tick_outcome::repeat], 1);
    fill_map(host);
    source_dispatch again(host, {0ms, 0ms, 0ms});
    EXPECT_EQ(read(again, clock_of(10, 3) + 0.5 * second, page(10, 4, 512.25))
                  [tick_outcome::repeat], 1);

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NEAR(stored[0].first, today + clock_of(10, 0) + 0.5 * second, 1e-7);
    EXPECT_NEAR(stored[1].first, today + clock_of(10, 0) + 1.5 * second, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ServerClock,
                         ::testing::Values(tick_road::quote_page, tick_road::hinted_page,
                                           tick_road::quote_table, tick_road::price_file,
                                           tick_road::teletext, tick_road::demo));

} // namespace

// A clock time without a date on every road that reads one: a quote page and a teletext page
// read without a hint, a page read by a price hint that finds no date, a news page's headline
// times; each puts it on the day the one rule says, a page whose clock runs a little ahead of
// ours included, and one running further ahead on today, where the share refuses it. Then a quote page on 127.0.0.1 whose clock runs seconds ahead, read by the
// capture thread: its prices are stored at the page's times and counted new.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/data_reader.h"
#include "capture/source_grid_row.h"
#include "capture/web_price_source.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "extraction/article_creation.h"
#include "extraction/found_tick.h"
#include "platform/datetime.h"
#include "extraction/hint_price_reading.h"
#include "extraction/price_location.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "platform/number_text.h"
#include "platform/thread.h"
#include "support/event_wait.h"
#include "support/clock_day_cases.h"
#include "support/http_server.h"
#include "support/temp_install.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

class ClockDayRoads : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }
    test_host host{info};
    std::vector<price_hint> hints;
};

std::string clock_digits(int n)
{
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string page_clock_text(int hour, int minute, int second)
{
    return clock_digits(hour) + ":" + clock_digits(minute) + ":" + clock_digits(second);
}

double seconds_into_day(int hour, int minute, int second)
{
    return ((hour * 60 + minute) * 60 + second) / 86400.0;
}

TEST_F(ClockDayRoads, EveryReaderOfAClockTimeWithoutADatePutsItOnTheSameDay)
{
    equity& bp = share_of(host, "BP.LSE");
    price_locator locator;
    hint_price_reader hint_reader;
    price_hint hint;
    hint.identifier = "quotes.example.com";
    hint.preprocessing = "NONE";
    hint.decimal_separator = ".";
    hint.symbol_price_pattern = "SYMBOL";
    hint.timestamp_pattern = "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]";
    hint.assoc_sp_t = "FIRST";
    hint.localtime = "0";

    for (const auto& c : test_support::clock_day_cases) {
        SCOPED_TRACE(c.what);
        now = today + seconds_into_day(c.now_hour, c.now_minute, c.now_second);
        const std::string clock = page_clock_text(c.page_hour, c.page_minute, c.page_second);
        const double expected =
            today + c.day + seconds_into_day(c.page_hour, c.page_minute, c.page_second);

        const price_search_result web = locator.find_price(
            bp, "BP.L   512.25   " + clock + "   1200300 \n", "quotes.example.com", info.get());
        ASSERT_TRUE(web.found);
        EXPECT_NEAR(web.record.time, expected, 1e-9) << "web quote page";
        // A clock running fast gives a time the share refuses, with that reason.
        if (c.fast) {
            std::lock_guard hold(bp);
            page_tick_order order;
            const page_reading reading{order, "quotes.example.com",
                                       {source_kind::web_price, "quotes.example.com"},
                                       platform::Now()};
            EXPECT_EQ(record_found_tick(bp, web, page_route::plain, price_origin::real, reading).outcome, tick_outcome::ahead);
        }

        // A teletext page shows hours and minutes.
        if (c.page_second == 0) {
            const price_search_result page = locator.find_price(
                bp, " FTSE 100 SHARES  " + clock.substr(0, 5) + " \n BP AMOCO   512.25  -1.0\n",
                "CEEFAX", info.get());
            ASSERT_TRUE(page.found);
            EXPECT_NEAR(page.record.time, expected, 1e-9) << "teletext page";
        }

        const price_search_result hinted = hint_reader.find_price_by_hint(
            bp, "Prices at " + clock + "\nBP 512.25 \nquotes.example.com\n", hint);
        ASSERT_TRUE(hinted.found);
        EXPECT_NEAR(hinted.record.time, expected, 1e-9) << "page read by a price hint";

        const std::vector<text_match> chunks{{100, "Abc Holdings raises its dividend"}};
        const std::vector<text_match> times{{150, clock}};
        const auto articles = CreateArticle("http://news.example.com/", nullptr, &chunks,
                                            nullptr, &times);
        ASSERT_NE(articles, nullptr);
        // A story is never dated after the moment it was read.
        const double story_time = std::min(expected, now);
        EXPECT_NEAR(articles->front().dt_1, story_time, 1e-9) << "headline time";
        EXPECT_EQ(articles->front().date_1, platform::FormatDateTime("dd mmm yyyy", story_time));
    }
}

// The capture thread reads the clock while the test sets it between reads.
std::atomic<double> read_clock;

// A quote page stamping each price with its own clock, 5 and 2 s ahead of the computer's, as
// a server on another machine does, read after the shares' last prices of the evening: every
// price is stored at the moment it was read, never after it, counted new, and read again
// counted as a repeat; nothing is logged as an error.
TEST_F(ClockDayRoads, AQuotePageWhoseClockRunsSecondsAheadIsStoredAndCountedNew)
{
    test_host& road = host;
    test_support::http_server server;
    server.set_page("/quotes", "BP.L   2466.29   22:56:38   46371\nABC.L  101.50   22:56:35   5000\n");

    const double read_at = today + seconds_into_day(22, 56, 33);
    // Each share has a price of the evening already: a price put on the day before lies a
    // day behind it and would be dropped as stale.
    for (const char* key : {"BP.LSE", "ABC.LSE"}) {
        equity& share = share_of(road, key);
        std::lock_guard hold(share);
        ASSERT_TRUE(share.edit_series([&](series_editor& edited) {
            edited.changing(equity::series_kind::price).emplace_back(today + seconds_into_day(22, 55, 0), 100);
            edited.changing(equity::series_kind::volume).emplace_back(today + seconds_into_day(22, 55, 0), 1);
        }));
    }
    read_clock = read_at - 700.0 / 86400;
    platform::set_clock([] { return read_clock.load(); });
    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(road, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    reader->add_source(std::make_unique<web_price_source>(
        "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg>"
        " <stocks_group> FTSE_100 </stocks_group> <update_rate> 600 </update_rate>"
        " <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    const data_source* quotes = reader->sources().front().get();

    // The grid's last column once the source has been read at `when`, without its clock time.
    const auto status_read_at = [&](double when) {
        read_clock = when;
        reader->start_capture();
        std::string status;
        EXPECT_TRUE(test_support::run_events_until([&] {
            std::lock_guard lock(reader->sources_lock());
            const update_report report = quotes->get_update_report();
            if (report.when != when || report.yield.what != capture_yield::unit::prices)
                return false;
            status = describe_source(*quotes, reader->decoder(), when).cells.back();
            return true;
        }));
        EXPECT_TRUE(stop_between_passes(*reader));
        return status.substr(0, status.rfind(", "));
    };
    EXPECT_EQ(status_read_at(read_at), "OK: 2 prices, 2 new");
    EXPECT_EQ(status_read_at(read_at + 700.0 / 86400), "OK: 2 prices, 0 new");
    reader->end_capture();
    EXPECT_EQ(reader->failing_sources(), "");

    const auto day_file_of = [&](const char* key, const char* symbol) {
        return test_support::read_bytes(share_of(road, key).get_archive_folder() +
                                        intraday_file_name(symbol, today));
    };
    const std::string bp = day_file_of("BP.LSE", "BP");
    EXPECT_NE(bp.find(platform::format_g12(read_at) + " 2466.29 46371\n"),
              std::string::npos)
        << bp;
    const std::string abc = day_file_of("ABC.LSE", "ABC");
    EXPECT_NE(abc.find(platform::format_g12(read_at) + " 101.5 5000\n"),
              std::string::npos)
        << abc;
    EXPECT_EQ(starting_with(errors(), "Price Update"), std::vector<std::string>{});
}

} // namespace

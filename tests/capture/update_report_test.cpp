#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture_http.h"
#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/file_price_source.h"
#include "capture/source_grid_row.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"
#include "support/http_server.h"

namespace capture_test {
namespace {

using state = update_report::state;

class UpdateReport : public capture_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        http.set_timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(5000));
    }

    // Updates the source once it is due and gives its report.
    update_report run(data_source& source)
    {
        advance_seconds(600);
        try {
            source.update();
        } catch (const std::exception&) {
        }
        return source.get_update_report();
    }

    capture_http http{""};
    test_support::http_server server;
    const std::string window = " <start> 24 </start> <stop> 2376 </stop> ";
};

TEST_F(UpdateReport, EachKindTellsWhetherItsLastUpdateWentThroughAndWhyNot)
{
    server.set_page("/ok", "VOD 100\n");
    server.set_page("/missing", "gone", 404);
    install.write_file("temp/BBC2_221.txt", "VODAFONE 100\n");
    install.write_file("feed/prices.txt", "BP 400\n");

    web_price_source fresh("<base_url> " + server.url("/ok") + " </base_url>" + window, &http);
    EXPECT_EQ(fresh.get_update_report().outcome, state::none);

    struct row {
        std::string what;
        std::unique_ptr<data_source> source;
        state outcome;
        std::string reason;
    };
    std::vector<row> rows;
    rows.push_back({"web price page", std::make_unique<web_price_source>(
                        "<base_url> " + server.url("/ok") + " </base_url>" + window, &http),
                    state::ok, ""});
    rows.push_back({"web price 404", std::make_unique<web_price_source>(
                        "<base_url> " + server.url("/missing") + " </base_url>" + window, &http),
                    state::failed, "HTTP 404 Not Found"});
    rows.push_back({"web news refused", std::make_unique<web_news_source>(
                        "<base_url> http://127.0.0.1:1/news </base_url>" + window, &http),
                    state::failed, "onnect"});  // the transfer's own text: "Couldn't connect ..."
    rows.push_back({"batch source without symbols",
                    std::make_unique<web_price_source>("<base_url> " + server.url("/ok") +
                                                           " </base_url> <arg> YAHOO_INDEX </arg>"
                                                           " <stocks_group> NONE_SUCH </stocks_group>" +
                                                           window,
                                                       &http),
                    state::failed, "no symbols for \"NONE_SUCH\""});
    rows.push_back({"teletext page", std::make_unique<teletext_source>(
                        "<channel> BBC2 </channel> <page> 221 </page>" + window, install.path("temp")),
                    state::ok, ""});
    rows.push_back({"teletext page not exported", std::make_unique<teletext_source>(
                        "<channel> BBC2 </channel> <page> 222 </page>" + window, install.path("temp")),
                    state::failed, "page not exported: BBC2_222.txt"});
    rows.push_back({"teletext channel that names no file", std::make_unique<teletext_source>(
                        "<channel> ../x </channel> <page> 222 </page>" + window, install.path("temp")),
                    state::failed, "not a valid channel or page"});
    rows.push_back({"price file", std::make_unique<file_price_source>(
                        "<filename> " + install.path("feed/prices.txt") + " </filename>" + window),
                    state::ok, ""});
    rows.push_back({"missing price file", std::make_unique<file_price_source>(
                        "<filename> " + install.path("feed/none.txt") + " </filename>" + window),
                    state::failed, "no file " + install.path("feed/none.txt")});
    rows.push_back({"a fetch that throws", std::make_unique<test_source>("T", []() -> std::string {
                        throw std::runtime_error("disk on fire");
                    }),
                    state::failed, "disk on fire"});

    for (auto& r : rows) {
        const update_report report = run(*r.source);
        EXPECT_EQ(report.outcome, r.outcome) << r.what;
        EXPECT_NE(report.reason.find(r.reason), std::string::npos) << r.what << ": " << report.reason;
        EXPECT_DOUBLE_EQ(report.when, now()) << r.what;
    }

    // A teletext page read again unchanged is told apart from a failure.
    auto& page = *rows[4].source;
    EXPECT_EQ(run(page).outcome, state::unchanged);
    install.write_file("temp/BBC2_221.txt", "VODAFONE 101\n");
    EXPECT_EQ(run(page).outcome, state::ok);
}

// Prices that a read could not write to the archive stay unwritten while the page is read
// again unchanged: the row keeps saying so, in the failed colour, until a read stores them.
TEST_F(UpdateReport, PricesNotSavedStaySaidWhileThePageIsUnchanged)
{
    install.write_file("temp/BBC2_221.txt", "VODAFONE 100\n");
    teletext_source page("<channel> BBC2 </channel> <page> 221 </page>" + window,
                         install.path("temp"));
    const decoder_control decoder(install.path("temp"), "");
    const auto row_now = [&] { return describe_source(page, decoder, now()); };

    ASSERT_EQ(run(page).outcome, state::ok);
    page.set_update_yield(capture_yield::of_prices({tick_outcome::fresh}, 1));
    const std::string not_saved = "prices of 1 share could not be written to the archive";
    EXPECT_NE(row_now().cells.back().find(not_saved), std::string::npos);

    ASSERT_EQ(run(page).outcome, state::unchanged);
    EXPECT_EQ(page.get_update_report().yield.unsaved, 1);
    EXPECT_EQ(row_now().cells.back(),
              "NOT SAVED " + platform::FormatDateTime("hh:nn:ss", now()) + " : " + not_saved);
    EXPECT_TRUE(row_now().failed);

    install.write_file("temp/BBC2_221.txt", "VODAFONE 101\n");
    ASSERT_EQ(run(page).outcome, state::ok);
    page.set_update_yield(capture_yield::of_prices({tick_outcome::fresh}));
    ASSERT_EQ(run(page).outcome, state::unchanged);
    EXPECT_EQ(row_now().cells.back().rfind("unchanged ", 0), 0u) << row_now().cells.back();
    EXPECT_FALSE(row_now().failed);
}

// Prices a read found but did not store are no repeats: the row says how many and why; a read
// that lost every price it found to a fault is no success, and its row is drawn as failed.
// Prices older than those held (a page frozen at its close) are no fault: the page works; but
// a read that took none of its prices says that it stored nothing, never a plain OK.
TEST_F(UpdateReport, PricesFoundAndDroppedAreSaidWithTheirReason)
{
    install.write_file("temp/BBC2_221.txt", "VODAFONE 100\n");
    teletext_source page("<channel> BBC2 </channel> <page> 221 </page>" + window,
                         install.path("temp"));
    const decoder_control decoder(install.path("temp"), "");
    ASSERT_EQ(run(page).outcome, state::ok);
    const std::string clock = platform::FormatDateTime("hh:nn:ss", now());
    const std::string at = ", " + clock;
    using enum tick_outcome;
    const auto ticks = [](std::initializer_list<std::pair<tick_outcome, int>> counts) {
        tick_tally tally;
        for (const auto& [outcome, count] : counts)
            tally.add(outcome, count);
        return capture_yield::of_prices(tally);
    };
    const struct {
        capture_yield yield;
        std::string shown;
        bool failed;
    } cases[] = {
        {ticks({{fresh, 1}, {repeat, 2}}), "OK: 3 prices, 1 new" + at, false},
        {ticks({}), "OK: no price found" + at, false},
        {ticks({{repeat, 3}, {crowded, 2}}),
         "OK: 3 prices, 0 new, 2 dropped: every second of their minute holds another price" + at,
         false},
        {ticks({{fresh, 1}, {ahead, 1}, {crowded, 1}}),
         "OK: 1 price, 1 new, 1 refused: the page's clock is ahead of this computer's, 1 dropped: every second of "
         "their minute holds another price" + at,
         false},
        {ticks({{stale, 101}}),
         "NOTHING STORED " + clock + " : 101 prices found, 101 older than the prices held, not stored",
         false},
        {ticks({{stale, 2}, {ahead, 1}}),
         "NOTHING STORED " + clock +
             " : 3 prices found, 2 older than the prices held, not stored, 1 refused: the page's "
             "clock is ahead of this computer's",
         false},
        {ticks({{repeat, 1}, {stale, 2}}),
         "OK: 3 prices, 0 new, 2 older than the prices held, not stored" + at, false},
        {ticks({{ahead, 101}}),
         "NOTHING STORED " + clock +
             " : 101 prices found, 101 refused: the page's clock is ahead of this computer's",
         true},
        {ticks({{fresh, 1}, {unpriced, 2}}),
         "OK: 1 price, 1 new, 2 refused: a price of 0 or below is no price" + at, false},
        {ticks({{refused, 1}, {crowded, 2}}),
         "NOTHING STORED " + clock +
             " : 3 prices found, 1 refused: no usable time or price (see the logs), 2 dropped: "
             "every second of their minute holds another price",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        page.set_update_yield(c.yield);
        const source_grid_row row = describe_source(page, decoder, now());
        EXPECT_EQ(row.cells.back(), c.shown);
        EXPECT_EQ(row.failed, c.failed);
    }
}

// A source whose row is failed is named for the main window's System Health by its row, its
// whole address and its status, so that it can be told from sources sharing its location;
// one that stored some of its prices, or passed them over as older than those held, is not.
TEST_F(UpdateReport, EverySourceWhoseRowFailsIsNamedForTheSystemHealth)
{
    install.write_file("feed/prices.txt", "BP 400\n");
    data_reader reader(context());
    auto owned = std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/prices.txt") + " </filename>" + window);
    file_price_source& source = *owned;
    reader.add_source(std::move(owned));
    ASSERT_EQ(run(source).outcome, state::ok);
    source.set_update_yield(capture_yield::of_prices({tick_outcome::fresh, tick_outcome::refused}));
    EXPECT_EQ(reader.failing_sources(), "");
    source.set_update_yield(capture_yield::of_prices({tick_outcome::stale, tick_outcome::stale}));
    EXPECT_EQ(reader.failing_sources(), "");
    source.set_update_yield(
        capture_yield::of_prices({tick_outcome::refused, tick_outcome::crowded}));
    const std::string clock = platform::FormatDateTime("hh:nn:ss", now());
    EXPECT_EQ(reader.failing_sources(),
              "row 1: File Price " + install.path("feed/prices.txt") + ": NOTHING STORED " + clock +
                  " : 2 prices found, 1 refused: no usable time or price (see the logs), 1 "
                  "dropped: every second of their minute holds another price");

    // Two web pages under one location, both failing, each named by its whole address.
    server.set_page("/gone", "gone", 404);
    std::vector<data_source*> pages;
    for (const char* query : {"?s=BP.L", "?s=VOD.L"}) {
        auto page = std::make_unique<web_price_source>(
            "<base_url> " + server.url("/gone") + " </base_url> <arg> NONE </arg> <post_arg> " +
                query + " </post_arg>" + window,
            &http);
        pages.push_back(page.get());
        reader.add_source(std::move(page));
    }
    source.set_update_yield(capture_yield::of_prices({tick_outcome::fresh}));
    for (data_source* page : pages)
        ASSERT_EQ(run(*page).outcome, state::failed);
    const std::string failing = reader.failing_sources();
    for (int row : {2, 3}) {
        const std::string named = "row " + std::to_string(row) + ": Web Price " +
                                  server.url("/gone") + (row == 2 ? "?s=BP.L" : "?s=VOD.L") +
                                  ": FAILED ";
        EXPECT_NE(failing.find(named), std::string::npos) << named << "\n" << failing;
    }
    EXPECT_EQ(std::count(failing.begin(), failing.end(), '\n'), 1) << failing;
}

TEST_F(UpdateReport, ASourceNotDueKeepsItsLastReport)
{
    install.write_file("feed/prices.txt", "BP 400\n");
    file_price_source source("<filename> " + install.path("feed/prices.txt") + " </filename>" + window);
    const update_report first = run(source);
    ASSERT_EQ(first.outcome, state::ok);
    source.update();  // not due again yet
    EXPECT_DOUBLE_EQ(source.get_update_report().when, first.when);
}

} // namespace
} // namespace capture_test

namespace capture_test {
namespace {

// A source switched on but outside its hours, or a weekday source at the weekend, says why
// it rests; a news page keeps no weekend.
TEST_F(UpdateReport, ARestingSourceSaysWhy)
{
    const std::string hours = " <start> 800 </start> <stop> 1700 </stop> ";
    web_price_source prices("<base_url> http://127.0.0.1:1/q </base_url>" + hours, &http);
    web_news_source news("<base_url> http://127.0.0.1:1/n </base_url>" + hours, &http);
    install.write_file("feed/prices.txt", "BP 400\n");
    file_price_source file("<filename> " + install.path("feed/prices.txt") + " </filename>" + hours);
    struct row {
        const char* what;
        platform::TDateTime when;
        const char* prices, *news;
    };
    const row rows[] = {
        {"a weekday in hours", wednesday_at(12), "", ""},
        {"a weekday at night", wednesday_at(22), "outside hours", "outside hours"},
        {"a weekday before the start", wednesday_at(7, 59), "outside hours", "outside hours"},
        {"Saturday in hours", saturday_at(12), "weekend", ""},
        {"Saturday at night", saturday_at(23), "weekend", "outside hours"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(prices.resting_reason(r.when), r.prices);
        EXPECT_EQ(file.resting_reason(r.when), r.prices);
        EXPECT_EQ(news.resting_reason(r.when), r.news);
    }
    prices.disable();
    EXPECT_EQ(prices.resting_reason(saturday_at(12)), "");
}

// What the extraction made of a text belongs to the OK update it came from; the next update
// starts without one.
TEST_F(UpdateReport, TheYieldOfAnUpdateIsKeptWithItsReport)
{
    test_source source("S");
    EXPECT_EQ(run(source).yield.what, capture_yield::unit::unknown);
    source.set_update_yield(capture_yield::of_articles(14));
    EXPECT_EQ(source.get_update_report().yield.what, capture_yield::unit::articles);
    EXPECT_EQ(source.get_update_report().yield.count(), 14);
    EXPECT_EQ(run(source).yield.what, capture_yield::unit::unknown);

    test_source failing("F", []() -> std::string { throw std::runtime_error("down"); });
    EXPECT_EQ(run(failing).outcome, state::failed);
    failing.set_update_yield(capture_yield::of_articles(3));
    EXPECT_EQ(failing.get_update_report().yield.what, capture_yield::unit::unknown);
}

// A news page whose clock runs fast gives stories dated when they were read; the row says how
// many, and its tip why.
TEST_F(UpdateReport, ARowSaysWhenANewsPagesClockRunsFast)
{
    test_source source("S");
    ASSERT_EQ(run(source).outcome, state::ok);
    const decoder_control decoder(install.path("temp"), "");
    const std::string at = ", " + platform::FormatDateTime("hh:nn:ss", now());
    source.set_update_yield(capture_yield::of_articles(3, 1, 2));
    const source_grid_row fast = describe_source(source, decoder, now());
    EXPECT_EQ(fast.cells.back(), "OK: 3 articles, 1 new, 2 dated when read" + at);
    EXPECT_EQ(fast.tool_tip(5), fast.cells.back() + "\n2 stories dated when read: the page's clock runs fast");
    source.set_update_yield(capture_yield::of_articles(3, 1));
    EXPECT_EQ(describe_source(source, decoder, now()).cells.back(), "OK: 3 articles, 1 new" + at);
}

} // namespace
} // namespace capture_test

namespace capture_test {
namespace {

// Every way a server can fail a page is a failure with its own reason, for both kinds of web
// source: a reply that begins "200 OK" and then breaks off, trickles past the time-out or
// loops through redirects is no success and is not told as "HTTP 200 OK" or "HTTP 302".
TEST_F(UpdateReport, EveryWayAServerFailsAPageIsNamed)
{
    test_support::http_route cut;
    cut.body = "VOD 100\n";
    cut.cut_short = 100;
    server.set_route("/cut", cut);
    test_support::http_route slow;
    slow.body = std::string(200, 'x');
    slow.chunk_size = 10;
    slow.chunk_pause = std::chrono::milliseconds(200);
    server.set_route("/slow", slow);
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);
    test_support::http_route loop;
    loop.status = 302;
    loop.headers = {{"Location", "/loop"}};
    server.set_route("/loop", loop);
    server.set_page("/error", "oops", 500);

    struct row {
        const char* what;
        const char* path;
        const char* reason;  // a part of the reason
        const char* logged;  // a part of the news source's error line
        bool times_out;      // only these wait out a short time-out
    };
    const row rows[] = {
        {"a body cut short", "/cut", "100 bytes", "100 bytes", false},
        {"a body sent too slowly", "/slow", "timed out", "timed out", true},
        {"no reply at all", "/silent", "timed out", "timed out", true},
        {"a redirect loop", "/loop", "redirects", "redirects", false},
        {"a server error", "/error", "HTTP 500 Internal Server Error",
         "status code : 500 : reason phrase : Internal Server Error", false},
    };
    const decoder_control decoder(install.path("temp"), "");
    for (const row& r : rows) {
        // A server that answers gets as long as a loaded machine needs, so that its failure
        // is its own and never a time-out.
        http.set_timeouts(std::chrono::milliseconds(2000),
                          r.times_out ? std::chrono::milliseconds(1500) : std::chrono::seconds(60));
        const std::string block = "<base_url> " + server.url(r.path) + " </base_url>" + window;
        web_price_source price(block, &http);
        web_news_source news(block, &http);
        for (data_source* source : {static_cast<data_source*>(&price),
                                    static_cast<data_source*>(&news)}) {
            SCOPED_TRACE(std::string(r.what) + (source == &price ? " (price)" : " (news)"));
            const update_report report = run(*source);
            EXPECT_EQ(report.outcome, state::failed);
            EXPECT_NE(report.reason.find(r.reason), std::string::npos) << report.reason;
            EXPECT_EQ(report.reason.find("HTTP 200"), std::string::npos) << report.reason;
            EXPECT_EQ(report.reason.find("HTTP 302"), std::string::npos) << report.reason;
            EXPECT_EQ(source->get_text(), "");
            const std::string cell = describe_source(*source, decoder, now()).cells.back();
            EXPECT_EQ(cell.rfind("FAILED ", 0), 0u) << cell;
        }
        // The news source's error line names what the grid names, not a bare "200 OK".
        const std::string line_start = "Read Error : Web News : " + server.url(r.path) + " : ";
        bool named = false;
        for (const std::string& line : errors())
            named = named || (line.rfind(line_start, 0) == 0 &&
                              line.find(r.logged) != std::string::npos);
        EXPECT_TRUE(named) << r.what;
        // A reply that began "200 OK" and failed is never logged with that status.
        for (const std::string& line : errors())
            if (line.rfind(line_start, 0) == 0) {
                EXPECT_EQ(line.find("status code : 200"), std::string::npos) << line;
            }
    }
    // The log line names the same reason.
    EXPECT_TRUE(error_logged("HTTP Reader : Request Done Error : 18 : transfer closed with 100"));
}

} // namespace
} // namespace capture_test

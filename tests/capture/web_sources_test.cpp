/*
 * Runs web price, web news and file sources against a local HTTP server and checks what each read
 * leaves behind: the text, the report, the next due time, the log lines and the grid row. The web
 * sources of a test share the one client owned by the data_reader, so its proxy, size bound and
 * abort affect them all. Time is the fixture's own clock: a source reads only once it is due, so
 * tests move the clock before calling update. A share list has to be loaded before a source that
 * asks for symbols is built, because the source already holds its symbols after construction.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "capture/capture_http.h"
#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/file_price_source.h"
#include "capture/proxy_server.h"
#include "capture/source_grid_row.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"
#include "support/http_server.h"
#include "text/string_helpers.h"
#include "web/http_fetch.h"

namespace capture_test {
namespace {

using test_support::http_server;

// A share list with `count` shares in FTSE_250, quote symbols "S01.L" ...
std::string web_source_shares(int count)
{
    std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
    for (int i = 1; i <= count; ++i) {
        // Pads to two digits: 1 gives S01, 75 gives S75, and from 100 on the name simply grows to
        // S100.
        const std::string n = (i < 10 ? "S0" : "S") + std::to_string(i);
        csv += n + ",LSE,FTSE_250,UK," + n + " Plc," + n + ".LSE," + n + ".L," + n + ".L\n";
    }
    return csv;
}

// Holds the server and the reader whose client the sources use. Sources are local to a test, so
// they are gone before TearDown drops the client they point to.
class WebSources : public capture_fixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the reader is built from its context().
        capture_fixture::SetUp();
        reader = std::make_unique<data_reader>(context());
    }
    void TearDown() override
    {
        // The reader goes before the fixture that its context came from is torn down.
        reader.reset();
        capture_fixture::TearDown();
    }

    // Builds a source from its block with the reader's client and the share list current at this
    // moment; a list loaded later calls for a new source or a new build_symbol_list.
    std::unique_ptr<web_price_source> price_source(const std::string& block)
    {
        return std::make_unique<web_price_source>(block, &reader->http(), info.get());
    }

    // The symbols each request asked for, from the query "s=A+B+C&f=x".
    // From the request with the given index on.
    std::vector<std::vector<std::string>> requested_batches(std::size_t from_request) const
    {
        // For the path "/q?s=S01.L+S02.L&f=sl1" the cut starts two characters after the find,
        // behind "s=", and ends before the "&", giving S01.L and S02.L. The requests looked at
        // must carry "s=". With no "&" the length runs past the end and substr stops at the end of
        // the path.
        std::vector<std::vector<std::string>> batches;
        const auto requests = server.requests();
        for (std::size_t i = from_request; i < requests.size(); ++i) {
            const auto& request = requests[i];
            const auto from = request.path.find("s=");
            const auto to = request.path.find('&', from);
            batches.push_back(split_string(request.path.substr(from + 2, to - from - 2), "+"));
        }
        return batches;
    }

    http_server server;
    std::unique_ptr<data_reader> reader;
};

TEST_F(WebSources, SingleUrlPageEndsWithTheIdentifier)
{
    // The page's address is the base, the pre_arg and the post_arg put together, "/index/" +
    // "ftse" + "?x=1"; an arg of NONE adds nothing between them.
    server.set_page("/index/ftse?x=1", "<b>VOD</b> 101.5\nBP 402\n");
    auto source = price_source("<base_url> " + server.url("/index/") +
                               " </base_url> <arg> NONE </arg> <pre_arg> ftse </pre_arg>"
                               " <post_arg> ?x=1 </post_arg> <identifier> QP </identifier>"
                               " <update_rate> 120 </update_rate> <start> 24 </start>"
                               " <stop> 2376 </stop> <post_processing> STRIP_HTML"
                               " </post_processing> <stocks_group> FTSE_100 </stocks_group>");
    advance_seconds(1);
    source->update();
    // STRIP_HTML puts one blank for each character of a tag: three for <b>, and four for </b> plus
    // the blank already there make five before 101.5. Line ends become CR LF, and the identifier
    // follows after a lone LF.
    EXPECT_EQ(source->get_text(), "   VOD     101.5\r\nBP 402\r\n\nQP");
    EXPECT_EQ(source->get_market_subgroups(), "FTSE_100");
    // Times are floating-point values, so the period taken from update_rate is compared with a
    // small tolerance.
    EXPECT_NEAR(source->get_next_update(), now() + 120 * one_second, 1e-9);
    EXPECT_TRUE(activity_logged("Read Web Price : " + server.url("/index/ftse?x=1")));
    EXPECT_EQ(server.request_count(), 1u);

    // A source made by the dialog uses the window's client once attached.
    web_price_source made;
    made.attach_http(nullptr);
    made.set_base_url(server.url("/index/ftse?x=1"));
    made.set_fields({.identifier = "MADE"});
    advance_seconds(1);
    made.update();
    // Without a client there is nothing to read with, and the text stays wholly empty: not even
    // the identifier is added.
    EXPECT_EQ(made.get_text(), "");
    made.attach_http(&reader->http());
    // The clock has to pass the source's next due time, or this second update would do nothing.
    advance_seconds(301);
    made.update();
    EXPECT_EQ(made.get_text(), "<b>VOD</b> 101.5\r\nBP 402\r\n\nMADE");
}

// An address typed with a blank in front, or a block saved with CR LF line ends inside its
// elements, still reaches the server: the blanks around an address are never part of it.
TEST_F(WebSources, AddressesAreTakenWithoutTheBlanksAroundThem)
{
    server.set_page("/index/ftse?x=1", "VOD 101.5\n");
    server.set_page("/news", "Results out\n");
    auto from_block = price_source("<base_url>\r\n\t" + server.url("/index/") +
                                   " \r\n</base_url> <pre_arg> ftse\r </pre_arg>"
                                   " <post_arg>\r\n?x=1\r\n</post_arg> <identifier> QP </identifier>"
                                   " <start> 24 </start> <stop> 2376 </stop>");
    web_price_source typed;
    typed.attach_http(&reader->http());
    // This source gets its address through the setters, as one typed in a dialog does, while
    // from_block gets it by parsing; blanks have to go on both ways.
    typed.set_base_url("  " + server.url("/index/ftse") + "\t");
    typed.set_post_arg(" ?x=1 ");
    typed.set_fields({.identifier = "TYPED"});
    web_news_source news;
    news.attach_http(&reader->http());
    news.set_base_url(" " + server.url("/news") + " \r\n");
    news.set_fields({.identifier = "NEWS"});
    advance_seconds(400);
    from_block->update();
    typed.update();
    news.update();
    EXPECT_EQ(from_block->get_text(), "VOD 101.5\r\n\nQP");
    EXPECT_EQ(typed.get_text(), "VOD 101.5\r\n\nTYPED");
    EXPECT_EQ(news.get_text(), "Results out\r\n\nNEWS");
    // One request for each source shows that every address reached the server, not just that the
    // texts look right.
    EXPECT_EQ(server.request_count(), 3u);
    // The source also hands back the trimmed address, so what is shown or saved from it carries no
    // blanks.
    EXPECT_EQ(typed.get_base_url(), server.url("/index/ftse"));
}

TEST_F(WebSources, SingleUrlFailureLeavesNoTextAndWaitsAPeriod)
{
    server.set_page("/gone", "not here", 404);
    auto source = price_source("<base_url> " + server.url("/gone") +
                               " </base_url> <start> 24 </start> <stop> 2376 </stop>");
    advance_seconds(1);
    source->update();
    EXPECT_EQ(source->get_text(), "");
    // A failed read still counts as an update. The next one is due a full period later, 60 seconds
    // here as the block names no update_rate, so a dead page is not asked again at once.
    EXPECT_EQ(source->get_last_update(), now());
    EXPECT_NEAR(source->get_next_update(), now() + 60 * one_second, 1e-9);
    // The failure is logged twice, by the source with its address and by the client with the
    // status.
    EXPECT_TRUE(error_logged("Web Price : Read Error : " + server.url("/gone")));
    EXPECT_TRUE(error_logged("HTTP Reader : Request Done Error : 404"));
}

TEST_F(WebSources, SymbolBatchesCoverEveryShareOnce)
{
    load_share_list(web_source_shares(75));
    server.set_page("/q", "row\n");
    const std::string base = server.url("/q?s=");
    auto source = price_source("<base_url> " + base + " </base_url> <arg> YAHOO_INDEX </arg>"
                               " <post_arg> &f=sl1 </post_arg> <stocks_group> FTSE_250"
                               " </stocks_group> <start> 24 </start> <stop> 2376 </stop>"
                               " <identifier> YAHOO_UK </identifier>");
    // Taken before the first update, while the list is still in the share list's order; it is
    // sorted further down because the requests come shuffled.
    std::vector<std::string> expected = source->get_symbols();
    ASSERT_EQ(expected.size(), 75u);
    EXPECT_EQ(source->address_text(),
              base + "[20 to 50 of the 75 YAHOO_INDEX symbols of FTSE_250]&f=sl1");
    EXPECT_EQ(expected.front(), "S01.L");
    std::sort(expected.begin(), expected.end());

    std::vector<std::string> first_order;
    for (int round = 0; round < 3; ++round) {
        // The server keeps the requests of all rounds, so the count taken here marks where this
        // round's begin.
        const std::size_t before = server.request_count();
        // One second more than the 60-second period, so the source is due in each round.
        advance_seconds(61);
        source->update();

        const auto batches = requested_batches(before);
        // Batches hold 20 to 50 symbols. At 50 each, 75 symbols need two requests (50 + 25); at 20
        // each they need four (20 + 20 + 20 + 15).
        ASSERT_GE(batches.size(), 2u);
        ASSERT_LE(batches.size(), 4u);
        std::vector<std::string> asked;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            // The last batch takes what is left over, so only the ones before it must reach 20.
            EXPECT_GE(batches[i].size(), i + 1 < batches.size() ? 20u : 1u);
            EXPECT_LE(batches[i].size(), 50u);
            asked.insert(asked.end(), batches[i].begin(), batches[i].end());
        }
        if (round == 0)
            first_order = asked;
        std::sort(asked.begin(), asked.end());
        // Comparing the sorted lists, not sets, catches a symbol asked for twice as well as one
        // left out.
        EXPECT_EQ(asked, expected);

        std::string pages;
        for (std::size_t i = 0; i < batches.size(); ++i)
            pages += "row\r\n";
        // The batches' pages are joined in one text, and the identifier is added once at the end,
        // not after each page.
        EXPECT_EQ(source->get_text(), pages + "\nYAHOO_UK");
    }
    EXPECT_NE(first_order, source->get_symbols());  // shuffled again at every round
    EXPECT_TRUE(activity_logged("Read Price from Web : " + base + " : 0 / 75"));
}

TEST_F(WebSources, AllBatchesFailingOrNoSymbolsGiveNoText)
{
    load_share_list(web_source_shares(30));
    server.set_page("/q", "busy", 503);
    auto failing = price_source("<base_url> " + server.url("/q?s=") +
                                " </base_url> <arg> SYMBOL </arg> <stocks_group> FTSE_250"
                                " </stocks_group> <start> 24 </start> <stop> 2376 </stop>");
    auto unknown = price_source("<base_url> " + server.url("/q?s=") +
                                " </base_url> <arg> INDEX </arg> <stocks_group> NO_SUCH"
                                " </stocks_group> <start> 24 </start> <stop> 2376 </stop>");
    advance_seconds(1);
    failing->update();
    EXPECT_EQ(failing->get_text(), "");
    // The number of requests is not fixed: 30 symbols fit one batch of 30 or more, but a smaller
    // first batch leaves a second.
    EXPECT_GE(server.request_count(), 1u);
    EXPECT_TRUE(error_logged("Web Price Error : " + server.url("/q?s=")));
    EXPECT_TRUE(error_logged("Web Price : Read Error : " + server.url("/q?s=") +
                             " : no batch could be read"));

    const std::size_t before = server.request_count();
    unknown->update();
    EXPECT_EQ(unknown->get_text(), "");
    // With no symbols there is nothing to ask for, so no request goes out.
    EXPECT_EQ(server.request_count(), before);
    // Finding no symbols uses up the turn like a failed read: the source waits its period, and its
    // due factor is 0 until then.
    EXPECT_NEAR(unknown->get_next_update(), now() + 60 * one_second, 1e-9);
    EXPECT_EQ(unknown->get_due_factor(), 0.0);
    EXPECT_TRUE(error_logged("Web Price Error : no symbols for \"NO_SUCH\""));
}

// One request of a round failing while the others bring their prices: the read is OK for
// the shares that came, and its row says beside the OK how many requests failed and why, in
// the failed colour, rather than a plain OK over shares that got no price.
TEST_F(WebSources, ABatchThatFailsAmongOthersIsSaidBesideTheOk)
{
    // With at most 50 symbols to a request, 75 make at least two, so the second status in the list
    // below is used in the first round.
    load_share_list(web_source_shares(75));
    test_support::http_route quotes;
    quotes.body = "row\n";
    // The first request gets 200 and the second 500; those after them are answered normally, which
    // is why exactly one fails however many the round has.
    quotes.statuses = {200, 500};
    server.set_route("/q", quotes);
    auto source = price_source("<base_url> " + server.url("/q?s=") +
                               " </base_url> <arg> YAHOO_INDEX </arg> <stocks_group> FTSE_250"
                               " </stocks_group> <start> 24 </start> <stop> 2376 </stop>"
                               " <identifier> YAHOO_UK </identifier>");
    advance_seconds(61);
    source->update();
    const std::size_t requests = server.request_count();
    ASSERT_GE(requests, 2u);
    EXPECT_EQ(source->get_text().substr(0, 5), "row\r\n");
    const update_report report = source->get_update_report();
    // One batch that came is enough for an OK; the failed one shows only in the reason.
    EXPECT_EQ(report.outcome, update_report::state::ok);
    EXPECT_EQ(report.reason, "1 of " + std::to_string(requests) +
                                 " requests failed (HTTP 500 Internal Server Error)");
    // The yield is set by hand, as the extraction that counts prices is not part of update. It
    // belongs to the last report, so it has to come after the read.
    source->set_update_yield(
        capture_yield::of_prices({tick_outcome::fresh, tick_outcome::fresh}));
    const decoder_control decoder(install.path("temp"), "");
    const source_grid_row row = describe_source(*source, decoder, now());
    EXPECT_EQ(row.cells.back(), "OK: 2 prices, 2 new, " + platform::FormatDateTime("hh:nn:ss", now()) +
                                    " : " + report.reason);
    // The row is drawn as failed although the outcome is ok, because some shares were not asked
    // for successfully.
    EXPECT_TRUE(row.failed);

    // The next round, every request answered: a plain OK again.
    advance_seconds(61);
    source->update();
    // The reason belongs to one update, so the clean round starts without it.
    EXPECT_EQ(source->get_update_report().reason, "");
    EXPECT_FALSE(describe_source(*source, decoder, now()).failed);
}

// The user's Stop during a round's later request: the read keeps what the requests before it
// brought, and its row says it was stopped beside the OK, in no failure colour.
TEST_F(WebSources, AStopAfterSomeRequestsOfARoundKeepsWhatTheyBroughtAndIsNoFailure)
{
    // At most 50 symbols to a request makes at least four requests of 200 shares, so the second is
    // never the last and the stop always leaves some unread.
    load_share_list(web_source_shares(200));
    test_support::http_route quotes;
    quotes.body = "row\n";
    quotes.chunk_size = 1;
    // The four-byte body goes out one byte at a time with 300 ms pauses, which leaves time to
    // abort while the second reply is still on its way.
    quotes.chunk_pause = std::chrono::milliseconds(300);
    server.set_route("/q", quotes);
    auto source = price_source("<base_url> " + server.url("/q?s=") +
                               " </base_url> <arg> YAHOO_INDEX </arg> <stocks_group> FTSE_250"
                               " </stocks_group> <start> 24 </start> <stop> 2376 </stop>");
    advance_seconds(61);
    // update blocks until its round is over, so it runs on a thread of its own while the test
    // gives the stop.
    std::thread reading([&] { source->update(); });
    // The requests of a round follow one another, so the arrival of the second means the first has
    // brought its page.
    const bool second = server.wait_for_requests(2, std::chrono::seconds(20));
    reader->http().abort(capture_http::abort_cause::stopped_by_user);
    // The thread is joined before the ASSERT: a failing ASSERT leaves the function, and destroying
    // a thread not yet joined ends the whole program.
    reading.join();
    ASSERT_TRUE(second);
    EXPECT_EQ(source->get_text().substr(0, 5), "row\r\n");
    const update_report report = source->get_update_report();
    EXPECT_EQ(report.outcome, update_report::state::ok);
    // The stop is kept in a field of its own and the reason stays empty, which lets the row say
    // "stopped by the user" without the failed colour.
    EXPECT_EQ(report.stopped, update_report::stop::part_read);
    EXPECT_EQ(report.reason, "");
    source->set_update_yield(capture_yield::of_prices({tick_outcome::fresh}));
    const decoder_control decoder(install.path("temp"), "");
    const source_grid_row row = describe_source(*source, decoder, now());
    EXPECT_EQ(row.cells.back(), "OK: 1 price, 1 new, " +
                                    platform::FormatDateTime("hh:nn:ss", now()) +
                                    " : stopped by the user");
    EXPECT_FALSE(row.failed);
    EXPECT_FALSE(error_logged("Web Price Error"));
}

// A source being made says whether its requests would name the shares: one whose Arg asks
// for symbols that the subgroup does not give is refused, one with no Arg is one fixed page,
// and both say which field and which subgroup.
TEST_F(WebSources, ANewSourceSaysWhetherItsAddressCarriesSymbolsAndShowsItWhole)
{
    // The added AIM1 share has empty Quote and Download columns, so FTSE_AIM is a subgroup that
    // has a share but no symbol to ask for.
    load_share_list(web_source_shares(3) + "AIM1,LSE,FTSE_AIM,UK,Aim One,AIM1.LSE,,\n");
    using verdict = web_price_symbol_check::verdict;
    struct row {
        const char* arg;
        const char* group;
        verdict expected;
        std::vector<std::string> said;  // parts of the text, in any order
        // What the grid's tip shows of the address, after "http://q.example/quotes.txt?s=".
        const char* address;
    };
    const row rows[] = {
        {"YAHOO_INDEX", "FTSE_250", verdict::symbols, {},
         "[the 3 YAHOO_INDEX symbols of FTSE_250]&f=x"},
        {"SYMBOL", "FTSE_250", verdict::symbols, {}, "[the 3 SYMBOL symbols of FTSE_250]&f=x"},
        {"STOCK_INDEX", "FTSE_250", verdict::symbols, {},
         "[the 3 STOCK_INDEX symbols of FTSE_250]&f=x"},
        {"", "FTSE_250",
         verdict::fixed_page,
         {"The address http://q.example/quotes.txt?s=&f=x carries no quote symbol",
          "the Arg field is empty", "the Market Subgroup \"FTSE_250\"", "YAHOO_INDEX"},
         "&f=x"},
        {"NONE", "FTSE_100", verdict::fixed_page,
         {"the Arg field is NONE", "the Market Subgroup \"FTSE_100\""}, "&f=x"},
        // The shares of the subgroup have no quote-service symbol, or there are none.
        {"YAHOO_INDEX", "FTSE_AIM", verdict::refused,
         {"The Arg field YAHOO_INDEX finds no symbol in the Market Subgroup \"FTSE_AIM\""},
         "[no YAHOO_INDEX symbol of FTSE_AIM]&f=x"},
        {"SYMBOL", "DAX_30", verdict::refused,
         {"The Arg field SYMBOL finds no symbol in the Market Subgroup \"DAX_30\""},
         "[no SYMBOL symbol of DAX_30]&f=x"},
        {"yahoo", "FTSE_250", verdict::refused,
         {"The Arg field holds \"yahoo\", which names no kind of symbol", "FTSE_250"},
         "[no yahoo symbol of FTSE_250]&f=x"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.arg) + " / " + r.group);
        web_price_source source(info.get());
        source.set_base_url("http://q.example/quotes.txt");
        source.set_pre_arg("?s=");
        source.set_post_arg("&f=x");
        source.set_arg(r.arg);
        source.set_fields({.market_subgroups = r.group});
        // The list is built from the Arg and the subgroup, so this call has to follow the setters.
        source.build_symbol_list();
        const web_price_symbol_check check = source.check_symbols();
        EXPECT_EQ(check.outcome, r.expected);
        // There is a text to show exactly when the verdict is other than symbols.
        EXPECT_EQ(check.text.empty(), r.expected == verdict::symbols) << check.text;
        for (const std::string& part : r.said)
            EXPECT_NE(check.text.find(part), std::string::npos) << check.text;
        // The symbols stand in the address between pre_arg and post_arg. Three of them fit one
        // request and read "the 3", where the 75 of the batch test read "20 to 50 of the 75".
        EXPECT_EQ(source.address_text(), std::string("http://q.example/quotes.txt?s=") + r.address);
    }
}

TEST_F(WebSources, PoliteRequestsGoThroughTheListedProxyAndOthersGoDirect)
{
    load_share_list(web_source_shares(25));
    // The test server plays the proxy itself: the list names its own port, and it records which
    // requests came by way of a proxy.
    install.write_file("temp/proxy_server.list", "127.0.0.1:" + std::to_string(server.port()) +
                                                     "\n");
    server.set_page("/quotes", "VOD 100\n");
    server.set_page("/q", "row\n");
    // Only the proxy can reach this host: the name does not resolve.
    auto polite = price_source("<base_url> http://quotes.invalid/quotes </base_url>"
                               " <polite> YES </polite> <start> 24 </start> <stop> 2376 </stop>");
    auto direct = price_source("<base_url> " + server.url("/q?s=") +
                               " </base_url> <arg> SYMBOL </arg> <stocks_group> FTSE_250"
                               " </stocks_group> <start> 24 </start> <stop> 2376 </stop>");
    advance_seconds(1);
    polite->update();
    // A source without an identifier ends its text with its address.
    EXPECT_EQ(polite->get_text(), "VOD 100\r\n\nhttp://quotes.invalid/quotes");
    EXPECT_TRUE(activity_logged("setting proxy : 127.0.0.1:" + std::to_string(server.port())));
    EXPECT_EQ(reader->http().proxy_host(), "127.0.0.1");

    // The direct source runs second on purpose: the shared client still has the proxy set from the
    // polite read and must drop it.
    direct->update();
    EXPECT_EQ(reader->http().proxy_host(), "");
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_TRUE(requests[0].via_proxy);
    EXPECT_EQ(requests[0].proxy_target_host, "quotes.invalid");
    // The requests from index 1 on are the direct source's, one or two of them, as 25 symbols may
    // be split after 20 or more.
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_FALSE(requests[i].via_proxy) << requests[i].request_line;
}

TEST_F(WebSources, ProxyListOperations)
{
    install.write_file("temp/proxy_server.list", "10.0.0.1:8080 nocolon\n10.0.0.2:\n");
    capture_http http(install.path("temp/proxy_server.list"));
    EXPECT_EQ(http.set_use_proxy(false), 0);
    EXPECT_EQ(http.set_use_proxy(true), 2);
    install.write_file("temp/proxy_server.list", "a:1 b:2 c:3\n");
    EXPECT_EQ(http.set_use_proxy(true), 2);  // not read again while the list has entries
    const auto proxies = http.proxies();
    ASSERT_EQ(proxies.size(), 2u);
    EXPECT_EQ(proxies[0].host, "10.0.0.1");
    EXPECT_EQ(proxies[0].port, 8080);
    EXPECT_EQ(proxies[1].host, "10.0.0.2");
    EXPECT_EQ(proxies[1].port, 0);
    EXPECT_TRUE(proxies[0].enabled);
    EXPECT_EQ(proxies[0].count, 0);
    http.select_proxy();
    // Which entry is picked is left open, so the test asks only that there is one.
    EXPECT_FALSE(http.proxy_host().empty());
    http.clear_proxy();
    EXPECT_EQ(http.proxy_host(), "");
    EXPECT_EQ(http.proxy_port(), "");

    capture_http no_file(install.path("temp/none.list"));
    EXPECT_EQ(no_file.set_use_proxy(true), 0);
    // With an empty list there is nothing to select, and requests go direct.
    no_file.select_proxy();
    EXPECT_EQ(no_file.proxy_host(), "");
    // The dot stays, a blank becomes "+", and characters that mean something in a query are
    // escaped, so "&" gives %26 and "=" gives %3D.
    EXPECT_EQ(url_encode_query("VOD.L ^FTSE a&b=c/d"), "VOD.L+%5EFTSE+a%26b%3Dc%2Fd");
}

TEST_F(WebSources, WebNewsFetchesAllWeekAndReportsFailures)
{
    server.set_page("/news", "<p>Results out</p>\n");
    server.set_page("/empty", "");
    server.set_page("/down", "later", 503);
    web_news_source news("<base_url> " + server.url("/news") +
                             " </base_url> <update_rate> 600 </update_rate> <start> 24 </start>"
                             " <stop> 2376 </stop> <post_processing> TO_UPPER </post_processing>",
                         &reader->http());
    web_news_source empty("<base_url> " + server.url("/empty") +
                              " </base_url> <identifier> EMPTY </identifier> <start> 24 </start>"
                              " <stop> 2376 </stop>",
                          &reader->http());
    web_news_source down("<base_url> " + server.url("/down") +
                             " </base_url> <start> 24 </start> <stop> 2376 </stop>",
                         &reader->http());
    // On a Saturday a price source would rest, but a news source keeps reading within its hours.
    set_now(saturday_at(10));
    EXPECT_GT(news.get_due_factor(), 0.0);
    news.update();
    // TO_UPPER works on the page before the address is added, so the address at the end keeps its
    // case.
    EXPECT_EQ(news.get_text(), "<P>RESULTS OUT</P>\r\n\n" + server.url("/news"));
    EXPECT_NEAR(news.get_next_update(), now() + 600 * one_second, 1e-9);
    EXPECT_TRUE(activity_logged("Start Read : Web News : " + server.url("/news")));
    EXPECT_TRUE(activity_logged("Read OK : Web News : " + server.url("/news")));

    empty.update();
    // An empty page is still a successful read: its text holds the identifier, whereas a failed
    // read leaves "".
    EXPECT_EQ(empty.get_text(), "\nEMPTY");

    down.update();
    EXPECT_EQ(down.get_text(), "");
    EXPECT_EQ(down.get_last_update(), now());
    EXPECT_TRUE(error_logged("Read Error : Web News : " + server.url("/down") +
                             " : status code : 503 : reason phrase : Service Unavailable"));
}

// Every page a source reads is bounded: a web page that grows past the bound ends its request
// as a failure the grid names, and a file larger than a page may be is not read. The server
// streams 8 MB from a body of 64 KB against a bound of 1 MB; the source keeps none of it.
TEST_F(WebSources, APageLargerThanTheBoundFailsAsTooLarge)
{
    test_support::http_route huge;
    // 65,535 letters and a line end make 64 KB, and 128 repeats of it make 8 MB.
    huge.body = std::string(64 * 1024 - 1, 'x') + "\n";
    huge.repeat = 128;
    server.set_route("/huge", huge);
    server.set_page("/small", "BP 402\n");
    reader->http().set_max_page_size(1024 * 1024);
    // One byte past the limit for files, which is a bound apart from the 1 MB just set on the
    // client.
    install.write_file("feed/huge.txt", std::string(platform::page_size_limit + 1, 'x'));
    install.write_file("feed/prices.txt", "BP 400\n");

    const std::string hours = " <start> 24 </start> <stop> 2376 </stop>";
    const auto web = [&](const char* kind, const std::string& path) -> std::unique_ptr<data_source> {
        const std::string block = "<base_url> " + server.url(path) + " </base_url>" + hours;
        if (std::string(kind) == "news")
            return std::make_unique<web_news_source>(block, &reader->http());
        return price_source(block);
    };
    const auto file = [&](const std::string& name) -> std::unique_ptr<data_source> {
        return std::make_unique<file_price_source>("<filename> " + install.path("feed/" + name) +
                                                   " </filename>" + hours);
    };
    struct row {
        const char* what;
        std::unique_ptr<data_source> source;
        const char* reason;  // "" for a read that went through
    };
    row rows[] = {
        {"web price page of 8 MB", web("price", "/huge"), "page too large (over 1 MB)"},
        {"web news page of 8 MB", web("news", "/huge"), "page too large (over 1 MB)"},
        {"small web page", web("price", "/small"), ""},
        {"file one byte over the bound", file("huge.txt"), "file too large (over 4 MB)"},
        {"small file", file("prices.txt"), ""},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        // Moving the clock 600 seconds before each row makes its source due.
        advance_seconds(600);
        r.source->update();
        const update_report report = r.source->get_update_report();
        EXPECT_EQ(report.reason, r.reason);
        if (*r.reason != '\0') {
            EXPECT_EQ(report.outcome, update_report::state::failed);
            EXPECT_EQ(r.source->get_text(), "");
        } else {
            EXPECT_EQ(report.outcome, update_report::state::ok);
            // "BP 40" is found in both small pages, "BP 402" from the web and "BP 400" from the
            // file.
            EXPECT_NE(r.source->get_text().find("BP 40"), std::string::npos);
        }
    }

    // A source that reads its shares in batches: the log names the reason as the grid does,
    // on the request's line, on each batch's and on the round's.
    load_share_list(web_source_shares(3));
    auto batched = price_source("<base_url> " + server.url("/huge?s=") +
                                " </base_url> <arg> SYMBOL </arg> <stocks_group> FTSE_250"
                                " </stocks_group>" + hours);
    advance_seconds(600);
    batched->update();
    // A batched source puts the client's reason in brackets behind its own, so the grid still
    // shows why the requests failed.
    EXPECT_EQ(batched->get_update_report().reason,
              "no batch could be read (page too large (over 1 MB))");
    EXPECT_TRUE(error_logged("HTTP Reader : Request Done Error : 23 : page too large (over 1 MB)"));
    EXPECT_TRUE(error_logged("Web Price Error : " + server.url("/huge?s=")));
    EXPECT_TRUE(error_logged(" : 0 : page too large (over 1 MB)"));
    EXPECT_TRUE(error_logged("Web Price : Read Error : " + server.url("/huge?s=") +
                             " : no batch could be read (page too large (over 1 MB))"));
    // This line comes from the single-page source in the table above, which logs the reason
    // directly, without the batch wording.
    EXPECT_TRUE(error_logged("Web Price : Read Error : " + server.url("/huge") +
                             " : page too large (over 1 MB)"));
}

} // namespace
} // namespace capture_test

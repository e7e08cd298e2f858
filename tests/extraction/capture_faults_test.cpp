// Pages of the kinds a new user captures, read through the calls the capture thread makes:
// what was found is counted, nothing is read twice or recorded twice, and nothing is lost
// without a line saying so.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "extraction/article_creation.h"
#include "extraction/found_tick.h"
#include "platform/datetime.h"
#include "extraction/news_page.h"
#include "extraction/news_update.h"
#include "extraction/page_pieces.h"
#include "extraction/price_update.h"
#include "extraction_fixture.h"
#include "support/temp_install.h"
#include "web/post_processing.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class CaptureFaults : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }

    std::string news_file(const std::string& key)
    {
        equity& share = share_of(host, key);
        return test_support::read_bytes(share.get_archive_folder() +
                                        news_file_name(share.get_symbol(), today));
    }

    test_host host{info};
    std::vector<price_hint> hints;
    extraction_pauses no_pauses{0ms, 0ms, 0ms};
};

// A tick more than two hours behind the share's last point is passed over: the road counts it
// as not recorded and says so in the route's line and the activity log; a page frozen at its
// close is no fault, and the error log stays quiet.
TEST_F(CaptureFaults, AStaleTickIsPassedOverAndLoggedAsNoFault)
{
    struct row {
        const char* what;
        double hour;
        bool recorded;
        const char* line;
    };
    const row rows[] = {
        {"ten minutes late", 12.5, true, "Price Update(3) : ABC LSE"},
        {"three hours late", 9.75, false, "Price Update(3) : dropped : ABC LSE"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        equity& share = share_of(host, "ABC.LSE");
        std::lock_guard hold(share);
        ASSERT_TRUE(share.edit_series([&](series_editor& edited) {
            edited.changing(equity::series_kind::price).emplace_back(today + clock_of(12, 40), 100);
            edited.changing(equity::series_kind::volume).emplace_back(today + clock_of(12, 40), 1);
        }));
        const std::size_t before = errors().size();
        price_search_result found{true, {today + r.hour / 24, 101, 500}};
        page_tick_order order;
        const page_reading reading{order, "quotes", {source_kind::web_price, "quotes"},
                                   platform::Now()};
        EXPECT_EQ(fate_of(*record_found_tick(share, found, page_route::plain, price_origin::real, reading).outcome).recorded,
                  r.recorded);
        EXPECT_EQ(activity().back(), r.line);
        EXPECT_EQ(errors().size(), before);
        if (!r.recorded) {
            const std::vector<std::string> lines = activity();
            EXPECT_NE(lines[lines.size() - 3].find("not stored : more than 120 minutes older "
                                                   "than the prices held : ABC LSE"),
                      std::string::npos)
                << lines[lines.size() - 3];
        }
        EXPECT_TRUE(share.edit_series([](series_editor& edited) {
            edited.changing(equity::series_kind::price).clear();
            edited.changing(equity::series_kind::volume).clear();
        }));
    }
}

// A quote answer the source has already rewritten by its post-processing is not rewritten
// again by the hint's preprocessing, which would leave no table to read.
TEST_F(CaptureFaults, EachPostProcessingCommandRunsOnceOnAText)
{
    price_hint hint;
    hint.identifier = R"(uk\.finance\.yahoo\.com)";
    hint.preprocessing = "PREPROCESS_YAHOO_UK";
    hints = {hint};
    const std::string answer =
        "\"BP.L\",512.25,\"3/13/2024\",\"12:10\",+0.10,510.00,515.00,509.00,1200300\r\n"
        "\"XBP.L\",12.40,\"3/13/2024\",\"12:11\",+0.02,12.30,12.50,12.20,4500\r\n";
    std::string rewritten = answer;
    apply_post_processing("PREPROCESS_YAHOO_UK", rewritten);

    struct row {
        const char* what;
        std::string text;
        std::string already_run;
        int recorded;
    };
    const row rows[] = {
        {"the source rewrote the answer", rewritten, "PREPROCESS_YAHOO_UK", 2},
        {"the source left it as it came", answer, "NONE", 2},
        {"the same command with blanks about it", rewritten, " PREPROCESS_YAHOO_UK \n", 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const char* key : {"BP.LSE", "XBP.LSE"}) {
            equity& share = share_of(host, key);
            std::lock_guard hold(share);
            ASSERT_TRUE(share.edit_series([](series_editor& edited) {
                edited.changing(equity::series_kind::price).clear();
                edited.changing(equity::series_kind::volume).clear();
            }));
        }
        price_extraction prices(host, no_pauses);
        EXPECT_EQ(prices.update_prices(r.text + "\nuk.finance.yahoo.com",
                                       {source_kind::web_price, "http://uk.finance.yahoo.com/q"},
                                       "uk.finance.yahoo.com", "FTSE_100 FTSE_250", r.already_run)
                      .count(),
                  r.recorded);
        EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 512.25);
        EXPECT_DOUBLE_EQ(share_of(host, "XBP.LSE").get_last_price(), 12.4);
    }
    // Run twice, the table rewriter destroys the table it made: that is what was mended.
    std::string twice = rewritten;
    apply_post_processing("PREPROCESS_YAHOO_UK", twice);
    EXPECT_TRUE(twice.empty()) << twice;
}

// The hint road records the volume its hint's rules find, and -1 (no volume) where they
// find none, as the plain road does.
TEST_F(CaptureFaults, TheHintRoadRecordsTheVolumeItsRulesFind)
{
    price_hint hint;
    hint.identifier = R"(quotes\.example)";
    hint.preprocessing = "NONE";
    hint.symbol_price_pattern = "YAHOO_INDEX";
    hint.decimal_separator = ".";
    hint.datestamp_pattern = "UK_DATE";
    hint.timestamp_pattern = "TIME_DIGIT";
    hint.assoc_sp_d = "FIRST";
    hint.assoc_sp_t = "FIRST";
    hint.localtime = "0";
    const std::string page = "Quotes 13/03/2024 at 12:10\n"
                             "BP.L 512.25 Vol: 1,200,300\n"
                             "ABC.L 101.50 \n"
                             "XBP.L 12.40 Vol: 4,500\n"
                             "quotes.example\n";
    struct row {
        const char* what;
        std::string volume_pattern;
        std::string mode;
        double bp, abc;
    };
    const row rows[] = {
        {"no volume pattern: no volume", "", "", -1, -1},
        // ABC's line has none: XBP's line below is another share's.
        {"the first volume after the price", R"(Vol: [0-9,]+)", "FIRST_AFTER", 1200300, -1},
        {"a pattern that finds nothing", R"(Turnover [0-9]+)", "FIRST_AFTER", -1, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const char* key : {"BP.LSE", "ABC.LSE"}) {
            equity& share = share_of(host, key);
            std::lock_guard hold(share);
            ASSERT_TRUE(share.edit_series([](series_editor& edited) {
                edited.changing(equity::series_kind::price).clear();
                edited.changing(equity::series_kind::volume).clear();
            }));
        }
        hint.volume_pattern = r.volume_pattern;
        hint.assoc_sp_v = r.mode;
        hint.thousands_separator = ",";
        hints = {hint};
        price_extraction prices(host, no_pauses);
        EXPECT_EQ(prices.update_prices(page, {source_kind::web_price, "http://quotes.example/"},
                                       "quotes.example", "FTSE_100")
                      .count(),
                  2);
        EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 512.25);
        EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_volume_series().back().y, r.bp);
        EXPECT_DOUBLE_EQ(share_of(host, "ABC.LSE").get_volume_series().back().y, r.abc);
    }
}

// A news page read at every pass is stored once per share; the source's own address, which
// it appends to the page, is no page text (its port was read as the time 1:18).
TEST_F(CaptureFaults, ANewsPageReadAgainStoresNothingTwiceAndItsAddressIsNoText)
{
    const std::string address = "http://127.0.0.1:18080/news/index.html";
    const std::string page =
        "<html><body>\n"
        "<p>Abc Holdings Plc raised its dividend after record profits, 12:05.  </p>\n"
        "<p>Xbp Group said demand in Asia held up well this quarter, 11:40.  </p>\n"
        "</body></html>\n"
        "\n" + address;
    news_extraction news(host, no_pauses);
    struct pass {
        double minutes_later;
        std::string text;
        int abc_items;
    };
    const pass passes[] = {
        {0, page, 1},
        {5, page, 1},
        {40, page, 1},  // later than the 0.01 day the same news may differ by
        {45, "<p>Abc Holdings Plc names a new chairman after a long search, 12:50.  </p>\n" + address, 2},
    };
    for (const pass& p : passes) {
        SCOPED_TRACE(p.minutes_later);
        now = today + clock_of(13, 0) + p.minutes_later / 1440;
        EXPECT_GT(news.update_news(address, p.text, "FTSE_100 FTSE_250", address).found, 0);
        EXPECT_EQ(count_of(news_file("ABC.LSE"), "<news_article>"), p.abc_items);
        EXPECT_EQ(count_of(news_file("XBP.LSE"), "<news_article>"), 1);
    }
    const std::string abc = news_file("ABC.LSE");
    EXPECT_EQ(abc.find("<time_1> 1:18"), std::string::npos);
    EXPECT_EQ(abc.find("<time_2> 1:18"), std::string::npos);
    EXPECT_EQ(page_without_identifier("page\nhttp://a/", "http://a/"), "page");
    EXPECT_EQ(page_without_identifier("page http://a/", "http://a/"), "page http://a/");
}

// Sentences with decimal numbers, symbols and abbreviations are chunks like any other; a full
// stop between digits, inside a symbol or before a bracket or a comma does not end them, nor
// lose what follows.
TEST_F(CaptureFaults, ASentenceHoldingADecimalNumberOrASymbolIsAChunk)
{
    struct row {
        const char* page;
        const char* chunk;
    };
    const row rows[] = {
        {"<p>Shares in Abc Holdings Plc rose 1.2% to 3.58 pence after the results.  </p>",
         "Shares in Abc Holdings Plc rose 1.2% to 3.58 pence after the results"},
        {"Margins fell from 10.5 to 9.75 per cent, the company said. Next line here.  ",
         "Margins fell from 10.5 to 9.75 per cent, the company said"},
        {"Abc Holdings Plc ended the day 0.4 lower at 1,234.5p.  ",
         "Abc Holdings Plc ended the day 0.4 lower at 1,234.5p"},
        {"<p class=\"tickers\">BP (BP.), Shell (SHEL)</p>\n", "BP (BP.), Shell (SHEL)"},
        {" Rolls-Royce (RR.).\n Rolls-Royce Holdings raised its forecast on Tuesday.\n",
         "Rolls-Royce (RR.)"},
        {" Rolls-Royce (RR.).\n Rolls-Royce Holdings raised its forecast on Tuesday.\n",
         "Rolls-Royce Holdings raised its forecast on Tuesday"},
        {"Shares of BP.L rose after Abc Holdings Co., the lender, said so.  ",
         "Shares of BP.L rose after Abc Holdings Co., the lender, said so"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.page);
        const auto chunks = ExtractChunks(r.page, 15, 1000);
        ASSERT_NE(chunks, nullptr);
        std::vector<std::string> texts;
        for (const auto& chunk : *chunks)
            texts.push_back(chunk.text);
        EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                               [&](const std::string& t) { return t.find(r.chunk) == 0; }),
                  texts.end())
            << (texts.empty() ? "" : texts.front());
    }
}

// A future date with its year written on the page keeps its year: the news road asks
// CreateArticle to keep years that a date text writes out.
TEST_F(CaptureFaults, ADateWhoseYearIsWrittenKeepsIt)
{
    EXPECT_TRUE(date_text_has_year("10 February 2026"));
    EXPECT_TRUE(date_text_has_year("10/02/26"));
    EXPECT_FALSE(date_text_has_year("10 February"));
    EXPECT_FALSE(date_text_has_year("Feb 10"));
}

// Links written with single quotes are found; a program's ending is refused in any case.
TEST_F(CaptureFaults, SingleQuotedLinksAndProgramEndingsInAnyCase)
{
    const std::string page = "<a href='/news/abc.html'>Abc</a>\n"
                             "<A HREF='http://news.example.com/markets/bp.html'>BP</A>\n"
                             "<a href=\"http://news.example.com/setup.EXE\">get</a>\n"
                             "<a href='http://news.example.com/run.exe'>run</a>\n"
                             "<a href='http://news.example.com/Menu.JS'>menu</a>\n"
                             "<a href=\"http://news.example.com/c.html\">C</a>\n";
    const auto links = ExtractLinks(page, "http://news.example.com/index.html");
    ASSERT_NE(links, nullptr);
    std::vector<std::string> texts;
    for (const auto& link : *links)
        texts.push_back(link.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"http://news.example.com/news/abc.html",
                                               "http://news.example.com/markets/bp.html",
                                               "http://news.example.com/c.html"}));
    EXPECT_TRUE(std::is_sorted(links->begin(), links->end(), match_offset_less));
}

// A tick whose day file cannot be written (here a file stands where the share's folder
// goes) is recorded and kept due, and the road counts the share as not stored; once the
// folder can be made, the next save stores the tick, once.
TEST_F(CaptureFaults, ATickThatCannotBeStoredIsCountedAndStoredLater)
{
    price_hint table_hint;
    table_hint.identifier = R"(uk\.finance\.yahoo\.com)";
    table_hint.preprocessing = "PREPROCESS_YAHOO_UK";
    struct row {
        const char* route;
        std::vector<price_hint> hints;
        std::string text;
        source_identity source;
        std::string layout;
    };
    const row rows[] = {
        {"plain", {}, " FTSE 100 SHARES   11:32 \n BP AMOCO   512.25  -1.0\n",
         {source_kind::teletext, "/pages/ceefax-p217.txt"}, "CEEFAX"},
        {"table", {table_hint},
         "\"BP.L\",512.25,\"3/13/2024\",\"12:10\",+0.10,510.00,515.00,509.00,1200300\r\n"
         "\"XBP.L\",12.40,\"3/13/2024\",\"12:11\",+0.02,12.30,12.50,12.20,4500\r\n"
         "\nuk.finance.yahoo.com",
         {source_kind::web_price, "http://uk.finance.yahoo.com/q"}, "uk.finance.yahoo.com"},
    };
    equity& bp = share_of(host, "BP.LSE");
    std::string folder = bp.get_archive_folder();
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string day_file = folder + "/" + intraday_file_name("BP", today);
    for (const row& r : rows) {
        SCOPED_TRACE(r.route);
        hints = r.hints;
        {
            std::lock_guard hold(bp);
            ASSERT_TRUE(bp.edit_series([](series_editor& edited) {
                edited.changing(equity::series_kind::price).clear();
                edited.changing(equity::series_kind::volume).clear();
            }));
        }
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
        test_support::write_bytes(folder, "not a folder");
        price_extraction prices(host, no_pauses);
        const capture_yield blocked =
            prices.update_prices(r.text, r.source, r.layout, "FTSE_100 FTSE_250");
        EXPECT_GE(blocked.count(), 1);
        EXPECT_EQ(blocked.unsaved, 1);
        EXPECT_GT(bp.get_unsaved_count(), 0);
        EXPECT_NE(errors().back().find("Data Saving : Failed : BP LSE"), std::string::npos)
            << errors().back();

        std::filesystem::remove(folder);
        const capture_yield stored =
            prices.update_prices(r.text, r.source, r.layout, "FTSE_100 FTSE_250");
        EXPECT_EQ(stored.unsaved, 0);
        EXPECT_EQ(bp.get_unsaved_count(), 0);
        EXPECT_EQ(count_of(test_support::read_bytes(day_file), "512.25"), 1)
            << test_support::read_bytes(day_file);
    }
}

} // namespace

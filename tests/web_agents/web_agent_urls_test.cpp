// Addresses built from the endpoint records: query texts, report arguments, placeholders, the
// encoding of every outside value, the http/https rule, opening and downloading.
#include <gtest/gtest.h>

#include "support/http_server.h"
#include "support/installation_fixture.h"
#include "web_agents/web_agent_urls.h"

namespace {

using test_support::installation_fixture;

TEST(WebAgentQueries, QueryTextsFollowTheirOperations)
{
    EXPECT_EQ(plain_search_query("   Acme   HOLDINGS plc  "), "acme holdings plc");
    EXPECT_EQ(word_query({}), "");
    EXPECT_EQ(word_query({"Acme Holdings", "mai", "investment"}),
              "Acme Holdings mai investment");

    // OR of one term stays bare even with a blank; two or more are bracketed and quoted.
    EXPECT_EQ(and_search_query({}, {"court case"}), "court case");
    EXPECT_EQ(and_search_query({}, {"court case", "fraud"}), "(\"court case\" OR fraud)");
    EXPECT_EQ(and_search_query({"\"Acme\""}, {"fraud", "court case"}),
              "(\"Acme\") AND ((fraud OR \"court case\"))");

    const std::vector<std::string> names{"a", "b", "c", "d", "e"};
    const std::vector<std::string> keywords{"k1", "k2", "k3", "k4"};
    EXPECT_EQ(topic_search_query(names, keywords, 3, 10),
              "((a OR b OR c)) AND ((k1 OR k2 OR k3 OR k4))");
    EXPECT_EQ(topic_search_query(names, keywords, 0, 0), "");
    EXPECT_EQ(names.size(), 5u);  // the caller's lists keep their entries
}

TEST(WebAgentQueries, ReportArgumentByArgumentType)
{
    const share_reference known{"Acme Holdings", "ACM.L", "ACM.L-DL"};
    const share_reference unknown{};
    struct row {
        const char* arg_type;
        const share_reference* reference;
        const char* expected;
    } rows[] = {
        {"SYMBOL", &known, "ACM"},
        {"INDEX", &known, "ACM.LSE"},
        {"YAHOO_INDEX", &known, "ACM.L"},
        {"YAHOO_INDEX", &unknown, ""},
        {"STOCK_NAME", &known, "Acme Holdings"},
        {"STOCK_NAME", &unknown, ""},  // no fall-back
        {"symbol", &known, "Acme Holdings"},  // compared exactly: the company name
        {"symbol", &unknown, "ACM"},          // ... or the symbol without one
        {"", &known, "Acme Holdings"},
    };
    for (const row& r : rows) {
        report_server server;
        server.arg_type = r.arg_type;
        EXPECT_EQ(report_argument(server, "ACM", "LSE", *r.reference), r.expected)
            << "arg_type " << r.arg_type;
    }
}

TEST(WebAgentUrls, PlaceholdersByDateAndKind)
{
    option_server option{"https://o.example/", "?s=SYMBOL&m=MARKET&y=YAHOO_INDEX",
                         "&d=THIS_DAY&mo=THIS_MONTH", "&n=NEXT_MONTH&yr=THIS_YEAR", "LSE"};
    historical_downloader download{"https://d.example/", "?s=SYMBOL&again=SYMBOL",
                                   "&n=NEXT_MONTH&mo=THIS_MONTH", "&yr=THIS_YEAR"};
    struct row {
        url_date date;
        const char* option_url;
        const char* download_url;
    } rows[] = {
        {{2007, 3, 5},
         "https://o.example/?s=ACM&m=LSE&y=ACM.L&d=5&mo=3&n=4&yr=2007",
         "https://d.example/?s=ACM&again=ACM&n=NEXT_MONTH&mo=3&yr=2007"},
        // December: next month is January of the next year, and the year named with it.
        {{2007, 12, 20},
         "https://o.example/?s=ACM&m=LSE&y=ACM.L&d=20&mo=12&n=1&yr=2008",
         "https://d.example/?s=ACM&again=ACM&n=NEXT_MONTH&mo=12&yr=2007"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(option_page_url(option, "ACM", "LSE", "ACM.L", r.date).value_or("none"),
                  r.option_url);
        EXPECT_EQ(download_url(download, "ACM", "LSE", "x", r.date).value_or("none"),
                  r.download_url);
    }
    // Without NEXT_MONTH a December address keeps this year.
    option_server plain{"https://o.example/", "?m=THIS_MONTH&y=THIS_YEAR", "", "", "LSE"};
    EXPECT_EQ(option_page_url(plain, "A", "LSE", "", {2007, 12, 20}).value_or("none"),
              "https://o.example/?m=12&y=2007");
}

TEST(WebAgentUrls, OutsideValuesAreEncodedAndNeverSubstitutedAgain)
{
    // A symbol that spells placeholders and address syntax stays one encoded value.
    historical_downloader server{"https://d.example/q", "?s=SYMBOL", "&m=MARKET", "&i=YAHOO_INDEX"};
    EXPECT_EQ(download_url(server, "MARKET&x=1#THIS_YEAR", "LSE", "YAHOO_INDEX/..",
                           {2007, 3, 5})
                  .value_or("none"),
              "https://d.example/q?s=MARKET%26x%3D1%23THIS_YEAR&m=LSE&i=YAHOO_INDEX%2F..");
    // INDEX and STOCK_NAME are no placeholders; a report base_url holding SYMBOL is literal.
    EXPECT_EQ(replace_url_placeholders("INDEX STOCK_NAME", {"A", "B", "C", {2007, 1, 1}, true}),
              "INDEX STOCK_NAME");
    report_server report{"https://r.example/SYMBOL/", "?q=", "SYMBOL", "&x=1"};
    EXPECT_EQ(report_url(report, "A B&c", "LSE", {}).value_or("none"),
              "https://r.example/SYMBOL/?q=A%20B%26c&x=1");

    search_engine engine{"https://s.example/search", "?q=", "&lang=en"};
    EXPECT_EQ(search_url(engine, plain_search_query("Fish &  Chips")).value_or("none"),
              "https://s.example/search?q=fish%20%26%20chips&lang=en");

    // The program's text is Windows-1252; an address carries the UTF-8 bytes of an accented
    // name, as search engines and archives read it.
    EXPECT_EQ(search_url(engine, plain_search_query("nestl\xe9 caf\xe9")).value_or("none"),
              "https://s.example/search?q=nestl%C3%A9%20caf%C3%A9&lang=en");
    news_archive archive{"https://n.example/", "search?q=", "", "UK"};
    EXPECT_EQ(news_archive_url(archive, {"soci\xe9t\xe9 g\xe9n\xe9rale", "\x80"}).value_or("none"),
              "https://n.example/search?q=soci%C3%A9t%C3%A9%20g%C3%A9n%C3%A9rale%20%E2%82%AC");
    report_server by_name{"https://r.example/", "?q=", "STOCK_NAME", ""};
    EXPECT_EQ(report_url(by_name, "GLE", "PAR", {"Soci\xe9t\xe9 G\xe9n\xe9rale", "", ""})
                  .value_or("none"),
              "https://r.example/?q=Soci%C3%A9t%C3%A9%20G%C3%A9n%C3%A9rale");
}

TEST(WebAgentUrls, OnlyHttpAndHttpsAddressesAreBuilt)
{
    const char* bases[] = {"file:///etc/", "javascript:alert(1)//", "ftp://f.example/", "", "/q",
                           "http:///nohost"};
    for (const char* base : bases) {
        search_engine engine{base, "?q=", ""};
        EXPECT_FALSE(search_url(engine, "x")) << base;
        historical_downloader download{base, "SYMBOL", "", ""};
        EXPECT_FALSE(download_url(download, "A", "B", "", {2007, 1, 1})) << base;
    }
    search_engine upper{"HTTPS://S.example/", "?q=", ""};
    EXPECT_TRUE(search_url(upper, "x"));
}

TEST(WebAgentUrls, ShareKeysSplitAtTheLastDot)
{
    struct row {
        const char* key;
        const char* symbol;
        const char* market;
    } rows[] = {
        {"ABC.LSE", "ABC", "LSE"},
        {"BT.A.LSE", "BT.A", "LSE"},
        {"BRK.B.NYS", "BRK.B", "NYS"},
        {"NODOT", "NODOT", ""},
        {"TRAIL.", "TRAIL", ""},
    };
    for (const row& r : rows) {
        const share_key_parts parts = split_share_key(r.key);
        EXPECT_EQ(parts.symbol, r.symbol) << r.key;
        EXPECT_EQ(parts.market, r.market) << r.key;
    }
}

class WebAgentDownload : public installation_fixture {};

TEST_F(WebAgentDownload, DownloadReturnsThePageBelow400AndNothingFromAnError)
{
    test_support::http_server server;
    server.set_page("/csv?s=ABC", "Date,Open\n1-Mar-07,1\n");
    server.set_page("/missing?s=ABC", "gone", 404);
    historical_downloader ok{server.url("/csv"), "?s=SYMBOL", "", ""};
    historical_downloader missing{server.url("/missing"), "?s=SYMBOL", "", ""};

    std::string text = "before";
    EXPECT_TRUE(download_prices({}, ok, "ABC", "LSE", text));
    EXPECT_EQ(text, "Date,Open\n1-Mar-07,1\n");  // byte for byte as sent
    text = "before";
    EXPECT_FALSE(download_prices({}, missing, "ABC", "LSE", text));
    EXPECT_EQ(text, "before");
}

} // namespace

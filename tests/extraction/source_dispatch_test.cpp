// The dispatch of captured texts by source kind: the road taken, its bracket lines, the page
// address for the news road, unknown kinds, an exception on the way.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "support/http_server.h"
#include "support/temp_install.h"
#include "web/http_fetch.h"

namespace {

using namespace extraction_test;

class SourceDispatch : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }
    // The activity lines of the roads' brackets and the unknown-kind error, in order.
    std::vector<std::string> brackets() const
    {
        std::vector<std::string> found;
        for (const auto& line : activity())
            if (line.rfind("Update Price", 0) == 0 || line.rfind("update Price", 0) == 0 ||
                line.rfind("Update News : Begin", 0) == 0 ||
                line.rfind("Update News : End", 0) == 0)
                found.push_back(line);
        for (const auto& line : errors())
            if (line.rfind("Update Error", 0) == 0)
                found.push_back(line);
        return found;
    }

    test_host host{info};
    test_pause pauses{host};
    std::vector<price_hint> hints;
    extraction_pauses no_pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)};
};

const char* const teletext_page = " FTSE 100 SHARES   11:32 \n BP AMOCO   512.25  -1.0\n";

TEST_F(SourceDispatch, KindsChooseTheRoad)
{
    using lines = std::vector<std::string>;
    struct row {
        source_kind kind;
        lines expected;
        int bp_prices;
    };
    const lines price{"Update Price : Begin", "update Price : End"};
    const lines news{"Update News : Begin", "Update News : End"};
    const lines unknown{"Update Error : datasource is unknown type"};
    const row rows[] = {
        {source_kind::teletext, price, 1},   {source_kind::web_price, price, 1},
        {source_kind::file_price, price, 1}, {source_kind::web_news, news, 0},
        {source_kind::file_news, news, 0},   {source_kind::unknown, unknown, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(source_kind_name(r.kind));
        fill_map(host);
        rebuild_settings();  // fresh logs
        source_dispatch dispatch(host, no_pauses);
        dispatch.handle_source_update(teletext_page, {r.kind, "/pages/ceefax-p217.txt"}, "CEEFAX",
                                      "FTSE_100");
        EXPECT_EQ(brackets(), r.expected);
        EXPECT_EQ(share_of(host, "BP.LSE").get_price_count(), r.bp_prices);
    }
}

TEST_F(SourceDispatch, EmptyPriceTextGivesTheBracketsOnly)
{
    source_dispatch dispatch(host, no_pauses);
    dispatch.handle_captured_text(
        {"", {source_kind::web_price, "http://quotes.example.com/q"}, "CEEFAX", "FTSE_100", {}},
        pauses);
    const auto log = activity();
    const std::vector<std::string> expected{"Update Price : Begin", "update Price : End"};
    EXPECT_EQ(brackets(), expected);
    EXPECT_TRUE(starting_with(log, "Price Update").empty());
    EXPECT_EQ(pauses.clears, 0);
}

TEST_F(SourceDispatch, PageAddressFollowsTheRoads)
{
    test_support::http_server server;
    server.set_page("/city/index.html",
                    "<p>Abc Holdings Plc raised its dividend after record profits!  </p>\n"
                    "<p><a href=\"../markets/abc.html\">More on Abc</a></p>\n");
    std::string page;
    ASSERT_TRUE(http_get(server.url("/city/index.html"), page));

    source_dispatch dispatch(host, no_pauses);
    dispatch.handle_source_update(page, {source_kind::web_news, server.url("/city/index.html")},
                                  server.url("/city/index.html"), "FTSE_100");
    EXPECT_EQ(dispatch.current_page_address(), server.url("/city/index.html"));
    equity& abc = share_of(host, "ABC.LSE");
    const std::string stored =
        test_support::read_bytes(abc.get_archive_folder() + news_file_name("ABC", today));
    EXPECT_NE(stored.find(server.url("/markets/abc.html")), std::string::npos) << stored;

    dispatch.handle_source_update(teletext_page, {source_kind::teletext, "/pages/ceefax-p217.txt"},
                                  "CEEFAX", "FTSE_100");
    EXPECT_EQ(dispatch.current_page_address(), "");
    dispatch.handle_source_update("", {source_kind::file_news, "/news/today.txt"}, "file:news",
                                  "FTSE_100");
    EXPECT_EQ(dispatch.current_page_address(), "file:news");
    dispatch.handle_source_update("", {source_kind::unknown, "x"}, "x", "FTSE_100");
    EXPECT_EQ(dispatch.current_page_address(), "file:news");
}

TEST_F(SourceDispatch, AnExceptionOnTheRoadPassesOnWithoutTheEndLine)
{
    host.on_find = [](const std::string&) { throw std::runtime_error("map failed"); };
    source_dispatch dispatch(host, no_pauses);
    EXPECT_THROW(dispatch.handle_source_update(teletext_page,
                                               {source_kind::teletext, "/pages/ceefax-p217.txt"},
                                               "CEEFAX", "FTSE_100"),
                 std::runtime_error);
    const std::vector<std::string> expected{"Update Price : Begin"};
    EXPECT_EQ(brackets(), expected);
    EXPECT_EQ(host.map_depth, 0);
}

} // namespace

// The main window's core as the capture thread's receiver: captured texts reach its equities
// through the dispatch, the news road follows its page address, the roads pause at the
// capture's hand-over pause.
#include <gtest/gtest.h>

#include "app/main_services.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"

namespace {

class SourceUpdates : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([] { return platform::EncodeDate(2024, 3, 13) + 0.5; });
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                        "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
                        "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L,BP AMOCO,BPTT,BPVT\n");
        auto share = std::make_unique<equity>(archive(), "BP", "LSE", "FTSE_100", "UK", "BP Plc",
                                              "BP.L", "BP.L", "BP AMOCO", "BPTT", "BPVT");
        bp = share.get();
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add("BP.LSE", entity);
    }

    main_services services{context()};
    equity* bp = nullptr;
};

TEST_F(SourceUpdates, CapturedTextsReachTheEquities)
{
    struct counting_pause : handover_pause {
        void pause(std::chrono::milliseconds) override { ++count; }
        int count = 0;
    } pauses;

    source_update_handler& handler = services;
    handler.handle_captured_text({" FTSE 100 SHARES  11:32 \n BP AMOCO   512.25 \n",
                                  {source_kind::teletext, "/pages/ceefax-p217.txt"}, "CEEFAX",
                                  "FTSE_100", {}},
                                 pauses);
    {
        std::lock_guard hold(*bp);
        EXPECT_EQ(bp->get_price_count(), 1);
        EXPECT_DOUBLE_EQ(bp->get_last_price(), 512.25);
    }
    EXPECT_EQ(pauses.count, 1);  // after the one share of the subgroup
    EXPECT_EQ(services.news().news_source_id(), "");

    handler.handle_source_update("", {source_kind::web_news, "http://news.example.com/"},
                                 "http://news.example.com/", "FTSE_100");
    EXPECT_EQ(services.news().news_source_id(), "http://news.example.com/");
    handler.handle_source_update("", {source_kind::unknown, "x"}, "x", "FTSE_100");
    EXPECT_EQ(services.news().news_source_id(), "http://news.example.com/");
}

// The roads read the share list the context holds at each text: the services were made
// before SetUp handed the context its tables, and the process-wide pointer plays no part.
TEST_F(SourceUpdates, TheRoadsReadTheTablesOfTheContext)
{
    source_update_handler& handler = services;
    const auto capture_at = [&](const char* clock) {
        handler.handle_captured_text({std::string(" FTSE 100 SHARES  ") + clock +
                                          " \n BP AMOCO   512.25 \n",
                                      {source_kind::teletext, "/pages/ceefax-p217.txt"}, "CEEFAX",
                                      "FTSE_100", {}},
                                     waiting_pause());
        std::lock_guard hold(*bp);
        return bp->get_price_count();
    };
    context().set_market(nullptr);
    EXPECT_EQ(capture_at("11:32"), 0) << "no tables in the context: no share of the subgroup";
    context().set_market(info.get());
    EXPECT_EQ(capture_at("11:33"), 1);
}

} // namespace

namespace {

// A hint written while the program runs (the source dialog's "Create Hint") is used for the
// next text, without a restart; the yield of each text comes back to the capture thread.
TEST_F(SourceUpdates, AHintWrittenWhileRunningIsUsedForTheNextText)
{
    services.lists().load_price_hints();
    ASSERT_TRUE(services.lists().price_hints().empty());
    source_update_handler& handler = services;
    const std::string page = "Quotes from quotes.example 13/03/2024 11:40\nBP AMOCO 512.25 \n";
    captured_text captured{page, {source_kind::web_price, "http://quotes.example/"},
                           "quotes.example", "FTSE_100", "NONE"};
    // Without a hint the page is read as a quote page, which names shares by their quote
    // symbols: nothing is found.
    capture_yield yield = handler.handle_captured_text(captured, waiting_pause());
    EXPECT_EQ(yield.what, capture_yield::unit::prices);
    EXPECT_EQ(yield.count(), 0);

    price_hint hint;
    hint.identifier = R"(quotes\.example)";
    hint.preprocessing = "NONE";
    hint.symbol_price_pattern = "CEEFAX_SYMBOL";
    hint.decimal_separator = ".";
    hint.datestamp_pattern = "UK_DATE";
    hint.timestamp_pattern = "TIME_DIGIT";
    hint.assoc_sp_d = "FIRST";
    hint.assoc_sp_t = "FIRST";
    hint.localtime = "0";
    ASSERT_TRUE(append_price_hint(install.path("price_hint.info"), hint));
    yield = handler.handle_captured_text(captured, waiting_pause());
    EXPECT_EQ(yield.count(), 1);
    ASSERT_EQ(services.lists().price_hints().size(), 1u);
    std::lock_guard hold(*bp);
    EXPECT_DOUBLE_EQ(bp->get_last_price(), 512.25);
    EXPECT_EQ(bp->get_last_volume(), -1);

    EXPECT_EQ(handler.handle_source_update("x", {source_kind::unknown, "x"}, "x", "FTSE_100").what,
              capture_yield::unit::unknown);
}

} // namespace

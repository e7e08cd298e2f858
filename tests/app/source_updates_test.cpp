// The main window's core as the capture thread's receiver: captured texts reach its equities
// through the dispatch, the news road follows its page address, the Data Capture model's flag
// is cleared for the pauses.
#include <gtest/gtest.h>

#include "app/main_services.h"
#include "capture/data_reader.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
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
        auto share = std::make_unique<equity>("BP", "LSE", "FTSE_100", "UK", "BP Plc", "BP.L",
                                              "BP.L", "BP AMOCO", "BPTT", "BPVT");
        bp = share.get();
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.add_traded_entity("BP.LSE", entity);
    }

    main_services services{context()};
    equity* bp = nullptr;
};

TEST_F(SourceUpdates, CapturedTextsReachTheEquities)
{
    data_reader reader;
    services.set_capture_reader(&reader);
    reader.set_updating_flag();

    source_update_handler& handler = services;
    handler.handle_source_update(" FTSE 100 SHARES  11:32 \n BP AMOCO   512.25 \n", "CEEFAX",
                               "teletext_source", "FTSE_100");
    {
        std::lock_guard hold(*bp);
        EXPECT_EQ(bp->get_price_count(), 1);
        EXPECT_DOUBLE_EQ(bp->get_last_price(), 512.25);
    }
    EXPECT_TRUE(reader.is_updating());
    EXPECT_EQ(services.news_source_id, "");

    handler.handle_source_update("", "http://news.example.com/", "web_news_source", "FTSE_100");
    EXPECT_EQ(services.news_source_id, "http://news.example.com/");
    handler.handle_source_update("", "x", "Unknown Origin", "FTSE_100");
    EXPECT_EQ(services.news_source_id, "http://news.example.com/");
    services.set_capture_reader(nullptr);
}

} // namespace

namespace {

// A hint written while the program runs (the source dialog's "Create Hint") is used for the
// next text, without a restart; the yield of each text comes back to the capture thread.
TEST_F(SourceUpdates, AHintWrittenWhileRunningIsUsedForTheNextText)
{
    services.load_price_hints();
    ASSERT_TRUE(services.price_hints.empty());
    source_update_handler& handler = services;
    const std::string page = "Quotes from quotes.example 13/03/2024 11:40\nBP AMOCO 512.25 \n";
    captured_text captured{page, "quotes.example", "web_price_source", "FTSE_100", "NONE"};
    // Without a hint the page is read as a quote page, which names shares by their quote
    // symbols: nothing is found.
    capture_yield yield = handler.handle_captured_text(captured);
    EXPECT_EQ(yield.what, capture_yield::unit::prices);
    EXPECT_EQ(yield.count, 0);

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
    yield = handler.handle_captured_text(captured);
    EXPECT_EQ(yield.count, 1);
    ASSERT_EQ(services.price_hints.size(), 1u);
    std::lock_guard hold(*bp);
    EXPECT_DOUBLE_EQ(bp->get_last_price(), 512.25);
    EXPECT_EQ(bp->get_last_volume(), -1);

    EXPECT_EQ(handler.handle_captured_text({"x", "x", "Unknown Origin", "FTSE_100", ""}).what,
              capture_yield::unit::unknown);
}

} // namespace

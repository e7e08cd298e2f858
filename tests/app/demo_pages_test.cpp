// The bundled page exporter end to end: it writes the pages of the Data Capture window's
// script, the teletext sources read them, and the main window's dispatch turns every share's
// line into a price of that share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>

#include "app/main_services.h"
#include "app/process_objects.h"
#include "capture/decoder_control.h"
#include "capture/page_exporter.h"
#include "capture/teletext_source.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "support/installation_fixture.h"
#include "text/text_tables.h"

namespace {

const char* share_list =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax Symbol,"
    "Teletext Symbol,Videotext Symbol\n"
    "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE,FTSE100,FTSE100,FTSE100\n"
    "HLN,LSE,FTSE_100,UK,Haleon,HLN.LSE,HLN.L,HLN.L,HALEON,HALEON,HALEON\n"
    "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L,VODAFONE,VODAFONE,VODAFONE\n"
    "EOAN,GER,DAX_30,EU,E.ON,EOAN.GER,EOAN.DE,EOAN.DE,EON,EON,EON\n"
    "IFX,GER,DAX_30,EU,Infineon,IFX.GER,IFX.DE,IFX.DE,INFINEON,INFINEON,INFINEON\n";

class DemoPages : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The exporter writes the real time of day on its pages; this clock follows it on a
        // Wednesday (teletext sources rest at weekends), moved on where a source has to become
        // due.
        const platform::TDateTime real = platform::Now();
        const platform::TDateTime start = platform::EncodeDate(2024, 1, 10) + (real - std::floor(real));
        const auto started = std::chrono::steady_clock::now();
        platform::set_clock([this, start, started] {
            const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - started;
            return start + (gone.count() + ahead.load()) / 86400.0;
        });
        installation_fixture::SetUp();
    }

    std::atomic<double> ahead{0.0};  // seconds
};

TEST_F(DemoPages, EveryShareOnTheExportedPagesGetsItsPrice)
{
    process_objects objects;  // the program's process-wide objects, as at start
    ASSERT_TRUE(objects.ready());
    load_share_list(share_list);
    main_services services{context()};
    const auto rows = *read_comma_separated_file(install.path("stockslist.csv"), csv_trim_set);
    std::map<std::string, equity*> shares;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& c = rows[r];
        auto share = std::make_unique<equity>(archive(), c[0], c[1], c[2], c[3], c[4], c[6], c[7],
                                              c[8], c[9], c[10]);
        shares[c[0]] = share.get();
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add(c[0] + "." + c[1], entity);
    }
    source_list sources;
    for (const auto& [page, groups] : {std::pair{220, "FTSE_100"}, std::pair{221, "DAX_30"}}) {
        auto source = std::make_unique<teletext_source>();
        source->set_export_folder(install.path("temp"));
        source->set_channel("DEMO");
        source->set_page(page);
        // The page kind: shares by their CEEFAX symbols.
        source->set_fields({.identifier = "CEEFAX",
                            .start = 1.0 / 2400,
                            .stop = 2399.0 / 2400,
                            .market_subgroups = groups});
        sources.push_back(std::move(source));
    }
    decoder_control decoder(install.path("temp"), VELMORA_PAGE_EXPORTER);
    decoder.write_decoder_script(sources);
    const platform::child_process run =
        platform::start_process(VELMORA_PAGE_EXPORTER, {decoder.argument(), "--once"});
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.wait(), 0);

    ahead = 90;  // both sources due, the pages' clock time in the past
    for (const auto& source : sources) {
        source->update();
        ASSERT_FALSE(source->get_text().empty());
        services.handle_source_update(source->get_text(), source->identity(),
                                      source->get_identifier(), source->get_market_subgroups());
    }
    const std::map<std::string, std::string> regions = {
        {"^FTSE", "UK"}, {"HLN", "UK"}, {"VOD", "UK"}, {"EOAN", "EU"}, {"IFX", "EU"}};
    for (const auto& [symbol, share] : shares) {
        std::lock_guard hold(*share);
        ASSERT_EQ(share->get_price_count(), 1) << symbol;
        // Written once, each price is still at its starting level; E.ON reads its own line,
        // not Haleon's or Infineon's.
        EXPECT_NEAR(share->get_last_price(), demo_start_level(symbol, regions.at(symbol)), 0.005)
            << symbol;
        EXPECT_LT(share->get_last_price_point().x, platform::Now());
        EXPECT_GT(share->get_last_price_point().x, platform::Now() - 1.0 / 24);
    }
}

} // namespace

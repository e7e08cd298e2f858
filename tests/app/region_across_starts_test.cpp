// The region chosen in one run and brought back by the next from the saved layout: the stock
// chart and the main grid show a price at the same time, the chart's date labels name the
// day and year under their ticks, and the status line says which region is in force.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/stocks_grid.h"
#include "app/window_layout.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "charts/stock_chart.h"
#include "charts/stock_chart_owner.h"
#include "charts/stock_chart_render.h"
#include "context/program_context.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/time_units.h"
#include "support/installation_fixture.h"

namespace {

class RegionAcrossStarts : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
        install.write_file("velmora.setup", " <region> UK </region>\n");
        // Today's ticks of ABC, the last captured at 12:45 (a time the files keep exactly).
        std::string rows;
        append_day_file_row(rows, today + 9.0 / 24, 240.5, 100);
        append_day_file_row(rows, last_tick, 245.25, 100);
        const std::string folder = install.path("data_archive/LSE/FTSE_100/ABC");
        ASSERT_TRUE(platform::force_folders(folder));
        ASSERT_TRUE(append_day_file_rows(folder + "/" + intraday_file_name("ABC", today), "ABC",
                                         "LSE", rows));
    }

    // What a start does with the region: the context from the setup, then the region the
    // saved layout kept.
    std::unique_ptr<program_context> start()
    {
        rebuild_settings();
        auto context = program_context::from_settings(*settings, nullptr);
        set_region_from_locale(*context, load_layout_file(layout_path()).locale);
        return context;
    }
    // What the end of a run keeps: the layout, with the region in force.
    void end(const program_context& context)
    {
        window_layout layout;
        layout.locale = context.region_code();
        ASSERT_TRUE(save_layout_file(layout_path(), layout));
    }
    std::string layout_path() const { return install.path("default.layout"); }

    // Monday 23 November 2026, a few minutes after the last tick.
    const platform::TDateTime today = platform::EncodeDate(2026, 11, 23);
    const platform::TDateTime last_tick = today + platform::EncodeTime(12, 45, 0, 0);
    platform::TDateTime now = today + platform::EncodeTime(12, 50, 0, 0);
};

TEST_F(RegionAcrossStarts, AChosenRegionComesBackShownAndMovesNoPrice)
{
    {
        const auto first = start();
        EXPECT_EQ(first->region(), market_region::uk);
        EXPECT_EQ(first->region_notice(), "");
        first->set_region(market_region::us);  // System > Regional Settings > US
        EXPECT_EQ(first->region_notice(), "Region : US (setup : UK)");
        end(*first);
    }

    // The choice lives in the layout, not in the setup file; the next start brings it back
    // and says so.
    const auto second = start();
    EXPECT_EQ(settings->get_region(), "UK");
    EXPECT_EQ(second->setup_region(), market_region::uk);
    EXPECT_EQ(second->region(), market_region::us);
    EXPECT_EQ(second->region_notice(), "Region : US (setup : UK)");

    // The chart and the grid of the second run over the same share.
    equity share(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Plc", "ABC.L", "ABC.LD", "ABCC",
                 "ABCT", "ABCV");
    stock_chart_owner owner;
    const stock_chart chart(&share, &owner, *second);
    const stock_chart_scene scene = chart.scene(now);
    ASSERT_EQ(scene.region, market_region::us);
    const vector2D last = share.get_last_price_point();
    ASSERT_EQ(last.x, last_tick);
    const std::string grid_time = last_price_cells(last, now).second;
    EXPECT_EQ(grid_time, "12:45:00");
    // The chart's ticks of an hour and less, and the day in its corner, read as the grid does.
    EXPECT_EQ(time_label(TEN_MINUTES, last_tick, scene.region), "12:45");
    EXPECT_EQ(time_label(ONE_MINUTE, last_tick, scene.region), grid_time);
    EXPECT_EQ(time_label(ONE_DAY, today, scene.region), "Nov 23 2026");
    EXPECT_EQ(time_label(HALF_DAY, today + 0.5, scene.region), "Nov 23 2026 12:00");
    // Year and month ticks stand at midnight of their first day and name it.
    EXPECT_EQ(time_label(ONE_YEAR, platform::EncodeDate(2026, 1, 1), scene.region), "2026");
    EXPECT_EQ(time_label(ONE_MONTH, platform::EncodeDate(2026, 11, 1), scene.region),
              "Nov 2026");
    end(*second);

    // Back to the setup's region: the next start says nothing more.
    {
        const auto third = start();
        third->set_region(market_region::uk);
        EXPECT_EQ(third->region_notice(), "");
        end(*third);
    }
    EXPECT_EQ(start()->region_notice(), "");
}

TEST(RegionNotice, NamesTheRegionInForceAgainstTheSetups)
{
    const struct {
        market_region setup;
        market_region chosen;
        const char* notice;
    } rows[] = {
        {market_region::uk, market_region::eu, "Region : EU (setup : UK)"},
        {market_region::us, market_region::uk, "Region : UK (setup : US)"},
        {market_region::eu, market_region::eu, ""},
        // A setup without a region runs as the UK.
        {market_region::unknown, market_region::uk, ""},
        {market_region::unknown, market_region::us, "Region : US (setup : UK)"},
    };
    for (const auto& r : rows) {
        program_context context("/x", "/x/temp/", r.setup);
        context.set_region(r.chosen);
        EXPECT_EQ(context.region_notice(), r.notice) << r.notice;
    }
}

} // namespace

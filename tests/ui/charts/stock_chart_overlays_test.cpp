// The current portfolio's overlays on the stock chart: which analysers and pictures are
// planned for the shown share, and their painting, one failing analyser passed over.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_creator_test_support.h"
#include "support/installation_fixture.h"
#include "ui/charts/stock_chart_window_overlays.h"

namespace {

using namespace trade_creator_test;

class StockChartOverlays : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        std::filesystem::create_directories(install.path("portfolio"));
        book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        book->set_user_name("alice");
    }

    fan_analyzer* add(const std::string& id, const std::string& target, bool calendar, bool trading)
    {
        platform::bitmap picture(6, 4);
        picture.fill(0x0000FF);
        if (calendar)
            picture.save_to_file(install.path("portfolio/" + id + ".bmp"));
        if (trading)
            picture.save_to_file(install.path("portfolio/tt_" + id + ".bmp"));
        auto made = std::make_unique<fan_analyzer>(
            id, target, make_fan(45355.5, 45356.5, 3, 110, 130, 4, {{1, 2}, {2, 1}}));
        fan_analyzer* view = made.get();
        std::unique_ptr<analyzer> item = std::move(made);
        book->add_analyzer(item);
        return view;
    }

    chart_overlay_request request(bool heatmap, bool contours, bool trading_only) const
    {
        chart_overlay_request r;
        r.key = "VOD.LSE";
        r.symbol = "VOD";
        r.market = "LSE";
        r.view = rectangle(140, 100, 45355, 45358);
        r.screen = rectangle(0, 400, 0, 600);
        r.contour_colour = 0x123456;
        r.show_heatmap = heatmap;
        r.show_iso_contours = contours;
        r.trading_time_only = trading_only;
        return r;
    }

    std::unique_ptr<portfolio> book;
};

TEST_F(StockChartOverlays, PlanFollowsTheSwitchesAndTheShare)
{
    add("ST1.1", "VOD.LSE", true, true);
    add("ST1.2", "VOD.LSE", true, false);
    add("ST1.3", "BARC.LSE", true, true);
    add("ST1.4", "VOD.NYS", true, true);

    EXPECT_TRUE(plan_portfolio_overlays(nullptr, request(true, true, false)).contours.empty());
    EXPECT_TRUE(plan_portfolio_overlays(nullptr, request(true, true, false)).heatmap.empty());

    struct row {
        bool heatmap, contours, trading_only;
        std::size_t tiles, analysers;
    };
    for (const row& r : {row{true, true, false, 2, 2}, row{true, false, true, 1, 0},
                         row{false, true, false, 0, 2}, row{false, false, false, 0, 0}}) {
        const stock_chart_overlay_plan plan =
            plan_portfolio_overlays(book.get(), request(r.heatmap, r.contours, r.trading_only));
        EXPECT_EQ(plan.heatmap.size(), r.tiles) << r.heatmap << r.trading_only;
        ASSERT_EQ(plan.contours.size(), r.analysers);
        for (const analyzer* a : plan.contours)
            EXPECT_EQ(a->get_target(), "VOD.LSE");
    }
    // Calendar-time tiles stand where the fan's left edge maps: day 45355.5 of 45355..45358.
    const auto plan = plan_portfolio_overlays(book.get(), request(true, false, false));
    ASSERT_FALSE(plan.heatmap.empty());
    EXPECT_EQ(plan.heatmap.front().left, 100);
}

TEST_F(StockChartOverlays, PaintingDrawsEveryAnalyserThatCan)
{
    fan_analyzer* failing = add("ST2.1", "VOD.LSE", true, false);
    failing->fail_painting = true;
    fan_analyzer* second = add("ST2.2", "VOD.LSE", true, false);
    const stock_chart_overlay_plan plan =
        plan_portfolio_overlays(book.get(), request(true, true, false));
    ASSERT_EQ(plan.contours.size(), 2u);
    ASSERT_FALSE(plan.heatmap.empty());

    platform::bitmap chart(600, 400);
    chart.fill(0xFFFFFF);
    {
        platform::canvas canvas(chart);
        paint_portfolio_overlays(canvas, plan);
    }
    EXPECT_EQ(second->bands_painted, 1);
    EXPECT_EQ(second->last_colour, 0x123456);
    EXPECT_DOUBLE_EQ(second->last_data.left(), 45355);
    EXPECT_DOUBLE_EQ(second->last_screen.right(), 600);
    const overlay_tile& tile = plan.heatmap.front();
    EXPECT_EQ(chart.pixel((tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2), 0x0000FF);
}

} // namespace

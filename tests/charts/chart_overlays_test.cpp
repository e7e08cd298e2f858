// Pictures over a chart: where they land in pixels, which are left out, and their painting
// with black as the transparent colour.
#include <gtest/gtest.h>

#include "charts/chart_overlays.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

// Days 100..200 across 0..1000 pixels, prices 10..20 across 500..0 pixels.
const rectangle view(20, 10, 100, 200);
// The arguments run top, bottom, left, right: a price view has its larger value on top, while
// pixels grow downwards.
const rectangle screen(0, 500, 0, 1000);

TEST(ChartOverlays, PicturesLandWhereTheirDataRectanglesMap)
{
    platform::bitmap picture(4, 2);
    platform::bitmap empty;
    struct row {
        const char* what;
        overlay_picture item;
        bool kept;
        overlay_tile tile;
    };
    // A tile is left, top, right, bottom. For "inside", day 120 gives (120 - 100) / 100 * 1000 =
    // 200 and price 18 gives (20 - 18) / 10 * 500 = 100. The tile over the right edge keeps its
    // full width up to 1600: cut to 1000, it would squeeze the whole picture into the visible
    // part.
    const row rows[] = {
        {"inside", {rectangle(18, 12, 120, 150), &picture}, true, {200, 100, 500, 400, &picture}},
        {"over the right edge", {rectangle(15, 14, 190, 260), &picture}, true, {900, 250, 1600, 300, &picture}},
        {"no picture", {rectangle(18, 12, 120, 150), nullptr}, false, {}},
        {"empty picture", {rectangle(18, 12, 120, 150), &empty}, false, {}},
        {"no width", {rectangle(18, 12, 150, 150), &picture}, false, {}},
        {"turned over", {rectangle(12, 18, 120, 150), &picture}, false, {}},
        {"wholly left of the view", {rectangle(18, 12, 20, 90), &picture}, false, {}},
        {"wholly above the view", {rectangle(40, 30, 120, 150), &picture}, false, {}},
    };
    for (const row& r : rows) {
        const auto tiles = place_overlay_pictures({r.item}, view, screen);
        // Stops the test on a wrong count, since front() of an empty result is undefined.
        ASSERT_EQ(tiles.size(), r.kept ? 1u : 0u) << r.what;
        if (r.kept) {
            EXPECT_EQ(tiles.front(), r.tile) << r.what;
        }
    }
}

TEST(ChartOverlays, BlackPixelsLeaveTheChartVisible)
{
    platform::bitmap chart(20, 10);
    chart.fill(0x808080);
    platform::bitmap picture(2, 1);
    picture.set_pixel(0, 0, 0x000000);
    picture.set_pixel(1, 0, 0x0000FF);
    {
        platform::canvas canvas(chart);
        canvas.set_brush_style(platform::brush_style::solid);
        // The 2 x 1 picture is stretched over 20 x 10 pixels, so each of its pixels covers ten
        // columns and the colours meet at x 10.
        paint_overlay_tiles(canvas, {overlay_tile{0, 0, 20, 10, &picture}});
        EXPECT_EQ(canvas.get_brush_style(), platform::brush_style::solid);
    }
    EXPECT_EQ(chart.pixel(2, 5), 0x808080);   // under the black half
    EXPECT_EQ(chart.pixel(17, 5), 0x0000FF);  // the red half
}

} // namespace

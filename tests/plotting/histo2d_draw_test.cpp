#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/datetime.h"

namespace {

constexpr double hour = 1.0 / 24;
// Tuesday 12 March 2024.
const double tuesday = platform::EncodeDate(2024, 3, 12);

colour_map black_to_white()
{
    colour_map map;
    map.colours = {{0, 0, 0}, {1, 1, 1}};
    map.min_value = -3;
    map.max_value = 9;
    return map;
}

int count_not(const platform::bitmap& picture, platform::TColor colour)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != colour;
    return n;
}

int count_of(const platform::bitmap& picture, platform::TColor colour)
{
    return picture.width() * picture.height() - count_not(picture, colour);
}

// Text is drawn smoothed: its pixels are shades of the text colour, here red.
int count_reddish(const platform::bitmap& picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const platform::TColor c = picture.pixel(x, y);
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            n += r > 150 && g < 100 && b < 100;
        }
    return n;
}

struct recorded_fill {
    pixel_block block;
    platform::TColor colour;
};

TEST(Histo2DDrawing, DensityPaintsTheOccupiedStretchOfEachSlice)
{
    // Two slices over 0 .. 2, ten bins over 0 .. 10, on 200 x 100 pixels.
    histo2D h(rectangle(10, 0, 0, 2), 2, 10);
    h.set_weight(0, 3, 4);  // only bin 3: only that cell
    h.set_weight(1, 0, 4);  // only bin 0: every cell of the slice
    colour_map map = black_to_white();
    platform::bitmap picture(200, 100);
    picture.fill(platform::clRed);
    {
        platform::canvas canvas(picture);
        canvas.set_brush_colour(platform::clBlue);
        h.draw_density(canvas, rectangle(10, 0, 0, 2), rectangle(0, 100, 0, 200), map);
        EXPECT_EQ(canvas.brush_colour(), platform::clBlue);
    }
    EXPECT_EQ(map.min_value, -3);
    EXPECT_EQ(map.max_value, 9);
    EXPECT_EQ(picture.pixel(50, 65), platform::clWhite);  // bin 3: rows 60 .. 69
    EXPECT_EQ(picture.pixel(50, 55), platform::clRed);
    EXPECT_EQ(picture.pixel(50, 75), platform::clRed);
    EXPECT_EQ(picture.pixel(150, 95), platform::clWhite);  // bin 0
    EXPECT_EQ(picture.pixel(150, 5), platform::clBlack);   // the others, in the colour at 0
    EXPECT_EQ(picture.pixel(150, 50), platform::clBlack);
}

TEST(Histo2DDrawing, CellColourIsTheFifthRootOfItsShare)
{
    histo2D h(rectangle(10, 0, 0, 1), 1, 10);
    h.set_weight(0, 2, 1);
    h.set_weight(0, 5, 99);
    colour_map map = black_to_white();
    platform::bitmap picture(100, 100);
    {
        platform::canvas canvas(picture);
        h.draw_density(canvas, rectangle(10, 0, 0, 1), rectangle(0, 100, 0, 100), map);
    }
    colour_map unit = black_to_white();
    unit.min_value = 0;
    unit.max_value = 1;
    EXPECT_NEAR(std::pow(0.01, 0.2), 0.398, 1e-3);
    EXPECT_EQ(picture.pixel(50, 75), unit.tcolor_at(std::pow(0.01, 0.2)));  // bin 2
    EXPECT_EQ(picture.pixel(50, 45), unit.tcolor_at(std::pow(0.99, 0.2)));  // bin 5
    EXPECT_EQ(picture.pixel(50, 55), platform::clBlack);                     // bin 4, empty
}

TEST(Histo2DDrawing, MarketTimeLayoutAroundTheClose)
{
    // Hour slices from 16:00 on Tuesday: the first ends exactly at the close, which belongs
    // to trading hours; the second runs over the close into Wednesday morning.
    const histo2D h(rectangle(10, 0, tuesday + 16 * hour, tuesday + 19 * hour), 3, 2);
    const std::vector<market_time_slice> layout = h.market_time_layout(market_region::uk);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_FALSE(layout[0].over_close);
    EXPECT_NEAR(layout[0].end, tuesday + 17 * hour, 1e-9);
    EXPECT_TRUE(layout[1].over_close);
    EXPECT_NEAR(layout[1].close, tuesday + 17 * hour, 1e-9);
    EXPECT_NEAR(layout[1].open, tuesday + 1 + 8 * hour, 1e-9);
    EXPECT_NEAR(layout[1].end, tuesday + 1 + 9 * hour, 1e-9);
    EXPECT_NEAR(layout[2].start, tuesday + 1 + 9 * hour, 1e-9);
    EXPECT_FALSE(layout[2].over_close);

    // A start outside the hours moves to the next opening; the US hours differ.
    const histo2D night(rectangle(10, 0, tuesday + 23 * hour, tuesday + 25 * hour), 2, 2);
    EXPECT_NEAR(night.market_time_layout(market_region::uk)[0].start, tuesday + 1 + 8 * hour,
                1e-9);
    EXPECT_NEAR(night.market_time_layout(market_region::us)[0].start, tuesday + 1 + 13 * hour,
                1e-9);
}

TEST(Histo2DDrawing, SliceOverTheCloseIsPaintedInTwoBlocks)
{
    // Hour slices from 16:30 on Tuesday; every point in bin 1 of 2 (values 5 .. 10).
    histo2D h(rectangle(10, 0, tuesday + 16.5 * hour, tuesday + 18.5 * hour), 2, 2);
    h.set_weight(0, 1, 3);
    h.set_weight(1, 1, 3);
    // 100 pixels an hour from Tuesday 16:00; values 0 .. 10 on 100 rows.
    const rectangle data(10, 0, tuesday + 16 * hour, tuesday + 34 * hour);
    const rectangle screen(0, 100, 0, 1800);
    colour_map map = black_to_white();
    std::vector<recorded_fill> fills;
    h.paint_market_time_density(
        [&](const pixel_block& b, platform::TColor c) { fills.push_back({b, c}); }, data, screen,
        map, market_region::uk);
    EXPECT_EQ(map.min_value, 0);  // left at 0 .. 1
    EXPECT_EQ(map.max_value, 1);
    ASSERT_EQ(fills.size(), 3u);
    const int expected[3][4] = {
        {50, 0, 100, 50},     // Tuesday 16:30 .. 17:00
        {1600, 0, 1650, 50},  // Wednesday 08:00 .. 08:30
        {1650, 0, 1750, 50},  // the next slice, 08:30 .. 09:30
    };
    for (int i = 0; i < 3; ++i) {
        const pixel_block& b = fills[i].block;
        EXPECT_NEAR(b.left, expected[i][0], 1) << i;
        EXPECT_NEAR(b.top, expected[i][1], 1) << i;
        EXPECT_NEAR(b.right, expected[i][2], 1) << i;
        EXPECT_NEAR(b.bottom, expected[i][3], 1) << i;
        EXPECT_EQ(fills[i].colour, platform::clWhite) << i;
    }

    // On a canvas the closed period stays as it was.
    platform::bitmap picture(1800, 100);
    picture.fill(platform::clRed);
    {
        platform::canvas canvas(picture);
        canvas.set_brush_colour(platform::clRed);
        h.draw_market_time_density(canvas, data, screen, map, market_region::uk);
        EXPECT_EQ(canvas.brush_colour(), platform::clRed);
    }
    EXPECT_EQ(picture.pixel(75, 25), platform::clWhite);
    EXPECT_EQ(picture.pixel(1000, 25), platform::clRed);  // the night stays unpainted
    EXPECT_EQ(picture.pixel(1620, 25), platform::clWhite);
    EXPECT_EQ(picture.pixel(1700, 25), platform::clWhite);
    EXPECT_EQ(picture.pixel(75, 75), platform::clRed);  // bin 0 holds nothing
}

TEST(Histo2DDrawing, MarketTimeBitmapCoversTheClosedPeriod)
{
    // Three hour slices from Tuesday 16:30, all in bin 1: one row. The picture runs from
    // 16:00 (the first centre, 17:00, less a slice) to Wednesday 11:00 on three columns, so
    // the first slice, 16:30 .. 08:30, fills the first two.
    histo2D h(rectangle(10, 0, tuesday + 16.5 * hour, tuesday + 19.5 * hour), 3, 2);
    for (int s = 0; s < 3; ++s)
        h.set_weight(s, 1, 2);
    const auto picture = h.new_market_time_density_bitmap(market_region::uk);
    ASSERT_EQ(picture->width(), 3);
    ASSERT_EQ(picture->height(), 1);
    const platform::TColor top_of_band = histo2D::band_map().tcolor_at(1);
    EXPECT_EQ(top_of_band, platform::rgb(229, 229, 229));
    EXPECT_EQ(picture->pixel(0, 0), top_of_band);
    EXPECT_EQ(picture->pixel(1, 0), top_of_band);
    EXPECT_EQ(picture->pixel(2, 0), platform::clWhite);

    // Bins 1 .. 3 occupied: three rows, the highest bin on top.
    histo2D tall(rectangle(10, 0, tuesday + 9 * hour, tuesday + 11 * hour), 2, 5);
    tall.set_weight(0, 3, 1);
    tall.set_weight(1, 1, 1);
    const auto rows = tall.new_market_time_density_bitmap(market_region::uk);
    EXPECT_EQ(rows->height(), 3);
    EXPECT_EQ(rows->width(), 2);
}

TEST(Histo2DDrawing, PercentageBands)
{
    histo2D h(rectangle(100, 0, 0, 4), 4, 20);
    for (int s = 0; s < 4; ++s)
        for (int b = 4; b < 16; ++b)
            h.set_weight(s, b, 1 + (b % 3));
    const rectangle data(100, 0, -0.5, 4.5);
    const rectangle screen(0, 200, 0, 300);
    const platform::TColor text = platform::rgb(255, 0, 0);
    const auto draw = [&](const std::vector<double>& list, const histo2D& fan, bool market) {
        platform::bitmap picture(300, 200);
        platform::canvas canvas(picture);
        canvas.set_brush_colour(platform::clWhite);
        if (market)
            fan.draw_market_time_percentile_bands(canvas, data, screen, list, text,
                                                  market_region::uk);
        else
            fan.draw_percentile_bands(canvas, data, screen, list, text);
        return picture;
    };
    EXPECT_EQ(count_not(draw({0, 100, -5, 150}, h, false), platform::clWhite), 0);
    const platform::bitmap median = draw({0.01}, h, false);
    EXPECT_GT(count_not(median, platform::clWhite), 0);
    EXPECT_EQ(count_reddish(median), 0);  // no labels below 0.01 and at it
    const platform::bitmap quartiles = draw({50}, h, false);
    EXPECT_GT(count_reddish(quartiles), 0);
    EXPECT_GT(count_of(quartiles, histo2D::band_map().tcolor_at(0.5)), 0);

    // A missing slice leaves its bands out; the other percentages are still drawn.
    histo2D gap = h;
    gap.slices.erase(2);
    EXPECT_EQ(count_not(draw({50, 90}, gap, false), platform::clWhite), 0);
    EXPECT_EQ(count_not(draw({50, 90}, gap, true), platform::clWhite), 0);
}

TEST(Histo2DDrawing, MarketTimePercentileCurveStandsAtSliceEnds)
{
    histo2D h(rectangle(10, 0, tuesday + 16 * hour, tuesday + 18 * hour), 2, 10);
    h.set_weight(0, 2, 1);
    h.set_weight(1, 7, 1);
    const auto curve = h.new_market_time_percentile_curve(50, market_region::uk);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->points.size(), 2u);
    EXPECT_NEAR(curve->points[0].x, tuesday + 17 * hour, 1e-9);
    EXPECT_NEAR(curve->points[1].x, tuesday + 1 + 9 * hour, 1e-9);
    EXPECT_NEAR(curve->points[0].y, 2.5, 1e-9);
    EXPECT_NEAR(curve->points[1].y, 7.5, 1e-9);
}

} // namespace

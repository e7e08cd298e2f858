#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "charts/stock_chart_render.h"
#include "plotting/series_summary.h"
#include "support/pixel_count.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/time_units.h"

namespace {

using test_support::count_pixels;

using platform::EncodeDate;
using platform::EncodeTime;
using platform::rgb;
using platform::TColor;

// One colour per layer, so a pixel tells which layer painted it.
const colour_scheme layers{rgb(200, 0, 0),   rgb(0, 200, 0),   platform::clWhite,
                           rgb(0, 0, 200),   rgb(10, 10, 10),  rgb(200, 200, 0),
                           rgb(0, 200, 200), platform::clGray, platform::clGray,
                           platform::clBlack, platform::clLime, platform::clRed,
                           platform::clBlue};
constexpr TColor line = rgb(200, 0, 0);
constexpr TColor background = platform::clWhite;

const double wed = EncodeDate(2024, 3, 13);  // a Wednesday

// A 400 x 300 client area over `view`, with the present moment and the latest price off the
// picture unless a test moves them. The view is mapped onto the data's area, 340 x 255 pixels
// left of the price axis and above the time axis.
stock_chart_scene scene_over(const rectangle& view)
{
    stock_chart_scene s;
    s.client_width = 400;
    s.client_height = 300;
    s.view = view;
    s.colours = layers;
    s.now = view.right() + 1000;
    return s;
}

struct painted {
    platform::bitmap picture{400, 300};
    stock_chart_paint result;
};

painted paint(const stock_chart_scene& scene, const std::vector<vector2D>& prices)
{
    painted p;
    platform::canvas canvas(p.picture);
    stock_chart_series series;
    series.price = prices;
    p.result = render_stock_chart(canvas, scene, series, -7);
    return p;
}

TEST(StockChartAxes, TimeStepByViewWidth)
{
    const struct {
        double width;
        double step;
    } rows[] = {
        {40000, ONE_CENTURY}, {5000, ONE_DECADE}, {400, ONE_YEAR},     {60, ONE_MONTH},
        {10, ONE_WEEK},       {3, ONE_DAY},       {0.8, HALF_DAY},     {2.0 / 24, ONE_HOUR},
        {0.01, TEN_MINUTES},  {0.001, ONE_MINUTE}, {0.0002, TEN_SECONDS}, {0.00001, ONE_SECOND},
        {7, ONE_DAY},  // a step is used only for widths strictly above it
    };
    for (const auto& r : rows)
        EXPECT_EQ(time_step(r.width), r.step) << r.width;
}

TEST(StockChartAxes, NextTimeTick)
{
    const struct {
        double step;
        double t;
        double tick;
    } rows[] = {
        {ONE_MONTH, EncodeDate(2024, 3, 15), EncodeDate(2024, 4, 1)},
        {ONE_MONTH, EncodeDate(2024, 4, 1), EncodeDate(2024, 5, 1)},
        {ONE_MONTH, EncodeDate(2024, 12, 15) + 0.5, EncodeDate(2025, 1, 1)},
        {ONE_YEAR, EncodeDate(2006, 6, 10), EncodeDate(2007, 1, 1)},
        {ONE_YEAR, EncodeDate(2007, 1, 1), EncodeDate(2008, 1, 1)},
        {ONE_DECADE, EncodeDate(2006, 6, 10), EncodeDate(2016, 1, 1)},
        {ONE_WEEK, wed + 0.5, EncodeDate(2024, 3, 16)},  // week ticks fall on Saturdays
        {ONE_DAY, wed, wed + 1},                          // strictly after
        {ONE_HOUR, wed + EncodeTime(10, 30, 0, 0), wed + EncodeTime(11, 0, 0, 0)},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(next_time_tick(r.step, r.t), r.tick, 1e-9)
            << platform::FormatDateTime("dd/mm/yyyy hh:nn", r.t);
    EXPECT_EQ(platform::DayOfWeek(next_time_tick(ONE_WEEK, wed)), 7);
    // The tick after a tick is the next one: the grid walks forward.
    const double t = next_time_tick(ONE_HOUR, wed + EncodeTime(11, 0, 0, 0));
    EXPECT_GT(t, wed + EncodeTime(11, 30, 0, 0));
}

TEST(StockChartAxes, PriceStepAndFirstTick)
{
    const struct {
        double height;
        double step;
    } rows[] = {{5, 1}, {10, 1}, {10.5, 10}, {100, 10}, {1000, 100}, {0.05, 0.01},
                {0.0005, 0.0001}, {0.00001, 0.0001}, {0, 0.0001}, {-3, 0.0001}};
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(price_step(rectangle(r.height, 0, 0, 1)), r.step) << r.height;
    EXPECT_DOUBLE_EQ(first_price_tick(rectangle(145, 95, 0, 1)), 100);
    EXPECT_DOUBLE_EQ(first_price_tick(rectangle(150, 100, 0, 1)), 110);  // strictly above
    EXPECT_DOUBLE_EQ(first_price_tick(rectangle(-5, -45, 0, 1)), -40);
}

TEST(StockChartAxes, GapPixelsByTimeStep)
{
    const rectangle screen(0, 300, 0, 1000);
    const struct {
        double width;
        double gap;
    } rows[] = {
        {40000, 10},           {5000, 4},          {400, 2},           {60, 0.5},
        {10, 25 * ONE_MINUTE}, {3, 25 * ONE_MINUTE}, {0.8, 25 * ONE_MINUTE},
        {0.1, 3 * ONE_MINUTE}, {0.01, 3 * ONE_SECOND}, {0.001, 3 * ONE_SECOND},
        {0.0002, 2 * ONE_SECOND}, {0.00001, 2 * ONE_SECOND},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(gap_pixels(rectangle(10, 0, wed, wed + r.width), screen),
                    1000 * r.gap / r.width, 1e-6 * 1000 * r.gap / r.width)
            << r.width;
}

TEST(StockChartLabels, TimeLabelsByStepAndRegion)
{
    const double midnight = wed;
    const double new_year = platform::EncodeDate(2025, 1, 1);
    const struct {
        double step;
        double t;
        const char* region;
        const char* label;
    } rows[] = {
        {ONE_DAY, midnight, "UK", "13 Mar 2024"},
        {ONE_DAY, midnight, "US", "Mar 13 2024"},  // the same day, written the US way
        {ONE_DAY, midnight, "EU", "13 Mar 2024"},
        {ONE_DAY, midnight, "XX", "13 Mar 2024"},
        {ONE_WEEK, midnight, "US", "Mar 13 2024"},
        {HALF_DAY, midnight + 0.5, "UK", "13 Mar 2024 12:00"},
        {HALF_DAY, midnight + 0.5, "US", "Mar 13 2024 12:00"},
        {HALF_DAY, midnight + 0.5, "EU", "13 Mar 2024 12:00"},
        {ONE_HOUR, midnight + 0.5, "UK", "12:00"},
        {TEN_MINUTES, midnight + 0.5, "US", "12:00"},
        {ONE_MINUTE, midnight + 0.5, "UK", "12:00:00"},
        {ONE_MONTH, midnight, "UK", "Mar 2024"},
        {ONE_YEAR, midnight, "UK", "2024"},
        {ONE_CENTURY, midnight, "US", "2024"},
        // A year tick stands at midnight of 1 January: every region names that year.
        {ONE_YEAR, new_year, "US", "2025"},
        {ONE_YEAR, new_year, "EU", "2025"},
        {ONE_MONTH, new_year, "US", "Jan 2025"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(time_label(r.step, r.t, parse_market_region(r.region)), r.label)
            << r.step << " " << r.region;
}

TEST(StockChartLabels, PriceLabelsWithPercentageAxis)
{
    EXPECT_EQ(price_label(210, true, 200), "210.00 +5.000%");
    EXPECT_EQ(price_label(190, true, 200), "190.00 -5.000%");
    EXPECT_EQ(price_label(200, true, 200), "200.00 +0.000%");
    EXPECT_EQ(price_label(0.25, false, 200), "0.25");
    // No change can be given against a latest price of 0.
    EXPECT_EQ(price_label(210, true, 0), "210.00");
    // Ticks are multiples of the step: no run-off digits from repeated addition.
    const rectangle view(0.35, 0.05, 0, 1);
    EXPECT_EQ(price_label(first_price_tick(view) + 2 * price_step(view), false, 0), "0.30");
}

TEST(StockChartRendering, TwoPointsGiveOneCrossThreePointsALine)
{
    const rectangle view(200, 0, wed, wed + 10);  // 34 pixels a day, 1.275 pixels a price unit
    std::vector<vector2D> prices{{wed + 1, 80}, {wed + 5, 80}};
    for (std::uint8_t algorithm : {drawing_simple, drawing_sampling}) {
        stock_chart_scene scene = scene_over(view);
        scene.drawing_algorithm = algorithm;
        scene.box_style = false;  // days apart: box-style sampling would not join them
        // The latest price (its own cross) lies outside the picture.
        auto points = prices;
        points.push_back({wed + 400, 80});
        const painted p = paint(scene, points);
        // The points in view, as Export writes them: not the latest one beyond it.
        EXPECT_EQ(p.result.points_in_view, 2);
        // One upright cross of 5 x 5 pixels at the second point (x 170, y 153) only.
        EXPECT_EQ(count_pixels(p.picture, line, 0, 0, 340, 255), 9);
        EXPECT_EQ(p.picture.pixel(170, 153), line);
        EXPECT_EQ(p.picture.pixel(168, 153), line);
        EXPECT_EQ(p.picture.pixel(170, 155), line);
        EXPECT_EQ(p.picture.pixel(34, 153), background);

        points.insert(points.begin() + 2, {wed + 7, 80});
        const painted q = paint(scene, points);
        EXPECT_EQ(q.result.points_in_view, 3);
        // Three points: joined by a line from the first to the last.
        for (int x : {35, 100, 170, 237})
            EXPECT_EQ(q.picture.pixel(x, 153), line) << x;
    }
}

TEST(StockChartRendering, CrossesOnlyLeavesTheFirstPointOut)
{
    const rectangle view(200, 0, wed, wed + 10);
    stock_chart_scene scene = scene_over(view);
    scene.drawing_algorithm = drawing_crosses;
    const painted p =
        paint(scene, {{wed + 1, 80}, {wed + 3, 80}, {wed + 5, 80}, {wed + 400, 80}});
    EXPECT_EQ(count_pixels(p.picture, line, 0, 0, 340, 255), 18);
    EXPECT_EQ(p.picture.pixel(34, 153), background);
    EXPECT_EQ(p.picture.pixel(102, 153), line);
}

TEST(StockChartRendering, SamplingShowsEachColumnsLowestAndHighestPrice)
{
    // A burst of ticks jittering about the first, then a move far away: every drawing shows the
    // burst's column from its lowest to its highest tick, as simple drawing does.
    const rectangle view(200, 0, wed, wed + 10);
    std::vector<vector2D> prices{{wed + 1, 80}};
    for (int i = 1; i <= 20; ++i)
        prices.push_back({wed + 1 + i * 0.0019, 80 + (i % 2 ? 1.6 : -1.6)});
    prices.push_back({wed + 4, 150});
    prices.push_back({wed + 400, 150});

    stock_chart_scene scene = scene_over(view);
    for (const bool box : {false, true}) {
        scene.box_style = box;
        scene.drawing_algorithm = drawing_simple;
        const painted simple = paint(scene, prices);
        scene.drawing_algorithm = drawing_sampling;
        const painted sampled = paint(scene, prices);
        // Without box style they are one drawing; with it, sampling leaves the step across to
        // the later price out (days apart).
        if (!box) {
            EXPECT_TRUE(simple.picture.image() == sampled.picture.image());
        }
        // 80 +- 1.6 at 1.275 pixels a price unit: rows 151 to 155 in the burst's columns.
        for (int y = 151; y <= 155; ++y)
            EXPECT_GT(count_pixels(sampled.picture, line, 33, y, 37, y + 1), 0) << y;
    }
}

TEST(StockChartRendering, BoxStyleDoesNotBridgeOvernightGaps)
{
    // Two trading days 34 pixels apart in a 10-day view (week step: gaps over 25 minutes).
    const rectangle view(200, 0, wed, wed + 10);
    std::vector<vector2D> prices;
    for (double t = 9.0 / 24; t <= 16.0 / 24; t += 1.0 / 24)
        prices.push_back({wed + 1 + t, 100});
    for (double t = 9.0 / 24; t <= 16.0 / 24; t += 1.0 / 24)
        prices.push_back({wed + 2 + t, 140});
    prices.push_back({wed + 400, 140});
    const int night_x = 68;  // midnight between the two days

    stock_chart_scene scene = scene_over(view);
    scene.drawing_algorithm = drawing_sampling;
    scene.box_style = true;
    const painted box = paint(scene, prices);
    EXPECT_EQ(count_pixels(box.picture, line, night_x - 4, 0, night_x + 4, 255), 0);

    scene.box_style = false;
    const painted diagonal = paint(scene, prices);
    EXPECT_GT(count_pixels(diagonal.picture, line, night_x - 4, 0, night_x + 4, 255), 0);
}

TEST(StockChartRendering, ExpiryMarkersOnThirdFridaysOfIndexCharts)
{
    // 13 Mar 2024 13:00, a view of 200 days: 1.7 pixels a day.
    const double now = wed + 13.0 / 24;
    const rectangle view(200, 0, wed, wed + 200);
    auto x_of = [&](double t) { return static_cast<int>(340 * (t - wed) / 200); };
    const double fri_mar = EncodeDate(2024, 3, 15), wed_mar = EncodeDate(2024, 3, 20);
    const double fri_jun = EncodeDate(2024, 6, 21), wed_jul = EncodeDate(2024, 7, 17);
    constexpr TColor expiry = rgb(0, 200, 200);

    stock_chart_scene scene = scene_over(view);
    scene.now = now;
    scene.show_expiry_dates = true;
    scene.caption = "^FTSE LSE";
    const painted index = paint(scene, {});
    EXPECT_EQ(index.picture.pixel(x_of(fri_mar), 100), expiry);
    EXPECT_EQ(index.picture.pixel(x_of(fri_jun), 100), expiry);
    EXPECT_NE(index.picture.pixel(x_of(wed_mar), 100), expiry);

    scene.caption = "ABC LSE";
    const painted share = paint(scene, {});
    EXPECT_EQ(share.picture.pixel(x_of(wed_mar), 100), expiry);
    EXPECT_NE(share.picture.pixel(x_of(fri_mar), 100), expiry);
    EXPECT_NE(share.picture.pixel(x_of(wed_jul), 100), expiry);  // four months only

    // On the expiry day itself its midnight lies before now: not drawn.
    scene.now = wed_mar + 0.5;
    const painted on_the_day = paint(scene, {});
    EXPECT_NE(on_the_day.picture.pixel(x_of(wed_mar), 100), expiry);
    EXPECT_EQ(on_the_day.picture.pixel(x_of(EncodeDate(2024, 4, 17)), 100), expiry);

    // Views of 12 hours or less show none.
    scene.view = rectangle(200, 0, wed_mar - 0.25, wed_mar + 0.25);
    scene.now = wed;
    const painted narrow = paint(scene, {});
    EXPECT_EQ(count_pixels(narrow.picture, expiry), 0);
}

TEST(StockChartRendering, ShortStepsWriteTheDateInTheCorner)
{
    // Three hours from 09:05: hour ticks, the first at 10:00 (x 103), clear of the corner.
    const double start = wed + EncodeTime(9, 5, 0, 0);
    const rectangle view(200, 0, start, start + 3.0 / 24);
    stock_chart_scene scene = scene_over(view);
    const painted p = paint(scene, {});

    platform::bitmap reference(400, 300);
    reference.fill(background);
    {
        platform::canvas c(reference);
        c.set_brush_style(platform::brush_style::clear);
        c.set_font_colour(layers.text_colour);
        c.text_out(20, 20, "13 Mar 2024");
    }
    int text_pixels = 0;
    for (int y = 20; y < 32; ++y)
        for (int x = 20; x < 90; ++x) {
            ASSERT_EQ(p.picture.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
            text_pixels += reference.pixel(x, y) != background;
        }
    EXPECT_GT(text_pixels, 20);
}

TEST(StockChartRendering, LayersAndTheirColours)
{
    const rectangle view(200, 0, wed, wed + 10);
    stock_chart_scene scene = scene_over(view);
    scene.now = wed + 5;
    const painted p = paint(scene, {{wed + 1, 100}, {wed + 2, 110}, {wed + 3, 120}});
    EXPECT_EQ(p.result.points_in_view, 3);
    EXPECT_EQ(p.picture.pixel(170, 10), rgb(200, 200, 0));   // the present moment
    EXPECT_EQ(p.picture.pixel(10, 255), rgb(0, 0, 200));     // the time axis at 0.85 H
    EXPECT_EQ(p.picture.pixel(340, 10), rgb(0, 0, 200));     // the price axis at 0.85 W
    EXPECT_EQ(p.picture.pixel(100, 127), rgb(0, 200, 0));    // the grid line at price 100
    EXPECT_EQ(p.picture.pixel(5, 5), background);
    // The latest price: a cross of 5 pixels each way at (102, 102).
    EXPECT_EQ(p.picture.pixel(97, 102), line);
    EXPECT_EQ(p.picture.pixel(102, 106), line);
}

// An end-of-day row's point, at 08:00:57.6 of its date, is the latest price only once that
// time has come: before it the cross marks the tick before it.
TEST(StockChartRendering, TheLatestPriceIsNoEndOfDayPointStillToCome)
{
    const rectangle view(200, 0, wed, wed + 10);
    // The tick at (34, 114), the row's point at (79, 63).
    const std::vector<vector2D> prices{{wed + 1, 110}, {wed + 2.334, 150}};
    stock_chart_scene scene = scene_over(view);
    scene.now = wed + 2;
    const painted before = paint(scene, prices);
    EXPECT_EQ(before.picture.pixel(29, 114), line);
    EXPECT_NE(before.picture.pixel(74, 63), line);

    scene.now = wed + 3;
    const painted after = paint(scene, prices);
    EXPECT_NE(after.picture.pixel(29, 114), line);
    EXPECT_EQ(after.picture.pixel(74, 63), line);
}

TEST(StockChartRendering, DragBoxAndSelectionBand)
{
    const rectangle view(200, 0, wed, wed + 10);
    stock_chart_scene scene = scene_over(view);
    scene.drag_box_visible = true;
    // Dragged right to left and bottom to top: drawn all the same.
    scene.press_point = {wed + 5, 100};   // (170, 127)
    scene.cursor_point = {wed + 2, 150};  // (68, 63)
    constexpr TColor frame = rgb(0, 0, 200);
    const painted box = paint(scene, {});
    EXPECT_EQ(box.picture.pixel(68, 100), frame);
    EXPECT_EQ(box.picture.pixel(169, 100), frame);
    EXPECT_EQ(box.picture.pixel(120, 63), frame);
    EXPECT_NE(box.picture.pixel(120, 5), frame);

    scene.mouse_mode = mouse_select_data;
    const painted band = paint(scene, {});
    EXPECT_EQ(band.picture.pixel(68, 5), frame);  // the data's full height
    EXPECT_EQ(band.picture.pixel(68, 250), frame);
}

TEST(StockChartRendering, EmptySeriesAndDegenerateViews)
{
    stock_chart_scene scene = scene_over(rectangle(200, 0, wed, wed + 10));
    const painted empty = paint(scene, {});
    EXPECT_EQ(empty.result.points_in_view, -7);  // kept from before
    EXPECT_DOUBLE_EQ(empty.result.screen.right(), 340);
    EXPECT_DOUBLE_EQ(empty.result.screen.bottom(), 255);

    // A view with no width or height, or far beyond any date, paints without hanging.
    for (const rectangle& view :
         {rectangle(100, 100, wed, wed + 1), rectangle(200, 0, wed, wed),
          rectangle(1e300, -1e300, -1e300, 1e300), rectangle(200, 0, 1e15, 1e15 + 1e-3)}) {
        scene.view = view;
        const painted p = paint(scene, {{wed + 1, 100}, {wed + 2, 120}, {wed + 3, 110}});
        EXPECT_EQ(p.picture.width(), 400);
    }
}

TEST(StockChartRendering, EventStreamStripAndMargins)
{
    stock_chart_scene scene = scene_over(rectangle(200, 0, wed, wed + 10));
    scene.right_margin = 20;
    scene.bottom_margin = 30;
    EXPECT_DOUBLE_EQ(paint(scene, {}).result.screen.right(), 0.85 * 380);
    EXPECT_DOUBLE_EQ(paint(scene, {}).result.screen.bottom(), 0.85 * 270);
    scene.show_event_stream = true;
    const painted p = paint(scene, {});
    EXPECT_DOUBLE_EQ(p.result.screen.bottom(), 0.85 * 201);
    EXPECT_EQ(p.picture.pixel(100, 201), platform::clBlack);  // the strip's frame
    EXPECT_EQ(p.picture.pixel(100, 230), platform::clWhite);
}

TEST(StockChartRendering, NothingOfTheDataLandsOnTheAxesLabels)
{
    // Prices that run far above, below and past the view, the latest one at the view's bottom
    // right corner (as "Zoom - Today" leaves a fallen price), and an analyser's fan painted
    // over the whole client area: none of it may reach right of the price axis (x 340) or
    // below the time axis (y 255), where the labels stand.
    const rectangle view(200, 100, wed, wed + 10);
    stock_chart_scene scene = scene_over(view);
    scene.drawing_algorithm = drawing_simple;
    scene.now = wed + 9.9;
    constexpr TColor fan = rgb(250, 120, 0);
    scene.overlays = [](platform::canvas& c, const rectangle&, const rectangle&) {
        c.set_brush_colour(fan);
        c.fill_rect(0, 0, 400, 300);
    };
    std::vector<vector2D> prices;
    for (int i = 0; i < 50; ++i)
        prices.push_back({wed + i * 0.2, i % 2 ? 400.0 : -50.0});
    prices.push_back({wed + 9.98, 100.5});
    const painted p = paint(scene, prices);
    for (const TColor data : {line, fan, rgb(200, 200, 0)}) {
        EXPECT_EQ(count_pixels(p.picture, data, 341, 0, 400, 300), 0) << data;
        EXPECT_EQ(count_pixels(p.picture, data, 0, 256, 400, 300), 0) << data;
    }
    // The labels themselves are there to read: the price column and the time strip hold text.
    // (Drawn smoothed: any pixel off the background is ink.)
    const auto ink = [&](int left, int top, int right, int bottom) {
        return (right - left) * (bottom - top) -
               count_pixels(p.picture, background, left, top, right, bottom);
    };
    EXPECT_GT(ink(345, 0, 400, 250), 20);
    EXPECT_GT(ink(0, 258, 340, 300), 20);
}

TEST(StockChartLabels, TheLatestPriceLabelStaysInTheDataArea)
{
    const rectangle screen(vector2D(0, 0), vector2D(340, 255));
    struct row {
        platform::pixel_point cross;
        bool shown;
        int left;
        int top;
    };
    const row rows[] = {
        {{100, 100}, true, 107, 100},  // right of the cross
        {{330, 100}, true, 283, 100},  // near the price axis: left of the cross
        {{100, 250}, true, 107, 243},  // near the time axis: lifted above it
        {{339, 254}, true, 292, 243},  // in the corner: both
        {{345, 100}, false, 0, 0},     // beyond the price axis: the cross is not drawn
        {{100, -3}, false, 0, 0},      // above the view
    };
    for (const row& r : rows) {
        const label_box box = latest_price_label_box(r.cross, 40, 12, screen);
        EXPECT_EQ(box.shown, r.shown) << r.cross.x << "," << r.cross.y;
        if (!r.shown)
            continue;
        EXPECT_EQ(box.left, r.left) << r.cross.x << "," << r.cross.y;
        EXPECT_EQ(box.top, r.top) << r.cross.x << "," << r.cross.y;
        EXPECT_LE(box.right, 340);
        EXPECT_LE(box.bottom, 255);
    }
}

} // namespace

namespace {

// Ticks every half hour from 08:00 to 16:30 on each weekday of the week of 11 March 2024.
std::vector<vector2D> trading_week()
{
    std::vector<vector2D> ticks;
    for (int day = 0; day < 5; ++day)
        for (int half_hour = 16; half_hour <= 33; ++half_hour)
            ticks.push_back({EncodeDate(2024, 3, 11) + day + half_hour / 48.0, 100.0 + day});
    return ticks;
}

rectangle today_view(double now) { return rectangle(120, 80, now - 8.0 / 24, now + 2.5 / 24); }

TEST(StockChartNote, AnEmptyViewSaysWhyAndWhichCommandShowsTheNearestPrice)
{
    const std::vector<vector2D> week = trading_week();
    const double saturday_noon = EncodeDate(2024, 3, 16) + 0.5;
    const double friday_close = EncodeDate(2024, 3, 15) + 16.5 / 24;
    const std::string last_week_hint =
        "The latest price is of Friday 15 Mar 2024 16:30: Zoom - last Week shows it";
    struct row {
        const char* what;
        rectangle view;
        double now;
        std::vector<vector2D> prices;
        std::vector<std::string> note;
    };
    const row rows[] = {
        {"today on a Saturday", today_view(saturday_noon), saturday_noon, week,
         {"No prices today, Saturday 16 Mar 2024", last_week_hint}},
        {"today on Monday before the first tick, the view reaching back into Sunday",
         today_view(EncodeDate(2024, 3, 18) + 6.0 / 24), EncodeDate(2024, 3, 18) + 6.0 / 24, week,
         {"No prices today, Monday 18 Mar 2024", last_week_hint}},
        {"late on a day whose ticks ended in the morning",
         today_view(EncodeDate(2024, 3, 15) + 18.0 / 24), EncodeDate(2024, 3, 15) + 18.0 / 24,
         {{EncodeDate(2024, 3, 15) + 8.0 / 24, 100}, {EncodeDate(2024, 3, 15) + 9.0 / 24, 101}},
         {"No prices since 09:00",
          "The latest price is of Friday 15 Mar 2024 09:00: Zoom - last Week shows it"}},
        {"today, three weeks after the last price", today_view(saturday_noon + 21),
         saturday_noon + 21, week,
         {"No prices today, Saturday 06 Apr 2024",
          "The latest price is of Friday 15 Mar 2024 16:30: Reset View shows it"}},
        {"a period before the first price", rectangle(120, 80, EncodeDate(2024, 3, 1),
                                                      EncodeDate(2024, 3, 8)),
         saturday_noon, week,
         {"No prices in this period",
          "The first price is of Monday 11 Mar 2024 08:00: Reset View shows it"}},
        {"a period after the last price, not reaching now",
         rectangle(120, 80, EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 16) + 0.25),
         saturday_noon, week,
         {"No prices in this period",
          "The latest price is of Friday 15 Mar 2024 16:30: Reset View shows it"}},
        // Nothing to say: a price in the view, a view between two prices (the line may cross
        // it), a share without prices.
        {"today on a trading day", today_view(friday_close - 1.0 / 24), friday_close - 1.0 / 24,
         week, {}},
        {"the night between two trading days",
         rectangle(120, 80, EncodeDate(2024, 3, 12) + 0.8, EncodeDate(2024, 3, 13) + 0.2),
         saturday_noon, week, {}},
        {"no prices at all", today_view(saturday_noon), saturday_noon, {}, {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(empty_view_note(r.view, r.prices, r.now), r.note) << r.what;
}

TEST(StockChartNote, TheNoteAndATitleArePaintedOverTheDataArea)
{
    const double saturday_noon = EncodeDate(2024, 3, 16) + 0.5;
    stock_chart_scene scene = scene_over(today_view(saturday_noon));
    scene.now = saturday_noon;
    // Pixels that differ between two pictures, within a box.
    const auto differing = [](const painted& a, const painted& b, int left, int top, int right,
                              int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += a.picture.pixel(x, y) != b.picture.pixel(x, y);
        return n;
    };
    // The week's prices all lie before the view: the picture of a share without prices, with
    // the two lines of the note in the middle of the data's area (340 x 255) added.
    const painted bare = paint(scene, {});
    const painted noted = paint(scene, trading_week());
    EXPECT_GT(differing(bare, noted, 0, 100, 340, 155), 200);
    EXPECT_EQ(differing(bare, noted, 0, 0, 400, 300), differing(bare, noted, 0, 100, 340, 155));

    // A title over the top left corner, only when the scene has one.
    scene.title = "ABC LSE - Abc Plc - 16 Mar 2024 12:00";
    const painted titled = paint(scene, {});
    EXPECT_GT(differing(bare, titled, 20, 3, 300, 18), 200);
    EXPECT_EQ(differing(bare, titled, 0, 0, 400, 300), differing(bare, titled, 20, 3, 300, 18));
}

} // namespace

namespace {

// Five trading days of dense ticks, a random walk, nights and a weekend between them.
std::vector<vector2D> dense_days(int per_day)
{
    std::vector<vector2D> prices;
    std::mt19937_64 engine(5);
    std::normal_distribution<double> move(0.0, 0.04);
    double price = 120;
    for (const double day : {wed - 6, wed - 5, wed - 2, wed - 1, wed}) {
        for (int i = 0; i < per_day; ++i) {
            price += move(engine);
            prices.push_back({day + 8.0 / 24 + i * (8.5 / 24) / per_day, price});
        }
    }
    return prices;
}

struct compared_paint {
    platform::bitmap picture;
    stock_chart_paint result;
};

compared_paint paint_with(const stock_chart_scene& scene, std::span<const vector2D> prices,
                          const series_summary* summary, bool every_point)
{
    compared_paint p{platform::bitmap(scene.client_width, scene.client_height), {}};
    platform::canvas canvas(p.picture);
    stock_chart_series series;
    series.price = prices;
    series.price_summary = summary;
    series.every_point = every_point;
    p.result = render_stock_chart(canvas, scene, series);
    return p;
}

// Every drawing of the price line, at every view and size given, drawn from the summary as
// point by point, pixel for pixel; the summary read a bounded number of points.
void expect_summarised_paint_is_full_paint(const std::vector<vector2D>& prices,
                                           const series_summary& summary,
                                           const std::vector<rectangle>& views,
                                           const std::string& what)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{400, 300}, {1200, 700}}) {
        for (const rectangle& view : views) {
            for (const std::uint8_t algorithm :
                 {drawing_simple, drawing_sampling, drawing_crosses}) {
                for (const bool box : {true, false}) {
                    stock_chart_scene scene = scene_over(view);
                    scene.client_width = w;
                    scene.client_height = h;
                    scene.drawing_algorithm = algorithm;
                    scene.box_style = box;
                    scene.now = wed + 0.5;
                    const compared_paint full = paint_with(scene, prices, nullptr, true);
                    const compared_paint summarised = paint_with(scene, prices, &summary, false);
                    const std::string where = what + " " + std::to_string(w) + "x" +
                                              std::to_string(h) + " algorithm " +
                                              std::to_string(algorithm) + " box " +
                                              std::to_string(box) + " view " +
                                              std::to_string(view.left() - wed) + ".." +
                                              std::to_string(view.right() - wed);
                    EXPECT_TRUE(full.picture.image() == summarised.picture.image()) << where;
                    EXPECT_EQ(full.result.points_in_view, summarised.result.points_in_view)
                        << where;
                    // Full reads every point in view; the summary a few dozen per column.
                    const auto& read = summarised.result.price_line_read;
                    const std::size_t per_column = algorithm == drawing_crosses ? 1000 : 400;
                    EXPECT_LE(read.points, per_column * std::max<std::size_t>(read.columns, 1))
                        << where;
                }
            }
        }
    }
}

std::vector<rectangle> dense_views(const std::vector<vector2D>& prices)
{
    rectangle whole(prices);
    whole.zoom(1.05);
    return {whole,
            rectangle(whole.top(), whole.bottom(), wed - 2, wed - 0.9),  // two days
            rectangle(whole.top(), whole.bottom(), wed - 1 + 0.4, wed - 1 + 0.45),  // an hour
            rectangle(whole.top() - 2, whole.top() - 4, wed - 7, wed + 1)};  // a price band
}

} // namespace

// A chart's paint costs what the window shows: drawn from the summary of its prices, a paint of
// a long series reads a few dozen points per pixel column, and paints what the drawing of every
// point paints, pixel for pixel, whatever the drawing, the view and the size.
TEST(StockChartRendering, TheSummarisedPaintIsTheFullPaint)
{
    const std::vector<vector2D> prices = dense_days(40000);
    series_summary summary;
    summary.rebuild(prices);
    expect_summarised_paint_is_full_paint(prices, summary, dense_views(prices), "dense");
    // The whole series in view: what the price line read is bounded by the window, not by the
    // 200,000 points.
    stock_chart_scene scene = scene_over(dense_views(prices)[0]);
    scene.now = wed + 0.5;
    const compared_paint p = paint_with(scene, prices, &summary, false);
    EXPECT_EQ(p.result.points_in_view, 200000);
    EXPECT_LT(p.result.price_line_read.points, 40000u);
}

// A tick put among the points (late, mid-series) and the summary brought up to date from it:
// the paint is still the full paint.
TEST(StockChartRendering, ALateTickMidSeriesIsDrawnFromTheSummaryBroughtUpToDate)
{
    std::vector<vector2D> prices = dense_days(20000);
    series_summary summary;
    summary.rebuild(prices);
    // Far above and below the line, in the middle of the second day.
    for (const double price : {180.0, 60.0}) {
        const vector2D late{wed - 5 + 12.0 / 24 + 0.123 / 86400, price};
        const auto at = std::upper_bound(prices.begin(), prices.end(), late);
        const std::size_t index = static_cast<std::size_t>(at - prices.begin());
        prices.insert(at, late);
        summary.update(prices, index);
        expect_summarised_paint_is_full_paint(prices, summary, dense_views(prices),
                                              "late " + std::to_string(price));
    }
}

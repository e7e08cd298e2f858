/*
 * Checks the geometry of a stock chart's view: fitting it to the data, zooming by a dragged box,
 * stepping back through earlier views, jumping to preset periods and following the clock. A view
 * is a rectangle with days across and prices upward, so its top is the larger number. Where a case
 * needs the present moment it passes one in, built on a fixed Wednesday, so the day the tests run
 * on does not matter.
 */
#include <vector>

#include <gtest/gtest.h>

#include "charts/stock_chart_view.h"
#include "platform/datetime.h"
#include "platform/time_units.h"

namespace {

using platform::EncodeDate;
using platform::EncodeTime;

const double view_wed = EncodeDate(2024, 3, 13);  // a Wednesday

// The order here is left, right, top, bottom, whereas the rectangle constructor takes top, bottom,
// left, right. Swapping the pairs still compiles, since all are doubles.
void expect_frame(const rectangle& r, double left, double right, double top, double bottom)
{
    // Hours and tenths of a day are not exact in binary, so edges are compared within a tolerance
    // rather than for equality.
    EXPECT_NEAR(r.left(), left, 1e-9);
    EXPECT_NEAR(r.right(), right, 1e-9);
    EXPECT_NEAR(r.top(), top, 1e-9);
    EXPECT_NEAR(r.bottom(), bottom, 1e-9);
}

TEST(StockChartView, FittedViewKeepsRoomAfterNow)
{
    // Widening takes 50 days to 55 about view_wed - 75, and 100 price units to 110 about 150. The
    // second case takes its tenth from the widened 55 days, hence 5.5; its left edge does not
    // move.
    const rectangle extent(200, 100, view_wed - 100, view_wed - 50);  // 50 days, 100 price units
    // Long past: widened by a tenth about the centre.
    expect_frame(fitted_chart_view(extent, view_wed - 60), view_wed - 102.5, view_wed - 47.5, 205, 95);
    // Up to now: the right edge moves out to now + a tenth of the width.
    expect_frame(fitted_chart_view(extent, view_wed - 50), view_wed - 102.5, view_wed - 50 + 5.5, 205, 95);
    expect_frame(default_chart_frame(view_wed), view_wed - 60, view_wed + 10, 1000, 0);
}

TEST(StockChartView, BoxZoomNeedsFivePixelsRightAndDown)
{
    // The pixel pair decides whether the drag counts; the chart points become the edges of the new
    // view. Pixel y grows downward, so a drag down runs from the higher price to the lower.
    const vector2D press_pixel(100, 100), press_point(view_wed, 200);
    const vector2D release_point(view_wed + 2, 150);
    const struct {
        vector2D release;
        box_zoom_outcome outcome;
    } rows[] = {
        {{104, 300}, box_zoom_outcome::ignored},  // 4 pixels right only
        {{300, 104}, box_zoom_outcome::ignored},
        {{50, 50}, box_zoom_outcome::ignored},  // up and to the left
        {{105, 105}, box_zoom_outcome::zoomed},
        {{300, 300}, box_zoom_outcome::zoomed},
    };
    for (const auto& r : rows)
        EXPECT_EQ(box_zoom(press_pixel, r.release, press_point, release_point).outcome,
                  r.outcome)
            << r.release.x << "," << r.release.y;
    const box_zoom_result zoom = box_zoom(press_pixel, {300, 300}, press_point, release_point);
    expect_frame(zoom.view, view_wed, view_wed + 2, 200, 150);
    // A drag long enough in pixels can still span no time, or no price in the next case. Neither
    // makes a usable view, and the outcome differs from a drag that was too short.
    EXPECT_EQ(box_zoom(press_pixel, {300, 300}, press_point, {view_wed, 150}).outcome,
              box_zoom_outcome::degenerate);
    EXPECT_EQ(box_zoom(press_pixel, {300, 300}, press_point, {view_wed + 1, 200}).outcome,
              box_zoom_outcome::degenerate);
}

TEST(StockChartView, ZoomHistoryKeepsItsOldestView)
{
    zoom_history history;
    const rectangle first(10, 0, 0, 10), second(8, 2, 2, 8), third(6, 4, 4, 6);
    history.reset(first);
    history.push(second);
    history.push(third);
    // Each step back drops the newest view and returns the one beneath it, so the first call gives
    // the second view, not the third.
    expect_frame(history.previous(), 2, 8, 8, 2);
    expect_frame(history.previous(), 0, 10, 10, 0);
    expect_frame(history.previous(), 0, 10, 10, 0);  // the oldest stays
    EXPECT_EQ(history.size(), 1u);
    history.reset(third);
    EXPECT_EQ(history.size(), 1u);
    expect_frame(history.previous(), 4, 6, 6, 4);
}

TEST(StockChartView, PresetPeriods)
{
    const double noon = view_wed + 0.5;
    const rectangle view(300, 100, view_wed - 500, view_wed - 400);
    // "Zoom - last Week" at noon on a Wednesday: the Sunday ten days earlier to the Friday.
    const rectangle week = preset_view(view, preset_period::last_week, noon);
    expect_frame(week, noon - 10, noon + 2, 300, 100);
    // Days of the week count from Sunday as 1: 13 March less ten days is Sunday the 3rd, and two
    // days on is Friday, 6.
    EXPECT_EQ(platform::DayOfWeek(week.left()), 1);
    EXPECT_EQ(platform::DayOfWeek(week.right()), 6);
    expect_frame(preset_view(view, preset_period::today, noon), noon - 8 * ONE_HOUR,
                 noon + 2.5 * ONE_HOUR, 300, 100);
    expect_frame(preset_view(view, preset_period::last_month, noon), noon - 40, noon + 14, 300,
                 100);
}

TEST(StockChartView, PresetPeriodsFitThePricesInView)
{
    // Ticks in time order: a week at 2500-2600 after a month at 600-700.
    std::vector<vector2D> prices;
    // These prices end eleven days back, before the week's left edge at 9.5 days, so they must not
    // stretch its range. The month does take them in.
    for (int d = 40; d > 10; --d)
        prices.emplace_back(view_wed - d, d % 2 ? 600 : 700);
    for (int d = 7; d >= 0; --d)
        prices.emplace_back(view_wed - d + 0.4, d % 2 ? 2500 : 2600);
    std::vector<vector2D> highs = {{view_wed - 3, 2650}};
    const rectangle old_view(1000, 0, view_wed - 500, view_wed - 400);  // far from every price
    const rectangle week = preset_view(old_view, preset_period::last_week, view_wed + 0.5);
    // 2500 to 2600 widened by a tenth about 2550.
    expect_frame(fit_prices_in_view(week, {prices}), view_wed - 9.5, view_wed + 2.5, 2605, 2495);
    // The highs raise the top to 2650: 150 units widened to 165 about 2575.
    expect_frame(fit_prices_in_view(week, {prices, highs}), view_wed - 9.5, view_wed + 2.5, 2657.5, 2492.5);
    const rectangle month = preset_view(old_view, preset_period::last_month, view_wed + 0.5);
    // 600 to 2600 is 2000 units, widened to 2200 about 1600.
    expect_frame(fit_prices_in_view(month, {prices}), view_wed - 39.5, view_wed + 14.5, 2700, 500);
    // One level: 5 % either side. No price in the period: the range stays.
    const std::vector<vector2D> one = {{view_wed + 0.4, 200}};
    expect_frame(fit_prices_in_view(week, {one}), view_wed - 9.5, view_wed + 2.5, 210, 190);
    expect_frame(fit_prices_in_view(rectangle(1000, 0, view_wed - 500, view_wed - 400), {prices}),
                 view_wed - 500, view_wed - 400, 1000, 0);
    expect_frame(fit_prices_in_view(week, {}), view_wed - 9.5, view_wed + 2.5, 1000, 0);
}

TEST(StockChartView, ViewWindowNarrowsAboutTheLatestPrice)
{
    expect_frame(view_window(rectangle(1000, 0, 0, 1), view_wed, view_wed + 1, 200), view_wed, view_wed + 1, 210, 190);
    // This range is already as narrow as 5 % either side of 200 or narrower, so it is kept and not
    // widened to 190 to 210.
    expect_frame(view_window(rectangle(205, 195, 0, 1), view_wed, view_wed + 1, 200), view_wed, view_wed + 1, 205, 195);
    // Without a price the range stays: 5 % of nothing would flatten the chart.
    expect_frame(view_window(rectangle(1000, 0, 0, 1), view_wed, view_wed + 1, 0), view_wed, view_wed + 1, 1000, 0);
}

TEST(StockChartView, IntradayViewsFollowTheClock)
{
    const double at_two = view_wed + 14 * ONE_HOUR;
    const auto moved = follow_clock(rectangle(300, 100, view_wed + 9 * ONE_HOUR, view_wed + 15 * ONE_HOUR),
                                    at_two);
    // Stops the test here if no view came back, because the next line dereferences the result.
    ASSERT_TRUE(moved);
    // The view is not just shifted: six hours become the ten and a half of the "today" preset,
    // eight before now and two and a half after. Prices stay.
    expect_frame(*moved, view_wed + 6 * ONE_HOUR, view_wed + 16.5 * ONE_HOUR, 300, 100);
    EXPECT_FALSE(follow_clock(rectangle(300, 100, view_wed - 10, view_wed), at_two));  // a day or more
    EXPECT_FALSE(follow_clock(rectangle(300, 100, view_wed - 1, view_wed - 0.5), at_two));  // older
}

} // namespace

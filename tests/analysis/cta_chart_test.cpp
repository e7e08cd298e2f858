#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/chart_scales.h"
#include "analysis/cta_chart.h"
#include "analysis/cta_chart_data.h"
#include "analysis/indicator_windows.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "equity/data_selection.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/pixel_count.h"

namespace {

using test_support::count_pixels;

constexpr double half_hour = 1.0 / 48.0;

// Prices every half hour around the clock for `days` days from `first_day`, each the hour of
// the day it was taken at, so a bar's open, close, high and low name the hours they come from.
time_series hourly_clock(double first_day, int days)
{
    time_series s;
    for (int i = 0; i < days * 48; ++i) {
        const double t = first_day + i * half_hour;
        s.emplace_back(t, (t - std::floor(t)) * 24.0);
    }
    return s;
}

cta_chart chart_over(time_series price, market_region region = market_region::uk,
                     double detail = half_hour)
{
    cta_chart_data data;
    data.symbol = "ABC";
    data.market = "LSE";
    data.subgroup = "FTSE_100";
    data.price = std::move(price);
    return cta_chart(std::move(data), region, detail);
}

TEST(CtaChart, DailyBarHoursByRegion)
{
    const struct {
        const char* region;
        double open_hour, close_hour;
    } rows[] = {{"US", 13, 21}, {"EU", 7, 16}, {"UK", 8, 17}, {"", 8, 17}, {"JP", 8, 17}};
    for (const auto& row : rows) {
        const cta_chart chart =
            chart_over(hourly_clock(100, 3), parse_market_region(row.region));
        ASSERT_EQ(chart.open_series().size(), 3u) << row.region;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(chart.open_series()[i].x, 100.0 + i);
            EXPECT_NEAR(chart.open_series()[i].y, row.open_hour, 1e-9) << row.region;
            EXPECT_NEAR(chart.close_series()[i].y, row.close_hour, 1e-9) << row.region;
            EXPECT_NEAR(chart.low_series()[i].y, row.open_hour, 1e-9) << row.region;
            EXPECT_NEAR(chart.high_series()[i].y, row.close_hour, 1e-9) << row.region;
        }
    }
}

TEST(CtaChart, DailyBarsOnlyForTradedDaysAndFineDetail)
{
    // Day 101 has prices only before 08:00 and after 17:00.
    time_series s;
    for (const time_series& day : {hourly_clock(100, 1), hourly_clock(102, 1)})
        s.insert(s.end(), day.begin(), day.end());
    const time_series early = {{101 + 2.0 / 24, 5}, {101 + 20.0 / 24, 6}};
    s.insert(s.begin() + 48, early.begin(), early.end());
    const cta_chart chart = chart_over(s);
    ASSERT_EQ(chart.open_series().size(), 2u);
    EXPECT_EQ(chart.open_series()[0].x, 100.0);
    EXPECT_EQ(chart.open_series()[1].x, 102.0);
    // Prices at the daily level are not made into bars.
    EXPECT_TRUE(
        chart_over(hourly_clock(100, 3), market_region::uk, 0.375).open_series().empty());
}

TEST(CtaChart, BarOfTheEndOfDayFileWinsItsDay)
{
    cta_chart_data data;
    data.price = hourly_clock(100, 3);
    data.open = {{101, 1.5}};
    data.high = {{101, 30.0}};
    data.low = {{101, 0.5}};
    data.close = {{101, 2.5}};
    const cta_chart chart(std::move(data), market_region::uk, half_hour);
    ASSERT_EQ(chart.open_series().size(), 3u);
    EXPECT_EQ(chart.open_series()[1], vector2D(101, 1.5));
    EXPECT_EQ(chart.high_series()[1], vector2D(101, 30.0));
    EXPECT_EQ(chart.close_series()[2].x, 102.0);
}

TEST(CtaChart, PanelLayouts)
{
    const double W = 600, H = 360;
    const struct {
        int n;
        double price_bottom, sub_height;
    } rows[] = {{0, H, 0},         {1, 2 * H / 3, H / 3}, {2, 2 * H / 3, H / 6},
                {3, H / 2, H / 6}, {4, H / 2, H / 8},     {5, H / 2, H / 10}};
    for (const auto& row : rows) {
        const std::vector<rectangle> panels = cta_panel_layout(row.n, W, H);
        ASSERT_EQ(panels.size(), static_cast<std::size_t>(row.n + 1));
        EXPECT_EQ(panels[0].corner1, vector2D(0, 0));
        EXPECT_EQ(panels[0].corner2, vector2D(W, row.price_bottom)) << row.n;
        for (int i = 1; i <= row.n; ++i) {
            EXPECT_NEAR(panels[i].top(), row.price_bottom + (i - 1) * row.sub_height, 1e-9);
            EXPECT_NEAR(panels[i].bottom(), row.price_bottom + i * row.sub_height, 1e-9);
            EXPECT_EQ(panels[i].width(), W);
        }
        EXPECT_NEAR(panels.back().bottom(), H, 1e-9);
    }
}

TEST(CtaChart, SubWindowsTakeTheBottomSlotAndCloseUp)
{
    cta_chart chart = chart_over(hourly_clock(100, 40));
    EXPECT_TRUE(chart.toggle_sub_window(cta_sub_window::rsi));
    EXPECT_TRUE(chart.toggle_sub_window(cta_sub_window::volume));
    EXPECT_TRUE(chart.toggle_sub_window(cta_sub_window::macd));
    using slots = std::map<std::string, int>;
    EXPECT_EQ(chart.sub_window_slots(), (slots{{"RSI", 1}, {"VOLUME", 2}, {"MACD", 3}}));
    EXPECT_FALSE(chart.toggle_sub_window(cta_sub_window::volume));
    EXPECT_EQ(chart.sub_window_slots(), (slots{{"RSI", 1}, {"MACD", 2}}));
    EXPECT_FALSE(chart.sub_window_shown(cta_sub_window::volume));
    EXPECT_TRUE(chart.sub_window_shown(cta_sub_window::macd));
    chart.resize(600, 400);
    EXPECT_EQ(chart.panels().size(), 3u);
    EXPECT_EQ(chart.plot_rect().bottom(), 400.0 * 2 / 3);
}

TEST(CtaChart, PlotStyleTicks)
{
    cta_chart chart = chart_over(hourly_clock(100, 3));
    const auto ticks = [&] {
        return std::string(chart.line_ticked() ? "L" : "-") + (chart.bar_ticked() ? "B" : "-") +
               (chart.candlestick_ticked() ? "C" : "-");
    };
    EXPECT_EQ(ticks(), "-B-");
    chart.bar_click();
    EXPECT_EQ(ticks(), "L-C");  // the line plot is drawn
    chart.candlestick_click();
    EXPECT_EQ(ticks(), "LB-");
    chart.line_click();
    EXPECT_EQ(ticks(), "-BC");  // bars
    chart.candlestick_click();
    EXPECT_EQ(ticks(), "LB-");  // the ticked style chosen again: the other two
}

TEST(CtaChart, OverlaysAreBuiltWhenShownAndDroppedWhenHidden)
{
    cta_chart chart = chart_over(hourly_clock(100, 40));
    for (int i = 0; i < cta_overlay_count; ++i) {
        const auto which = static_cast<cta_overlay>(i);
        EXPECT_FALSE(chart.overlay_shown(which));
        EXPECT_TRUE(chart.toggle_overlay(which));
        EXPECT_TRUE(chart.overlay_shown(which));
    }
    EXPECT_FALSE(chart.toggle_overlay(cta_overlay::ema50));
    EXPECT_FALSE(chart.overlay_shown(cta_overlay::ema50));
    EXPECT_TRUE(chart.overlay_shown(cta_overlay::ma50));
}

TEST(CtaChart, ZoomHistoryAndReset)
{
    cta_chart chart = chart_over(hourly_clock(100, 10));
    chart.resize(400, 300);
    const rectangle initial = chart.view();
    // 5 % to spare on every side.
    EXPECT_NEAR(initial.left(), 100 - 0.05 * (10 - half_hour), 1e-9);
    EXPECT_NEAR(initial.top(), 23.5 + 0.05 * 23.5, 1e-9);

    // Too short, or up and to the left: nothing.
    chart.mouse_down(true, 100, 100);
    EXPECT_FALSE(chart.mouse_up(true, 104, 200));
    chart.mouse_down(true, 100, 100);
    EXPECT_FALSE(chart.mouse_up(true, 50, 50));
    EXPECT_EQ(chart.zoom_history_size(), 1u);
    // Below the price panel: ignored.
    chart.mouse_down(true, 100, 100);
    EXPECT_FALSE(chart.mouse_up(true, 200, 301));

    chart.mouse_down(true, 100, 50);
    EXPECT_TRUE(chart.mouse_up(true, 300, 250));
    const rectangle first = chart.view();
    // The view lies on the price panel less its scales.
    EXPECT_EQ(chart.price_plot().right(), 400 - cta_value_scale_width);
    EXPECT_EQ(chart.price_plot().bottom(), 300 - cta_time_scale_height);
    EXPECT_NEAR(first.left(), map_point(chart.price_plot(), initial, vector2D(100, 50)).x, 1e-9);
    chart.mouse_down(true, 10, 10);
    EXPECT_TRUE(chart.mouse_up(true, 200, 200));
    EXPECT_EQ(chart.zoom_history_size(), 3u);

    chart.zoom_previous();
    EXPECT_EQ(chart.view().corner1, first.corner1);
    chart.zoom_previous();
    EXPECT_EQ(chart.view().corner1, initial.corner1);
    chart.zoom_previous();
    EXPECT_EQ(chart.view().corner2, initial.corner2);

    chart.mouse_down(true, 10, 10);
    chart.mouse_up(true, 200, 200);
    chart.reset_view();
    EXPECT_EQ(chart.view().corner1, initial.corner1);
    EXPECT_EQ(chart.view().corner2, initial.corner2);
    EXPECT_EQ(chart.zoom_history_size(), 1u);
}

TEST(CtaChart, ResetViewWithoutPricesKeepsTheView)
{
    cta_chart chart = chart_over({});
    chart.resize(400, 300);
    chart.mouse_down(true, 10, 10);
    chart.mouse_up(true, 200, 200);  // the zero view maps every pixel to (0, 0): no zoom
    const rectangle before = chart.view();
    chart.reset_view();
    EXPECT_EQ(chart.view().corner1, before.corner1);
    EXPECT_EQ(chart.view().corner2, before.corner2);
    EXPECT_EQ(chart.zoom_history_size(), 1u);
    platform::bitmap picture(400, 300);
    platform::canvas canvas(picture);
    chart.paint(canvas, 400, 300);
    EXPECT_EQ(chart.status_text(), "Error drawing OHLC bars : 2");
}

TEST(CtaChart, StatusSaysWhatTheChartShowsAndHintsAtItsCommands)
{
    cta_chart chart = chart_over(hourly_clock(100, 10));
    const std::string shows = chart.description();
    EXPECT_EQ(chart.status_text(), shows);
    EXPECT_EQ(shows.rfind("Daily bars of ABC from ", 0), 0u) << shows;
    EXPECT_EQ(shows.find("Monte Carlo"), std::string::npos);
    chart.line_click();
    EXPECT_EQ(chart.status_text().rfind("Prices of ABC from ", 0), 0u) << chart.status_text();
    chart.line_click();  // Bar and Candlestick ticked: bars
    EXPECT_EQ(chart.status_text(), shows);

    chart.show_hint(1);
    EXPECT_EQ(chart.status_text(), "Display > Plot Style: Line, Bar or Candlestick");
    chart.show_hint(8 + 3);
    EXPECT_EQ(chart.status_text(), "Display > Sub-Window: Volume, RSI, Stochastic, MACD, W%R");
    // An empty line, or a command, gives the status line back to what is shown.
    chart.show_hint(7);
    EXPECT_EQ(chart.status_text(), shows);
    chart.show_hint(2);
    chart.reset_view();
    EXPECT_EQ(chart.status_text(), shows);

    EXPECT_EQ(chart_over({}).status_text(), "No prices of ABC in the chosen period");
}

int colour_in_rows(const platform::bitmap& b, platform::TColor c, int top = 0, int bottom = -1)
{
    return count_pixels(b, c, 0, top, b.width(), bottom < 0 ? b.height() : bottom);
}

TEST(CtaChartPaint, PlotsAndTheirMessages)
{
    cta_chart chart = chart_over(hourly_clock(100, 10));
    const auto paint = [&] {
        platform::bitmap picture(500, 300);
        platform::canvas canvas(picture);
        chart.paint(canvas, 500, 300);
        return picture;
    };
    platform::bitmap bars = paint();
    EXPECT_GT(colour_in_rows(bars, cta_chart::bar_colour), 100);
    EXPECT_EQ(chart.status_text(), chart.description());

    chart.candlestick_click();
    platform::bitmap candles = paint();
    EXPECT_GT(colour_in_rows(candles, cta_chart::up_colour), 100);  // every day closes up
    EXPECT_EQ(colour_in_rows(candles, cta_chart::down_colour), 0);

    // A view of two daily bars.
    chart.resize(500, 300);
    const double x0 = map_point(chart.view(), chart.price_plot(), vector2D(102.5, 0)).x;
    const double x1 = map_point(chart.view(), chart.price_plot(), vector2D(104.5, 0)).x;
    chart.mouse_down(true, static_cast<int>(x0), 10);
    ASSERT_TRUE(chart.mouse_up(true, static_cast<int>(x1), 290));
    paint();
    EXPECT_EQ(chart.status_text(), "Error drawing Candlestick : 2");
    chart.candlestick_click();  // Line and Bar ticked: the line
    chart.line_click();         // Bar and Candlestick ticked: bars
    paint();
    EXPECT_EQ(chart.status_text(), "Error drawing OHLC bars : 2");
}

platform::bitmap painted_chart(cta_chart& chart, int width, int height)
{
    platform::bitmap picture(width, height);
    {
        platform::canvas canvas(picture);
        chart.paint(canvas, width, height);
    }
    return picture;
}

TEST(CtaChartPaint, SubWindowsInTheirPanels)
{
    cta_chart chart = chart_over(hourly_clock(100, 40));
    chart.toggle_sub_window(cta_sub_window::volume);
    chart.toggle_sub_window(cta_sub_window::rsi);
    chart.toggle_overlay(cta_overlay::ma10);
    const platform::bitmap picture = painted_chart(chart, 600, 360);
    // Without volume data the panel still shows, and says so.
    EXPECT_EQ(chart.status_text(), "Volume data not available");
    // The price panel over two thirds, then volume (slot 1) and RSI (slot 2), a sixth each.
    EXPECT_EQ(picture.pixel(0, 240), platform::clBlack);  // the volume panel's frame
    EXPECT_EQ(colour_in_rows(picture, cta_chart::sub_window_colour(cta_sub_window::rsi), 300, 360) > 0, true);
    EXPECT_EQ(colour_in_rows(picture, cta_chart::sub_window_colour(cta_sub_window::rsi), 0, 300), 0);
    EXPECT_GT(colour_in_rows(picture, cta_chart::overlay_colour(cta_overlay::ma10), 0, 240), 0);
}

// Pixels of text: labels are drawn smoothed, so any pixel off the white background counts.
int ink_in(const platform::bitmap& b, int left, int top, int right, int bottom)
{
    return (right - left) * (bottom - top) -
           count_pixels(b, platform::clWhite, left, top, right, bottom);
}

TEST(CtaChartPaint, ScalesStandBesideAndUnderThePlotsAndNothingIsDrawnOverThem)
{
    cta_chart chart = chart_over(hourly_clock(100, 40));
    chart.toggle_sub_window(cta_sub_window::rsi);
    chart.toggle_sub_window(cta_sub_window::macd);
    chart.toggle_sub_window(cta_sub_window::stochastic);
    chart.toggle_overlay(cta_overlay::ma10);
    chart.toggle_overlay(cta_overlay::bollinger);
    const platform::bitmap picture = painted_chart(chart, 600, 400);
    const rectangle& plot = chart.price_plot();
    const int column = to_pixel(plot.right()) + 1;
    const int strip = to_pixel(plot.bottom()) + 1;
    const int panel_bottom = to_pixel(chart.plot_rect().bottom());
    EXPECT_EQ(column, 600 - static_cast<int>(cta_value_scale_width) + 1);
    // Price labels in the column, time labels in the strip: text there, and no price or
    // overlay drawn into either.
    EXPECT_GT(ink_in(picture, column + 2, 2, 598, strip - 2), 30);
    EXPECT_GT(ink_in(picture, 2, strip + 1, column - 2, panel_bottom - 1), 30);
    for (const platform::TColor drawn :
         {cta_chart::bar_colour, cta_chart::overlay_colour(cta_overlay::ma10)}) {
        EXPECT_EQ(count_pixels(picture, drawn, column, 0, 600, panel_bottom), 0) << drawn;
        EXPECT_EQ(count_pixels(picture, drawn, 0, strip, 600, panel_bottom), 0) << drawn;
    }
    // Every sub-window has its own value labels beside its plot, and its line stays left of them.
    for (std::size_t i = 1; i < chart.panels().size(); ++i) {
        const rectangle& panel = chart.panels()[i];
        const int top = to_pixel(panel.top()) + 2;
        const int bottom = to_pixel(panel.bottom()) - 2;
        EXPECT_GT(ink_in(picture, column + 2, top, 598, bottom), 10) << i;
        for (const cta_sub_window w : {cta_sub_window::rsi, cta_sub_window::macd,
                                       cta_sub_window::stochastic})
            EXPECT_EQ(count_pixels(picture, cta_chart::sub_window_colour(w), column, top, 600,
                                   bottom),
                      0);
    }
}

TEST(CtaChartScales, ValueTicksAndTheirLabels)
{
    struct row {
        double low, high;
        int room;
        std::vector<double> ticks;
    };
    const row rows[] = {
        {-5, 105, 3, {0, 50, 100}},
        {-5, 105, 6, {0, 20, 40, 60, 80, 100}},
        {21.3, 24.9, 4, {22, 23, 24}},
        {-0.37, 0.42, 4, {-0.2, 0, 0.2, 0.4}},
        {5, 5, 4, {}},
        {0, std::nan(""), 4, {}},
    };
    for (const row& r : rows) {
        const std::vector<double> ticks = value_ticks(r.low, r.high, r.room);
        ASSERT_EQ(ticks.size(), r.ticks.size()) << r.low << " " << r.high;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], r.ticks[i], 1e-9) << r.low << " " << r.high;
    }
    EXPECT_EQ(value_tick_label(250, 50), "250");
    EXPECT_EQ(value_tick_label(-0.2, 0.2), "-0.2");
    EXPECT_EQ(value_tick_label(0.05, 0.05), "0.05");
    EXPECT_EQ(value_tick_label(120000, 20000), "120k");
    EXPECT_EQ(value_tick_label(25000000, 5000000), "25M");
    // Beyond millions one unit still: not "10kM".
    EXPECT_EQ(value_tick_label(1e10, 1e9), "10bn");
    EXPECT_EQ(value_tick_label(2.5e12, 5e11), "2500bn");
    EXPECT_EQ(value_tick_label(1e10, 5e6), "10000M");
    EXPECT_EQ(value_tick_label(-3e7, 1e7), "-30M");
    EXPECT_EQ(value_tick_label(0, 500000), "0");
    // A panel with room for one label labels it with the step the range asks for.
    EXPECT_DOUBLE_EQ(value_tick_step(-57, 61, 1), 200);
    EXPECT_EQ(value_tick_label(0.0, value_tick_step(-57, 61, 1)), "0");
    EXPECT_EQ(value_tick_label(100, value_tick_step(-57, 61, 2)), "100");
}

TEST(CtaChartScales, TimeTicksLeaveRoomForTheirLabels)
{
    // 60 days on 500 pixels: labels of 70 pixels do not fit weekly, so months.
    const auto wide = [](double) { return 70; };
    const time_ticks months = choose_time_ticks(45000, 45060, 500, wide);
    EXPECT_NEAR(months.step, 30.436666666666667, 1e-9);
    ASSERT_FALSE(months.times.empty());
    EXPECT_LE(months.times.size() * (70 + 12), 500u);
    // Ticks fall on the 1st of each month.
    for (const double t : months.times) {
        int y = 0, m = 0, d = 0;
        platform::DecodeDate(t, y, m, d);
        EXPECT_EQ(d, 1);
    }
    // Two days on the same width: hourly labels would crowd, half days fit.
    const time_ticks halves = choose_time_ticks(45000, 45002, 500, [](double) { return 30; });
    EXPECT_DOUBLE_EQ(halves.step, 0.5);
    EXPECT_EQ(halves.times, (std::vector<double>{45000.5, 45001, 45001.5}));
    EXPECT_TRUE(choose_time_ticks(45000, 45000, 500, wide).times.empty());
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using equity_test::clock_of;

class CtaChartFiles : public equity_test::archive_fixture {};

TEST_F(CtaChartFiles, ExportSortsDropsRepeatsAndNeverProposesArchiveFiles)
{
    cta_chart_data data;
    data.symbol = "ABC";
    data.market = "LSE";
    data.archive = archive();
    data.price = {{45000.375, 245.5}, {45000.5, 246}, {45000.5, 246}, {45000.25, 244.123456789},
                  {45001.5, 0.000001}};
    cta_chart chart(std::move(data), market_region::uk, 0.375);

    const std::string folder = install.path("exports");
    ASSERT_TRUE(platform::force_folders(folder));
    const std::string path = chart.export_default_path(folder);
    EXPECT_EQ(path, folder + "/ABC_LSE_cta.csv");
    ASSERT_EQ(chart.export_prices(path), "");
    // Day 45000 is 15 March 2023: calendar dates and times, prices to four decimals at most.
    const std::string expected = "Date,Price\n"
                                 "2023-03-15 06:00:00,244.1235\n"
                                 "2023-03-15 09:00:00,245.5\n"
                                 "2023-03-15 12:00:00,246\n"
                                 "2023-03-16 12:00:00,0\n";
    EXPECT_EQ(read_text(path), expected);
    EXPECT_EQ(chart.price_series().size(), 4u);
    ASSERT_EQ(chart.export_prices(path), "");
    EXPECT_EQ(read_text(path), expected);
    // The next proposal is a new file.
    EXPECT_EQ(chart.export_default_path(folder), folder + "/ABC_LSE_cta_2.csv");

    // A file of the data archive, however the path reaches it, is refused and left alone; a
    // file that cannot be written is named.
    const std::string archived = share_folder() + "ABC_LSE.ts";
    install.write_file(share_dir() + "ABC_LSE.ts", "45000.5 246\n");
    for (const std::string& target : {archived, folder + "/../" + share_dir() + "ABC_LSE.ts",
                                      share_folder() + "new.csv"}) {
        EXPECT_EQ(chart.export_prices(target), export_into_archive_text(archive(), target));
        EXPECT_EQ(errors().back(), "CTA Export : refused, a file of the data archive : " + target);
    }
    EXPECT_EQ(read_text(archived), "45000.5 246\n");
    EXPECT_FALSE(std::filesystem::exists(share_folder() + "new.csv"));
    // A file that cannot be written is named with the system's reason, to the user and in the
    // error log.
    install.write_file("exports/plain", "a file where a folder should be");
    const struct {
        std::string path;
        std::string reason;
    } unwritable[] = {
        {folder + "/no/such/folder/x.csv", "No such file or directory"},
        {install.path("exports/plain/x.csv"), "Not a directory"},
    };
    for (const auto& u : unwritable) {
        EXPECT_EQ(chart.export_prices(u.path),
                  "The prices could not be written to " + u.path + ": " + u.reason);
        EXPECT_EQ(errors().back(), "CTA Export : cannot write " + u.path + ": " + u.reason);
    }

    cta_chart_data odd;
    odd.symbol = "../ABC";
    odd.market = "LSE";
    EXPECT_EQ(cta_chart(std::move(odd), market_region::uk, 0.375).export_default_path(folder),
              "");
}

// The chart as the stock chart opens it: over the period in view, which starts weeks before
// the share's first end-of-day row, with a year's end-of-day rows and today's ticks on file.
TEST_F(CtaChartFiles, ExportedRowsStandUnderTheirOwnDatesAndTimes)
{
    now = today + clock_of(13, 10);
    const auto share = make_share();
    const std::string folder = share_folder();
    ASSERT_TRUE(platform::force_folders(folder));

    // Fifteen weekdays before today, each opening where the last closed, 10 higher: the
    // prices change by the same step throughout, so the resampled line carries no noise.
    std::vector<double> days;
    for (double d = today - 1; days.size() < 15; d -= 1)
        if (platform::DayOfWeek(d) != 1 && platform::DayOfWeek(d) != 7)
            days.insert(days.begin(), d);
    auto open_of = [](std::size_t i) { return 100.0 + 10.0 * static_cast<double>(i); };
    {
        std::ofstream eod(folder + "ABC.eod");
        eod << write_eod_header("ABC", "LSE");
        for (std::size_t i = 0; i < days.size(); ++i)
            eod << days[i] << " " << open_of(i) << " " << open_of(i) + 10 << " " << open_of(i)
                << " " << open_of(i) + 10 << " 1000 \n";
    }
    std::string rows;
    const double tick_times[] = {clock_of(9, 0), clock_of(10, 0), clock_of(11, 0),
                                 clock_of(12, 0), clock_of(13, 2)};
    for (std::size_t k = 0; k < std::size(tick_times); ++k)
        append_day_file_row(rows, today + tick_times[k], open_of(days.size() + k), 100);
    ASSERT_TRUE(append_day_file_rows(install.path(day_file(today)), "ABC", "LSE", rows));

    const data_selection selection(days.front() - 21, today + 1, "30_MINUTE", share.get(),
                                   market_region::uk);
    cta_chart chart(selection);
    const std::string path = install.path("exports/ABC_LSE_cta.csv");
    ASSERT_TRUE(platform::force_folders(install.path("exports")));
    ASSERT_EQ(chart.export_prices(path), "");

    struct row {
        std::string date;
        std::string time;
        double price;
    };
    std::vector<row> exported;
    std::istringstream in(read_text(path));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Date,Price");
    while (std::getline(in, line)) {
        ASSERT_EQ(line.size() > 20 && line[10] == ' ' && line[19] == ',', true) << line;
        exported.push_back({line.substr(0, 10), line.substr(11, 8), std::stod(line.substr(20))});
    }
    ASSERT_FALSE(exported.empty());

    auto date_of = [](double d) { return platform::FormatDateTime("yyyy-mm-dd", d); };
    // Every row stands on a trading day of the prices: the first end-of-day day to today.
    std::vector<std::string> trading_days;
    for (const double d : days)
        trading_days.push_back(date_of(d));
    trading_days.push_back(date_of(today));
    for (const row& r : exported)
        EXPECT_NE(std::find(trading_days.begin(), trading_days.end(), r.date),
                  trading_days.end())
            << r.date << " " << r.time;
    EXPECT_EQ(exported.front().date, date_of(days.front()));

    // Each day opens at its own open and ends at its own close (the last half hour before
    // the close lies within a step of it).
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(date_of(days[i]));
        std::vector<row> of_day;
        for (const row& r : exported)
            if (r.date == date_of(days[i]))
                of_day.push_back(r);
        ASSERT_FALSE(of_day.empty());
        EXPECT_DOUBLE_EQ(of_day.front().price, open_of(i));
        EXPECT_NEAR(of_day.back().price, open_of(i) + 10, 2.0);
        EXPECT_GE(of_day.back().time, "16:00:00");
    }
    // The last row is the last tick, at the time it was captured.
    EXPECT_EQ(exported.back().date, date_of(today));
    EXPECT_EQ(exported.back().time, "13:02:00");
    EXPECT_EQ(exported.back().price, open_of(days.size() + 4));

    // The status line names the first and the last day of the prices it shows.
    EXPECT_EQ(chart.status_text(), "Daily bars of ABC from " +
                                       platform::FormatDateTime("dd mmm yyyy", days.front()) +
                                       " to 13 Mar 2024");
}

TEST_F(CtaChartFiles, LoadsIntoItsOwnSeriesLeavingTheShareAlone)
{
    const auto share = make_share();
    const std::string folder = share_folder();
    ASSERT_TRUE(platform::force_folders(folder));
    {
        std::ofstream eod(folder + "ABC.eod");
        eod << write_eod_header("ABC", "LSE");
        eod << today - 2 << " 10 12 9 11 5000 \n" << today - 1 << " 11 13 10 12 6000 \n";
    }
    std::string rows;
    append_day_file_row(rows, today + clock_of(9, 0), 12.5, 100);
    append_day_file_row(rows, today + clock_of(10, 0), 12.75, 200);
    ASSERT_TRUE(append_day_file_rows(install.path(day_file(today)), "ABC", "LSE", rows));

    // What the share holds in memory: this morning's ticks, the last not yet on file.
    time_series live = {{today + clock_of(9, 0), 12.5}, {today + clock_of(10, 0), 12.75},
                        {today + clock_of(11, 0), 13.0}};
    const time_series live_volume = {{today + clock_of(9, 0), 100}};
    {
        series_edit edit(*share);
        edit->changing(equity::series_kind::price) = live;
        edit->changing(equity::series_kind::volume) = live_volume;
    }

    const cta_chart_data data = load_share_period(share.get(), today - 3, today + 1);
    EXPECT_EQ(share->get_price_series(), live);
    EXPECT_EQ(share->get_volume_series(), live_volume);
    EXPECT_TRUE(share->get_open_series().empty());

    EXPECT_EQ(data.symbol, "ABC");
    EXPECT_EQ(data.subgroup, "FTSE_100");
    ASSERT_EQ(data.open.size(), 2u);
    EXPECT_EQ(data.open[1], vector2D(today - 1, 11));
    EXPECT_EQ(data.close[0], vector2D(today - 2, 11));
    ASSERT_EQ(data.volume.size(), 4u);  // two days' rows and two ticks
    ASSERT_EQ(data.price.size(), 5u);   // two end-of-day opens, two ticks on file, one in memory
    EXPECT_EQ(data.price.back(), vector2D(today + clock_of(11, 0), 13.0));
    EXPECT_EQ(data.price[2], vector2D(today + clock_of(9, 0), 12.5));

    // The chart over the selection resamples those prices into its own line.
    const data_selection selection(today - 3, today + 1, "30_MINUTE", share.get(),
                                   market_region::uk);
    const cta_chart chart(selection);
    EXPECT_FALSE(chart.price_series().empty());
    EXPECT_EQ(chart.symbol(), "ABC");
    EXPECT_EQ(share->get_price_series(), live);
    EXPECT_EQ(share->get_volume_series(), live_volume);
}

TEST_F(CtaChartFiles, NoDailyBarForAWeekdayWithoutAStoredPrice)
{
    const auto share = make_share();
    ASSERT_TRUE(platform::force_folders(share_folder()));
    // Ticks on a Monday and the Wednesday after it; nothing at all on the Tuesday.
    double monday = std::floor(today) - 7;
    while (platform::DayOfWeek(monday) != 2)
        monday -= 1;
    for (const double day : {monday, monday + 2}) {
        std::string rows;
        append_day_file_row(rows, day + clock_of(8, 0), 10 + day - monday, 100);
        append_day_file_row(rows, day + clock_of(12, 0), 11 + day - monday, 100);
        append_day_file_row(rows, day + clock_of(17, 30), 10.5 + day - monday, 100);
        ASSERT_TRUE(append_day_file_rows(install.path(day_file(day)), "ABC", "LSE", rows));
    }
    const data_selection selection(monday, monday + 3, "30_MINUTE", share.get(),
                                   market_region::uk);
    const cta_chart chart(selection);
    // The line runs on through Tuesday, between Monday's last price and Wednesday's first...
    EXPECT_TRUE(day_has_points(chart.price_series(), monday + 1));
    // ...but no bar is made up for a day that holds no price.
    for (const time_series* bars : {&chart.open_series(), &chart.high_series(),
                                    &chart.low_series(), &chart.close_series()}) {
        ASSERT_EQ(bars->size(), 2u);
        EXPECT_EQ((*bars)[0].x, monday);
        EXPECT_EQ((*bars)[1].x, monday + 2);
    }
    EXPECT_EQ(chart.high_series()[1].y, 13.0);
}

// Update End-of-Day run just after midnight writes today's row from the night's ticks, with
// no volume as none of them carries one; the row's open stands at 08:00:57, still to come. A
// tick captured after the files were read still joins the chart, which ends at that tick,
// and the row's unknown volume draws no bar.
TEST_F(CtaChartFiles, TicksCapturedAfterTodaysRowJoinTheChartWhichEndsAtTheLatestPrice)
{
    now = today + clock_of(0, 18);
    const auto share = make_share();
    const std::string folder = share_folder();
    ASSERT_TRUE(platform::force_folders(folder));
    {
        std::ofstream eod(folder + "ABC.eod");
        eod << write_eod_header("ABC", "LSE");
        eod << today - 1 << " 2400 2460 2390 2450 5000 \n"
            << today << " 2448.5 2450.97 2448.5 2449.43 -1 \n";
    }
    std::string rows;
    append_day_file_row(rows, today + clock_of(0, 1), 2448.5, -1);
    append_day_file_row(rows, today + clock_of(0, 7, 30), 2450.97, -1);
    append_day_file_row(rows, today + clock_of(0, 13, 59), 2449.43, -1);
    ASSERT_TRUE(append_day_file_rows(install.path(day_file(today)), "ABC", "LSE", rows));

    // The share holds what it read, today's row among it, and then captures a tick.
    time_series live, live_volume;
    read_day_file_ticks(install.path(day_file(today)), live, live_volume);
    ASSERT_EQ(live.size(), 3u);
    const vector2D captured(today + clock_of(0, 18, 30), 2451.25);
    live.push_back(captured);
    live.emplace_back(today + eod_price_offset, 2448.5);
    {
        series_edit edit(*share);
        edit->changing(equity::series_kind::price) = live;
    }
    now = today + clock_of(0, 19);

    const cta_chart_data data = load_share_period(share.get(), today - 3, today + 1);
    ASSERT_FALSE(data.price.empty());
    EXPECT_EQ(data.price.back(), captured);
    EXPECT_EQ(std::count(data.price.begin(), data.price.end(), captured), 1);
    EXPECT_EQ(data.price[data.price.size() - 2], live[2]);
    // Today's row keeps its bar; its volume, unknown, gives no point.
    EXPECT_EQ(data.open.back(), vector2D(today, 2448.5));
    ASSERT_EQ(data.volume.size(), 1u);
    EXPECT_EQ(data.volume[0], vector2D(today - 1 + eod_volume_offset, 5000));

    const data_selection selection(today - 3, today + 1, "30_MINUTE", share.get(),
                                   market_region::uk);
    const cta_chart chart(selection);
    ASSERT_FALSE(chart.price_series().empty());
    EXPECT_EQ(chart.price_series().back(), captured);
    EXPECT_EQ(share->get_price_series(), live);

    // Once the day's open has come, the row still stands behind the day's ticks.
    now = today + clock_of(10, 0);
    EXPECT_EQ(load_share_period(share.get(), today - 3, today + 1).price.back(), captured);
}

} // namespace

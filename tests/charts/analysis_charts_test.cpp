// The models of the small chart windows and the rules of their creator dialogs.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/chart_creators.h"
#include "equity/data_selection.h"
#include "charts/histogram_chart.h"
#include "charts/multi_chart.h"
#include "charts/scatter_chart.h"
#include "charts/simple_chart.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/pixel_count.h"

namespace {

using test_support::count_pixels;

// Works for any chart with a paint(canvas) member. The caller runs layout first with the same
// width and height, so that the pixel positions a test probes match the areas the chart computed.
template <class Chart>
platform::bitmap painted_chart(const Chart& chart, int w, int h)
{
    platform::bitmap picture(w, h);
    platform::canvas canvas(picture);
    chart.paint(canvas);
    return picture;
}

// Builds a series with one sample an hour, as times count in days and each step is 1/24. The
// divisor must stay a floating-point 24.0: with an integer 24 the first 24 samples would all get
// the same time.
time_series prices(const std::vector<double>& values, double first_time = 45000)
{
    time_series s;
    for (std::size_t i = 0; i < values.size(); ++i)
        s.emplace_back(first_time + i / 24.0, values[i]);
    return s;
}

// None of these is lime or red, the colours of the change bars, so a count of one colour tells
// which part of the chart was drawn.
const simple_chart_colours simple_colours{platform::clBlack, platform::clNavy,
                                          platform::clWhite};

TEST(SimpleChart, ValuesBecomeALineAndChangeBars)
{
    // Five values give four changes: +2, -1, +4 and 0. The status text counts the values, not the
    // changes.
    simple_chart chart({10, 12, 11, 15, 15}, simple_colours);
    EXPECT_EQ(chart.status_text(), "Number of Data Points : 5");
    EXPECT_EQ(chart.caption("Selected Data - ABC LSE"), "Selected Data - ABC LSE");
    ASSERT_EQ(chart.differences().size(), 4u);
    // The change from 12 to 11: y is the difference, and x is the zero-based index of the later
    // value.
    EXPECT_EQ(chart.differences()[1], vector2D(2, -1));
    // The extent is in data units with y pointing up, so top is the largest value and bottom the
    // smallest.
    EXPECT_EQ(chart.points_extent().top(), 15);
    EXPECT_EQ(chart.points_extent().bottom(), 10);

    // The status bar's 20 pixels come off the client height first, which leaves 250 for the plot.
    chart.layout(300, 270, 20);
    EXPECT_EQ(chart.plot_area().right(), 300);
    EXPECT_EQ(chart.plot_area().bottom(), 250);
    // The bars take the band from 60% to 90% of the plot height: 0.6 * 250 = 150 and 0.9 * 250 =
    // 225.
    EXPECT_DOUBLE_EQ(chart.bar_area().top(), 150);
    EXPECT_DOUBLE_EQ(chart.bar_area().bottom(), 225);
    const platform::bitmap picture = painted_chart(chart, 300, 270);
    EXPECT_GT(count_pixels(picture, platform::clLime), 0);  // rises and the unchanged step
    EXPECT_GT(count_pixels(picture, platform::clRed), 0);   // the fall
    EXPECT_GT(count_pixels(picture, platform::clNavy), 0);
    EXPECT_EQ(picture.pixel(0, 100), platform::clBlack);  // the frame
    EXPECT_EQ(picture.pixel(150, 260), platform::clWhite);  // below it: the status bar's place

    // A resize lays out again from the new client size; the status height stays.
    chart.layout(400, 370, 20);
    EXPECT_EQ(chart.plot_area().bottom(), 350);
    // The band follows the new plot height: 0.9 * 350 = 315.
    EXPECT_DOUBLE_EQ(chart.bar_area().bottom(), 315);
}

TEST(SimpleChart, OneValueOrNoneDrawsNoLineAndNoBars)
{
    // A line and a change both need two values. The braces make {42} a vector holding the single
    // value 42, not one of 42 elements.
    for (const std::vector<double>& values : {std::vector<double>{42}, std::vector<double>{}}) {
        simple_chart chart(values, simple_colours);
        EXPECT_EQ(chart.status_text(),
                  "Number of Data Points : " + std::to_string(values.size()));
        chart.layout(300, 270, 20);
        const platform::bitmap picture = painted_chart(chart, 300, 270);
        EXPECT_EQ(count_pixels(picture, platform::clNavy), 0);
        EXPECT_EQ(count_pixels(picture, platform::clLime), 0);
        EXPECT_EQ(count_pixels(picture, platform::clRed), 0);
    }
    // A share without prices resamples to nothing.
    simple_chart none(data_selection(45000, 45010, "DAY", nullptr, market_region::uk),
                      simple_colours);
    // Unlike the other charts here, this one keeps the caption it is given when it has no data.
    EXPECT_EQ(none.caption("x"), "x");
    EXPECT_EQ(none.status_text(), "Number of Data Points : 0");
}

TEST(HistogramChart, CountsTheChangesBetweenSamples)
{
    // The changes are 1, 2, -1, 0 and 3, so the status counts five points and the range runs from
    // -1 to 3.
    const histogram_chart chart({10, 11, 13, 12, 12, 15}, 10, {});
    ASSERT_NE(chart.histogram(), nullptr);
    EXPECT_EQ(chart.status_text(), "Number of Data Points : 5");
    EXPECT_EQ(chart.histogram()->start, -1);
    EXPECT_EQ(chart.histogram()->end, 3);
    EXPECT_EQ(chart.data_frame().left(), -1);
    EXPECT_EQ(chart.data_frame().right(), 3);

    // Three changes of 0 have no spread to divide, so the ten bins asked for become one.
    const histogram_chart flat({7, 7, 7, 7}, 10, {});
    EXPECT_EQ(flat.histogram()->num_bins, 1);
    EXPECT_EQ(flat.status_text(), "Number of Data Points : 3");
    // A single change, here 2, has no spread either.
    const histogram_chart two({7, 9}, 10, {});
    EXPECT_EQ(two.histogram()->num_bins, 1);

    // With fewer than two values there is no change to count: the histogram is null, and layout
    // and paint must still give an empty framed window.
    for (const std::vector<double>& values : {std::vector<double>{5}, std::vector<double>{}}) {
        histogram_chart none(values, 10, {});
        EXPECT_EQ(none.histogram(), nullptr);
        EXPECT_EQ(none.caption("Price Movements - ABC LSE"), "Error");
        EXPECT_EQ(none.status_text(), "Data not available");
        none.layout(300, 270, 20);
        const platform::bitmap picture = painted_chart(none, 300, 270);
        EXPECT_EQ(picture.pixel(150, 100), platform::clWhite);
        EXPECT_EQ(picture.pixel(0, 100), platform::clBlack);
    }
}

TEST(HistogramChart, ResizeStretchesOverTheClientLessTheStatusBar)
{
    histogram_chart chart({10, 11, 13, 12, 12, 15}, 10, {});
    chart.layout(500, 400, 22);
    EXPECT_EQ(chart.screen_frame().right(), 500);
    // The height less the status bar: 400 - 22 = 378. The pixel probed at y 390 lies below that
    // and stays background.
    EXPECT_EQ(chart.screen_frame().bottom(), 378);
    const platform::bitmap picture = painted_chart(chart, 500, 400);
    EXPECT_GT(count_pixels(picture, platform::clNavy), 0);
    EXPECT_EQ(picture.pixel(250, 390), platform::clWhite);
}

TEST(ScatterChart, IdenticalSharesLieOnTheDiagonal)
{
    // Six prices give five changes. The same series on both axes puts each point at y = x, hence
    // the slope of 1 in line().x and the intercept of 0 in line().y.
    const time_series a = prices({100, 102, 101, 105, 103, 108});
    scatter_chart chart(&a, &a, {});
    ASSERT_FALSE(chart.failed());
    EXPECT_EQ(chart.status_text(), "Number of Data Points : 5");
    ASSERT_TRUE(chart.line_found());
    EXPECT_NEAR(chart.line().x, 1, 1e-9);
    EXPECT_NEAR(chart.line().y, 0, 1e-9);
    const time_series& s = *chart.series();
    // In time order the changes are about 2, -0.98, 3.96, -1.90 and 4.85 percent, so this holds
    // only if the points were reordered by x.
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end(), less_by_x));
    // The right edge is the largest percentage change, from 103 to 108, about 4.85.
    EXPECT_NEAR(chart.data_frame().right(), 100.0 * 5 / 103, 1e-9);
    chart.layout(300, 270, 20);
    const platform::bitmap picture = painted_chart(chart, 300, 270);
    EXPECT_GT(count_pixels(picture, platform::clNavy), 0);
}

TEST(ScatterChart, ZeroPriceDropsItsChange)
{
    // A percentage change from 0 to 50 would divide by zero.
    const time_series a = prices({100, 0, 50, 55, 60, 66});
    const time_series b = prices({10, 11, 12, 13, 14, 15});
    scatter_chart chart(&a, &b, {});
    ASSERT_FALSE(chart.failed());
    // b has five changes; a's change after the 0 is left out but a still answers at every
    // time by interpolation.
    EXPECT_EQ(chart.series()->size(), 5u);
}

TEST(ScatterChart, MissingOrTooFewPricesGiveTheErrorState)
{
    const time_series a = prices({100, 102, 101, 105, 103});
    const time_series short_series = prices({100, 102, 101});
    // Each unusable series is tried in both positions, since a fault in either share must fail the
    // whole chart.
    const std::pair<const time_series*, const time_series*> cases[] = {
        {nullptr, &a}, {&a, nullptr}, {&a, &short_series}, {&short_series, &a}};
    for (const auto& [first, second] : cases) {
        scatter_chart chart(first, second, {});
        EXPECT_TRUE(chart.failed());
        EXPECT_FALSE(chart.line_found());
        EXPECT_EQ(chart.caption("ABC LSE - XYZ LSE"), "Error");
        EXPECT_EQ(chart.status_text(), "Error : required data not available");
        // The error state keeps a frame one unit wide, not an empty one, for layout and paint to
        // work with.
        EXPECT_EQ(chart.data_frame().left(), 0);
        EXPECT_EQ(chart.data_frame().right(), 1);
        chart.layout(300, 270, 20);
        (void)painted_chart(chart, 300, 270);
    }
    // Loading through selections: a share that has no prices gives the error state too.
    scatter_chart none(data_selection(45000, 45010, "DAY", nullptr, market_region::uk),
                       std::make_unique<data_selection>(), {});
    EXPECT_TRUE(none.failed());
}

TEST(MultiChart, TwoPanesEachScaledToItsShare)
{
    // The lengths differ so that the status text shows each share's own count, of prices this time
    // and not of changes.
    std::vector<double> first_values(120), second_values(95);
    for (std::size_t i = 0; i < first_values.size(); ++i)
        first_values[i] = 100 + std::sin(i * 0.1) * 10;
    // Rises from 2 to 2 + 0.01 * 94 = 2.94, while the first share swings between about 90 and 110.
    for (std::size_t i = 0; i < second_values.size(); ++i)
        second_values[i] = 2 + 0.01 * i;
    const time_series a = prices(first_values);
    const time_series b = prices(second_values);
    multi_chart chart(&a, &b, {});
    EXPECT_EQ(chart.status_text(), "Number of Data Points : 120 95");
    EXPECT_EQ(chart.caption("c"), "c");
    EXPECT_NEAR(chart.second_extent().top(), 2.94, 1e-9);
    chart.layout(300, 270, 20);
    // Here the edges are the last pixels, 299 and 249, where the simple chart gives 300 and 250.
    // Half of 249 puts the pane boundary at 124.5.
    EXPECT_EQ(chart.plot_area().right(), 299);
    EXPECT_EQ(chart.plot_area().bottom(), 249);
    EXPECT_DOUBLE_EQ(chart.upper_pane().bottom(), 124.5);
    EXPECT_DOUBLE_EQ(chart.lower_pane().top(), 124.5);
    const platform::bitmap picture = painted_chart(chart, 300, 270);
    // Each line reaches the top and the bottom of its own pane.
    int upper_rows = 0, lower_rows = 0;
    // Counts the rows that hold any navy pixel, each once. Rows 0 to 124 belong to the upper pane.
    for (int y = 0; y < 270; ++y) {
        bool navy = false;
        for (int x = 0; x < 300; ++x)
            navy = navy || picture.pixel(x, y) == platform::clNavy;
        (y < 125 ? upper_rows : lower_rows) += navy;
    }
    // Each pane is about 125 rows high. On a scale shared by both shares, the second line's range
    // of 0.94 would cover only a row or two.
    EXPECT_GT(upper_rows, 100);
    EXPECT_GT(lower_rows, 100);

    chart.layout(300, 470, 20);
    EXPECT_DOUBLE_EQ(chart.upper_pane().bottom(), 224.5);
}

TEST(MultiChart, NoPricesGiveTheErrorState)
{
    const time_series a = prices({1, 2});
    const time_series empty;
    // One empty share is enough to fail the chart, whichever place it has. Both series are const
    // so that the two pairs have one type, which the braced list needs.
    for (const auto& [first, second] : {std::pair{&a, &empty}, std::pair{&empty, &a}}) {
        multi_chart chart(first, second, {});
        EXPECT_EQ(chart.caption("c"), "Error");
        EXPECT_EQ(chart.status_text(), "Data not available");
    }
    // A null series counts as missing prices, just like an empty one.
    multi_chart none(nullptr, &a, {});
    EXPECT_TRUE(none.failed());
    none.layout(300, 270, 20);
    const platform::bitmap picture = painted_chart(none, 300, 270);
    EXPECT_EQ(picture.pixel(0, 10), platform::clBlack);  // frames still drawn
}

TEST(ChartCreators, BinCountTable)
{
    // The lowest count accepted is 3. A whole number below it, even a negative one, is too_few,
    // while 3.5 is refused as not_whole and not cut down to 3.
    const std::tuple<const char*, bin_count_answer, int> rows[] = {
        {"100", bin_count_answer::accepted, 100}, {"3", bin_count_answer::accepted, 3},
        {" 12 ", bin_count_answer::accepted, 12}, {"2", bin_count_answer::too_few, -7},
        {"0", bin_count_answer::too_few, -7},     {"-5", bin_count_answer::too_few, -7},
        {"abc", bin_count_answer::not_whole, -7}, {"", bin_count_answer::not_whole, -7},
        {"3.5", bin_count_answer::not_whole, -7},
    };
    for (const auto& [text, answer, bins] : rows) {
        // The marker -7 could never be accepted, so finding it afterwards shows that a refused
        // text leaves the caller's value alone.
        int got = -7;
        EXPECT_EQ(read_bin_count(text, got), answer) << text;
        EXPECT_EQ(got, bins) << text;
    }
    EXPECT_EQ(second_share_symbol("vod.l"), "VOD.L");
    data_selection s;
    // The fractions are times of day, 06:00 and 12:00, and must not be rounded to whole days. Both
    // are exact in binary, so plain equality works.
    complete_data_selection(s, 45000.25, 45003.5, "HOUR");
    EXPECT_EQ(s.start, 45000.25);
    EXPECT_EQ(s.end, 45003.5);
    EXPECT_EQ(s.detail_level, "HOUR");
}

} // namespace

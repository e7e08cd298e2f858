#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plotting/histo1d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/pixel_count.h"

namespace {

using test_support::count_pixels;

using platform::TColor;

constexpr TColor background = platform::rgb(10, 20, 30);
constexpr TColor bar = platform::rgb(200, 0, 0);
constexpr TColor text = platform::rgb(0, 0, 250);

// Value frame 0..10 across, weights 0..4 up, painted on 200 x 100 pixels.
const rectangle data(4, 0, 0, 10);
const rectangle screen(0, 100, 0, 200);

// True when the text's cell at (x, y) shows exactly what text_out paints on the background.
// Legend lines stand a tenth of the height apart, so on a small picture the next line's cell
// covers the bottom of a text: only the rows above it are compared.
::testing::AssertionResult shows_text(const platform::bitmap& picture, int x, int y,
                                      const std::string& expected, int max_rows = 10)
{
    platform::bitmap reference(picture.width(), picture.height());
    platform::canvas canvas(reference);
    canvas.set_brush_colour(background);
    canvas.set_font_colour(text);
    const int w = canvas.text_width(expected);
    const int h = std::min(canvas.text_height(expected), max_rows);
    canvas.text_out(x, y, expected);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (picture.pixel(col, row) != reference.pixel(col, row))
                return ::testing::AssertionFailure()
                       << "\"" << expected << "\" differs at (" << col << ", " << row << ")";
    return ::testing::AssertionSuccess();
}

TEST(Histo1DDrawing, BarsLinesAndFrame)
{
    histo1D h(0, 10, 5);
    h.set_weight(1, 1);  // [2, 4)
    h.set_weight(3, 1);  // [6, 8): mean 5, deviation 2
    h.set_weight(4, 0);  // stored but weightless: no bar
    platform::bitmap picture(220, 110);
    {
        platform::canvas canvas(picture);
        h.draw(canvas, data, screen, background, bar, text);
        EXPECT_EQ(canvas.brush_colour(), text);
        EXPECT_EQ(canvas.font_colour(), platform::clBlack);  // given back after the legend
    }
    // Bars rise from the weight-0 line (row 100) to weight 1 (row 75).
    EXPECT_EQ(picture.pixel(45, 75), bar);
    EXPECT_EQ(picture.pixel(45, 74), background);
    EXPECT_EQ(picture.pixel(79, 98), bar);
    EXPECT_EQ(picture.pixel(80, 98), background);
    EXPECT_EQ(picture.pixel(125, 80), bar);
    EXPECT_EQ(picture.pixel(165, 80), background);
    // Mean line in the text colour, zero and deviation lines in silver, below the legend.
    for (int y = 66; y < 84; ++y) {
        EXPECT_EQ(picture.pixel(100, y), text) << y;
        for (int x : {20, 60, 140, 180})
            EXPECT_EQ(picture.pixel(x, y), platform::clSilver) << x << ", " << y;
        EXPECT_EQ(picture.pixel(0, y), text) << "frame";
        EXPECT_EQ(picture.pixel(199, y), text) << "frame";
        EXPECT_EQ(picture.pixel(101, y), background);
    }
    // The frame closes the painted area: nothing outside it.
    EXPECT_EQ(picture.pixel(150, 0), text);
    EXPECT_EQ(picture.pixel(150, 99), text);
    EXPECT_EQ(picture.pixel(200, 50), platform::clWhite);
    EXPECT_EQ(picture.pixel(150, 100), platform::clWhite);
}

TEST(Histo1DDrawing, FullLegend)
{
    histo1D h(0, 10, 20);
    h.set_weight(4, 2);
    h.set_weight(5, 2);
    platform::bitmap picture(200, 100);
    {
        platform::canvas canvas(picture);
        h.draw(canvas, data, screen, background, bar, text);
    }
    EXPECT_TRUE(shows_text(picture, 2, 1, "Mean : 2.500"));
    EXPECT_TRUE(shows_text(picture, 2, 11, "Std.Dev : 0.250"));
    EXPECT_TRUE(shows_text(picture, 2, 21, "Number of Bins : 20"));
    EXPECT_TRUE(shows_text(picture, 2, 31, "Stepsize : 0.500"));
    EXPECT_TRUE(shows_text(picture, 2, 41, "Max Count : 2"));
    EXPECT_TRUE(shows_text(picture, 2, 51, "Weighted Sum : 10.000"));
    EXPECT_TRUE(shows_text(picture, 6, 85, "0.00", 14));
    EXPECT_TRUE(shows_text(picture, 164, 85, "10.00", 14));
}

TEST(Histo1DDrawing, BriefLegendHasMeanAndDeviationOnly)
{
    histo1D h(0, 10, 20);
    h.set_weight(4, 2);
    platform::bitmap picture(200, 100);
    {
        platform::canvas canvas(picture);
        h.draw_brief(canvas, data, screen, background, bar, text);
    }
    EXPECT_TRUE(shows_text(picture, 2, 1, "Mean : 2.250"));
    EXPECT_TRUE(shows_text(picture, 2, 11, "Std.Dev : 0.000"));
    EXPECT_EQ(count_pixels(picture, text, 2, 21, 90, 60), 0);
}

TEST(Histo1DDrawing, EmptyHistogramStillShowsItsStatistics)
{
    const histo1D h(0, 10, 5);
    const rectangle centred(4, 0, -5, 5);  // value 0 in the middle
    platform::bitmap picture(200, 100);
    {
        platform::canvas canvas(picture);
        h.draw(canvas, centred, screen, background, bar, text);
    }
    EXPECT_EQ(count_pixels(picture, bar, 0, 0, 200, 100), 0);
    EXPECT_TRUE(shows_text(picture, 2, 1, "Mean : 0.000"));
    EXPECT_TRUE(shows_text(picture, 2, 11, "Std.Dev : 0.000"));
    // Six lines on the value 0; the deviation lines, drawn last, are silver.
    EXPECT_EQ(picture.pixel(100, 75), platform::clSilver);
    EXPECT_EQ(picture.pixel(0, 75), text);
}

TEST(Histo1DDrawing, NoBinsPaintsTheBackgroundOnly)
{
    histo1D h(0, 10, 5);
    h.set_weight(2, 3);
    h.num_bins = 0;
    platform::bitmap picture(200, 100);
    {
        platform::canvas canvas(picture);
        h.draw(canvas, data, screen, background, bar, text);
    }
    EXPECT_EQ(count_pixels(picture, background, 0, 0, 200, 100), 200 * 100);
}

} // namespace

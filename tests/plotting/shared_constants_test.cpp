/*
 * Pins the plotting constants to fixed values, so that a change in how they are worked out shows
 * up at once. The time units are first compared with literal doubles, then recomputed step by step
 * where long double is wide enough. The colour schemes are compared with a table of raw values,
 * and the menu is checked to point at those same scheme objects. The tests share only that
 * constant table and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plotting/shared_constants.h"

namespace {

// EXPECT_EQ compares doubles exactly, with no tolerance, so a constant that is off by a single
// last bit fails here.
TEST(TimeUnits, HoldTheExactDoublesOfTheExtendedPrecisionChain)
{
    EXPECT_EQ(ONE_CENTURY, 36524.0);
    EXPECT_EQ(ONE_DECADE, 3652.4);
    EXPECT_EQ(ONE_YEAR, 365.24);
    EXPECT_EQ(ONE_MONTH, 30.436666666666667);
    EXPECT_EQ(ONE_WEEK, 7.0);
    EXPECT_EQ(ONE_DAY, 1.0);
    EXPECT_EQ(HALF_DAY, 0.5);
    EXPECT_EQ(ONE_HOUR, 1.0 / 24);
    EXPECT_EQ(TEN_MINUTES, 0.006944444444444444);
    EXPECT_EQ(ONE_MINUTE, 0.00069444444444444436);
    EXPECT_EQ(TEN_SECONDS, 0.00011574074074074073);
    EXPECT_EQ(ONE_SECOND, 1.1574074074074073e-05);

    // One unit in the last place below the nearest doubles, as stored values rely on.
    EXPECT_EQ(ONE_MINUTE, std::nextafter(1.0 / 1440, 0.0));
    EXPECT_EQ(TEN_SECONDS, std::nextafter(1.0 / 8640, 0.0));
    // The second is back on the nearest double although the ten seconds it is derived from lie one
    // step below theirs: the rounding of the last factor of 0.1 makes up the difference.
    EXPECT_EQ(ONE_SECOND, 1.0 / 86400);
    // A chain of double factors ends elsewhere.
    double chained = HALF_DAY * (1.0 / 12) * (1.0 / 6) * 0.1;
    // Here 0.5 / 12 / 6 * 0.1 is rounded to double at each factor and product, and it misses the
    // stored minute by its last bits.
    EXPECT_NE(chained, ONE_MINUTE);

    EXPECT_EQ(one_minute, ONE_MINUTE);
    EXPECT_EQ(one_century, ONE_CENTURY);
    EXPECT_EQ(one_second, ONE_SECOND);
}

TEST(TimeUnits, ReproduceTheChainWhereExtendedPrecisionExists)
{
    // Only a 64-bit mantissa rounds the products as the constants need. With 53 or 113 bits the
    // last bits could differ without any constant being wrong, so the test is skipped.
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "no 64-bit-mantissa long double on this machine";
    } else {
        // The product is formed in long double and rounded to double on return. That rounding
        // after every step is part of the result: carrying long double through the whole chain
        // could end on other bits.
        auto step = [](double unit, long double factor) {
            return static_cast<double>(static_cast<long double>(unit) * factor);
        };
        // The long units run down from the century: 36524, 3652.4, 365.24, then a twelfth of that,
        // 30.4366... days.
        const double decade = step(ONE_CENTURY, 0.1L);
        const double year = step(decade, 0.1L);
        const double month = step(year, 1.0L / 12);
        // The short units start again from half a day: 0.5 / 12 is one hour, a sixth of it ten
        // minutes, a tenth of that one minute.
        const double hour = step(HALF_DAY, 1.0L / 12);
        const double ten_min = step(hour, 1.0L / 6);
        const double minute = step(ten_min, 0.1L);
        const double ten_sec = step(minute, 1.0L / 6);
        const double second = step(ten_sec, 0.1L);
        EXPECT_EQ(decade, ONE_DECADE);
        EXPECT_EQ(year, ONE_YEAR);
        EXPECT_EQ(month, ONE_MONTH);
        EXPECT_EQ(hour, ONE_HOUR);
        EXPECT_EQ(ten_min, TEN_MINUTES);
        EXPECT_EQ(minute, ONE_MINUTE);
        EXPECT_EQ(ten_sec, TEN_SECONDS);
        EXPECT_EQ(second, ONE_SECOND);
    }
}

TEST(TimeUnits, MonthLiesBetweenThirtyAndThirtyOneDays)
{
    EXPECT_GT(31 * ONE_DAY, ONE_MONTH);
    EXPECT_FALSE(30 * ONE_DAY > ONE_MONTH);
    // isinf() accepts either sign, so the sign is checked as well.
    EXPECT_TRUE(std::isinf(minus_infinity) && minus_infinity < 0);
    EXPECT_TRUE(std::isinf(plus_infinity) && plus_infinity > 0);
}

struct scheme_row {
    const colour_scheme* scheme;
    // In the order of the constructor's arguments. For example 0x0046FF has red 0xFF, green 0x46
    // and blue 0x00, which is rgb(255, 70, 0).
    colour_scheme::colour members[13];
};

// The thirteen members of each scheme as 0x00BBGGRR values.
const scheme_row scheme_table[] = {
    {&RED_BLUE_SCHEME, {0x800000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x0000FF, 0xFF0000,
                        0x808080, 0x808080, 0x000000, 0x00FF00, 0x0000FF, 0xFF0000}},
    {&GREEN_BLACK_SCHEME, {0x00FF00, 0xC0C0C0, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFF00, 0x008000,
                           0x808080, 0x808080, 0x000000, 0x00FF00, 0x0000FF, 0xFF0000}},
    {&PASTEL_SCHEME, {0x0046FF, 0x004600, 0xFFDCFF, 0x004646, 0x001000, 0xC046FF, 0xFF46FF,
                      0x808080, 0x808080, 0x000000, 0x00FF00, 0x0000FF, 0xFF0000}},
    {&FUNKY_SCHEME, {0x0046FF, 0x808080, 0xC0C0C0, 0x000000, 0x000000, 0x0000FF, 0x800080,
                     0x808080, 0x808080, 0x000000, 0x00FF00, 0x0000FF, 0xFF0000}},
    {&HI_VISIBILITY_SCHEME, {0xFFFFFF, 0xC0C0C0, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x00FF00,
                             0xFFFF00, 0x808080, 0x808080, 0x000000, 0x00FF00, 0x0000FF,
                             0xFF0000}},
};

TEST(ColourSchemes, EachSchemeEqualsItsRowColourByColour)
{
    for (const auto& row : scheme_table) {
        const auto& m = row.members;
        const colour_scheme built(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9],
                                  m[10], m[11], m[12]);
        EXPECT_EQ(built, *row.scheme);
        // Both sides of the comparison above may come from the same constructor, so these lines
        // also tie positions 0, 6, 10, 11 and 12 to named members.
        EXPECT_EQ(row.scheme->line_colour, m[0]);
        EXPECT_EQ(row.scheme->expiry_colour, m[6]);
        EXPECT_EQ(row.scheme->colour_11, m[10]);
        EXPECT_EQ(row.scheme->colour_12, m[11]);
        EXPECT_EQ(row.scheme->colour_13, m[12]);
    }
    // Addresses are compared: the lower-case name must be the same object, not an equal copy.
    EXPECT_EQ(&red_blue_scheme, &RED_BLUE_SCHEME);
    EXPECT_EQ(&hi_visibility_scheme, &HI_VISIBILITY_SCHEME);
}

TEST(ColourSchemes, PastelAndFunkyShareOnlyThePriceLineAmongTheirFirstSeven)
{
    EXPECT_EQ(PASTEL_SCHEME.line_colour, FUNKY_SCHEME.line_colour);
    EXPECT_EQ(PASTEL_SCHEME.line_colour, platform::rgb(255, 70, 0));
    EXPECT_NE(PASTEL_SCHEME.grid_colour, FUNKY_SCHEME.grid_colour);
    EXPECT_NE(PASTEL_SCHEME.background_colour, FUNKY_SCHEME.background_colour);
    EXPECT_NE(PASTEL_SCHEME.frame_colour, FUNKY_SCHEME.frame_colour);
    EXPECT_NE(PASTEL_SCHEME.text_colour, FUNKY_SCHEME.text_colour);
    EXPECT_NE(PASTEL_SCHEME.now_colour, FUNKY_SCHEME.now_colour);
    EXPECT_NE(PASTEL_SCHEME.expiry_colour, FUNKY_SCHEME.expiry_colour);
}

TEST(ColourSchemes, MenuOffersFourThemesWithPastelHiddenLast)
{
    // Must stop the test on failure, because the loop runs to the menu's size and indexes two
    // arrays of five.
    ASSERT_EQ(colour_scheme_menu.size(), 5u);
    const char* texts[] = {"Red-Blue", "Green-Black", "Funky", "Hi Visibility", "Pastel"};
    const colour_scheme* schemes[] = {&RED_BLUE_SCHEME, &GREEN_BLACK_SCHEME, &FUNKY_SCHEME,
                                      &HI_VISIBILITY_SCHEME, &PASTEL_SCHEME};
    for (std::size_t i = 0; i < colour_scheme_menu.size(); ++i) {
        EXPECT_EQ(colour_scheme_menu[i].menu_text, texts[i]);
        EXPECT_EQ(colour_scheme_menu[i].scheme, schemes[i]);
        EXPECT_EQ(colour_scheme_menu[i].hidden, i == 4);
    }
}

TEST(ColourSchemes, CopyingAndDefaults)
{
    // The defaults are no copy of Hi Visibility: that scheme's grid is 0xC0C0C0, while the default
    // grid is white.
    colour_scheme chart;
    EXPECT_EQ(chart.line_colour, platform::clWhite);
    EXPECT_EQ(chart.grid_colour, platform::clWhite);
    EXPECT_EQ(chart.background_colour, platform::clBlack);
    EXPECT_EQ(chart.frame_colour, platform::clWhite);
    EXPECT_EQ(chart.text_colour, platform::clWhite);
    EXPECT_EQ(chart.now_colour, platform::rgb(0, 0, 255));
    EXPECT_EQ(chart.expiry_colour, platform::rgb(0, 255, 255));

    // A chart's own copy changes without touching the shared scheme.
    chart = HI_VISIBILITY_SCHEME;
    EXPECT_EQ(chart, HI_VISIBILITY_SCHEME);
    chart.line_colour = platform::clRed;
    EXPECT_EQ(HI_VISIBILITY_SCHEME.line_colour, platform::clWhite);
}

} // namespace

#include <gtest/gtest.h>

#include "plotting/colour_map.h"

namespace {

colour_map black_red_yellow()
{
    colour_map m;
    m.colours = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    return m;
}

void expect_colour(const vector3D& c, double r, double g, double b)
{
    EXPECT_NEAR(c.x, r, 1e-12);
    EXPECT_NEAR(c.y, g, 1e-12);
    EXPECT_NEAR(c.z, b, 1e-12);
}

TEST(ColourMap, ThreeColourScaleTable)
{
    const colour_map m = black_red_yellow();
    struct row {
        double value;
        vector3D clamped;
        vector3D raw;
    };
    const row rows[] = {
        {-1, {0, 0, 0}, {0, 0, 0}},        // below the range: the first colour
        {0, {0, 0, 0}, {0, 0, 0}},
        {0.25, {0.625, 0, 0}, {0.625, -0.0625, 0}},
        {0.5, {1, 0, 0}, {1, 0, 0}},
        {0.75, {1, 0.4375, 0}, {1.0625, 0.4375, 0}},
        {1, {1, 1, 0}, {1, 1, 0}},
        {7, {1, 1, 0}, {1, 1, 0}},         // above the range: the last colour
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "value " << r.value);
        expect_colour(m.colour_at(r.value), r.clamped.x, r.clamped.y, r.clamped.z);
        expect_colour(m.spline_colour(0, 1, r.value), r.raw.x, r.raw.y, r.raw.z);
    }
}

TEST(ColourMap, ColourBytes)
{
    const colour_map m = black_red_yellow();
    struct row {
        double value;
        int r, g, b;
    };
    const row rows[] = {{0.25, 159, 0, 0}, {0.75, 255, 111, 0}, {1, 255, 255, 0}, {0, 0, 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "value " << r.value);
        const platform::TColor c = m.tcolor_at(r.value);
        EXPECT_EQ(c, r.r + r.g * 256 + r.b * 65536);
        EXPECT_EQ(m.red_at(r.value), r.r);
        EXPECT_EQ(m.green_at(r.value), r.g);
        EXPECT_EQ(m.blue_at(r.value), r.b);
    }
}

TEST(ColourMap, ShiftedRangeAndCurvePosition)
{
    colour_map m = black_red_yellow();
    m.min_value = 10;
    m.max_value = 20;
    expect_colour(m.colour_at(15), 1, 0, 0);
    expect_colour(m.colour_at(5), 0, 0, 0);
    expect_colour(m.colour_at(25), 1, 1, 0);
    EXPECT_DOUBLE_EQ(m.curve_position(10, 20, 12.5), 0.5);
    EXPECT_DOUBLE_EQ(m.curve_position(10, 20, 10), 0);
    EXPECT_DOUBLE_EQ(m.curve_position(10, 20, 30), 2);
    EXPECT_DOUBLE_EQ(m.curve_position(10, 10, 30), 0);
}

TEST(ColourMap, SmallMaps)
{
    colour_map empty;
    expect_colour(empty.colour_at(0.3), 0, 0, 0);

    colour_map one;
    one.colours = {{0.2, 0.4, 0.6}};
    expect_colour(one.colour_at(-5), 0.2, 0.4, 0.6);
    expect_colour(one.colour_at(5), 0.2, 0.4, 0.6);

    colour_map two;
    two.colours = {{0, 0, 1}, {1, 0, 0}};
    expect_colour(two.colour_at(0.25), 0.25, 0, 0.75);
    expect_colour(two.colour_at(-1), 0, 0, 1);
    expect_colour(two.colour_at(2), 1, 0, 0);
    two.max_value = 0;  // an empty range: black for two colours ...
    expect_colour(two.colour_at(0.5), 0, 0, 0);
    colour_map three = black_red_yellow();
    three.colours[0] = {0, 0, 1};
    three.max_value = 0;  // ... the first colour for three or more
    expect_colour(three.colour_at(0.5), 0, 0, 1);
}

TEST(ColourMap, VectorsAndConversions)
{
    expect_colour(tcolor_to_vector3D(platform::rgb(0, 128, 255)), 0, 128.0 / 255, 1);
    expect_colour(vector3D(3, -4, 5) / 0, 0, 0, 0);
    expect_colour(vector3D(3, -4, 5) / 2, 1.5, -2, 2.5);
    expect_colour(2 * vector3D(1, 2, 3), 2, 4, 6);
    expect_colour(vector3D(1, 2, 3) + vector3D(1, 1, 1) - vector3D(0, 0, 4), 2, 3, 0);

    vector3D c(-0.5, 0.5, 1.5);
    clamp_components(0, 1, 0.6, 0.9, 0, 1, c);
    expect_colour(c, 0, 0.6, 1);
}

} // namespace

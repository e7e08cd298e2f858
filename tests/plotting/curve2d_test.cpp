/*
 * Pins down curve2D from its arithmetic to its pixels. The first two arguments of spline_point and
 * curve_position are a parameter range laid over the whole list of points, and the third is a
 * place in that range. Exact values are checked first on a three-point arch, then on curves too
 * short for a proper spline. The drawing tests map data onto a bitmap and read back pixels, pen
 * colour and pen position.
 */
#include <gtest/gtest.h>

#include "plotting/curve2d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

void expect_point(const vector2D& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

curve2D arch()
{
    curve2D c;
    c.points = {{0, 0}, {1, 1}, {2, 0}};
    return c;
}

TEST(Curve2D, SplineThroughThreePoints)
{
    const curve2D c = arch();
    expect_point(c.spline_point(0, 2, 1), 1, 1);
    // The two halves are not mirror images: y is 0.6875 here but 0.625 at 1.5, so both ends of the
    // curve need their own check.
    expect_point(c.spline_point(0, 2, 0.5), 0.5625, 0.6875);
    expect_point(c.spline_point(0, 2, 1.5), 1.5, 0.625);
    expect_point(c.spline_point(0, 2, 0), 0, 0);
    expect_point(c.spline_point(0, 2, 2), 2, 0);
    // A parameter outside the range is held at the nearer end, not extrapolated.
    expect_point(c.spline_point(0, 2, 9), 2, 0);
    expect_point(c.spline_point(0, 2, -3), 0, 0);
}

TEST(Curve2D, CurvePositionAndSmallCurves)
{
    const curve2D c = arch();
    EXPECT_EQ(c.curve_position(0, 2, -1), 0);
    EXPECT_EQ(c.curve_position(0, 2, 3), 2);
    EXPECT_EQ(c.curve_position(0, 2, 2), 2);
    // Positions count in point indices: 1 is a quarter of 0..4, and a quarter of the last index,
    // 2, is 0.5.
    EXPECT_EQ(c.curve_position(0, 4, 1), 0.5);

    curve2D none;
    expect_point(none.spline_point(0, 1, 0.5), 0, 0);
    curve2D one;
    one.points = {{3, 4}};
    expect_point(one.spline_point(0, 1, 0.5), 3, 4);
    // Two points: a curve on the line through them, both ends reached.
    curve2D two;
    two.points = {{0, 0}, {2, 4}};
    expect_point(two.spline_point(0, 1, 0), 0, 0);
    const vector2D mid = two.spline_point(0, 1, 0.5);
    EXPECT_NEAR(mid.y, 2 * mid.x, 1e-12);
    EXPECT_GT(mid.x, 0.5);
    EXPECT_LT(mid.x, 1.5);
    expect_point(two.spline_point(0, 1, 1), 2, 4);
}

TEST(Curve2D, DrawsThroughItsPointsOnScreen)
{
    platform::bitmap picture(120, 120);
    platform::canvas canvas(picture);
    curve2D c;
    c.points = {{0, 0}, {5, 10}, {10, 0}};
    const rectangle data(10, 0, 0, 10);      // y up
    // With these frames a data point (x, y) lands on pixel (10x, 100 - 10y), so (5, 10) becomes
    // (50, 0).
    const rectangle screen(0, 100, 0, 100);  // y down
    c.draw(canvas, data, screen, platform::clRed);
    EXPECT_EQ(canvas.pen_colour(), platform::clRed);
    // The apex (50, 0) and a point near the start lie on the curve; the corners stay white.
    int apex = 0;
    for (int x = 48; x <= 52; ++x)
        apex += picture.pixel(x, 0) == platform::clRed || picture.pixel(x, 1) == platform::clRed;
    EXPECT_GT(apex, 0);
    EXPECT_EQ(picture.pixel(110, 5), platform::clWhite);
    EXPECT_EQ(picture.pixel(0, 50), platform::clWhite);
    int red = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            red += picture.pixel(x, y) == platform::clRed;
    // Both arms cross about 100 rows with at least a pixel in each, so about 200 are expected.
    EXPECT_GT(red, 150);
    // The pen ends on the last point, one pixel short of it as every line does.
    EXPECT_EQ(canvas.pen_position(), (platform::pixel_point{100, 100}));
}

TEST(Curve2D, EmptyCurveOnlySetsThePen)
{
    platform::bitmap picture(10, 10);
    platform::canvas canvas(picture);
    curve2D().draw(canvas, rectangle(1, 0, 0, 1), rectangle(0, 10, 0, 10), platform::clBlue);
    EXPECT_EQ(canvas.pen_colour(), platform::clBlue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(picture.pixel(x, y), platform::clWhite);
}

} // namespace

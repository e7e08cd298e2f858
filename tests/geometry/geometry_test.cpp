/*
 * Checks points, rectangles, the mapping between two rectangles and the conversion to pixels
 * against values worked out by hand. Point results go through expect_point, which allows a few
 * units of rounding in each coordinate, while rectangle edges are compared exactly. Besides its
 * corners a rectangle carries minimum sizes and an optional limit; the zoom tests set these first,
 * because they take effect during the zoom. Data frames have their top above their bottom, whereas
 * screen frames have top 0 and a larger bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "geometry/geometry.h"

namespace {

void expect_point(const vector2D& p, double x, double y)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
}

TEST(Geometry, InterpolateAtXTable)
{
    struct row {
        vector2D p1, p2;
        double x;
        vector2D expected;
    };
    const row rows[] = {
        {{2, 5}, {0, 1}, 1, {1, 3}},
        {{2, 5}, {0, 1}, 0, {0, 1}},
        {{2, 5}, {0, 1}, 4, {4, 9}},    // extrapolated along the same line
        {{1, 2}, {1, 6}, 3, {1, 4}},    // same x: the midpoint
        {{1, 2}, {1, 6}, 1, {1, 2}},    // x on the first point
        {{3, 3}, {3, 3}, 10, {3, 3}},   // one point twice
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "x = " << r.x);
        const vector2D p = interpolate_at_x(r.p1, r.p2, r.x);
        expect_point(p, r.expected.x, r.expected.y);
    }
    // End points come back exactly, not through the line's arithmetic.
    const vector2D exact = interpolate_at_x({0.1, 0.7}, {0.3, 0.9}, 0.3);
    EXPECT_EQ(exact, vector2D(0.3, 0.9));
}

TEST(Geometry, PointsOrderByXOnly)
{
    std::vector<vector2D> pts{{3, 1}, {1, 9}, {3, 0}};
    // The two points at x = 3 tie under operator<, so the stable sort keeps {3, 1} ahead of {3,
    // 0}. Inequality still tells them apart because it looks at y as well.
    std::stable_sort(pts.begin(), pts.end());
    expect_point(pts[0], 1, 9);
    EXPECT_FALSE(pts[1] < pts[2]);
    EXPECT_FALSE(pts[2] < pts[1]);
    EXPECT_NE(pts[1], pts[2]);

    std::vector<vector2D> series{{1, 10}, {2, 20}, {2, 21}, {3, 30}};
    // std::unique drops neighbouring repeats, so the series has to be ordered by x already. The
    // first of a run survives: {2, 20} stays and {2, 21} goes.
    series.erase(std::unique(series.begin(), series.end(), equal_by_x), series.end());
    ASSERT_EQ(series.size(), 3u);
    expect_point(series[1], 2, 20);
}

TEST(Geometry, PointArithmeticAndText)
{
    const vector2D a(1, 2), b(4, 6);
    expect_point(a + b, 5, 8);
    expect_point(b - a, 3, 4);
    expect_point(a * 3, 3, 6);
    EXPECT_DOUBLE_EQ(a.dot(b), 16);
    EXPECT_DOUBLE_EQ(a.distance_to(b), 5);
    std::ostringstream out;
    // The text follows the stream's precision: twelve significant digits leave seven after the
    // point of 39038.5123456789, where the default of six would leave one.
    out.precision(12);
    out << vector2D(39038.5123456789, -1.25);
    EXPECT_EQ(out.str(), "39038.5123457 -1.25");
}

TEST(Geometry, BoundingFrame)
{
    const rectangle r(std::vector<vector2D>{{1, 5}, {3, -2}, {2, 7}});
    EXPECT_EQ(r.left(), 1);
    EXPECT_EQ(r.right(), 3);
    EXPECT_EQ(r.top(), 7);
    EXPECT_EQ(r.bottom(), -2);
    EXPECT_EQ(r.width(), 2);
    EXPECT_EQ(r.height(), 9);

    // No points still gives a rectangle, all zeros, and not a null pointer.
    const auto empty = new_bounding_rectangle({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->left(), 0);
    EXPECT_EQ(empty->right(), 0);
    EXPECT_EQ(empty->top(), 0);
    EXPECT_EQ(empty->bottom(), 0);
}

TEST(Geometry, ConstructorsAndCentre)
{
    const rectangle r(10, 2, -4, 6);  // top, bottom, left, right
    EXPECT_EQ(r.top(), 10);
    EXPECT_EQ(r.bottom(), 2);
    EXPECT_EQ(r.left(), -4);
    EXPECT_EQ(r.right(), 6);
    expect_point(r.centre(), 1, 6);

    rectangle moved = r;
    // Size is kept while the centre moves: 10 wide and 8 high around the origin gives -5 to 5 and
    // 4 to -4.
    moved.centre_on({0, 0});
    EXPECT_EQ(moved.left(), -5);
    EXPECT_EQ(moved.right(), 5);
    EXPECT_EQ(moved.top(), 4);
    EXPECT_EQ(moved.bottom(), -4);
}

TEST(Geometry, ZoomOutClipsToTheLimit)
{
    const rectangle limit(100, 0, 0, 15);
    rectangle r(50, 40, 0, 10);
    r.set_limits(&limit);
    // Doubling the width around centre 5 would give -5 to 15; the left edge is cut back to 0, so
    // 15 remains of the 20.
    r.zoom_x(2);
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(r.right(), 15);
    EXPECT_EQ(r.width(), 15);

    // Clipped, not shifted: both axes of zoom() obey the limit.
    rectangle both(90, 80, 1, 9);
    both.set_limits(&limit);
    // Across, 8 grows to 32 around 5, and -11 to 21 is cut at both ends. Upwards, 10 grows to 40
    // around 85: 105 is cut to 100 and 65 stays.
    both.zoom(4);
    EXPECT_EQ(both.left(), 0);
    EXPECT_EQ(both.right(), 15);
    EXPECT_EQ(both.top(), 100);
    EXPECT_EQ(both.bottom(), 65);

    // Without limits the frame grows freely.
    rectangle free(50, 40, 0, 10);
    free.zoom_x(2);
    EXPECT_EQ(free.left(), -5);
    EXPECT_EQ(free.right(), 15);
}

TEST(Geometry, ZoomInStopsAtTheMinimumSize)
{
    rectangle r(50, 40, 0, 10);
    r.set_min_width(8);
    // Half of 10 would be 5, so the minimum of 8 applies, still centred on 5.
    r.zoom_x(0.5);
    EXPECT_EQ(r.width(), 8);
    EXPECT_EQ(r.left(), 1);
    EXPECT_EQ(r.right(), 9);

    rectangle h(50, 40, 0, 10);
    h.set_min_height(6);
    h.zoom(0.25);
    EXPECT_EQ(h.height(), 6);
    EXPECT_EQ(h.top(), 48);
    EXPECT_EQ(h.bottom(), 42);
    EXPECT_EQ(h.width(), 2.5);
}

TEST(Geometry, ZoomYGivesDataOrientation)
{
    rectangle screen(0, 100, 0, 10);  // top 0, bottom 100
    screen.zoom_y(2);
    EXPECT_EQ(screen.top(), 150);
    EXPECT_EQ(screen.bottom(), -50);
}

TEST(Geometry, CopiesCarryCornersOnly)
{
    const rectangle limit(100, 0, 0, 100);
    rectangle r(10, 0, 0, 10);
    r.set_min_width(3);
    r.set_min_height(4);
    r.set_limits(&limit);

    const rectangle copy(r);
    EXPECT_EQ(copy.left(), 0);
    EXPECT_EQ(copy.top(), 10);
    EXPECT_EQ(copy.min_width, 0);
    EXPECT_EQ(copy.min_height, 0);
    EXPECT_EQ(copy.limit, nullptr);
    EXPECT_FALSE(copy.limits_on);

    rectangle target(1, 0, 0, 1);
    target.set_min_width(7);
    target = r;
    EXPECT_EQ(target.right(), 10);
    EXPECT_EQ(target.min_width, 7);
    EXPECT_FALSE(target.limits_on);
}

TEST(Geometry, MapPoint)
{
    const rectangle data(100, 0, 0, 10);
    const rectangle screen(0, 50, 0, 200);
    // x = 5 is halfway across, hence 100 of 200. y = 25 is a quarter of the way up from the
    // bottom, and the screen's bottom is 50, hence 50 - 12.5 = 37.5.
    expect_point(map_point(data, screen, {5, 25}), 100, 37.5);
    expect_point(map_point(screen, data, {100, 37.5}), 5, 25);
    // Outside the frame is not clipped.
    expect_point(map_point(data, screen, {20, 200}), 400, -50);

    const rectangle no_width(100, 0, 3, 3);
    const rectangle no_height(5, 5, 0, 10);
    // A frame without width or height has no scale to divide by; the result is the origin.
    expect_point(map_point(no_width, screen, {3, 50}), 0, 0);
    expect_point(map_point(no_height, screen, {3, 5}), 0, 0);
}

TEST(Geometry, PixelTruncation)
{
    EXPECT_EQ(to_pixel(37.9), 37);
    EXPECT_EQ(to_pixel(-0.9), 0);
    EXPECT_EQ(to_pixel(-2.5), -2);
    // Huge values stop at a thousand million either way, since converting a double that does not
    // fit an int is undefined in C++.
    EXPECT_EQ(to_pixel(1e300), 1000000000);
    EXPECT_EQ(to_pixel(-1e300), -1000000000);
    EXPECT_EQ(to_pixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace

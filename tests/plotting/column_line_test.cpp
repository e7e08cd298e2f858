// A line through a long series drawn a pixel column at a time from its summary paints the
// pixels the point-by-point drawing paints, and reads what the window shows.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "plotting/column_line.h"
#include "plotting/series_summary.h"

namespace {

using platform::TColor;

constexpr TColor ink = platform::rgb(200, 0, 0);

// --- The summary ------------------------------------------------------------------------------

std::vector<vector2D> random_walk(std::size_t n, unsigned seed, double step = 0.3)
{
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> move(0.0, step);
    std::vector<vector2D> points;
    points.reserve(n);
    double price = 100;
    for (std::size_t i = 0; i < n; ++i) {
        price += move(engine);
        points.emplace_back(static_cast<double>(i), price);
    }
    return points;
}

series_summary::extent brute_extent(const std::vector<vector2D>& points, std::size_t a,
                                    std::size_t b)
{
    series_summary::extent e;
    for (std::size_t i = a; i < b; ++i)
        e.add(points[i].y);
    return e;
}

TEST(SeriesSummary, ExtentsOfAnyRunAreThePointsOwn)
{
    for (const std::size_t n : {1u, 31u, 32u, 33u, 255u, 256u, 257u, 5000u, 70000u}) {
        const auto points = random_walk(n, n);
        series_summary summary;
        summary.rebuild(points);
        ASSERT_EQ(summary.size(), n);
        EXPECT_TRUE(summary.exact());
        std::mt19937 engine(static_cast<unsigned>(n));
        for (int k = 0; k < 300; ++k) {
            std::size_t a = engine() % (n + 1);
            std::size_t b = engine() % (n + 1);
            if (a > b)
                std::swap(a, b);
            const auto want = brute_extent(points, a, b);
            const auto got = summary.range_extent(points, a, b);
            ASSERT_EQ(got.empty(), want.empty()) << n << " " << a << " " << b;
            if (!want.empty()) {
                EXPECT_EQ(got.low, want.low) << n << " " << a << " " << b;
                EXPECT_EQ(got.high, want.high) << n << " " << a << " " << b;
            }
        }
    }
}

TEST(SeriesSummary, FindsTheLastPointOfARunThatPassesATest)
{
    const auto points = random_walk(20000, 5);
    series_summary summary;
    summary.rebuild(points);
    std::mt19937 engine(9);
    for (int k = 0; k < 400; ++k) {
        std::size_t a = engine() % points.size();
        std::size_t b = engine() % points.size();
        if (a > b)
            std::swap(a, b);
        const double level = points[a + (b - a) / 2].y + (k % 3 - 1) * 0.5;
        const auto above = [&](double y) { return y > level; };
        std::size_t want = b;
        for (std::size_t i = b; i-- > a;)
            if (above(points[i].y)) {
                want = i;
                break;
            }
        const std::size_t got = summary.find_last(
            points, a, b, [&](const series_summary::extent& e) { return e.high > level; }, above);
        EXPECT_EQ(got, want) << a << " " << b;
    }
}

TEST(SeriesSummary, AnUpdateMakesAgainOnlyWhatChanged)
{
    auto points = random_walk(100000, 3);
    series_summary kept;
    kept.rebuild(points);
    // Points added at the end: only the last block's points and the new ones are read.
    for (int i = 0; i < 40; ++i)
        points.emplace_back(points.back().x + 1, 90.0 + i);
    EXPECT_LE(kept.update(points, 100000), 40u + series_summary::leaf_points);
    series_summary fresh;
    fresh.rebuild(points);
    // A point put among them, and a point changed: from there on.
    points.insert(points.begin() + 70000, vector2D(69999.5, 250.0));
    kept.update(points, 70000);
    points[123] = vector2D(123, -40);
    kept.update(points, 123);
    fresh.rebuild(points);
    // Fewer points: a series cut down.
    points.resize(5000);
    kept.update(points, 5000);
    fresh.rebuild(points);
    ASSERT_EQ(kept.size(), fresh.size());
    std::mt19937 engine(1);
    for (int k = 0; k < 300; ++k) {
        std::size_t a = engine() % points.size();
        std::size_t b = engine() % points.size();
        if (a > b)
            std::swap(a, b);
        const auto want = brute_extent(points, a, b);
        EXPECT_EQ(kept.range_extent(points, a, b).low, want.low);
        EXPECT_EQ(kept.range_extent(points, a, b).high, want.high);
    }
}

TEST(SeriesSummary, ANaNLeavesItInexactUntilItGoes)
{
    auto points = random_walk(1000, 4);
    points[500].y = std::nan("");
    series_summary summary;
    summary.rebuild(points);
    EXPECT_FALSE(summary.exact());
    points[500].y = 100;
    summary.update(points, 500);
    EXPECT_TRUE(summary.exact());
}

// --- The drawing ------------------------------------------------------------------------------

struct drawn {
    QImage image;
    platform::pixel_point pen;
    line_reading read;
};

enum class way { every_point, by_columns, by_columns_without_summary };

drawn draw(const std::vector<vector2D>& points, std::size_t first, std::size_t last,
           const rectangle& view, int width, int height, const line_drawing& drawing, way how)
{
    platform::bitmap picture(width, height);
    drawn result;
    {
        platform::canvas canvas(picture);
        canvas.set_brush_colour(platform::clWhite);
        canvas.fill_rect(0, 0, width, height);
        canvas.set_pen_colour(ink);
        canvas.set_pen_width(1);
        const rectangle screen(vector2D(0, 0), vector2D(width * 0.85, height * 0.85));
        series_summary summary;
        summary.rebuild(points);
        if (how == way::every_point)
            draw_line_every_point(canvas, points, first, last, view, screen, drawing, &result.read);
        else
            draw_line_by_columns(canvas, points, first, last, view, screen, drawing,
                                 how == way::by_columns ? &summary : nullptr, &result.read);
        result.pen = canvas.pen_position();
    }
    result.image = picture.image();
    return result;
}

std::string name_of(const line_drawing& d)
{
    std::string n = d.join == line_join::direct  ? "direct"
                    : d.join == line_join::steps ? "steps"
                                                 : "crosses";
    if (std::isfinite(d.gap_pixels))
        n += " gap " + std::to_string(d.gap_pixels);
    return n;
}

std::vector<line_drawing> every_drawing()
{
    return {{line_join::direct, INFINITY},
            {line_join::steps, INFINITY},
            {line_join::steps, 0.4},
            {line_join::steps, 3.0},
            {line_join::crosses, INFINITY}};
}

// The pictures of every drawing, at the sizes and zooms given, alike pixel for pixel.
void expect_alike(const std::vector<vector2D>& points, const std::vector<rectangle>& views,
                  const std::string& what)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{400, 300}, {97, 61}, {1300, 700}}) {
        for (const rectangle& view : views) {
            const std::size_t first = static_cast<std::size_t>(
                std::upper_bound(points.begin(), points.end(), vector2D(view.left(), 0.0)) -
                points.begin());
            const std::size_t last = static_cast<std::size_t>(
                std::lower_bound(points.begin(), points.end(), vector2D(view.right(), 0.0)) -
                points.begin());
            for (const line_drawing& d : every_drawing()) {
                const drawn every = draw(points, first, last, view, w, h, d, way::every_point);
                const drawn columns = draw(points, first, last, view, w, h, d, way::by_columns);
                const drawn scanned =
                    draw(points, first, last, view, w, h, d, way::by_columns_without_summary);
                const std::string where = what + " " + name_of(d) + " " + std::to_string(w) +
                                          "x" + std::to_string(h) + " view " +
                                          std::to_string(view.left()) + ".." +
                                          std::to_string(view.right());
                EXPECT_TRUE(every.image == columns.image) << where;
                EXPECT_TRUE(every.image == scanned.image) << where << " (no summary)";
                EXPECT_EQ(every.pen, columns.pen) << where;
                EXPECT_EQ(every.pen, scanned.pen) << where;
            }
        }
    }
}

// Views of a series of times 0..n: the whole, a half, a narrow slice, squeezed and stretched in
// price, and one whose prices run far off the picture.
std::vector<rectangle> views_of(const std::vector<vector2D>& points)
{
    rectangle whole(points);
    whole.zoom(1.02);
    const double n = points.back().x;
    const double top = whole.top();
    const double bottom = whole.bottom();
    const double middle = 0.5 * (top + bottom);
    return {whole,
            rectangle(top, bottom, n * 0.25, n * 0.75),
            rectangle(top, bottom, n * 0.4, n * 0.4 + 300),
            rectangle(middle + 0.5, middle - 0.5, n * 0.1, n * 0.9),
            rectangle(top + 10 * (top - bottom), bottom - 10 * (top - bottom), -5, n + 5)};
}

TEST(ColumnLine, ARandomWalkIsDrawnAsEveryPointDrawsIt)
{
    const auto points = random_walk(60000, 11);
    expect_alike(points, views_of(points), "walk");
}

TEST(ColumnLine, FlatRunsSpikesAndRepeatedPointsToo)
{
    // Long flat stretches (a column whose last points share a row), single spikes at the
    // start or the end of a column, repeated points, steps and gaps in time.
    std::vector<vector2D> points;
    std::mt19937 engine(2);
    double t = 0;
    double price = 50;
    for (int i = 0; i < 40000; ++i) {
        const int kind = static_cast<int>(engine() % 10);
        if (kind == 0)
            price += static_cast<int>(engine() % 21) - 10;  // a jump
        else if (kind == 1)
            points.emplace_back(t, price + 30);  // a spike of one point
        else if (kind == 2)
            t += 500;  // a gap in time
        if (kind == 3 && !points.empty())
            points.push_back(points.back());  // a point repeated
        else
            points.emplace_back(t, price);
        t += (engine() % 4 == 0) ? 0 : 1;  // several points at one time
    }
    expect_alike(points, views_of(points), "flat");
}

TEST(ColumnLine, PricesLeapingBackAndForth)
{
    // Within each column the prices alternate between two levels far apart, and a few between.
    std::vector<vector2D> points;
    for (int i = 0; i < 30000; ++i)
        points.emplace_back(i, i % 2 ? 10.0 + (i % 7) : 90.0 - (i % 5));
    expect_alike(points, views_of(points), "leaps");
}

TEST(ColumnLine, FewPointsAndOnePoint)
{
    const std::vector<vector2D> three{{1, 5}, {2, 7}, {3, 1}};
    const std::vector<rectangle> views{rectangle(10, 0, 0, 4), rectangle(10, 0, 0, 400000)};
    expect_alike(three, views, "three");
    const std::vector<vector2D> one{{1, 5}};
    expect_alike(one, {rectangle(10, 0, 0, 4)}, "one");
}

// What a drawing reads is bounded by the columns it draws, not by the points in view: eight
// times the points read about as much.
TEST(ColumnLine, AColumnReadsAFewDozenPointsWhateverTheSeriesHolds)
{
    std::vector<std::vector<line_reading>> reads;
    for (const std::size_t n : {250000u, 2000000u}) {
        const auto points = random_walk(n, 17, 0.05);
        rectangle view(points);
        view.zoom(1.02);
        reads.emplace_back();
        for (const line_drawing& d : every_drawing()) {
            const drawn columns = draw(points, 0, n, view, 1000, 600, d, way::by_columns);
            reads.back().push_back(columns.read);
            EXPECT_LE(columns.read.columns, 851u);
            // Finding a column's end, its first and last point, its lowest and highest value:
            // a few blocks of each level and the points of two part-blocks.
            const std::size_t bound = d.join == line_join::crosses ? 400 : 200;
            EXPECT_LE(columns.read.points, bound * columns.read.columns) << name_of(d) << " " << n;
            EXPECT_LE(columns.read.blocks, 200 * columns.read.columns) << name_of(d) << " " << n;
        }
    }
    for (std::size_t k = 0; k < every_drawing().size(); ++k) {
        const line_reading& small = reads[0][k];
        const line_reading& large = reads[1][k];
        EXPECT_LT(large.points + large.blocks, 2 * (small.points + small.blocks))
            << name_of(every_drawing()[k]) << ": " << small.points << " + " << small.blocks
            << " blocks, then " << large.points << " + " << large.blocks << " blocks";
        EXPECT_LT(large.points, 2000000u / 20) << name_of(every_drawing()[k]);
    }
}

} // namespace

#include "equity/time_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plotting/histo1d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

time_series series_of(std::initializer_list<vector2D> points) { return time_series(points); }

TEST(TimeSeriesValueAt, BoundaryTable)
{
    const time_series s = series_of({{10, 1}, {20, 3}, {30, 2}});
    struct row {
        double t;
        bool found;
        double value;
    };
    // Span 20: a time before the first point is answered only within 0.02 of it.
    const row rows[] = {
        {20, true, 3},       {15, true, 2},       {25, true, 2.5}, {30, true, 2},
        {30.0001, false, 0}, {10, true, 1},       {9.99, true, 1}, {9.97, false, 0},
        {-5, false, 0},      {1e9, false, 0},
    };
    for (const row& r : rows) {
        const series_value v = time_series::value_at(s, r.t);
        EXPECT_EQ(v.found, r.found) << "t=" << r.t;
        EXPECT_DOUBLE_EQ(v.value, r.value) << "t=" << r.t;
    }

    const series_value empty = time_series::value_at(time_series(), 1.0);
    EXPECT_FALSE(empty.found);
    EXPECT_EQ(empty.value, 0.0);
    // A single point has no span, so even its own time is not answered.
    EXPECT_FALSE(time_series::value_at(series_of({{5, 7}}), 5.0).found);
}

TEST(TimeSeriesExtremes, WindowBoundaryTable)
{
    const time_series s = series_of({{1, 5}, {2, 9}, {3, 1}, {4, 7}, {5, 3}});
    struct row {
        double start, end, max, min;
    };
    const row rows[] = {
        {2, 4, 9, 1},
        {3.5, 4.5, 7, 7},
        {4, 5, 7, 3},      // a point exactly at the end time is inside
        {0, 1, 5, 5},      // and one exactly at the start time too
        {2.2, 2.8, 9, 1},  // no point in the window: the whole series
        {6, 8, 9, 1},      // starts after the last point: the whole series
        {-3, 0.5, 9, 1},   // ends before the first point: the whole series
    };
    for (const row& r : rows) {
        EXPECT_EQ(time_series::max_value_between(s, r.start, r.end), r.max)
            << r.start << ".." << r.end;
        EXPECT_EQ(time_series::min_value_between(s, r.start, r.end), r.min)
            << r.start << ".." << r.end;
    }
    EXPECT_EQ(time_series::max_value_between(time_series(), 0, 1), 0.0);
    EXPECT_EQ(time_series::min_value_between(time_series(), 0, 1), 0.0);
}

TEST(TimeSeriesExtremes, ExtentOfUnsortedAndEmptySeries)
{
    const rectangle r = time_series::get_extent(series_of({{3, -1}, {1, 4}, {2, 2}}));
    EXPECT_EQ(r.left(), 1);
    EXPECT_EQ(r.right(), 3);
    EXPECT_EQ(r.top(), 4);
    EXPECT_EQ(r.bottom(), -1);
    const rectangle e = time_series::get_extent(time_series());
    EXPECT_EQ(e.left(), 0);
    EXPECT_EQ(e.right(), 0);
    EXPECT_EQ(e.top(), 0);
    EXPECT_EQ(e.bottom(), 0);
}

TEST(TimeSeriesDerived, MeanStepDifferencesAndPercentChanges)
{
    EXPECT_EQ(time_series::mean_time_step(series_of({{0, 0}, {1, 0}, {3, 0}})), 1.5);
    EXPECT_EQ(time_series::mean_time_step(series_of({{4, 1}})), 0.0);

    EXPECT_EQ(time_series::new_difference_series(time_series()), nullptr);
    EXPECT_EQ(time_series::new_percent_change_series(time_series()), nullptr);
    const auto one_diff = time_series::new_difference_series(series_of({{1, 2}}));
    const auto one_pct = time_series::new_percent_change_series(series_of({{1, 2}}));
    ASSERT_NE(one_diff, nullptr);
    ASSERT_NE(one_pct, nullptr);
    EXPECT_TRUE(one_diff->empty());
    EXPECT_TRUE(one_pct->empty());

    const time_series s = series_of({{1, 0}, {2, 5}, {3, 10}, {4, 4}});
    const auto diff = time_series::new_difference_series(s);
    EXPECT_EQ(*diff, series_of({{2, 5}, {3, 5}, {4, -6}}));
    // The change from 0 has no percentage and is left out.
    const auto pct = time_series::new_percent_change_series(s);
    EXPECT_EQ(*pct, series_of({{3, 100}, {4, -60}}));
}

TEST(TimeSeriesDerived, JoinedSeriesPairsValuesAtTheFirstSeriesTimes)
{
    const time_series a = series_of({{1, 10}, {2, 20}, {3, 30}, {5, 50}});
    const time_series b = series_of({{1.5, 100}, {2, 200}, {4, 400}});
    const auto joined = time_series::new_joined_series(a, b);
    ASSERT_NE(joined, nullptr);
    // Before b: its first value; exact time: its value; between: interpolated; after: last.
    EXPECT_EQ(*joined, series_of({{10, 100}, {20, 200}, {30, 300}, {50, 400}}));

    const time_series two = series_of({{1, 1}, {2, 2}});
    EXPECT_EQ(time_series::new_joined_series(two, b), nullptr);
    EXPECT_EQ(time_series::new_joined_series(a, two), nullptr);
}

TEST(TimeSeriesSortUnique, MergesEqualTimesBySummingValues)
{
    time_series s = series_of({{2, 1}, {1, 2}, {2, 3}, {1, 4}});
    time_series::sort_unique(s);
    EXPECT_EQ(s, series_of({{1, 6}, {2, 4}}));

    time_series runs = series_of({{5, 1}, {3, 1}, {4, 2}, {3, 1}, {3, 1}, {9, -1}, {5, 1}});
    time_series::sort_unique(runs);
    EXPECT_EQ(runs, series_of({{3, 3}, {4, 2}, {5, 2}, {9, -1}}));

    time_series empty;
    time_series::sort_unique(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(StraightLineFit, FailsWithoutTwoDistinctTimes)
{
    EXPECT_FALSE(fit_straight_line(time_series()).success);
    EXPECT_FALSE(fit_straight_line(series_of({{1, 1}})).success);
    const line_fit same = fit_straight_line(series_of({{2, 1}, {2, 5}}));
    EXPECT_FALSE(same.success);
    EXPECT_EQ(same.coefficients, vector2D(0, 0));
    // Date-times that differ only by rounding are one time: no slope through noise.
    EXPECT_FALSE(fit_straight_line(series_of({{0.1 + 0.2, 1}, {0.3, 2}, {0.3, 3}})).success);
    EXPECT_FALSE(
        fit_straight_line(series_of({{45000.1, 1}, {45000.1, 2}, {45000.1, 7}})).success);

    const line_fit unit = fit_straight_line(series_of({{0, 1}, {1, 3}}));
    ASSERT_TRUE(unit.success);
    EXPECT_DOUBLE_EQ(unit.coefficients.x, 2.0);
    EXPECT_DOUBLE_EQ(unit.coefficients.y, 1.0);
}

TEST(StraightLineFit, KeepsTheSlopeOfAShortSpanOfDateTimes)
{
    // 200 ticks over ten minutes on a day in 2023: the times share their first nine digits.
    const double first = 45000.4;
    const double span = 10.0 / 1440.0;
    time_series ticks;
    for (int i = 0; i < 200; ++i) {
        const double x = first + span * i / 199.0;
        ticks.emplace_back(x, 100.0 + 3.0 * (x - first) / span + 0.05 * std::sin(i * 0.7));
    }
    long double mean_x = 0, mean_y = 0;
    for (const vector2D& p : ticks) {
        mean_x += p.x;
        mean_y += p.y;
    }
    mean_x /= ticks.size();
    mean_y /= ticks.size();
    long double sxx = 0, sxy = 0;
    for (const vector2D& p : ticks) {
        sxx += (p.x - mean_x) * (p.x - mean_x);
        sxy += (p.x - mean_x) * (p.y - mean_y);
    }
    const double reference_slope = static_cast<double>(sxy / sxx);

    const line_fit fit = fit_straight_line(ticks);
    ASSERT_TRUE(fit.success);
    EXPECT_NEAR(fit.coefficients.x / reference_slope, 1.0, 1e-9);
    // The line passes through the centre of the points.
    const double at_mean = fit.coefficients.x * static_cast<double>(mean_x) + fit.coefficients.y;
    EXPECT_NEAR(at_mean, static_cast<double>(mean_y), 1e-6);
}

TEST(StraightLineFit, SplitTrendGivesLineAndResiduals)
{
    const time_series s = series_of({{0, 1}, {1, 4}, {2, 5}, {3, 8}});
    const trend_split split = split_trend(s);
    ASSERT_NE(split.fitted, nullptr);
    ASSERT_NE(split.residuals, nullptr);
    ASSERT_EQ(split.fitted->size(), 4u);
    const line_fit fit = fit_straight_line(s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ((*split.fitted)[i].x, s[i].x);
        EXPECT_DOUBLE_EQ((*split.fitted)[i].y, fit.coefficients.x * s[i].x + fit.coefficients.y);
        EXPECT_NEAR((*split.fitted)[i].y + (*split.residuals)[i].y, s[i].y, 1e-12);
    }

    const trend_split none = split_trend(series_of({{1, 1}}));
    EXPECT_EQ(none.fitted, nullptr);
    EXPECT_EQ(none.residuals, nullptr);
}

TEST(RandomWalkAndFan, WalkStepsFromTheStartPoint)
{
    // Every change observed was 0.5, so each draw is 0.5.
    const histo1D changes(100, std::vector<vector2D>{{0, 0.5}, {1, 0.5}, {2, 0.5}});
    const auto walk = new_random_walk({10, 100}, 1.0, 3, 2.0, changes);
    EXPECT_EQ(*walk, series_of({{10, 100}, {11, 102.5}, {12, 105}, {13, 107.5}}));

    EXPECT_EQ(*new_random_walk({10, 100}, 1.0, 0, 2.0, changes), series_of({{10, 100}}));
    EXPECT_EQ(*new_random_walk({10, 100}, 1.0, -4, 2.0, changes), series_of({{10, 100}}));
}

TEST(RandomWalkAndFan, FanFrameAndBinCount)
{
    const auto fan = new_fan_rectangle({10, 100}, 2.0, 5, {-1.0, 3.0});
    EXPECT_EQ(fan->left(), 9);
    EXPECT_EQ(fan->right(), 21);
    EXPECT_EQ(fan->top(), 115);
    EXPECT_EQ(fan->bottom(), 95);
    // Both changes upward: the start value is the bottom.
    EXPECT_EQ(new_fan_rectangle({10, 100}, 2.0, 5, {1.0, 3.0})->bottom(), 100);

    EXPECT_EQ(suggest_bin_count(3, histo1D()), 50);
    EXPECT_EQ(suggest_bin_count(2, histo1D(0.0, 10.0, 20)), 41);
}

// Drawing: data frame 0..10 across and 0..10 up, onto screen pixels 0..50 (y turned over), so
// data (x, y) lands on pixel (5x, 50 - 5y).
class SeriesDrawing : public ::testing::Test {
protected:
    SeriesDrawing() : picture_(60, 60), canvas_(picture_) {}

    bool painted(int x, int y) const { return picture_.pixel(x, y) != platform::clWhite; }

    platform::bitmap picture_;
    platform::canvas canvas_;
    const rectangle data_{10.0, 0.0, 0.0, 10.0};
    const rectangle screen_{0.0, 50.0, 0.0, 50.0};
    // On the left edge, inside, on the right edge.
    const time_series edges_ = series_of({{0, 5}, {4, 5}, {10, 5}});
};

TEST_F(SeriesDrawing, CrossesShowTheLeftEdgeButNotTheRight)
{
    draw_series_crosses(canvas_, data_, screen_, edges_, platform::clRed);
    EXPECT_EQ(picture_.pixel(20, 25), platform::clRed);
    EXPECT_TRUE(painted(18, 25));
    EXPECT_TRUE(painted(22, 25));
    EXPECT_TRUE(painted(20, 23));
    EXPECT_TRUE(painted(20, 27));
    EXPECT_FALSE(painted(23, 25));
    EXPECT_FALSE(painted(20, 28));
    EXPECT_TRUE(painted(0, 25));
    EXPECT_FALSE(painted(50, 25));
    EXPECT_FALSE(painted(49, 25));
}

TEST_F(SeriesDrawing, LineJoinsTheVisiblePointsOnly)
{
    draw_series_line(canvas_, data_, screen_, edges_, platform::clBlue);
    EXPECT_EQ(picture_.pixel(0, 25), platform::clBlue);
    EXPECT_TRUE(painted(10, 25));
    EXPECT_TRUE(painted(19, 25));
    // The point on the right edge is not joined.
    EXPECT_FALSE(painted(30, 25));
    EXPECT_FALSE(painted(49, 25));
}

TEST_F(SeriesDrawing, BarsShowTheRightEdgeButNotTheLeft)
{
    const time_series s = series_of({{0, 5}, {4, 5}, {6, -2}, {10, 5}});
    draw_series_bars(canvas_, data_, screen_, s, platform::clGreen, platform::clRed);
    EXPECT_EQ(picture_.pixel(20, 30), platform::clGreen);
    EXPECT_EQ(picture_.pixel(50, 30), platform::clGreen);
    EXPECT_FALSE(painted(0, 30));
    EXPECT_FALSE(painted(20, 20));  // the bar starts at the value
    // A negative value hangs below the zero line, in the second colour.
    EXPECT_EQ(picture_.pixel(30, 55), platform::clRed);
    EXPECT_FALSE(painted(30, 45));
}

TEST_F(SeriesDrawing, BarFeetStayInsideTheScreenFrame)
{
    const rectangle raised{10.0, 2.0, 0.0, 10.0};  // the zero line lies below the frame
    draw_series_bars(canvas_, raised, screen_, series_of({{1, 0}, {5, 6}}), platform::clGreen,
                     platform::clRed);
    // y = 6 is pixel 25; the foot (62.5) is held at 50.
    EXPECT_TRUE(painted(25, 25));
    EXPECT_TRUE(painted(25, 49));
    EXPECT_FALSE(painted(25, 50));
    EXPECT_FALSE(painted(25, 55));
}

TEST_F(SeriesDrawing, NothingForFewerThanTwoPoints)
{
    const time_series one = series_of({{4, 5}});
    draw_series_crosses(canvas_, data_, screen_, one, platform::clRed);
    draw_series_line(canvas_, data_, screen_, one, platform::clRed);
    draw_series_bars(canvas_, data_, screen_, one, platform::clRed, platform::clRed);
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 60; ++y)
            ASSERT_FALSE(painted(x, y)) << x << "," << y;
}

TEST_F(SeriesDrawing, StraightLineRestoresThePenColour)
{
    draw_straight_line(nullptr, data_, screen_, 1.0, 0.0, platform::clRed);

    canvas_.set_pen_colour(platform::clBlue);
    // y = 0.5 x + 2: from pixel (0, 40) to (50, 15).
    draw_straight_line(&canvas_, data_, screen_, 0.5, 2.0, platform::clRed);
    EXPECT_EQ(canvas_.pen_colour(), platform::clBlue);
    EXPECT_EQ(picture_.pixel(0, 40), platform::clRed);
    EXPECT_EQ(picture_.pixel(20, 30), platform::clRed);
}

} // namespace

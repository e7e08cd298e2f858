#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/bollinger_band.h"
#include "analysis/exp_moving_average.h"
#include "analysis/indicator_windows.h"
#include "analysis/moving_average.h"
#include "analysis/parabolic_sar.h"
#include "indicator_series.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/pixel_count.h"

namespace {

using test_support::count_pixels;

using indicator_test::daily;
using indicator_test::day_bar;
using indicator_test::intraday;

// StockCharts' ChartSchool worked example of the simple and exponential moving averages: 30
// daily closes and their 10-day simple average from the 10th close on, to 2 decimals.
const std::vector<double> chartschool_closes = {
    22.27, 22.19, 22.08, 22.17, 22.18, 22.13, 22.23, 22.43, 22.24, 22.29,
    22.15, 22.39, 22.38, 22.61, 23.36, 24.05, 23.75, 23.83, 23.95, 23.63,
    23.82, 23.87, 23.65, 23.19, 23.10, 23.33, 22.68, 23.10, 22.40, 22.17};
const std::vector<double> chartschool_sma10 = {
    22.22, 22.21, 22.23, 22.26, 22.30, 22.42, 22.61, 22.77, 22.91, 23.08, 23.21,
    23.38, 23.53, 23.65, 23.71, 23.69, 23.61, 23.51, 23.43, 23.28, 23.13};

TEST(MovingAverage, PublishedTenDayAverage)
{
    // On one close a day the window (t - 10, t] holds the ten closes up to day floor(t), so
    // every grid point carries the published average of that day.
    const moving_average ma(daily(chartschool_closes), 10);
    ASSERT_FALSE(ma.points.empty());
    for (const vector2D& p : ma.points) {
        const auto day = static_cast<std::size_t>(std::floor(p.x + 1e-9));
        ASSERT_GE(day, 9u);
        // Both the closes and the averages are published to the cent, so an average may lie
        // up to a cent from the one computed from the printed closes.
        EXPECT_NEAR(p.y, chartschool_sma10[day - 9], 0.01) << "day " << day;
    }
    EXPECT_EQ(ma.period, 10);
}

TEST(MovingAverage, GridOfAsManyStepsAsPoints)
{
    time_series s;
    for (int i = 0; i <= 10; ++i)
        s.emplace_back(i, i);
    const moving_average ma(s, 2);
    ASSERT_EQ(ma.points.size(), 9u);
    EXPECT_DOUBLE_EQ(ma.points[0].x, 2.0);
    EXPECT_DOUBLE_EQ(ma.points[0].y, 1.5);
    EXPECT_NEAR(ma.points[1].x, 2.0 + 10.0 / 11.0, 1e-12);
    EXPECT_DOUBLE_EQ(ma.points[1].y, 1.5);
    EXPECT_DOUBLE_EQ(ma.points[2].y, 2.5);
}

TEST(MovingAverage, ShortSeriesAndBadPeriodsGiveNothing)
{
    const time_series nine_days = daily({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // spans 9 days
    EXPECT_TRUE(moving_average(nine_days, 10).points.empty());
    EXPECT_TRUE(exp_moving_average(nine_days, 10).points.empty());
    EXPECT_TRUE(moving_average(nine_days, 0).points.empty());
    EXPECT_EQ(moving_average(nine_days, -3).period, 0);
    EXPECT_TRUE(moving_average(time_series{}, 5).points.empty());
    EXPECT_TRUE(exp_moving_average(time_series{}, 5).points.empty());
}

TEST(ExpMovingAverage, ConstantPriceStaysConstant)
{
    std::vector<double> flat(60, 17.25);
    const exp_moving_average ema(daily(flat), 20);
    ASSERT_FALSE(ema.points.empty());
    for (const vector2D& p : ema.points)
        EXPECT_NEAR(p.y, 17.25, 1e-9);
}

TEST(ExpMovingAverage, NewerPointWeighsTwiceTheOlderAtLnTwoPerStep)
{
    // Four points over 4 ln 2 days: the grid step is ln 2, and with a period of 1 day each
    // point back halves the weight.
    const double span = 4 * std::log(2.0);
    const time_series s{{0.0, 5.0}, {1.2, 10.0}, {1.5, 40.0}, {span, 7.0}};
    const exp_moving_average ema(s, 1);
    ASSERT_EQ(ema.points.size(), 2u);  // the window at t = 1 holds no point
    EXPECT_NEAR(ema.points[0].x, 1.0 + std::log(2.0), 1e-12);
    EXPECT_NEAR(ema.points[0].y, (2 * 40.0 + 10.0) / 3.0, 1e-12);
    EXPECT_NEAR(ema.points[1].y, 40.0, 1e-12);
}

// The averages by their definitions, window by window, on irregular times with gaps and
// repeated times: the sliding sums must give the same.
TEST(Averages, SlidingSumsMatchTheDefinitions)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.0, 0.4), move(-1.0, 1.0);
    time_series s;
    double t = 100.0, price = 50.0;
    for (int i = 0; i < 3000; ++i) {
        t += (i % 500 == 0) ? 6.0 : (i % 7 == 0 ? 0.0 : gap(random));
        price += move(random);
        s.emplace_back(t, price);
    }
    for (int period : {1, 10, 50}) {
        const moving_average ma(s, period);
        const exp_moving_average ema(s, period);
        const double step = (s.back().x - s.front().x) / static_cast<double>(s.size());
        ASSERT_EQ(ma.points.size(), ema.points.size());
        for (std::size_t k = 0; k < ma.points.size(); k += 37) {
            const double at = ma.points[k].x;
            double sum = 0, weighted = 0, weights = 0;
            int count = 0;
            for (std::size_t i = s.size(); i-- > 0;) {
                if (s[i].x > at)
                    continue;
                if (s[i].x <= at - period)
                    break;
                ++count;
                sum += s[i].y;
                const double w = std::exp(-step * (count + 1) / period);
                weighted += w * s[i].y;
                weights += w;
            }
            ASSERT_GT(count, 0);
            EXPECT_NEAR(ma.points[k].y, sum / count, 1e-8) << period << " at " << at;
            EXPECT_NEAR(ema.points[k].y, weighted / weights, 1e-8) << period << " at " << at;
        }
    }
}

// Each weight taken off as a point leaves the window is the power std::pow gives for its rank:
// the average is the same to the last bit as one that calls std::pow for every leaving point,
// over dense stretches, repeated times and gaps that empty the window.
TEST(ExpMovingAverage, LeavingWeightsAreExactlyThePowersOfTheirRanks)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> gap(0.0, 0.3), move(-1.0, 1.0);
    time_series s;
    double t = 200.0, price = 80.0;
    for (int i = 0; i < 4000; ++i) {
        t += (i % 900 == 0) ? 40.0 : (i % 5 == 0 ? 0.0 : gap(random));
        price += move(random);
        s.emplace_back(t, price);
    }
    for (const int period : {1, 3, 20, 120}) {
        const exp_moving_average ema(s, period);
        const average_grid grid = make_average_grid(s, period);
        const double r = std::exp(-grid.step / period);
        std::vector<vector2D> expected;
        std::size_t lo = 0, hi = 0;
        double weighted = 0, weights = 0;
        for (std::size_t k = 0;; ++k) {
            const double at = grid.first + static_cast<double>(k) * grid.step;
            if (!(at < grid.end))
                break;
            for (; hi < s.size() && s[hi].x <= at; ++hi) {
                weighted = weighted * r + s[hi].y;
                weights = weights * r + 1.0;
            }
            for (; lo < hi && s[lo].x <= at - period; ++lo) {
                const double w = std::pow(r, static_cast<double>(hi - 1 - lo));
                weighted -= w * s[lo].y;
                weights -= w;
            }
            if (hi == lo)
                weighted = weights = 0;
            else
                expected.emplace_back(at, weighted / weights);
        }
        ASSERT_EQ(ema.points.size(), expected.size()) << period;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(ema.points[k].x, expected[k].x) << period << " at " << k;
            ASSERT_EQ(ema.points[k].y, expected[k].y) << period << " at " << k;
        }
    }
}

TEST(WindowSearches, ExtremesAndDays)
{
    const time_series s{{1.0, 5}, {1.5, 9}, {2.0, 9}, {2.5, 1}, {4.0, 3}};
    const window_point high = max_point_in_window(s, 1.0, 2.0);
    ASSERT_TRUE(high.found);
    EXPECT_EQ(high.point, vector2D(1.5, 9));  // the first of equal ones
    EXPECT_EQ(min_point_in_window(s, 2.0, 2.5).point, vector2D(2.5, 1));
    EXPECT_FALSE(max_point_in_window(s, 4.5, 9.0).found);
    EXPECT_TRUE(std::isinf(min_point_in_window(s, 3.0, 3.5).point.y));
    EXPECT_TRUE(day_has_points(s, 1.0));
    EXPECT_FALSE(day_has_points(s, 2.5));  // the next sample is 1.5 days later
    EXPECT_FALSE(day_has_points(s, 4.0));  // the last point
}

std::vector<day_bar> wavy_bars(int days)
{
    std::vector<day_bar> bars;
    for (int d = 0; d < days; ++d) {
        const double mid = 100 + 8 * std::sin(d * 0.4) + 0.3 * d;
        bars.push_back({static_cast<double>(d), mid + 1.5, mid - 1.0, mid + 0.5});
    }
    return bars;
}

TEST(BollingerBand, TypicalPricesOfWholeDaysOnly)
{
    auto bars = wavy_bars(5);
    time_series s = intraday(bars);
    s.pop_back();  // the last day ends at 13:00: its close lies after the last price
    const time_series typical = daily_typical_prices(s, market_region::uk);
    ASSERT_EQ(typical.size(), 4u);
    for (std::size_t i = 0; i < typical.size(); ++i) {
        EXPECT_DOUBLE_EQ(typical[i].x, bars[i].day);
        EXPECT_NEAR(typical[i].y, (bars[i].high + bars[i].low + bars[i].close) / 3, 1e-12);
    }
}

TEST(BollingerBand, BandsLieWidthTimesTheDeviationAroundTheMiddle)
{
    const time_series s = intraday(wavy_bars(60));
    const bollinger_band band(s, 2.0, market_region::uk);
    ASSERT_GT(band.middle_band.size(), 10u);
    ASSERT_EQ(band.upper_band.size(), band.lower_band.size());
    // The first middle point has nothing before it to measure from.
    EXPECT_GT(band.upper_band.front().x, band.middle_band.front().x);
    for (std::size_t i = 0; i < band.upper_band.size(); ++i) {
        const double x = band.upper_band[i].x;
        const series_value middle = time_series::value_at(band.middle_band, x);
        ASSERT_TRUE(middle.found);
        double sum = 0;
        int n = 0;
        for (const vector2D& m : band.middle_band) {
            const series_value price = time_series::value_at(s, m.x);
            if (m.x >= x - 14 && m.x < x && price.found) {
                sum += (m.y - price.value) * (m.y - price.value);
                ++n;
            }
        }
        ASSERT_GT(n, 0);
        const double deviation = std::sqrt(sum / n);
        EXPECT_NEAR(band.upper_band[i].y, middle.value + 2 * deviation, 1e-9);
        EXPECT_NEAR(band.lower_band[i].y, middle.value - 2 * deviation, 1e-9);
    }
}

// Days whose low and high climb by 2 a day, with a 2-day gap (a weekend) when asked.
std::vector<day_bar> climbing_bars(int days, bool weekend_gap)
{
    std::vector<day_bar> bars;
    for (int d = 0, day = 0; d < days; ++d, ++day) {
        if (weekend_gap && d == 6)
            day += 2;
        bars.push_back({static_cast<double>(day), 101.0 + 2 * d, 100.0 + 2 * d, 101.0 + 2 * d});
    }
    return bars;
}

TEST(ParabolicSar, RisingTrendAcceleratesUpToTheLimit)
{
    const parabolic_sar sar(intraday(climbing_bars(20, false)), market_region::uk);
    ASSERT_EQ(sar.sar_points.size(), 19u);  // day ends 1 .. 19
    EXPECT_EQ(sar.sar_points[0], vector2D(1.0, 100.0));  // the first day's low
    for (std::size_t k = 0; k + 1 < sar.sar_points.size(); ++k) {
        EXPECT_EQ(sar.trend_points[k].y, 1.0);
        // While rising the extreme is the latest day's high; the level moves the factor's
        // share of the way to it.
        const double ep = 101.0 + 2.0 * std::max<double>(static_cast<double>(k), 1.0);
        const double sar_k = sar.sar_points[k].y;
        const double af = (sar.sar_points[k + 1].y - sar_k) / (ep - sar_k);
        // The factor grows from the third day end on, when the first new high comes in.
        const double expected = std::min(0.02 * std::max<double>(static_cast<double>(k), 1.0), 0.2);
        EXPECT_NEAR(af, expected, 1e-12) << k;
        // Below the lows throughout.
        EXPECT_LT(sar.sar_points[k + 1].y, 100.0 + 2.0 * static_cast<double>(k + 1));
    }
}

TEST(ParabolicSar, FlipPutsTheLevelAtTheExtremeAndResetsTheFactor)
{
    auto bars = climbing_bars(20, false);
    // A collapse on day 20, then a steady fall.
    for (int j = 0; j < 4; ++j)
        bars.push_back({20.0 + j, 51.0 - 2 * j, 50.0 - 2 * j, 50.5 - 2 * j});
    const parabolic_sar sar(intraday(bars), market_region::uk);
    std::size_t flip = 0;
    while (flip < sar.trend_points.size() && sar.trend_points[flip].y == 1.0)
        ++flip;
    ASSERT_LT(flip + 1, sar.sar_points.size());
    EXPECT_DOUBLE_EQ(sar.sar_points[flip].x, 21.0);  // the end of day 20
    EXPECT_DOUBLE_EQ(sar.sar_points[flip].y, 101.0 + 2 * 19);  // the highest high so far
    // The first falling step moves 0.02 of the distance to the new extreme, the collapse's low.
    const double step = sar.sar_points[flip].y - sar.sar_points[flip + 1].y;
    EXPECT_NEAR(step, 0.02 * (sar.sar_points[flip].y - 50.0), 1e-12);
    EXPECT_EQ(sar.trend_points[flip + 1].y, 0.0);
}

TEST(ParabolicSar, DaysWithoutPricesAddNothingAndChangeNothing)
{
    const parabolic_sar plain(intraday(climbing_bars(16, false)), market_region::uk);
    const parabolic_sar gapped(intraday(climbing_bars(16, true)), market_region::uk);
    ASSERT_EQ(plain.sar_points.size(), gapped.sar_points.size());
    for (std::size_t i = 0; i < plain.sar_points.size(); ++i)
        EXPECT_NEAR(plain.sar_points[i].y, gapped.sar_points[i].y, 1e-12) << i;
    for (const vector2D& p : gapped.sar_points)
        EXPECT_FALSE(p.x == 7.0 || p.x == 8.0) << p.x;  // the ends of the two empty days
}

TEST(ParabolicSar, StartsAtTheFirstTwoTradedDays)
{
    // A lone price on a Saturday morning, then a week of trading from Monday.
    std::vector<day_bar> bars = climbing_bars(6, false);
    for (day_bar& b : bars)
        b.day += 2;
    time_series s = intraday(bars);
    s.insert(s.begin(), vector2D(0.4, 99.0));
    const parabolic_sar sar(s, market_region::uk);
    ASSERT_FALSE(sar.sar_points.empty());
    EXPECT_EQ(sar.sar_points.front(), vector2D(3.0, 100.0));  // Monday's low, at its end
}

TEST(ParabolicSar, ExtremeOfTheFirstDaysCountsTheStartingDays)
{
    // Day 0 reaches 20 and day 1 only 15: the rising trend's extreme stays 20 while it lies
    // within 14 days, so the factor does not grow and the level creeps up from the first low.
    const parabolic_sar sar(intraday({{0, 20, 10, 12}, {1, 15, 11, 14}, {2, 16, 12, 15},
                                      {3, 17, 13, 16}}),
                            market_region::uk);
    ASSERT_GE(sar.sar_points.size(), 3u);
    EXPECT_EQ(sar.sar_points[0], vector2D(1.0, 10.0));
    EXPECT_NEAR(sar.sar_points[1].y, 10.0 + 0.02 * (20 - 10.0), 1e-12);  // 10.2
    EXPECT_NEAR(sar.sar_points[2].y, 10.2 + 0.02 * (20 - 10.2), 1e-12);  // 10.396
    for (const vector2D& t : sar.trend_points)
        EXPECT_EQ(t.y, 1.0);
}

TEST(ParabolicSar, NeedsTwoWholeDaysToStart)
{
    EXPECT_TRUE(
        parabolic_sar(intraday(climbing_bars(1, false)), market_region::uk).sar_points.empty());
    EXPECT_TRUE(parabolic_sar(time_series{}, market_region::uk).sar_points.empty());
}

TEST(OverlayDrawing, OnlyWithEnoughPointsInView)
{
    const platform::TColor colour = platform::rgb(200, 10, 10);
    const time_series s = daily(chartschool_closes);
    const moving_average ma(s, 10);
    const rectangle screen(vector2D(0, 0), vector2D(200, 100));
    const struct {
        double left, right;
        bool drawn;
    } rows[] = {{0, 30, true}, {10, 12.5, true}, {10, 11.5, false}, {40, 50, false}};
    for (const auto& row : rows) {
        platform::bitmap picture(200, 100);
        {
            platform::canvas canvas(picture);
            ma.draw(&canvas, rectangle(vector2D(row.left, 24.5), vector2D(row.right, 21.5)),
                    screen, colour);
            EXPECT_EQ(canvas.pen_width(), 1);
        }
        EXPECT_EQ(count_pixels(picture, colour) > 0, row.drawn) << row.left << ".." << row.right;
    }
    ma.draw(nullptr, rectangle(vector2D(0, 24.5), vector2D(30, 21.5)), screen, colour);
}

TEST(OverlayDrawing, SarSkipsTheFirstPointInView)
{
    const parabolic_sar sar(intraday(climbing_bars(20, false)), market_region::uk);
    const platform::TColor up = platform::rgb(0, 128, 0), down = platform::rgb(255, 0, 0);
    // A view holding exactly the SAR points at day ends 2, 3 and 4.
    const rectangle data(vector2D(1.5, 140), vector2D(4.5, 90));
    const rectangle screen(vector2D(0, 0), vector2D(300, 200));
    platform::bitmap picture(300, 200);
    {
        platform::canvas canvas(picture);
        sar.draw(&canvas, data, screen, up, down);
    }
    const auto at = [&](double t) {
        const vector2D p = map_point(data, screen, vector2D(t, time_series::value_at(sar.sar_points, t).value));
        return picture.pixel(to_pixel(p.x), to_pixel(p.y));
    };
    EXPECT_NE(at(2.0), up);
    EXPECT_EQ(at(3.0), up);
    EXPECT_EQ(at(4.0), up);
    EXPECT_EQ(count_pixels(picture, down), 0);
}

} // namespace

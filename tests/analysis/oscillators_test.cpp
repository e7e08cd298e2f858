#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/exp_moving_average.h"
#include "analysis/macd.h"
#include "analysis/rsi.h"
#include "analysis/stochastic_indicator.h"
#include "analysis/williams_indicator.h"
#include "indicator_series.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/pixel_count.h"

namespace {

using test_support::count_pixels;

using indicator_test::daily;

// The worked example of Wilder's relative strength index that StockCharts' ChartSchool
// publishes: over the first 14 changes of these 15 closes the average gain is 0.24, the
// average loss 0.10, and the RSI 70.53.
const std::vector<double> chartschool_rsi_closes = {
    44.3389, 44.0902, 44.1497, 43.6124, 44.2778, 44.8312, 45.0951, 45.4245,
    45.8433, 46.0826, 45.8931, 46.0328, 45.6140, 46.2820, 46.2820};

TEST(Rsi, PublishedWorkedExample)
{
    // The index starts more than 14 days after the first change: two leading prices put the
    // first window (2, 16] over exactly the 14 published changes.
    time_series s{{0.0, 44.0}, {1.0, 44.2}};
    const time_series published = daily(chartschool_rsi_closes, 2.0);
    s.insert(s.end(), published.begin(), published.end());
    const rsi index(s);
    ASSERT_EQ(index.points.size(), 1u);
    EXPECT_DOUBLE_EQ(index.points[0].x, 16.0);
    EXPECT_NEAR(index.points[0].y, 70.53, 0.005);
}

// Prices a day apart from day 0 whose changes, from day 1 on, are given.
time_series from_changes(const std::vector<double>& changes)
{
    time_series s{{0.0, 100.0}};
    for (double c : changes)
        s.emplace_back(s.back().x + 1.0, s.back().y + c);
    return s;
}

TEST(Rsi, ShareOfRisesInTheWindow)
{
    // Changes on days 1..18; the first index is at day 16 over the changes of days 3..16.
    std::vector<double> changes(18, 0.0);
    changes[2] = changes[3] = changes[4] = 1.0;  // days 3, 4, 5
    changes[5] = -1.0;                           // day 6
    const rsi index(from_changes(changes));
    ASSERT_EQ(index.points.size(), 3u);
    EXPECT_DOUBLE_EQ(index.points[0].y, 75.0);  // 100 * 3 / (3 + 1)
    EXPECT_NEAR(index.points[1].y, 200.0 / 3.0, 1e-12);  // day 3's rise has left
    EXPECT_DOUBLE_EQ(index.points[2].y, 50.0);  // day 4's too: 1 up, 1 down
}

TEST(Rsi, NoMovementAndShortSeries)
{
    const rsi still(from_changes(std::vector<double>(20, 0.0)));
    ASSERT_FALSE(still.points.empty());
    for (const vector2D& p : still.points)
        EXPECT_EQ(p.y, 50.0);
    // The last price 14 days after the second: nothing lies more than 14 days on.
    EXPECT_TRUE(rsi(from_changes(std::vector<double>(15, 1.0))).points.empty());
    EXPECT_EQ(rsi(from_changes(std::vector<double>(16, 1.0))).points.size(), 1u);
    EXPECT_TRUE(rsi(from_changes({1.0, -1.0, 2.0})).points.empty());
    EXPECT_TRUE(rsi(time_series{}).points.empty());
}

TEST(Rsi, StaysWithinItsPanel)
{
    std::mt19937 random(3);
    std::normal_distribution<double> move(0.0, 1.0);
    std::vector<double> changes;
    for (int i = 0; i < 2000; ++i)
        changes.push_back(i % 300 < 40 ? std::fabs(move(random)) : move(random));
    time_series s = from_changes(changes);
    for (auto& p : s)
        p.x *= 0.25;  // four prices a day
    const rsi index(s);
    ASSERT_FALSE(index.points.empty());
    for (const vector2D& p : index.points) {
        EXPECT_GE(p.y, 0.0);
        EXPECT_LE(p.y, 100.0);
    }
}

// Two days of prices at 10:00 and 17:00 (the UK close) and a third morning.
time_series two_days_and_a_morning()
{
    const double morning = 10.0 / 24.0, close = 17.0 / 24.0;
    return {{0 + morning, 10}, {0 + close, 12}, {1 + morning, 11}, {1 + close, 8}, {2 + morning, 9}};
}

TEST(Stochastic, PreviousCloseAtTheHighAndAtTheLow)
{
    const time_series s = two_days_and_a_morning();
    const stochastic_indicator stoch(s, 14, market_region::uk);
    const williams_indicator wr(s, market_region::uk, 14);
    // Day 0's prices have no previous close. Day 1 compares day 0's close, 12, the highest
    // price so far; day 2 compares day 1's close, 8, the lowest.
    ASSERT_EQ(stoch.points.size(), 3u);
    EXPECT_EQ(stoch.points[0], vector2D(s[2].x, 100.0));
    EXPECT_EQ(stoch.points[1], vector2D(s[3].x, 100.0));
    EXPECT_EQ(stoch.points[2], vector2D(s[4].x, 0.0));
    ASSERT_EQ(wr.points.size(), 3u);
    EXPECT_EQ(wr.points[0].y, 0.0);
    EXPECT_EQ(wr.points[1].y, 0.0);
    EXPECT_EQ(wr.points[2].y, 100.0);
    EXPECT_EQ(wr.period, 14);
}

TEST(Stochastic, WindowOfThePeriodOnly)
{
    // A high 3 days back leaves a 2-day window: the range is then the last two days'.
    const double close = 17.0 / 24.0;
    const time_series s{{0 + close, 50}, {1 + close, 20}, {2 + close, 30}, {3 + close, 25}};
    const stochastic_indicator stoch(s, 2, market_region::uk);
    ASSERT_EQ(stoch.points.size(), 3u);
    EXPECT_DOUBLE_EQ(stoch.points.back().y, (30.0 - 20.0) * 100.0 / (30.0 - 20.0));
    EXPECT_DOUBLE_EQ(stoch.points[0].y, (50.0 - 20.0) * 100.0 / (50.0 - 20.0));
}

TEST(Stochastic, ShortAndFlatSeries)
{
    time_series three = two_days_and_a_morning();
    three.resize(3);
    EXPECT_TRUE(williams_indicator(three, market_region::uk, 14).points.empty());
    EXPECT_EQ(stochastic_indicator(three, 14, market_region::uk).points.size(), 1u);

    const time_series flat = daily(std::vector<double>(30, 5.0), 0.0, 17.0 / 24.0);
    EXPECT_TRUE(stochastic_indicator(flat, 14, market_region::uk).points.empty());
    EXPECT_TRUE(williams_indicator(flat, market_region::uk, 14).points.empty());
}

TEST(Macd, DifferenceOfTheTwoAverages)
{
    std::vector<double> closes;
    for (int d = 0; d < 120; ++d)
        closes.push_back(100 + 10 * std::sin(d / 9.0));
    const time_series s = daily(closes);
    const macd m(s);
    const exp_moving_average fast(s, 12), slow(s, 26);
    ASSERT_FALSE(m.points.empty());
    EXPECT_GE(m.points.front().x, slow.points.front().x - 0.001 * 120);
    for (const vector2D& p : m.points) {
        const series_value f = time_series::value_at(fast.points, p.x);
        const series_value sl = time_series::value_at(slow.points, p.x);
        ASSERT_TRUE(f.found && sl.found);
        EXPECT_NEAR(p.y, f.value - sl.value, 1e-9);
    }

    const macd flat(daily(std::vector<double>(80, 42.0)));
    ASSERT_FALSE(flat.points.empty());
    for (const vector2D& p : flat.points)
        EXPECT_NEAR(p.y, 0.0, 1e-9);
    EXPECT_TRUE(macd(daily(std::vector<double>(26, 42.0))).points.empty());  // spans 25 days
}

TEST(OscillatorDrawing, PanelAlwaysLineOnlyWithPoints)
{
    const platform::TColor line = platform::rgb(153, 0, 34);
    const platform::TColor background = platform::clWhite;
    const rectangle screen(vector2D(0, 20), vector2D(300, 120));
    const rectangle view(vector2D(0, 150), vector2D(120, 50));
    std::vector<double> closes;
    for (int d = 0; d < 120; ++d)
        closes.push_back(100 + 10 * std::sin(d / 9.0));
    const macd with_points(daily(closes));
    const macd empty(daily(std::vector<double>(10, 1.0)));
    for (const macd* m : {&with_points, &empty}) {
        platform::bitmap picture(300, 140);
        picture.fill(platform::clYellow);
        {
            platform::canvas canvas(picture);
            m->draw(&canvas, view, screen, line, background, platform::clBlack);
        }
        // Filled and framed inside its panel, nothing outside it.
        EXPECT_EQ(picture.pixel(150, 10), platform::clYellow);
        EXPECT_EQ(picture.pixel(0, 20), platform::clBlack);
        EXPECT_EQ(picture.pixel(299, 119), platform::clBlack);
        EXPECT_GT(count_pixels(picture, background), 100);
        EXPECT_GT(count_pixels(picture, platform::clSilver), 100);  // the zero line
        EXPECT_EQ(count_pixels(picture, line) > 0, m == &with_points);
    }
}

} // namespace

// Prices resampled on steps of trading time: nights and weekends, the nearest point, the
// noise, and the series placed in trading and in calendar time.
#include "equity/regularized_timeseries.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plotting/histo1d.h"
#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/time_series.h"
#include "equity_fixture.h"
#include "platform/random_numbers.h"
#include "market/market_calendar.h"
#include "platform/time_units.h"

namespace {

using equity_test::archive_fixture;
using equity_test::in_share_folder;
using equity_test::clock_of;
using equity_test::day_of;
using ::testing::Contains;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;


class Regularized : public archive_fixture {
protected:
    const platform::TDateTime saturday = day_of(2024, 3, 9);
    const platform::TDateTime monday = day_of(2024, 3, 11);
    const platform::TDateTime tuesday = day_of(2024, 3, 12);
};

TEST_F(Regularized, NightBetweenNeighboursIsTakenOut)
{
    // Steady changes of 3: no noise.
    const time_series points = {{monday + clock_of(16, 0), 10},
                                {tuesday + clock_of(10, 0), 13},
                                {tuesday + clock_of(12, 0, 1), 16}};
    const regularized_timeseries r(points, monday, ONE_HOUR, market_region::uk,
                                   resampling::interpolated);
    // Mon 16:00, Mon 17:00 (Tuesday's 10:00 counts as Monday 19:00), Tue 09:00 (Monday's
    // 16:00 counts as Tuesday 07:00: two thirds of the way), Tue 10:00, 11:00, 12:00.
    ASSERT_EQ(r.values.size(), 6u);
    const double expected[] = {10, 11, 12, 13, 13 + 3 * (60.0 / (120 + 1 / 60.0)), 16};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(r.values[i], expected[i], 1e-6) << i;
    EXPECT_EQ(r.end, points.back());
    EXPECT_EQ(r.region, market_region::uk);
    EXPECT_EQ(r.step, ONE_HOUR);
    EXPECT_EQ(r.start, monday);

    // Each value stands at the time it was sampled at, from the first price on, however
    // long before it the request started.
    EXPECT_EQ(r.first_time, points.front().x);
    const auto trading = r.new_trading_time_series();
    ASSERT_EQ(trading->size(), 6u);
    EXPECT_EQ(trading->front(), points.front());
    const double times[] = {monday + clock_of(16, 0),  monday + clock_of(17, 0),
                            tuesday + clock_of(9, 0),  tuesday + clock_of(10, 0),
                            tuesday + clock_of(11, 0), tuesday + clock_of(12, 0)};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR((*trading)[i].x, times[i], 1e-9) << i;
        EXPECT_EQ((*trading)[i].y, r.values[i]) << i;
    }

    const auto calendar = r.new_calendar_time_series();
    ASSERT_EQ(calendar->size(), 6u);
    EXPECT_EQ(calendar->back(), vector2D(points.back().x, 16));
    EXPECT_NEAR(calendar->front().x, points.back().x - 5 * ONE_HOUR, 1e-9);
    EXPECT_TRUE(std::is_sorted(calendar->begin(), calendar->end()));
}

TEST_F(Regularized, WeekendStartMovesToMondaysOpening)
{
    const time_series points = {{saturday + clock_of(12, 0), 5},
                                {monday + clock_of(8, 30), 6},
                                {monday + clock_of(9, 30), 7}};
    const regularized_timeseries r(points, saturday, ONE_HOUR, market_region::uk,
                                   resampling::interpolated);
    // Monday 08:00 holds Saturday's value; 09:00 lies halfway between its neighbours; 10:00
    // is past the last point.
    EXPECT_THAT(r.values, ElementsAre(5, DoubleNear(6.5, 1e-9)));
    const auto trading = r.new_trading_time_series();
    EXPECT_NEAR(trading->front().x, monday + clock_of(8, 0), 1e-9);
    EXPECT_NEAR((*trading)[1].x, monday + clock_of(9, 0), 1e-9);
}

TEST_F(Regularized, RegionChoosesTheTradingHours)
{
    // 07:30 is before the UK opening but inside the EU's hours.
    const time_series points = {{monday + clock_of(7, 30), 1},
                                {monday + clock_of(8, 30), 2},
                                {monday + clock_of(9, 30), 3}};
    for (const char* region : {"UK", "", "XX", "uk"}) {
        const regularized_timeseries r(points, monday, ONE_HOUR, parse_market_region(region),
                                       resampling::interpolated);
        EXPECT_EQ(r.region, market_region::uk) << region;
        EXPECT_THAT(r.values, ElementsAre(1, DoubleNear(2.5, 1e-9))) << region;
    }
    const regularized_timeseries eu(points, monday, ONE_HOUR, market_region::eu,
                                    resampling::interpolated);
    EXPECT_EQ(eu.region, market_region::eu);
    ASSERT_EQ(eu.values.size(), 3u);
    EXPECT_NEAR(eu.values[1], 2, 1e-9);
    EXPECT_NEAR(eu.values[2], 3, 1e-9);
}

TEST_F(Regularized, NearbyPointIsTakenExactlyDespiteNoise)
{
    random_source::reseed(11);
    const time_series points = {{monday + clock_of(8, 0), 1},
                                {monday + clock_of(9, 10), 50},
                                {monday + clock_of(12, 0, 30), 3}};
    const regularized_timeseries r(points, monday, ONE_HOUR, market_region::uk,
                                   resampling::with_walk_noise);
    // 08:00 .. 12:00: one value per hour. 09:00 is ten minutes (less than 0.2 hour) from the
    // 09:10 point, 12:00 half a minute from the last one.
    ASSERT_EQ(r.values.size(), 5u);
    EXPECT_EQ(r.values[0], 1);
    EXPECT_EQ(r.values[1], 50);
    for (double v : r.values)
        EXPECT_TRUE(std::isfinite(v));
}

// Ticks every two hours from 08:00 to 16:00 over a week, sampled every five minutes.
time_series week_of_ticks(platform::TDateTime monday)
{
    time_series points;
    int i = 0;
    for (int day = 0; day < 5; ++day)
        for (int hour = 8; hour <= 16; hour += 2, ++i)
            points.emplace_back(monday + day + clock_of(hour, 0), 100 + i % 5 - 2 * (i % 3));
    // A last tick a little after a sampling time, so that rounding cannot move that time
    // past it.
    points.emplace_back(monday + 4 + clock_of(16, 32), 101);
    return points;
}

TEST_F(Regularized, SeededNoiseRepeatsAndHasTheObservedSpread)
{
    const time_series points = week_of_ticks(monday);
    const double step = 5 * ONE_MINUTE;
    const resampling walks = resampling::with_walk_noise;
    random_source::reseed(1234);
    const regularized_timeseries first(points, monday, step, market_region::uk, walks);
    random_source::reseed(1234);
    const regularized_timeseries again(points, monday, step, market_region::uk, walks);
    random_source::reseed(99);
    const regularized_timeseries other(points, monday, step, market_region::uk, walks);

    EXPECT_EQ(first.values, again.values);
    // Monday 08:00 to Friday 16:30: four days of nine hours and eight and a half hours.
    const std::size_t steps = 4 * 9 * 12 + 8 * 12 + 6;
    ASSERT_EQ(first.values.size(), steps + 1);
    ASSERT_EQ(other.values.size(), first.values.size());

    // Two draws differ by noise_a - noise_b, whose spread is sqrt(2) times the noise's.
    double sum = 0;
    int noisy = 0;
    for (std::size_t i = 0; i < first.values.size(); ++i) {
        ASSERT_TRUE(std::isfinite(first.values[i]));
        const double d = first.values[i] - other.values[i];
        if (d != 0) {
            sum += d * d;
            ++noisy;
        }
    }
    ASSERT_GT(noisy, 400);
    const double measured = std::sqrt(sum / noisy / 2);

    const auto changes = time_series::new_difference_series(points);
    const double sigma = histo1D(100, *changes).std_deviation();
    const double expected =
        std::sqrt(step / (time_series::mean_time_step(points) * 0.375)) * sigma;
    EXPECT_NEAR(measured / expected, 1.0, 0.15);
}

// The form charts and exports use: every value is a stored price or lies on the line between
// the two around its time, and no draw of the random source changes it.
TEST_F(Regularized, InterpolatedValuesStayBetweenTheirNeighboursAndRepeat)
{
    const time_series points = week_of_ticks(monday);
    const double step = 5 * ONE_MINUTE;
    const regularized_timeseries first(points, monday, step, market_region::uk,
                                       resampling::interpolated);
    const regularized_timeseries again(points, monday, step, market_region::uk,
                                       resampling::interpolated);
    EXPECT_EQ(first.values, again.values);

    const auto trading = first.new_trading_time_series();
    ASSERT_EQ(trading->size(), 4 * 9 * 12 + 8 * 12 + 6 + 1u);
    int outside = 0;
    for (const vector2D& sample : *trading) {
        const auto after = std::lower_bound(points.begin(), points.end(), sample);
        ASSERT_NE(after, points.end());
        const vector2D before = after == points.begin() ? *after : *(after - 1);
        if (sample.y < std::min(before.y, after->y) || sample.y > std::max(before.y, after->y))
            ++outside;
    }
    EXPECT_EQ(outside, 0) << "of " << trading->size();

    // The walks' form over the same prices is another series.
    random_source::reseed(5);
    const regularized_timeseries noisy(points, monday, step, market_region::uk,
                                       resampling::with_walk_noise);
    ASSERT_EQ(noisy.values.size(), first.values.size());
    EXPECT_NE(noisy.values, first.values);
}

TEST_F(Regularized, TooFewOrCoincidentPointsGiveNoNaN)
{
    const regularized_timeseries none(time_series(), monday, ONE_HOUR, market_region::uk,
                                     resampling::with_walk_noise);
    EXPECT_THAT(none.values, IsEmpty());
    EXPECT_EQ(none.end, vector2D(monday, 0));
    EXPECT_EQ(none.new_trading_time_series(), nullptr);
    EXPECT_EQ(none.new_calendar_time_series(), nullptr);

    const time_series single = {{monday + clock_of(10, 0), 42}};
    const regularized_timeseries one(single, monday, ONE_HOUR, market_region::uk,
                                    resampling::with_walk_noise);
    EXPECT_THAT(one.values, ElementsAre(42));
    EXPECT_EQ(one.end, vector2D(monday, 0));
    EXPECT_THAT(errors(), Contains("Regularized Timeseries : input series too small"));

    // All at one time: no spacing to scale the noise by.
    const double ten = monday + clock_of(10, 0);
    const time_series same = {{ten, 1}, {ten, 9}, {ten, 4}};
    const regularized_timeseries coincident(same, monday, ONE_HOUR, market_region::uk,
                                           resampling::with_walk_noise);
    EXPECT_THAT(coincident.values, ElementsAre(1));
    EXPECT_EQ(coincident.end, vector2D(ten, 4));
}

TEST_F(Regularized, FromAChartRequest)
{
    // Monday's ticks at every hour from 08:00 to 16:00, rising by 1, and one more half a
    // minute later: every sample takes a tick exactly.
    std::string ticks = intraday_header("ABC", "LSE");
    char buf[40];
    for (int hour = 8; hour <= 17; ++hour) {
        const double t = hour < 17 ? monday + clock_of(hour, 0) : monday + clock_of(16, 0, 30);
        const auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::general, 12);
        ticks += std::string(buf, r.ptr) + " " + std::to_string(100 + std::min(hour, 16)) +
                 " -1\n";
    }
    install.write_file(in_share_folder(intraday_file_name("ABC", monday)), ticks);
    auto share = make_share();

    const data_selection request(monday, tuesday, "HOUR", share.get(),
                                 parse_market_region("Mars"));
    const regularized_timeseries r(request, resampling::interpolated);
    EXPECT_EQ(r.region, market_region::uk);
    EXPECT_EQ(r.start, monday);
    EXPECT_EQ(r.step, ONE_HOUR);
    ASSERT_EQ(r.values.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.values[i], 108 + i, 1e-9) << i;
    // The file keeps times to about a hundredth of a second.
    EXPECT_NEAR(r.end.x, monday + clock_of(16, 0, 30), 1e-6);
    EXPECT_EQ(r.end.y, 116);
    EXPECT_TRUE(share->get_price_series().empty());

    const data_selection nobody(monday, tuesday, "MINUTE", nullptr, market_region::us);
    const regularized_timeseries empty(nobody, resampling::interpolated);
    EXPECT_THAT(empty.values, IsEmpty());
    EXPECT_EQ(empty.end, vector2D(0, 0));
    EXPECT_EQ(empty.region, market_region::us);
    EXPECT_EQ(empty.step, ONE_MINUTE);
    EXPECT_THAT(errors(), Contains("Regularized Timeseries : null initial data"));
}

} // namespace

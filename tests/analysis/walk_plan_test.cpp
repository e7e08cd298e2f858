// The set-up arithmetic of a Monte-Carlo analysis and the walks it draws.
#include "analysis/walk_plan.h"

#include <gtest/gtest.h>

#include <sstream>

#include "equity/time_series.h"

namespace {

// n values a step of 1 apart ending at time 1000, rising by `rise` and swinging by `swing`.
time_series series_of(int n, double rise = 0.1, double swing = 1.0, double base = 100)
{
    time_series s;
    for (int i = 0; i < n; ++i)
        s.emplace_back(1000 - (n - 1 - i), base + rise * i + ((i * 7) % 5 - 2) * swing);
    return s;
}

TEST(WalkPlan, StepsAndSlicesFollowTheHistoryLength)
{
    struct row {
        int n;
        int steps;
    };
    for (const row& r : {row{100, 29}, row{101, 30}, row{7, 2}, row{10, 2}, row{360, 107}}) {
        const time_series s = series_of(r.n);
        const walk_plan plan = plan_walks(s, 1.0, s.back(), 35, false);
        ASSERT_TRUE(plan.ok) << r.n;
        EXPECT_EQ(plan.num_steps, r.steps) << r.n;
        EXPECT_EQ(plan.output->num_slices, r.steps - 1) << r.n;
        EXPECT_EQ(plan.start_pt, s.back());
        EXPECT_DOUBLE_EQ(plan.output->left, 1000 - 0.5);
        EXPECT_DOUBLE_EQ(plan.output->right, 1000 + r.steps + 0.5);
    }
    // 360 values, 35 bins of moves: 106 slices of about 3,700 price bins.
    const time_series s = series_of(360);
    const walk_plan plan = plan_walks(s, 1.0, s.back(), 35, false);
    EXPECT_EQ(plan.output->num_y_bins, suggest_bin_count(106, *plan.moves));
    EXPECT_NEAR(static_cast<double>(plan.output->num_y_bins), 106 * 35 + 1, 1);
}

TEST(WalkPlan, TooShortOrEmptySeriesIsRefused)
{
    for (int n : {0, 1, 6}) {
        const time_series s = series_of(n);
        const walk_plan plan = plan_walks(s, 1.0, n ? s.back() : vector2D(), 35, true);
        EXPECT_FALSE(plan.ok) << n;
        EXPECT_FALSE(plan.failure.empty()) << n;
        EXPECT_EQ(plan.output, nullptr);
    }
}

TEST(WalkPlan, OutputRangeIsClamped)
{
    // Moves of up to +-40 from a start of 10: the fan would reach far below 0 and above 20.
    time_series wild;
    for (int i = 0; i < 20; ++i)
        wild.emplace_back(i, i % 2 ? 50 : 10);
    const walk_plan plan = plan_walks(wild, 1.0, vector2D(19, 10), 35, false);
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.output->bottom, 0);
    EXPECT_EQ(plan.output->top, 20);

    // Many fine bins: capped at 5,000 (allowed exactly).
    const time_series s = series_of(1000);
    const walk_plan big = plan_walks(s, 1.0, s.back(), 200, false);
    EXPECT_EQ(big.output->num_y_bins, 5000);
}

TEST(WalkPlan, FlatSeriesWalksStayAtTheStart)
{
    const time_series flat = series_of(100, 0, 0);
    const walk_plan plan = plan_walks(flat, 0.5, flat.back(), 35, true);
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.output->num_y_bins, 50);
    EXPECT_EQ(plan.output->top, 100);
    EXPECT_EQ(plan.output->bottom, 100);
    EXPECT_EQ(plan.moves->bins.size(), 1u);
    walk_simulator walks(plan);
    move_sampler::engine_type engine(7);
    const auto& walk = walks.next_walk(engine);
    ASSERT_EQ(walk.size(), 30u);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i].y, 100) << i;
        EXPECT_DOUBLE_EQ(walk[i].x, 1000 + 0.5 * static_cast<double>(i)) << i;
    }
}

TEST(WalkPlan, DetrendedWalksDriftWithTheFittedSlope)
{
    // A steady rise of 2 a step with no swing: the residuals are 0, so every walk follows the
    // slope exactly.
    const time_series s = series_of(50, 2, 0);
    const walk_plan plan = plan_walks(s, 1.0, s.back(), 10, true);
    ASSERT_TRUE(plan.ok);
    EXPECT_TRUE(plan.detrended);
    EXPECT_NEAR(plan.trend_line.x, 2, 1e-9);
    walk_simulator walks(plan);
    move_sampler::engine_type engine(1);
    const auto& walk = walks.next_walk(engine);
    EXPECT_NEAR(walk.back().y, s.back().y + 2 * plan.num_steps, 1e-6);

    const walk_plan plain = plan_walks(s, 1.0, s.back(), 10, false);
    EXPECT_FALSE(plain.detrended);
    EXPECT_EQ(plain.trend_line, vector2D());
}

TEST(WalkPlan, SameSeedSameWalks)
{
    const time_series s = series_of(100);
    const walk_plan plan = plan_walks(s, 1.0, s.back(), 35, true);
    walk_simulator a(plan);
    walk_simulator b(plan);
    move_sampler::engine_type ea(42);
    move_sampler::engine_type eb(42);
    for (int run = 0; run < 20; ++run)
        EXPECT_EQ(a.next_walk(ea), b.next_walk(eb)) << run;
}

TEST(FanCounter, CountsWalksAsAddPointsDoes)
{
    // A calm series and one whose fan is clamped at 0 and at twice the start, so that walks
    // leave the range at both ends.
    time_series wild;
    for (int i = 0; i < 40; ++i)
        wild.emplace_back(i, i % 2 ? 50 : 10);
    const time_series calm = series_of(120);
    for (const time_series* s : {&calm, static_cast<const time_series*>(&wild)}) {
        const walk_plan plan = plan_walks(*s, 1.0, vector2D(s->back().x, 10), 15, true);
        ASSERT_TRUE(plan.ok);
        histo2D by_points = *plan.output;
        histo2D by_counter = *plan.output;
        walk_simulator walks(plan);
        fan_counter counter(by_counter, walks.times());
        move_sampler::engine_type engine(11);
        for (int run = 0; run < 300; ++run) {
            const auto& walk = walks.next_walk(engine);
            by_points.add_points(walk);
            counter.add(walk);
        }
        counter.fold_into(by_counter);
        std::ostringstream a, b;
        by_points.write(a);
        by_counter.write(b);
        EXPECT_EQ(a.str(), b.str());
        EXPECT_GT(by_counter.highest_occupied_bin(), by_counter.lowest_occupied_bin());
    }
}

TEST(MoveSampler, DrawsLikeTheHistogram)
{
    // Weights 1 and 3 over bins [0, 1) and [1, 2): three draws in four land in the second.
    histo1D h(0, 2, 2);
    h.set_weight(0, 1);
    h.set_weight(1, 3);
    move_sampler sampler(h);
    move_sampler::engine_type engine(3);
    int high = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double v = sampler.draw(engine);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 2);
        high += v >= 1;
    }
    EXPECT_NEAR(static_cast<double>(high) / n, 0.75, 0.02);

    histo1D empty(0, 2, 2);
    EXPECT_EQ(move_sampler(empty).draw(engine), 0);
}

} // namespace

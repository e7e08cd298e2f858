#include "analysis/walk_plan.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "equity/regularized_timeseries.h"
#include "equity/time_series.h"
#include "runtime/logs.h"

walk_plan plan_walks(const time_series& s, double interval, const vector2D& last, int num_bins,
                     bool detrend)
{
    walk_plan plan;
    const std::size_t n = s.size();
    // The walks reach about 30 % of the sampled history forward: n times the double nearest
    // 0.3, taken exactly and truncated. That double lies just below 0.3, so a multiple of 10
    // gives one step less (100 values give 29 steps, 101 give 30); a rounded floating-point
    // product would give 30 for 100.
    const long long whole = static_cast<long long>(n) * 3 / 10 - (n % 10 == 0 ? 1 : 0);
    const int steps = static_cast<int>(std::min<long long>(whole, 1 << 30));
    // A fan needs at least one time slice, that is two steps: seven values.
    if (n == 0) {
        plan.failure = "no prices in the selection";
        return plan;
    }
    if (steps < 2) {
        plan.failure = "fewer than 7 resampled prices in the selection";
        return plan;
    }
    plan.interval = interval;
    plan.num_steps = steps;
    plan.start_pt = last;

    const std::unique_ptr<time_series> d = time_series::new_difference_series(s);
    auto h = std::make_unique<histo1D>(num_bins, *d);
    const std::unique_ptr<rectangle> area =
        new_fan_rectangle(last, interval, steps, {h->start, h->end});
    const std::int64_t bins =
        std::min<std::int64_t>(suggest_bin_count(steps - 1, *h), max_output_bins);
    plan.output = std::make_unique<histo2D>(*area, steps - 1, std::max<std::int64_t>(bins, 1));
    if (plan.output->bottom < 0)
        plan.output->set_bottom(0);
    if (2 * last.y < plan.output->top)
        plan.output->set_top(2 * last.y);

    plan.moves = std::move(h);
    if (detrend) {
        const line_fit fit = fit_straight_line(s);
        if (fit.success) {
            const trend_split parts = split_trend(s);
            const std::unique_ptr<time_series> residual_moves =
                time_series::new_difference_series(*parts.residuals);
            plan.moves = std::make_unique<histo1D>(num_bins, *residual_moves);
            plan.detrended = true;
            plan.trend_line = fit.coefficients;
        }
    }
    plan.ok = true;
    return plan;
}

walk_plan plan_walks(const regularized_timeseries& series, int num_bins, bool detrend)
{
    const std::unique_ptr<time_series> s = series.new_calendar_time_series();
    if (!s) {
        walk_plan plan;
        plan.failure = "no prices in the selection";
        return plan;
    }
    return plan_walks(*s, series.step, series.end, num_bins, detrend);
}

walk_simulator::walk_simulator(const walk_plan& plan)
    : sampler_(*plan.moves),
      start_(plan.start_pt),
      interval_(plan.interval),
      steps_(plan.num_steps),
      drift_(plan.detrended ? plan.trend_line.x : 0.0)
{
    walk_.resize(static_cast<std::size_t>(std::max(steps_, 0)) + 1);
}

const std::vector<vector2D>& walk_simulator::next_walk(move_sampler::engine_type& engine)
{
    vector2D at = start_;
    walk_[0] = at;
    for (int i = 1; i <= steps_; ++i) {
        at = vector2D(at.x + interval_, (drift_ * interval_ + at.y) + sampler_.draw(engine));
        walk_[static_cast<std::size_t>(i)] = at;
    }
    return walk_;
}

int run_walks(walk_simulator& walks, histo2D& output, move_sampler::engine_type& engine,
              int runs, platform::critical_section& lock, const walk_loop_calls& calls)
{
    int counted = 0;
    for (int run = 1; run <= runs; ++run) {
        if (calls.go_on && !calls.go_on(run))
            break;
        try {
            const std::vector<vector2D>& walk = walks.next_walk(engine);
            // Held only while one walk is added: readers of the progress wait no longer.
            std::lock_guard hold(lock);
            output.add_points(walk);
            if (calls.counted)
                calls.counted(run);
        } catch (const std::exception&) {
            log_error("Stochastic Analyzer : exception in MC loop");
        }
        counted = run;
        if (calls.done)
            calls.done(run);
    }
    return counted;
}

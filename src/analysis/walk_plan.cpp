#include "analysis/walk_plan.h"

#include <algorithm>
#include <map>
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
    const std::size_t points = static_cast<std::size_t>(std::max(steps_, 0)) + 1;
    times_.resize(points);
    walk_.resize(points);
    double t = start_.x;
    times_[0] = t;
    for (std::size_t i = 1; i < points; ++i) {
        t += interval_;
        times_[i] = t;
    }
}

const std::vector<vector2D>& walk_simulator::next_walk(move_sampler::engine_type& engine)
{
    double y = start_.y;
    walk_[0] = start_;
    for (int i = 1; i <= steps_; ++i) {
        y = (drift_ * interval_ + y) + sampler_.draw(engine);
        walk_[static_cast<std::size_t>(i)] = vector2D(times_[static_cast<std::size_t>(i)], y);
    }
    return walk_;
}

fan_counter::fan_counter(const histo2D& output, const std::vector<double>& walk_times)
    : bottom_(output.bottom), top_(output.top), num_y_bins_(output.num_y_bins)
{
    step_slice_.assign(walk_times.size(), -1);
    step_histogram_.assign(walk_times.size(), nullptr);
    std::map<std::int64_t, std::int64_t> entry_of;
    // The slice of each time is the one add_points itself finds: a probe with the output's
    // time geometry counts the time once, and the slice that took it is the answer.
    histo2D probe(rectangle(1, 0, output.left, output.right), output.num_slices, 1);
    for (std::size_t k = 0; k < walk_times.size(); ++k) {
        probe.add_points({vector2D(walk_times[k], 0.5)});
        std::int64_t s = -1;
        for (auto& [index, h] : probe.slices) {
            if (!h.bins.empty()) {
                s = index;
                h.bins.clear();
                break;
            }
        }
        const histo1D* h = s == -1 ? nullptr : output.slice(s);
        if (h == nullptr)
            continue;
        const auto [at, added] =
            entry_of.try_emplace(s, static_cast<std::int64_t>(slices_.size()));
        if (added) {
            slices_.emplace_back();
            slice_index_.push_back(s);
        }
        step_slice_[k] = at->second;
        step_histogram_[k] = h;
    }
}

void fan_counter::count(slice_counts& slice, std::int64_t bin)
{
    auto& counts = slice.counts;
    if (counts.empty()) {
        slice.first = bin;
        counts.assign(1, 1);
        return;
    }
    if (bin < slice.first) {
        // Room below for more than this one: a fan widens step by step.
        const std::int64_t grow = std::max<std::int64_t>(
            slice.first - bin, static_cast<std::int64_t>(counts.size()) / 2);
        const std::int64_t new_first = std::max<std::int64_t>(slice.first - grow, 0);
        counts.insert(counts.begin(), static_cast<std::size_t>(slice.first - new_first), 0);
        slice.first = new_first;
    }
    const auto offset = static_cast<std::size_t>(bin - slice.first);
    if (offset >= counts.size())
        counts.resize(std::max(offset + 1, counts.size() + counts.size() / 2), 0);
    ++counts[offset];
}

void fan_counter::add(const std::vector<vector2D>& walk)
{
    const std::size_t n = std::min(walk.size(), step_slice_.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t entry = step_slice_[k];
        if (entry < 0)
            continue;
        const double y = walk[k].y;
        const histo1D& h = *step_histogram_[k];
        // The bin add_points gives the value.
        std::int64_t b;
        if (y < bottom_)
            b = 0;
        else if (y > top_)
            b = h.num_bins - 1;
        else if (y == bottom_)
            b = 0;
        else if (y == top_)
            b = num_y_bins_ - 1;
        else
            b = h.bin_of(y);
        if (b < 0)
            continue;
        count(slices_[static_cast<std::size_t>(entry)], b);
    }
}

void fan_counter::fold_into(histo2D& output) const
{
    for (std::size_t e = 0; e < slices_.size(); ++e) {
        const slice_counts& slice = slices_[e];
        const std::int64_t s = slice_index_[e];
        const auto found = output.slices.find(s);
        if (found == output.slices.end())
            continue;
        histo1D& h = found->second;
        const bool fresh = h.bins.empty();
        if (fresh)
            h.bins.reserve(slice.counts.size());
        for (std::size_t i = 0; i < slice.counts.size(); ++i) {
            if (slice.counts[i] == 0)
                continue;
            const std::int64_t bin = slice.first + static_cast<std::int64_t>(i);
            const auto count = static_cast<double>(slice.counts[i]);
            // An empty slice takes its bins in ascending order as they are; one that holds
            // weights already adds to them.
            if (fresh)
                h.bins.emplace_back(bin, count);
            else
                h.set_weight(bin, h.weight(bin) + count);
        }
    }
}

int run_walks(walk_simulator& walks, fan_counter& counter, move_sampler::engine_type& engine,
              int runs, platform::critical_section& lock, const walk_loop_calls& calls)
{
    int counted = 0;
    for (int run = 1; run <= runs; ++run) {
        if (calls.go_on && !calls.go_on(run))
            break;
        try {
            counter.add(walks.next_walk(engine));
            // Held only while the run count is published: readers wait no longer.
            std::lock_guard hold(lock);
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

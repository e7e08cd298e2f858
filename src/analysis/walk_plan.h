#pragma once
// The set-up of a Monte-Carlo analysis, from the resampled prices of a selection: how far the
// walks reach, where they start, the histogram of moves they draw from, the drift of a fitted
// trend, and the empty output fan. Kept apart from the worker so that it is tested on series
// of known size.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/move_sampler.h"
#include "geometry/geometry.h"
#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "platform/locks.h"

class regularized_timeseries;
class time_series;

struct walk_plan {
    // False with a reason when the series is too short (fewer than 7 values) or empty.
    bool ok = false;
    std::string failure;

    double interval = 0;
    int num_steps = 0;
    vector2D start_pt;
    bool detrended = false;
    vector2D trend_line;  // slope, intercept; the slope is the drift of every walk
    std::unique_ptr<histo1D> moves;
    std::unique_ptr<histo2D> output;
};

// Price bins of the output are capped here.
inline constexpr std::int64_t max_output_bins = 5000;

// `values` on plain steps of `interval` ending at `last` (the last one at last's time).
walk_plan plan_walks(const time_series& calendar_series, double interval, const vector2D& last,
                     int num_bins, bool detrend);
walk_plan plan_walks(const regularized_timeseries& series, int num_bins, bool detrend);

// Draws walks of a plan and counts them into an output. The walk buffer is reused, so memory
// stays one walk whatever the number of runs.
class walk_simulator {
public:
    explicit walk_simulator(const walk_plan& plan);
    // One walk of num_steps + 1 points from the start point.
    const std::vector<vector2D>& next_walk(move_sampler::engine_type& engine);
    // The times of a walk's points: the same for every walk.
    const std::vector<double>& times() const { return times_; }

private:
    move_sampler sampler_;
    vector2D start_;
    double interval_;
    int steps_;
    double drift_;
    std::vector<double> times_;
    std::vector<vector2D> walk_;
};

// Counts walks into the cells of an output fan as histo2D::add_points would, in a worker's
// own dense counts: every walk has the same times, so the slice of each step is found once,
// and a count is one increment. Each slice keeps the stretch of bins its walks reached, so
// memory stays within the output's bins whatever the number of runs. fold_into() adds the
// counts to the output's cells.
class fan_counter {
public:
    fan_counter(const histo2D& output, const std::vector<double>& walk_times);
    // A walk of the times given at construction.
    void add(const std::vector<vector2D>& walk);
    void fold_into(histo2D& output) const;

private:
    struct slice_counts {
        std::int64_t first = 0;  // the bin of counts[0]
        std::vector<std::uint32_t> counts;
    };
    void count(slice_counts& slice, std::int64_t bin);

    double bottom_;
    double top_;
    std::int64_t num_y_bins_;
    // Per step of a walk: its slice's index into slices_ and the slice's value histogram;
    // -1 and null for a step outside the fan.
    std::vector<std::int64_t> step_slice_;
    std::vector<const histo1D*> step_histogram_;
    std::vector<slice_counts> slices_;
    std::vector<std::int64_t> slice_index_;  // the output's index of each entry of slices_
};

// The Monte-Carlo loop of a worker: for each run, `go_on(run)` (the pause gate and the stop
// request; false ends the loop), then one walk drawn and counted into the worker's own
// counter, `counted(run)` under the lock (it publishes the run count), then `done(run)`
// outside it. The number of runs counted.
struct walk_loop_calls {
    std::function<bool(int run)> go_on;
    std::function<void(int run)> counted;
    std::function<void(int run)> done;
};
int run_walks(walk_simulator& walks, fan_counter& counter, move_sampler::engine_type& engine,
              int runs, platform::critical_section& lock, const walk_loop_calls& calls);

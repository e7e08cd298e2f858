// The Monte-Carlo worker's loop on a 360-value series (107 steps, about 3,700 price bins) at
// 5,000, 100,000 and 1,000,000 runs, beside a hand-written loop that draws the same walks
// with the same generator and counts them into a flat array. The peak resident memory after
// each case shows whether memory stays flat as the runs grow.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "analysis/walk_plan.h"
#include "equity/time_series.h"
#include "platform/locks.h"

namespace {

// The program's own heap settings (main.cpp).
const struct keep_freed_memory {
    keep_freed_memory()
    {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
} heap;

time_series sample_series()
{
    time_series s;
    double price = 250;
    std::uint64_t x = 12345;
    for (int i = 0; i < 360; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        price += (static_cast<double>(x >> 40) / 16777216.0 - 0.5) * 2.0;
        s.emplace_back(45000 + i / 48.0, price);
    }
    return s;
}

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void worker_loop(benchmark::State& state)
{
    const int runs = static_cast<int>(state.range(0));
    const time_series s = sample_series();
    for (auto _ : state) {
        state.PauseTiming();
        walk_plan plan = plan_walks(s, 1.0 / 48, s.back(), 35, true);
        walk_simulator walks(plan);
        move_sampler::engine_type engine(42);
        platform::critical_section lock;
        int runs_done = 0;
        double progress = 0;
        walk_loop_calls calls;
        calls.go_on = [](int) { return true; };
        calls.counted = [&](int run) { runs_done = run; };
        calls.done = [&](int run) { progress = run * 100.0 / runs; };
        state.ResumeTiming();
        // As the worker: the runs, then the counts folded into the output under the lock.
        fan_counter counter(*plan.output, walks.times());
        run_walks(walks, counter, engine, runs, lock, calls);
        {
            std::lock_guard hold(lock);
            counter.fold_into(*plan.output);
        }
        benchmark::DoNotOptimize(progress);
        state.counters["steps"] = plan.num_steps;
        state.counters["bins"] = static_cast<double>(plan.output->num_y_bins);
    }
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(runs) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The same walks from the same generator, counted by hand into one flat array of slices by
// bins with the output's own geometry (below the bottom or above the top counts in the first
// or last bin).
void hand_loop(benchmark::State& state)
{
    const int runs = static_cast<int>(state.range(0));
    const time_series s = sample_series();
    for (auto _ : state) {
        state.PauseTiming();
        walk_plan plan = plan_walks(s, 1.0 / 48, s.back(), 35, true);
        const histo2D& out = *plan.output;
        const std::int64_t slices = out.num_slices;
        const std::int64_t bins = out.num_y_bins;
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(slices * bins));
        const double slice_w = (out.right - out.left) / static_cast<double>(slices);
        const double bin_h = (out.top - out.bottom) / static_cast<double>(bins);
        const move_sampler sampler(*plan.moves);
        move_sampler::engine_type engine(42);
        const double drift = plan.detrended ? plan.trend_line.x : 0.0;
        state.ResumeTiming();
        for (int run = 0; run < runs; ++run) {
            double x = plan.start_pt.x;
            double y = plan.start_pt.y;
            for (int step = 0; step <= plan.num_steps; ++step) {
                if (step > 0) {
                    x += plan.interval;
                    y = (drift * plan.interval + y) + sampler.draw(engine);
                }
                if (x < out.left || x > out.right)
                    continue;
                std::int64_t sl = static_cast<std::int64_t>((x - out.left) / slice_w);
                sl = sl >= slices ? slices - 1 : sl;
                std::int64_t b = bin_h > 0 ? static_cast<std::int64_t>((y - out.bottom) / bin_h)
                                           : 0;
                b = b < 0 ? 0 : (b >= bins ? bins - 1 : b);
                ++counts[static_cast<std::size_t>(sl * bins + b)];
            }
        }
        benchmark::DoNotOptimize(counts.data());
    }
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(runs) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

} // namespace

BENCHMARK(worker_loop)->Arg(5000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(hand_loop)->Arg(5000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();

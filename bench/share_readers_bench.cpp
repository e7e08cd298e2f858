// A share's series and the charts that read them, over a share of 6,000,000 points:
//
//   BM_ChartReadings/<n>: n charts' readings of the share (what a chart keeps between paints,
//     equity::views), each taken again after a tick is recorded and after a rebuild of the
//     whole series is put in place. Reports resident_MB, the process's resident memory with
//     the n readings held, and ratio_to_one_chart, that over the figure for one chart (aim:
//     three charts within 1.2 times one).
//   BM_RebuildBesideCharts: a rebuild of the whole series put in place while three charts take
//     their readings every millisecond and capture records a tick every millisecond. Reports
//     longest_wait_ms, the longest any of them waited for the share's lock (aim: a few
//     milliseconds), resident_MB after the readers moved on to the new series, and peak_MB,
//     the process's highest resident memory (the old series, held by the charts until they
//     read again, beside the new one being built).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench_installation.h"
#include "bench_size.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "platform/datetime.h"

namespace {

const int point_count = bench_size(6000000, 20000);
const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

// The process's highest resident memory so far.
double peak_resident_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double resident_mb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

std::unique_ptr<equity> make_share(const archive_location& archive)
{
    return std::make_unique<equity>(archive, "LONG", "LSE", "FTSE_100", "UK", "Long Plc",
                                    "LONG.L", "", "", "", "");
}

// The whole history put in place, as Load All does.
void rebuild_whole(equity& share, double shift)
{
    share.rebuild_series(equity::series_start::empty, [shift](series_editor& aside) {
        time_series& prices = aside.changing(equity::series_kind::price);
        time_series& volumes = aside.changing(equity::series_kind::volume);
        // As Load All's merge makes it: with room for the ticks recorded after it.
        prices.reserve(shared_series::room_for(point_count));
        volumes.reserve(shared_series::room_for(point_count));
        for (int i = 0; i < point_count; ++i) {
            const double time = today - 1000 + i * (999.0 / point_count);
            prices.emplace_back(time, 100.0 + shift + (i % 97) * 0.01);
            volumes.emplace_back(time, 10.0);
        }
        return true;
    });
}

double one_chart_mb = 0.0;

void BM_ChartReadings(benchmark::State& state)
{
    const int charts = static_cast<int>(state.range(0));
    bench_installation installation(today + 0.55);
    double resident = 0.0;
    for (auto _ : state) {
        auto share = make_share(installation.archive());
        rebuild_whole(*share, 0.0);
        std::vector<series_views> readings(static_cast<std::size_t>(charts));
        const auto read_again = [&] {
            for (series_views& reading : readings) {
                std::lock_guard guard(*share);
                reading = share->views();
            }
        };
        read_again();
        {
            std::lock_guard guard(*share);
            share->add_price_point({today + 0.5, 101.0, 5.0});
        }
        read_again();
        rebuild_whole(*share, 1.0);
        read_again();
        resident = resident_mb();
        benchmark::DoNotOptimize(readings.data());
    }
    state.counters["resident_MB"] = resident;
    if (charts == 1)
        one_chart_mb = resident;
    if (one_chart_mb > 0)
        state.counters["ratio_to_one_chart"] = resident / one_chart_mb;
}
BENCHMARK(BM_ChartReadings)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RebuildBesideCharts(benchmark::State& state)
{
    bench_installation installation(today + 0.55);
    auto share = make_share(installation.archive());
    rebuild_whole(*share, 0.0);
    std::atomic<bool> done{false};
    std::atomic<long long> longest_wait_us{0};
    const auto note_wait = [&](std::chrono::steady_clock::duration waited) {
        const long long us =
            std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
        long long seen = longest_wait_us.load();
        while (us > seen && !longest_wait_us.compare_exchange_weak(seen, us)) {
        }
    };
    std::vector<std::thread> others;
    for (int chart = 0; chart < 3; ++chart)
        others.emplace_back([&] {
            series_views reading;
            while (!done) {
                series_views taken;
                {
                    const auto asked = std::chrono::steady_clock::now();
                    std::lock_guard guard(*share);
                    note_wait(std::chrono::steady_clock::now() - asked);
                    taken = share->views();
                }
                // As a chart does: the reading it held goes without the lock.
                std::swap(reading, taken);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    others.emplace_back([&] {
        double time = today + 0.5;
        while (!done) {
            {
                const auto asked = std::chrono::steady_clock::now();
                std::lock_guard guard(*share);
                note_wait(std::chrono::steady_clock::now() - asked);
                share->add_price_point({time, 101.0, 5.0});
            }
            time += 1.0 / 86400;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    double shift = 1.0;
    for (auto _ : state) {
        longest_wait_us = 0;
        rebuild_whole(*share, shift);
        shift += 1.0;
    }
    done = true;
    for (std::thread& thread : others)
        thread.join();
    state.counters["longest_wait_ms"] = static_cast<double>(longest_wait_us.load()) / 1000.0;
    state.counters["resident_MB"] = resident_mb();
    state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_RebuildBesideCharts)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

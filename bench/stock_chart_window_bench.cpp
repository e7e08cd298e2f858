// The stock chart's window opened over a long history, offscreen, as a user opens it:
//
//   BM_OpenStockChartWindow/N: a share with a time-series file of N points (a point a second,
//                              ending the day before) and no chart open; the window is made
//                              and shown, its load runs as a job, and the window is timed until
//                              the load has ended and the loaded chart is painted, then closed.
//
// Counters: window_cpu_ms, the window thread's processor time for the opening (what a busy
// machine does not stretch; the load's own thread is not in it); path_ms, the time a user
// waits; points, the points the share holds once it is open. N is 1,000,000 by default.
//
// The same file builds against earlier commits of the program, so that scripts/bench-compare.sh
// can put their figures side by side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_installation.h"
#include "offscreen_bench_main.h"
#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "charts/stock_chart.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_owner.h"
#include "context/program_context.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "platform/datetime.h"
#include "runtime/job_owner.h"
#include "ui/charts/stock_chart_window.h"

namespace {

using clock_type = std::chrono::steady_clock;

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

void BM_OpenStockChartWindow(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    bench_installation installation(today + 0.55);
    program_context context(installation.install().string() + "/",
                            installation.install().string() + "/temp/", market_region::uk);
    auto share = std::make_unique<equity>(installation.archive(), "LONG", "LSE", "FTSE_100", "UK",
                                          "Long Plc", "LONG.L", "", "", "", "");
    {
        std::vector<vector2D> history;
        history.reserve(static_cast<std::size_t>(points));
        const double first = today - 1 - points / 86400.0;
        for (int i = 0; i < points; ++i)
            history.emplace_back(first + i / 86400.0, 100.0 + (i % 977) * 0.01);
        std::filesystem::create_directories(share->get_archive_folder());
        if (!write_time_series_file(
                share->get_archive_folder() + time_series_file_name("LONG", "LSE"), history)) {
            state.SkipWithError("the time-series file could not be written");
            return;
        }
    }
    stock_chart_owner owner;
    double total = 0;
    double cpu_total = 0;
    int held = 0;
    for (auto _ : state) {
        // Every opening starts from a share without prices, as the first one does. Builds with
        // the share's one edit entry change its series through it; earlier builds had none.
#if __has_include("equity/shared_series.h")
        share->edit_series([](series_editor& shown) { shown.clear_prices(); });
#else
        {
            std::lock_guard guard(*share);
            share->clear_prices();
        }
#endif
        const auto start = clock_type::now();
        const double cpu_start = thread_cpu_clock::now();
        auto* chart = new TStockChart(nullptr, context, owner, share.get());
        chart->show();
        QApplication::processEvents();
        while (chart->core().data()->busy())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        chart->client()->repaint();
        cpu_total += thread_cpu_clock::now() - cpu_start;
        total += seconds_since<clock_type>(start);
        {
            std::lock_guard guard(*share);
            held = share->get_price_count();
        }
        chart->close();
        delete chart;
        QApplication::processEvents();
    }
    context.jobs().shutdown();
    if (held < points)
        state.SkipWithError("the chart did not load the history");
    const double runs = static_cast<double>(state.iterations());
    state.counters["window_cpu_ms"] = cpu_total / runs * 1e3;
    state.counters["path_ms"] = total / runs * 1e3;
    state.counters["points"] = held;
}
BENCHMARK(BM_OpenStockChartWindow)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_offscreen(argc, argv);
}

// The stock chart's window while Load All works on a long history, offscreen:
//
//   BM_ClickDuringLoadAll/N:  a chart over a time-series file of N points runs Load All; every
//                             20 ms a click (a left press and release on the chart) is posted
//                             to the window and timed until the window has handled it.
//
// Counters: load_all_s, the command's time; clicks, the clicks posted while it ran;
// answer_max_ms, the longest a click waited for its answer (a frame is 16.7 ms at 60 Hz);
// gap_max_ms, the longest gap between the turns of a 1 ms timer while the command ran, i.e.
// the longest the window thread did not come back to its event loop (a paint of the chart
// included); paint_ms, one paint of the loaded history with nothing running;
// share_wait_max_ms, the longest another thread (capture) waited for the share's lock. N is 6,000,000 by default (about 170 MB).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_installation.h"
#include "offscreen_bench_main.h"
#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "charts/stock_chart.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_owner.h"
#include "context/program_context.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "runtime/job_owner.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace {

using clock_type = std::chrono::steady_clock;

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

double milliseconds(clock_type::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void run_events_while(const std::function<bool()>& going)
{
    while (going())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_ClickDuringLoadAll(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    bench_installation installation(today + 0.55);
    program_context context(installation.install().string() + "/",
                            installation.install().string() + "/temp/", market_region::uk);
    auto share = std::make_unique<equity>(installation.archive(), "LONG", "LSE", "FTSE_100", "UK",
                                          "Long Plc", "LONG.L", "", "", "", "");
    {
        // A point a second, ending the day before.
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
    auto* chart = new TStockChart(nullptr, context, owner, share.get());
    chart->show();
    // The chart's own load of the history first, as a job.
    run_events_while([&] { return chart->core().data()->busy(); });

    for (auto _ : state) {
        QWidget* client = chart->client();
        const QPoint centre = client->rect().center();
        double answer_max = 0;
        double gap_max = 0;
        int clicks = 0;
        auto last_tick = clock_type::now();
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = clock_type::now();
            if (chart->core().data()->busy())
                gap_max = std::max(gap_max, milliseconds(now - last_tick));
            last_tick = now;
        });
        QTimer clicker;
        clicker.setInterval(20);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            const auto posted = clock_type::now();
            ++clicks;
            QApplication::postEvent(client, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                            client->mapToGlobal(centre),
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
            QApplication::postEvent(client, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                            client->mapToGlobal(centre),
                                                            Qt::LeftButton, Qt::NoButton,
                                                            Qt::NoModifier));
            // Queued after the click: runs once the window has handled it.
            QMetaObject::invokeMethod(
                client,
                [&, posted] {
                    answer_max = std::max(answer_max, milliseconds(clock_type::now() - posted));
                },
                Qt::QueuedConnection);
        });
        // What capture or the main window would wait for the share: the longest of many waits.
        std::atomic<bool> probing{true};
        double share_wait_max = 0;
        std::thread probe([&] {
            while (probing) {
                const auto asked = clock_type::now();
                {
                    std::lock_guard guard(*share);
                    share_wait_max =
                        std::max(share_wait_max, milliseconds(clock_type::now() - asked));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const auto start = clock_type::now();
        last_tick = start;
        chart->menu_item(stock_chart_item::LoadAllPricesMI)->trigger();
        ticker.start();
        clicker.start();
        run_events_while([&] { return chart->core().data()->busy(); });
        const double load_all = milliseconds(clock_type::now() - start) / 1000;
        probing = false;
        probe.join();
        clicker.stop();
        ticker.stop();
        QApplication::processEvents();
        {
            std::lock_guard guard(*share);
            if (share->get_price_count() < points) {
                state.SkipWithError("Load All did not load the history");
                break;
            }
        }
        // One paint of the loaded history, nothing else running, beside gap_max_ms.
        const auto paint_start = clock_type::now();
        client->repaint();
        state.counters["paint_ms"] = milliseconds(clock_type::now() - paint_start);
        state.counters["share_wait_max_ms"] = share_wait_max;
        state.counters["load_all_s"] = load_all;
        state.counters["clicks"] = clicks;
        state.counters["answer_max_ms"] = answer_max;
        state.counters["gap_max_ms"] = gap_max;
    }
    chart->close();
    delete chart;
    context.jobs().shutdown();
}
BENCHMARK(BM_ClickDuringLoadAll)
    ->Arg(6000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_offscreen(argc, argv);
}

// The stock chart's window while Load All works on a long history, offscreen:
//
//   BM_ClickDuringLoadAll/N:  a chart over a time-series file of N points runs Load All; every
//                             20 ms a click (a left press and release on the chart) is posted
//                             to the window from another thread, as a user's input comes, and
//                             timed until the window has handled it: a window thread held up
//                             (a paint, a wait) delays the answer, not the click.
//
// Counters: load_all_s, the command's time; clicks, the clicks posted while it ran;
// answer_max_ms, the longest a click waited for its answer (a frame is 16.7 ms at 60 Hz);
// answer_idle_max_ms, the same for clicks on the chart showing the history with nothing
// running, the reference in the same run;
// gap_max_ms, the longest gap between the turns of a 1 ms timer while the command ran, i.e.
// the longest the window thread did not come back to its event loop (a paint of the chart
// included); paint_ms, one paint of the loaded history with nothing running;
// share_wait_max_ms, the longest another thread (capture) waited for the share's lock. N is 6,000,000 by default (about 170 MB; 20,000 in a quick run).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_installation.h"
#include "bench_size.h"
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

// Clicks on the centre of `target` every 20 ms from a thread of their own, each timed from
// its posting until the window thread has handled it.
class outside_clicks {
public:
    struct answers {
        int clicks = 0;
        double max_ms = 0;
    };
    explicit outside_clicks(QWidget* target) : target_(target), centre_(target->rect().center())
    {
        global_ = target->mapToGlobal(centre_);
        // Made here, on the window thread: an event made elsewhere would make it there.
        device_ = QPointingDevice::primaryPointingDevice();
        poster_ = std::thread([this] { post_until_stopped(); });
    }
    ~outside_clicks()
    {
        if (poster_.joinable())
            stop();
    }
    // Ends the posting, then waits on the window thread until every click is answered.
    answers stop()
    {
        {
            std::lock_guard guard(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        poster_.join();
        run_events_while([this] { return answered_.load() < posted_.load(); });
        return {posted_.load(), answer_max_ms_};
    }

private:
    void post_until_stopped()
    {
        std::unique_lock guard(mutex_);
        const auto stopping = [this] { return stopping_; };
        while (!changed_.wait_for(guard, std::chrono::milliseconds(20), stopping)) {
            const auto posted = clock_type::now();
            ++posted_;
            QApplication::postEvent(
                target_, new QMouseEvent(QEvent::MouseButtonPress, QPointF(centre_),
                                         QPointF(global_), Qt::LeftButton, Qt::LeftButton,
                                         Qt::NoModifier, device_));
            QApplication::postEvent(
                target_, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(centre_),
                                         QPointF(global_), Qt::LeftButton, Qt::NoButton,
                                         Qt::NoModifier, device_));
            // Queued after the click: runs on the window thread once it has handled it.
            QMetaObject::invokeMethod(
                target_,
                [this, posted] {
                    answer_max_ms_ =
                        std::max(answer_max_ms_, milliseconds(clock_type::now() - posted));
                    ++answered_;
                },
                Qt::QueuedConnection);
        }
    }

    QWidget* target_;
    QPoint centre_;
    QPoint global_;
    const QPointingDevice* device_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::atomic<int> posted_{0};
    std::atomic<int> answered_{0};
    double answer_max_ms_ = 0;  // window thread only
    std::thread poster_;
};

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
        double gap_max = 0;
        auto last_tick = clock_type::now();
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = clock_type::now();
            if (chart->core().data()->busy())
                gap_max = std::max(gap_max, milliseconds(now - last_tick));
            last_tick = now;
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
        outside_clicks clicker(client);
        run_events_while([&] { return chart->core().data()->busy(); });
        const double load_all = milliseconds(clock_type::now() - start) / 1000;
        probing = false;
        probe.join();
        const outside_clicks::answers during = clicker.stop();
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
        // The reference: the same clicks with nothing running.
        outside_clicks idle_clicker(client);
        const auto idle_end = clock_type::now() + std::chrono::milliseconds(500);
        run_events_while([&] { return clock_type::now() < idle_end; });
        state.counters["answer_idle_max_ms"] = idle_clicker.stop().max_ms;
        state.counters["clicks"] = during.clicks;
        state.counters["answer_max_ms"] = during.max_ms;
        state.counters["gap_max_ms"] = gap_max;
    }
    chart->close();
    delete chart;
    context.jobs().shutdown();
}
BENCHMARK(BM_ClickDuringLoadAll)
    ->Arg(bench_size(6000000, 20000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_offscreen(argc, argv);
}

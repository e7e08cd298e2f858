// One share of a long history under stock chart windows, offscreen:
//
//   BM_ResidentWithCharts/N:  a share whose time-series file holds N points; one, two, then three
//                             charts of it opened one after the other, each waited for until its
//                             load has ended and it has painted the history.
//                             Counters: rss_base_mb (the share made, no chart), rss_1_mb,
//                             rss_2_mb, rss_3_mb (VmRSS with that many charts open), three_over_one
//                             (rss_3_mb / rss_1_mb), hwm_mb (VmHWM, the peak) and
//                             rss_3_trimmed_mb (VmRSS with three open once the allocator has
//                             given its free memory back, malloc_trim); used_1_mb, used_2_mb,
//                             used_3_mb, what the program's allocations hold (mallinfo2: in
//                             use in the heaps and in blocks of their own), which tells memory
//                             in use from memory the allocator keeps.
//
//   BM_ShareHoldByPhase/N:    the same share with 60 day files beside its time-series file; two
//                             charts open, then a third opened (its load timed), then Load All in
//                             the first. Meanwhile another thread takes and releases the share's
//                             lock every millisecond, as capture or the main window would, and
//                             keeps the longest wait of each phase:
//                               load_days_ms       the chart's load up to the time-series file
//                               load_file_ms       reading the time-series file
//                               load_place_ms      after the file is read until the job ends
//                                                  (merging, putting the series in place)
//                               load_after_ms      the window thread's end of the load and every
//                                                  chart painting the result (0.5 s)
//                               all_days_ms        Load All reading the day files
//                               all_file_ms        reading the time-series file
//                               all_merge_ms       from the file read until its copy is made
//                               all_write_ms       writing the copy
//                               all_place_ms       from the copy taking the file's place until
//                                                  the job ends
//                               all_after_ms       as load_after_ms
//                               eod_ms             today's end-of-day row put in the series
//                                                  (its volume at 19:12), then ten ticks in
//                                                  order recorded, each late in the volume
//                                                  series, the three charts painting each
//                               late_ms            ten ticks recorded before the series' last
//                                                  point, the three charts painting each
//                             The phases are told by what the commands do in the share's folder
//                             (inotify), so the program measures any build alike; <phase>_s is
//                             how long each lasted. hold_max_ms is the longest wait of all;
//                             open_ms, the third chart's window made and shown (window thread);
//                             eod_tick_ms and late_tick_ms, the longest any of those ticks held
//                             the share's lock (timed around the tick on the window thread).
//
//   BM_PaintLongChart/N:      a chart's paint on the window thread: N points against 10,000
//                             (paint_ratio), and after a tick, a late tick and a resize.
//
// N is 6,000,000 by default (a point a second, some 170 MB of file; 20,000 in a quick run,
// bench_size.h). A run of both takes about a minute. Beside an earlier build (its worktree given this file and its entry in
// bench/CMakeLists.txt), quiet and with the other cores busy, one command line:
//   scripts/bench-compare.sh -n 3 [-b] -m rss_1_mb -m rss_3_mb -m three_over_one
//     -m load_days_ms -m all_place_ms -m eod_ms -m eod_tick_ms -m late_ms -m late_tick_ms
//     -m hold_max_ms ...
//     share_hold_window ../ref/build-bench
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_installation.h"
#include "bench_size.h"
#include "offscreen_bench_main.h"
#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "charts/stock_chart.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_owner.h"
#include "context/program_context.h"
#include "equity/equity.h"
#include "equity/price_record.h"
#include "equity/series_editor.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "runtime/job_owner.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace {

using clock_type = std::chrono::steady_clock;

const platform::TDateTime hold_today = platform::EncodeDate(2024, 3, 13);
const int hold_day_files = bench_size(60, 10);
constexpr int hold_ticks_per_day = 2000;

double ms_between(clock_type::time_point from, clock_type::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void events_while(const std::function<bool()>& going)
{
    while (going())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void events_for(std::chrono::milliseconds span)
{
    const auto end = clock_type::now() + span;
    events_while([end] { return clock_type::now() < end; });
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double status_mb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// What the program's allocations hold, in megabytes: in use in the allocator's heaps and in the
// blocks it maps for large allocations.
double allocated_mb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A share "LONG" in a throw-away installation: a time-series file of `points` points, a point a
// second ending the day before, and `day_files` day files of the days before that.
class long_share {
    bench_installation installation_;

public:
    long_share(int points, int day_files) : installation_(hold_today + 0.55)
    {
        context = std::make_unique<program_context>(installation_.install().string() + "/",
                                                    installation_.install().string() + "/temp/",
                                                    market_region::uk);
        share = std::make_unique<equity>(installation_.archive(), "LONG", "LSE", "FTSE_100",
                                         "UK", "Long Plc", "LONG.L", "", "", "", "");
        folder = share->get_archive_folder();
        std::filesystem::create_directories(folder);
        ts_name = time_series_file_name("LONG", "LSE");
        std::vector<vector2D> history;
        history.reserve(static_cast<std::size_t>(points));
        const double first = hold_today - 1 - points / 86400.0;
        for (int i = 0; i < points; ++i)
            history.emplace_back(first + i / 86400.0, 100.0 + (i % 977) * 0.01);
        written = write_time_series_file(folder + ts_name, history);
        // Day files of days the file covers, their ticks between its points.
        for (int d = 0; d < day_files; ++d) {
            const platform::TDateTime day = hold_today - 1 - day_files + d;
            const std::string name = intraday_file_name("LONG", day);
            std::string text = intraday_header("LONG", "LSE");
            for (int i = 0; i < hold_ticks_per_day; ++i) {
                const double t = day + 8.0 / 24 + (i * 10 + 0.5) / 86400.0;
                text += platform::format_g12(t) + " " +
                        platform::format_g12(101.0 + (i % 97) * 0.01) + " 100\n";
            }
            std::ofstream(folder + name, std::ios::binary) << text;
            day_names.insert(name);
        }
    }
    ~long_share()
    {
        if (context)
            context->jobs().shutdown();
    }

    std::unique_ptr<program_context> context;
    std::unique_ptr<equity> share;
    std::string folder;
    std::string ts_name;
    std::set<std::string> day_names;
    bool written = false;
};

// The charts of one share, each a window of its own; closed and deleted at the end.
class open_charts {
public:
    open_charts(long_share& held) : held_(held) {}
    ~open_charts()
    {
        for (TStockChart* chart : charts_) {
            chart->close();
            delete chart;
        }
    }
    // Opens one; returns at once (its load runs as a job).
    TStockChart* open()
    {
        auto* chart = new TStockChart(nullptr, *held_.context, owner_, held_.share.get());
        chart->show();
        charts_.push_back(chart);
        return chart;
    }
    bool busy() const
    {
        return std::any_of(charts_.begin(), charts_.end(),
                           [](TStockChart* chart) { return chart->core().data()->busy(); });
    }
    // Every chart paints what it shows now.
    void paint_all()
    {
        for (TStockChart* chart : charts_)
            chart->client()->repaint();
    }
    // Until every load has ended, then every chart painted and the events of half a second.
    void settle()
    {
        events_while([this] { return busy(); });
        paint_all();
        events_for(std::chrono::milliseconds(500));
    }
    TStockChart* first() const { return charts_.front(); }

private:
    long_share& held_;
    stock_chart_owner owner_;
    std::vector<TStockChart*> charts_;
};

void BM_ResidentWithCharts(benchmark::State& state)
{
    for (auto _ : state) {
        long_share held(static_cast<int>(state.range(0)), 0);
        if (!held.written) {
            state.SkipWithError("the time-series file could not be written");
            return;
        }
        {
            // The history written, its vector gone: what the share costs without a chart.
            events_for(std::chrono::milliseconds(200));
            state.counters["rss_base_mb"] = status_mb("VmRSS");
            open_charts charts(held);
            std::array<double, 3> rss{};
            std::array<double, 3> used{};
            for (std::size_t i = 0; i < rss.size(); ++i) {
                charts.open();
                charts.settle();
                rss[i] = status_mb("VmRSS");
                used[i] = allocated_mb();
            }
            {
                std::lock_guard guard(*held.share);
                if (held.share->get_price_count() < state.range(0)) {
                    state.SkipWithError("the charts did not load the history");
                    return;
                }
            }
            state.counters["rss_1_mb"] = rss[0];
            state.counters["rss_2_mb"] = rss[1];
            state.counters["rss_3_mb"] = rss[2];
            state.counters["three_over_one"] = rss[2] / rss[0];
            state.counters["used_1_mb"] = used[0];
            state.counters["used_2_mb"] = used[1];
            state.counters["used_3_mb"] = used[2];
            state.counters["hwm_mb"] = status_mb("VmHWM");
            // What of it is memory the allocator keeps free rather than series.
            malloc_trim(0);
            state.counters["rss_3_trimmed_mb"] = status_mb("VmRSS");
        }
    }
}
BENCHMARK(BM_ResidentWithCharts)
    ->Arg(bench_size(6000000, 20000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The phases a command goes through, as told by the files it opens in the share's folder.
enum hold_phase : int {
    idle,
    load_days,
    load_file,
    load_place,
    load_after,
    all_days,
    all_file,
    all_merge,
    all_write,
    all_place,
    all_after,
    eod,
    late,
    phase_count
};
constexpr std::array<const char*, phase_count> phase_names = {
    "idle",     "load_days", "load_file", "load_place", "load_after", "all_days",
    "all_file", "all_merge", "all_write", "all_place",  "all_after",  "eod", "late"};

class phase_watch {
public:
    explicit phase_watch(const long_share& held) : held_(held)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, held.folder.c_str(),
                              IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_CREATE |
                                  IN_MOVED_TO);
        started_ = clock_type::now();
        reader_ = std::thread([this] { read_events(); });
    }
    ~phase_watch()
    {
        stopping_ = true;
        reader_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    hold_phase now() const { return phase_.load(); }
    void set(hold_phase next)
    {
        std::lock_guard guard(mutex_);
        enter(next);
    }
    // How long each phase lasted, in seconds.
    std::array<double, phase_count> spans()
    {
        std::lock_guard guard(mutex_);
        enter(phase_.load());
        return spans_;
    }

private:
    void enter(hold_phase next)
    {
        const auto now = clock_type::now();
        spans_[phase_.load()] += ms_between(started_, now) / 1000;
        started_ = now;
        phase_ = next;
    }
    void on_event(const inotify_event& event)
    {
        if (event.len == 0)
            return;
        const std::string name(event.name);
        const bool file = name == held_.ts_name;
        const bool day = held_.day_names.count(name) > 0;
        std::lock_guard guard(mutex_);
        const hold_phase at = phase_.load();
        if (file && (event.mask & IN_OPEN) && at == load_days)
            enter(load_file);
        else if (file && (event.mask & IN_CLOSE_NOWRITE) && at == load_file)
            enter(load_place);
        else if (file && (event.mask & IN_OPEN) && at == all_days)
            enter(all_file);
        else if (file && (event.mask & IN_CLOSE_NOWRITE) && at == all_file)
            enter(all_merge);
        else if (!file && !day && (event.mask & IN_CREATE) && (at == all_merge || at == all_file))
            enter(all_write);
        else if (file && (event.mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) &&
                 (at == all_write || at == all_merge))
            enter(all_place);
    }
    void read_events()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!stopping_) {
            pollfd wait{fd_, POLLIN, 0};
            if (fd_ < 0 || poll(&wait, 1, 20) <= 0)
                continue;
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                on_event(*event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    const long_share& held_;
    int fd_ = -1;
    std::mutex mutex_;
    std::atomic<hold_phase> phase_{idle};
    clock_type::time_point started_;
    std::array<double, phase_count> spans_{};
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

// Takes and releases the share's lock every millisecond, keeping the longest wait of each
// phase (the phase the wait began in).
class hold_probe {
public:
    hold_probe(equity& share, const phase_watch& phases) : share_(share), phases_(phases)
    {
        thread_ = std::thread([this] { probe(); });
    }
    ~hold_probe() { stop(); }
    std::array<double, phase_count> stop()
    {
        probing_ = false;
        if (thread_.joinable())
            thread_.join();
        return longest_;
    }

private:
    void probe()
    {
        while (probing_) {
            const hold_phase at = phases_.now();
            const auto asked = clock_type::now();
            share_.lock();
            const auto got = clock_type::now();
            share_.unlock();
            longest_[at] = std::max(longest_[at], ms_between(asked, got));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    equity& share_;
    const phase_watch& phases_;
    std::atomic<bool> probing_{true};
    std::array<double, phase_count> longest_{};
    std::thread thread_;
};

void BM_ShareHoldByPhase(benchmark::State& state)
{
    for (auto _ : state) {
        long_share held(static_cast<int>(state.range(0)), hold_day_files);
        if (!held.written) {
            state.SkipWithError("the time-series file could not be written");
            return;
        }
        open_charts charts(held);
        charts.open();
        charts.settle();
        charts.open();
        charts.settle();
        phase_watch phases(held);
        if (!phases.ok()) {
            state.SkipWithError("inotify is not available");
            return;
        }
        hold_probe probe(*held.share, phases);
        // The third chart's load, two open beside it.
        phases.set(load_days);
        const auto opening = clock_type::now();
        charts.open();
        state.counters["open_ms"] = ms_between(opening, clock_type::now());
        events_while([&] { return charts.busy(); });
        phases.set(load_after);
        charts.paint_all();
        events_for(std::chrono::milliseconds(500));
        phases.set(idle);
        // Load All in the first, three open.
        phases.set(all_days);
        charts.first()->menu_item(stock_chart_item::LoadAllPricesMI)->trigger();
        events_while([&] { return charts.busy(); });
        if (phases.now() != all_place)
            state.SkipWithError("Load All's phases were not all seen in the share's folder");
        phases.set(all_after);
        charts.paint_all();
        events_for(std::chrono::milliseconds(500));
        const platform::TDateTime now = platform::Now();
        // Today's end-of-day row, as Update End-of-Day or an import puts it: its volume at
        // 19:12, after every tick of the day. Then ticks in order, the charts painting each.
        held.share->edit_series([&](series_editor& edited) {
            edited.changing(equity::series_kind::volume)
                .emplace_back(std::floor(now) + 19.2 / 24, 250000.0);
        });
        phases.set(eod);
        double eod_tick = 0;
        for (int i = 0; i < 10; ++i) {
            const auto start = clock_type::now();
            {
                std::lock_guard guard(*held.share);
                held.share->offer_price_point(
                    price_record{now - (300 - 10 * i) / 86400.0, 140.0 + i, 100});
            }
            eod_tick = std::max(eod_tick, ms_between(start, clock_type::now()));
            charts.paint_all();
            events_for(std::chrono::milliseconds(50));
        }
        state.counters["eod_tick_ms"] = eod_tick;
        phases.set(idle);
        // Ticks a little late, each before the one recorded last, the charts painting each
        // (so each reads the series the tick changed).
        phases.set(late);
        double late_tick = 0;
        for (int i = 0; i <= 10; ++i) {
            // The first after the history's end, the others before it.
            const platform::TDateTime time =
                i == 0 ? now - 10 / 86400.0 : now - (120 - i) / 86400.0;
            const auto start = clock_type::now();
            {
                std::lock_guard guard(*held.share);
                held.share->offer_price_point(price_record{time, 150.0 + i, 100});
            }
            if (i > 0)
                late_tick = std::max(late_tick, ms_between(start, clock_type::now()));
            charts.paint_all();
            events_for(std::chrono::milliseconds(50));
        }
        state.counters["late_tick_ms"] = late_tick;
        phases.set(idle);
        const std::array<double, phase_count> longest = probe.stop();
        const std::array<double, phase_count> spans = phases.spans();
        double all = 0;
        for (int p = load_days; p < phase_count; ++p) {
            state.counters[std::string(phase_names[p]) + "_ms"] = longest[p];
            state.counters[std::string(phase_names[p]) + "_s"] = spans[p];
            all = std::max(all, longest[p]);
        }
        state.counters["hold_max_ms"] = all;
        std::lock_guard guard(*held.share);
        if (held.share->get_price_count() < state.range(0))
            state.SkipWithError("Load All did not load the history");
    }
}
BENCHMARK(BM_ShareHoldByPhase)
    ->Arg(bench_size(6000000, 20000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- A long chart's paint --------------------------------------------------------------------

// The window thread's paints of one chart of a share of `points` points (its history loaded as
// the chart opens it), the thread's processor time around the client area's repaint: the median
// of `rounds` paints with nothing new; and after each of `rounds` ticks in order, late ticks
// (each before the series' last point) and resizes, the longest and the median.
struct chart_paint_times {
    double still_ms = 0;
    // The longest and the median of each.
    double tick_ms = 0;
    double late_ms = 0;
    double resize_ms = 0;
    double tick_median_ms = 0;
    double late_median_ms = 0;
    double resize_median_ms = 0;
    int points_in_view = 0;
    double points_read = 0;
};

// The window thread's processor time, in milliseconds: what it works, whatever else the machine
// runs meanwhile.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double paint_ms(TStockChart& chart)
{
    const double start = thread_cpu_ms();
    chart.client()->repaint();
    return thread_cpu_ms() - start;
}

double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

chart_paint_times time_chart_paints(int points, int rounds)
{
    chart_paint_times times;
    long_share held(points, 0);
    if (!held.written)
        return times;
    open_charts charts(held);
    TStockChart* chart = charts.open();
    chart->resize(1600, 900);
    charts.settle();
    // The whole history in view, as the chart opens on it.
    chart->core().reset_view();
    paint_ms(*chart);
    std::vector<double> still;
    for (int i = 0; i < rounds; ++i)
        still.push_back(paint_ms(*chart));
    times.still_ms = median_of(still);
    const platform::TDateTime now = platform::Now();
    std::vector<double> tick, late, resize;
    for (int i = 0; i < rounds; ++i) {
        {
            std::lock_guard guard(*held.share);
            held.share->offer_price_point(
                price_record{now - (rounds - i) / 86400.0, 150.0 + i, 100});
        }
        tick.push_back(paint_ms(*chart));
    }
    for (int i = 0; i < rounds; ++i) {
        {
            std::lock_guard guard(*held.share);
            held.share->offer_price_point(
                price_record{now - (rounds + 0.5 + i) / 86400.0, 140.0 + i, 100});
        }
        late.push_back(paint_ms(*chart));
    }
    for (int i = 0; i < rounds; ++i) {
        chart->resize(1600 - 40 * (i % 2), 900 - 30 * (i % 2));
        QApplication::processEvents();
        resize.push_back(paint_ms(*chart));
    }
    times.tick_ms = *std::max_element(tick.begin(), tick.end());
    times.late_ms = *std::max_element(late.begin(), late.end());
    times.resize_ms = *std::max_element(resize.begin(), resize.end());
    times.tick_median_ms = median_of(tick);
    times.late_median_ms = median_of(late);
    times.resize_median_ms = median_of(resize);
    times.points_in_view = chart->core().get_points_in_view();
#if __has_include("plotting/series_summary.h")
    times.points_read = static_cast<double>(chart->core().price_line_read().points);
#else
    // A build before the price line's summary: every point in view read.
    times.points_read = times.points_in_view;
#endif
    return times;
}

// BM_PaintLongChart/N: one chart of a share of N points (a point a second), the whole history
// in view, beside one of 10,000 points: paint_ms and paint_10k_ms, the median paint of each
// with nothing new; paint_ratio, their ratio; tick_paint_ms, late_paint_ms and resize_paint_ms,
// the longest paint of the long chart after a tick in order, after a late tick (put before the
// last point) and after a resize, and tick_paint_median_ms, late_paint_median_ms and
// resize_paint_median_ms the median of each; points_read, what its last paint's price line read
// of the series.
void BM_PaintLongChart(benchmark::State& state)
{
    for (auto _ : state) {
        const chart_paint_times small = time_chart_paints(10000, 9);
        const chart_paint_times large = time_chart_paints(static_cast<int>(state.range(0)), 9);
        if (small.points_in_view < 10000 || large.points_in_view < state.range(0)) {
            state.SkipWithError("the charts did not show their whole history");
            return;
        }
        state.counters["paint_10k_ms"] = small.still_ms;
        state.counters["paint_ms"] = large.still_ms;
        state.counters["paint_ratio"] = large.still_ms / small.still_ms;
        state.counters["tick_paint_ms"] = large.tick_ms;
        state.counters["late_paint_ms"] = large.late_ms;
        state.counters["resize_paint_ms"] = large.resize_ms;
        state.counters["tick_paint_median_ms"] = large.tick_median_ms;
        state.counters["late_paint_median_ms"] = large.late_median_ms;
        state.counters["resize_paint_median_ms"] = large.resize_median_ms;
        state.counters["points_read"] = large.points_read;
    }
}
BENCHMARK(BM_PaintLongChart)
    ->Arg(100000)
    ->Arg(bench_size(6000000, 20000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// BM_TicksWhileReading/N: the share of BM_ShareHoldByPhase without day files, one chart of it
// open with the history loaded, and today's end-of-day row put in the series (its volume at
// 19:12, so every tick of the day is late in the volume series). Capture's ticks come in turn
// late (before the last price) and of the day (after it: in order among the prices, late among
// the volumes), each recorded on a thread of its own while a reader reads the share, and timed
// there: its wait for the share's lock, and its hold (from the lock taken to the tick recorded).
//   late_reading_ms   the longest hold of a tick while the chart paints: the chart resized
//                     before each of 12 paints (a user dragging its edge), each paint given a
//                     late tick and a tick of the day in its middle (the overlays' turn)
//   reading_wait_ms   the longest wait of those ticks
//   export_tick_ms    the longest hold of a tick while Export Prices to File runs, a tick every
//                     10 ms from its start to its end (at most 400), the chart repainting
//                     every 50 ms meanwhile
//   export_wait_ms    the longest wait of those ticks
//   export_ticks      how many ticks the export met; export_ms, how long it took
//   export_over_1ms   how many of them held the share for more than a millisecond (a thread
//                     holding it is taken off its core now and then on a busy machine)
// Beside an earlier build (its worktree given this file and its entry in bench/CMakeLists.txt):
//   scripts/bench-compare.sh -n 3 -b -f TicksWhileReading -m late_reading_ms
//     -m reading_wait_ms -m export_tick_ms -m export_wait_ms -m export_ms
//     share_hold_window ../ref/build-bench

// A chart owner that serves the chart as the main window's, so that each paint asks for the
// overlays, in its middle, where `while_painting` runs.
class paint_hook_owner : public stock_chart_owner {
public:
    bool is_main_window(const QObject*) const override { return true; }
    void paint_overlays(platform::canvas&, const chart_overlay_request&) override
    {
        if (while_painting)
            while_painting();
    }
    std::function<void()> while_painting;
};

// A tick's wait for the share's lock and its hold, in milliseconds.
struct tick_timing {
    double wait_ms = 0;
    double hold_ms = 0;
};

// The longest wait and hold of the ticks kept, and how many held the share over a millisecond.
struct tick_timings {
    tick_timing longest;
    int count = 0;
    int over_1ms = 0;
    void keep(const tick_timing& t)
    {
        longest.wait_ms = std::max(longest.wait_ms, t.wait_ms);
        longest.hold_ms = std::max(longest.hold_ms, t.hold_ms);
        ++count;
        if (t.hold_ms > 1.0)
            ++over_1ms;
    }
};

// Capture's ticks for one share: late ones (each before the last price) and ticks of the day
// (each after it), every one at a second of its own.
class tick_source {
public:
    tick_source(equity& share, platform::TDateTime now) : share_(share), now_(now) {}
    tick_timing record(bool late)
    {
        const int n = late ? late_++ : of_day_++;
        const platform::TDateTime time =
            now_ - (late ? 2500.0 - n : 2000.0 - n) / 86400.0;
        tick_timing timing;
        const auto asked = clock_type::now();
        share_.lock();
        const auto got = clock_type::now();
        share_.offer_price_point(price_record{time, late ? 90.0 + n % 7 : 110.0 + n % 7, 100});
        const auto done = clock_type::now();
        share_.unlock();
        timing.wait_ms = ms_between(asked, got);
        timing.hold_ms = ms_between(got, done);
        return timing;
    }
    int count() const { return late_ + of_day_; }

private:
    equity& share_;
    platform::TDateTime now_;
    int late_ = 0;
    int of_day_ = 0;
};

void BM_TicksWhileReading(benchmark::State& state)
{
    for (auto _ : state) {
        long_share held(static_cast<int>(state.range(0)), 0);
        if (!held.written) {
            state.SkipWithError("the time-series file could not be written");
            return;
        }
        paint_hook_owner owner;
        auto* chart = new TStockChart(nullptr, *held.context, owner, held.share.get());
        struct closing {
            TStockChart* chart;
            ~closing()
            {
                chart->close();
                delete chart;
            }
        } close_at_end{chart};
        chart->resize(900, 600);
        chart->show();
        events_while([&] { return chart->core().data()->busy(); });
        chart->client()->repaint();
        events_for(std::chrono::milliseconds(300));
        {
            std::lock_guard guard(*held.share);
            if (held.share->get_price_count() < state.range(0)) {
                state.SkipWithError("the chart did not load the history");
                return;
            }
        }
        const platform::TDateTime now = platform::Now();
        held.share->edit_series([&](series_editor& edited) {
            edited.changing(equity::series_kind::volume)
                .emplace_back(std::floor(now) + 19.2 / 24, 250000.0);
        });
        tick_source ticks(*held.share, now);
        // The day's first tick reads the day's file; then one of the day to be late behind.
        ticks.record(false);
        ticks.record(false);

        // Paints of a chart being resized, each given a late tick and a tick of the day.
        tick_timings reading;
        owner.while_painting = [&] {
            for (const bool late : {true, false})
                reading.keep(
                    std::async(std::launch::async, [&] { return ticks.record(late); }).get());
        };
        for (int i = 0; i < 12; ++i) {
            chart->resize(900 - 10 * (i % 6), 600 - 5 * (i % 4));
            chart->client()->repaint();
            events_for(std::chrono::milliseconds(20));
        }
        owner.while_painting = nullptr;
        state.counters["late_reading_ms"] = reading.longest.hold_ms;
        state.counters["reading_wait_ms"] = reading.longest.wait_ms;
        state.counters["reading_ticks"] = reading.count;

        // Export Prices to File on a thread of its own, capture ticking beside it.
        const std::string path = held.context->temp_folder() + "export.ts";
        std::filesystem::create_directories(held.context->temp_folder());
        std::atomic<bool> exporting{true};
        bool exported = false;
        const auto export_start = clock_type::now();
        std::thread export_job([&] {
            exported = export_chart_prices(*held.share, path);
            exporting = false;
        });
        tick_timings beside_export;
        std::thread capture([&] {
            while (exporting && beside_export.count < 400) {
                const tick_timing t = ticks.record(beside_export.count % 2 == 0);
                if (!exporting)
                    break;  // recorded after the export ended
                beside_export.keep(t);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        auto last_paint = clock_type::now();
        events_while([&] {
            if (clock_type::now() - last_paint > std::chrono::milliseconds(50)) {
                chart->client()->repaint();
                last_paint = clock_type::now();
            }
            return exporting.load();
        });
        export_job.join();
        const double export_ms = ms_between(export_start, clock_type::now());
        capture.join();
        if (!exported)
            state.SkipWithError("the export failed");
        state.counters["export_tick_ms"] = beside_export.longest.hold_ms;
        state.counters["export_wait_ms"] = beside_export.longest.wait_ms;
        state.counters["export_ticks"] = beside_export.count;
        state.counters["export_over_1ms"] = beside_export.over_1ms;
        state.counters["export_ms"] = export_ms;
        std::filesystem::remove(path);
    }
}
BENCHMARK(BM_TicksWhileReading)
    ->Arg(bench_size(6000000, 20000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_offscreen(argc, argv);
}

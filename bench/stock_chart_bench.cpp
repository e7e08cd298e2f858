// The stock chart: drawing a million ticks, and opening a chart over a long archive.
//
//   RenderChart/<algorithm>: every layer of the chart at 1920 x 1080 with 1,000,000 ticks in
//     view (sixty trading days of a random walk), for the simple, sampling and crosses-only
//     algorithms, the price line drawn from the summary the chart keeps of its prices (made
//     once before the runs: summary_ms). Beside it, QPainterPolyline: the same points mapped
//     onto the same image and drawn as one QPainter polyline (a cosmetic one-pixel pen, no
//     anti-aliasing). Each algorithm reports ratio_to_polyline, its time over the polyline's
//     (aim: below 2), and points_read and blocks_read, what its price line read of the series
//     and of the summary.
//   OpenChartPrices/TimeSeries: the prices a chart loads for a share with 750 day files of 500
//     ticks and a 1,000,000-line time-series file (the last three days of day files and the
//     file), the view fitted to them; OpenChartPrices/DayFiles: the same share without the
//     time-series file (every day file). Each reports ratio_to_bare_read: its time over the
//     time of reading the same files' bytes. ParseTimeSeriesByHand: the reference for the
//     time-series file's share of that, the file read and its numbers parsed into points by
//     a plain loop (std::from_chars), nothing sorted or checked.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "bench_size.h"
#include "archive/archive_folder.h"
#include "plotting/colour_schemes.h"
#include "charts/stock_chart_render.h"
#include "charts/stock_chart_view.h"
#include "plotting/series_summary.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "charts/stock_chart_prices.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "runtime/program_settings.h"
#include "text/file_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int width = 1920;
constexpr int height = 1080;
const int tick_count = bench_size(1000000, 100000);
const int day_files = bench_size(750, 50);
constexpr int ticks_per_day_file = 500;
const int ts_lines = bench_size(1000000, 100000);

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

// --- Drawing --------------------------------------------------------------------------------

// Sixty weekdays of ticks from 08:00 to 16:30, a random walk of about 1.5 % a day.
const std::vector<vector2D>& million_ticks()
{
    static const std::vector<vector2D> ticks = [] {
        std::vector<vector2D> points;
        points.reserve(tick_count);
        std::mt19937_64 engine(7);
        std::normal_distribution<double> normal(0.0, 1.0);
        const int per_day = tick_count / 60;
        const double spacing = 8.5 / 24 / per_day;
        double price = 500;
        const double step_volatility = 0.015 / std::sqrt(per_day);
        int day = 0;
        for (platform::TDateTime d = today - 90; static_cast<int>(points.size()) < tick_count;
             d += 1) {
            const int dow = platform::DayOfWeek(d);
            if (dow == 1 || dow == 7)
                continue;
            for (int i = 0; i < per_day && static_cast<int>(points.size()) < tick_count; ++i) {
                price *= std::exp(step_volatility * normal(engine));
                points.emplace_back(d + 8.0 / 24 + i * spacing, price);
            }
            ++day;
        }
        return points;
    }();
    return ticks;
}

rectangle million_view()
{
    const auto& ticks = million_ticks();
    rectangle extent(ticks);
    extent.zoom(1.02);
    return extent;
}

stock_chart_scene chart_scene(std::uint8_t algorithm)
{
    stock_chart_scene scene;
    scene.client_width = width;
    scene.client_height = height;
    scene.view = million_view();
    scene.colours = red_blue_scheme;
    scene.drawing_algorithm = algorithm;
    scene.caption = "ABC LSE";
    scene.now = today + 0.5;
    return scene;
}

double polyline_seconds = 0;  // per drawing, measured once

double time_polyline(QImage& image)
{
    const auto& ticks = million_ticks();
    const rectangle view = million_view();
    const rectangle screen(vector2D(0, 0), vector2D(width, height));
    const auto start = std::chrono::steady_clock::now();
    std::vector<QPointF> points;
    points.reserve(ticks.size());
    for (const vector2D& p : ticks) {
        const vector2D s = map_point(view, screen, p);
        points.emplace_back(s.x, s.y);
    }
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::darkBlue, 0));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_QPainterPolyline(benchmark::State& state)
{
    QImage image(width, height, QImage::Format_RGB32);
    double total = 0;
    for (auto _ : state)
        total += time_polyline(image);
    polyline_seconds = total / static_cast<double>(state.iterations());
    state.counters["points"] = tick_count;
}
BENCHMARK(BM_QPainterPolyline)->Unit(benchmark::kMillisecond)->MinTime(bench_size(2.0, 0.01));

void BM_RenderChart(benchmark::State& state)
{
    const auto algorithm = static_cast<std::uint8_t>(state.range(0));
    const stock_chart_scene scene = chart_scene(algorithm);
    const auto& ticks = million_ticks();
    stock_chart_series series;
    series.price = ticks;
    // The summary a chart keeps of its share's prices, made once as the chart makes it when it
    // first reads them, then brought up to date tick by tick.
    series_summary summary;
    const auto summarising = std::chrono::steady_clock::now();
    summary.rebuild(ticks);
    const double summary_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - summarising).count();
    series.price_summary = &summary;
    QImage image(width, height, QImage::Format_RGB32);
    if (polyline_seconds == 0) {
        QImage reference(width, height, QImage::Format_RGB32);
        double best = 1e9;
        for (int i = 0; i < 3; ++i)
            best = std::min(best, time_polyline(reference));
        polyline_seconds = best;
    }
    stock_chart_paint painted;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::canvas canvas(static_cast<QPaintDevice*>(&image));
        painted = render_stock_chart(canvas, scene, series);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The points in view, as the chart's status panel and Export count them: every tick.
    if (painted.points_in_view != tick_count)
        state.SkipWithError(("not every tick was in view: " +
                             std::to_string(painted.points_in_view) + " of " +
                             std::to_string(tick_count))
                                .c_str());
    state.counters["points_read"] = static_cast<double>(painted.price_line_read.points);
    state.counters["blocks_read"] = static_cast<double>(painted.price_line_read.blocks);
    state.counters["summary_ms"] = summary_seconds * 1e3;
    state.counters["ratio_to_polyline"] =
        total / static_cast<double>(state.iterations()) / polyline_seconds;
    state.SetLabel(algorithm == drawing_simple     ? "simple"
                   : algorithm == drawing_sampling ? "sampling"
                                                   : "crosses");
}
BENCHMARK(BM_RenderChart)
    ->Arg(drawing_simple)
    ->Arg(drawing_sampling)
    ->Arg(drawing_crosses)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench_size(2.0, 0.01));

// --- Opening a chart ------------------------------------------------------------------------

// A temporary installation with one share of 750 day files of 500 ticks up to today and a
// 1,000,000-line time-series file, removed when the program ends.
class long_archive {
    // First, so that it is made before and goes after everything that uses it.
    bench_installation installation;

public:
    long_archive() : installation(today + 0.7)
    {
        share = std::make_unique<equity>(installation.archive(), "LONG", "LSE", "FTSE_100", "UK",
                                         "Long Plc", "LONG.L", "", "", "", "");
        const std::string folder = share->get_archive_folder();
        fs::create_directories(folder);
        std::mt19937_64 engine(11);
        std::uniform_real_distribution<double> move(-0.5, 0.5);
        double price = 400;
        for (int d = day_files - 1; d >= 0; --d) {
            const platform::TDateTime day = today - d;
            std::string text = intraday_header("LONG", "LSE");
            for (int i = 0; i < ticks_per_day_file; ++i) {
                price = std::max(1.0, price + move(engine));
                text += platform::format_g12(day + 8.0 / 24 + i * 60.0 / 86400) + " " +
                        platform::format_g12(price) + " 100\n";
            }
            const std::string path = folder + intraday_file_name("LONG", day);
            std::ofstream(path, std::ios::binary) << text;
            all_day_paths.push_back(path);
            if (d <= 3)
                recent_paths.push_back(path);
        }
        ts_path = folder + time_series_file_name("LONG", "LSE");
        std::string ts;
        ts.reserve(static_cast<std::size_t>(ts_lines) * 30);
        price = 400;
        for (int i = 0; i < ts_lines; ++i) {
            price = std::max(1.0, price + move(engine));
            ts += platform::format_g12(today - 2000 + i * 0.0019) + "  " +
                  platform::format_g12(price) + "\n";
        }
        std::ofstream(ts_path, std::ios::binary) << ts;
        recent_paths.push_back(ts_path);
    }

    void hide_time_series() { fs::rename(ts_path, ts_path + ".away"); }
    void restore_time_series() { fs::rename(ts_path + ".away", ts_path); }

    std::unique_ptr<equity> share;
    std::vector<std::string> all_day_paths;
    std::vector<std::string> recent_paths;  // the last days' files and the time-series file
    std::string ts_path;

private:
};

long_archive& archive()
{
    static long_archive instance;
    return instance;
}

double bare_read_seconds(const std::vector<std::string>& paths)
{
    std::string buffer;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t total = 0;
        for (const auto& path : paths) {
            load_file_bytes(path, buffer);
            total += buffer.size();
        }
        benchmark::DoNotOptimize(total);
        best = std::min(best, std::chrono::duration<double>(
                                  std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// One chart opening: the loads, then the fitted view, under the share's lock.
int open_chart_prices(equity& share)
{
    std::lock_guard guard(share);
    chart_load_result loaded;
    share.edit_series([&loaded](series_editor& edited) {
        edited.clear_prices();
        loaded = load_chart_prices_locked(edited);
    });
    benchmark::DoNotOptimize(fitted_chart_view(loaded.extent, platform::Now()));
    return loaded.count;
}

void measure_opening(benchmark::State& state, const std::vector<std::string>& read_paths,
                     int expected_count)
{
    auto& data = archive();
    const int loaded = open_chart_prices(*data.share);
    if (loaded != expected_count) {
        state.SkipWithError(("loaded " + std::to_string(loaded) + " points, expected " +
                             std::to_string(expected_count))
                                .c_str());
        return;
    }
    const double bare = bare_read_seconds(read_paths);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(open_chart_prices(*data.share));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bare_read_ms"] = bare * 1e3;
    state.counters["ratio_to_bare_read"] = total / static_cast<double>(state.iterations()) / bare;
    state.counters["points"] = loaded;
}

void BM_OpenChartPrices_TimeSeries(benchmark::State& state)
{
    auto& data = archive();
    measure_opening(state, data.recent_paths, 4 * ticks_per_day_file + ts_lines);
}
BENCHMARK(BM_OpenChartPrices_TimeSeries)->Unit(benchmark::kMillisecond);

void BM_OpenChartPrices_DayFiles(benchmark::State& state)
{
    auto& data = archive();
    data.hide_time_series();
    measure_opening(state, data.all_day_paths, day_files * ticks_per_day_file);
    data.restore_time_series();
}
BENCHMARK(BM_OpenChartPrices_DayFiles)->Unit(benchmark::kMillisecond);

void BM_ParseTimeSeriesByHand(benchmark::State& state)
{
    auto& data = archive();
    std::string bytes;
    std::vector<vector2D> points;
    for (auto _ : state) {
        load_file_bytes(data.ts_path, bytes);
        points.clear();
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        double values[2];
        int k = 0;
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n'))
                ++p;
            if (p == end)
                break;
            const auto r = std::from_chars(p, end, values[k]);
            if (r.ec != std::errc())
                break;
            p = r.ptr;
            if (++k == 2) {
                points.emplace_back(values[0], values[1]);
                k = 0;
            }
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ParseTimeSeriesByHand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

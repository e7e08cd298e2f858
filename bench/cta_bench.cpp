// The technical-analysis chart's indicators and its paint.
//
//   Indicator/<name>: each of the eight indicators (the averages at periods 10 and 200) built
//     from 45,000 half-hourly prices (ten years of trading days, a random walk). Beside them,
//     SumSeries: one pass that only adds up the prices. Each indicator reports
//     ratio_to_sum, its time over that pass: a linear indicator keeps the same ratio whatever
//     its period (compare MA10 with MA200, EMA10 with EMA200).
//   CtaPaint: the whole chart at 1920 x 1080 with the same prices in view, all twelve
//     overlays and all five sub-windows shown, painted on an image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "analysis/bollinger_band.h"
#include "analysis/cta_chart.h"
#include "analysis/exp_moving_average.h"
#include "analysis/macd.h"
#include "analysis/moving_average.h"
#include "analysis/parabolic_sar.h"
#include "analysis/rsi.h"
#include "analysis/stochastic_indicator.h"
#include "analysis/williams_indicator.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

constexpr int point_count = 45000;

// Half-hour prices from 08:00 to 16:30 on weekdays.
const time_series& prices()
{
    static const time_series series = [] {
        time_series s;
        std::mt19937 random(11);
        std::normal_distribution<double> move(0.0, 0.4);
        double price = 250.0;
        for (double day = 45000; static_cast<int>(s.size()) < point_count; day += 1) {
            const int weekday = static_cast<int>(day) % 7;
            if (weekday == 0 || weekday == 1)  // day 0 was a Saturday
                continue;
            for (int k = 0; k < 18 && static_cast<int>(s.size()) < point_count; ++k) {
                price = std::max(1.0, price + move(random));
                s.emplace_back(day + 8.0 / 24.0 + k / 48.0, price);
            }
        }
        return s;
    }();
    return series;
}

double sum_pass(const time_series& s)
{
    double sum = 0;
    for (const vector2D& p : s)
        sum += p.y;
    return sum;
}

// Nanoseconds of one summing pass, the reference of every ratio.
double sum_pass_ns()
{
    static const double ns = [] {
        const time_series& s = prices();
        const int passes = 2000;
        double guard = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < passes; ++i) {
            guard += sum_pass(s);
            benchmark::DoNotOptimize(guard);
        }
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(end - start).count() / passes;
    }();
    return ns;
}

void BM_SumSeries(benchmark::State& state)
{
    const time_series& s = prices();
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_pass(s));
    state.counters["points"] = static_cast<double>(s.size());
}
BENCHMARK(BM_SumSeries)->Unit(benchmark::kMicrosecond);

void run_indicator(benchmark::State& state, const std::function<std::size_t()>& build)
{
    const double reference = sum_pass_ns();
    double total_ns = 0;
    std::size_t made = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        made = build();
        const auto end = std::chrono::steady_clock::now();
        total_ns += std::chrono::duration<double, std::nano>(end - start).count();
        benchmark::DoNotOptimize(made);
    }
    state.counters["points_out"] = static_cast<double>(made);
    state.counters["ratio_to_sum"] =
        total_ns / static_cast<double>(state.iterations()) / reference;
}

#define INDICATOR_BENCH(NAME, EXPR)                                                  \
    void BM_Indicator_##NAME(benchmark::State& state)                               \
    {                                                                                \
        const time_series& s = prices();                                             \
        run_indicator(state, [&s] { return EXPR; });                                 \
    }                                                                                \
    BENCHMARK(BM_Indicator_##NAME)->Unit(benchmark::kMillisecond);

INDICATOR_BENCH(MA10, moving_average(s, 10).points.size())
INDICATOR_BENCH(MA200, moving_average(s, 200).points.size())
INDICATOR_BENCH(EMA10, exp_moving_average(s, 10).points.size())
INDICATOR_BENCH(EMA200, exp_moving_average(s, 200).points.size())
INDICATOR_BENCH(Bollinger, bollinger_band(s, 2.0, market_region::uk).upper_band.size())
INDICATOR_BENCH(ParabolicSar, parabolic_sar(s, market_region::uk).sar_points.size())
INDICATOR_BENCH(Stochastic, stochastic_indicator(s, 14, market_region::uk).points.size())
INDICATOR_BENCH(Rsi, rsi(s).points.size())
INDICATOR_BENCH(WilliamsR, williams_indicator(s, market_region::uk, 14).points.size())
INDICATOR_BENCH(Macd, macd(s).points.size())

void BM_CtaPaint(benchmark::State& state)
{
    cta_chart_data data;
    data.symbol = "ABC";
    data.market = "LSE";
    data.price = prices();
    for (std::size_t i = 0; i < data.price.size(); i += 18)
        data.volume.emplace_back(data.price[i].x + 0.3, 1000.0 + static_cast<double>(i % 977));
    cta_chart chart(std::move(data), market_region::uk, 1.0 / 48.0);
    for (int i = 0; i < cta_overlay_count; ++i)
        chart.toggle_overlay(static_cast<cta_overlay>(i));
    for (int i = 0; i < cta_sub_window_count; ++i)
        chart.toggle_sub_window(static_cast<cta_sub_window>(i));
    chart.candlestick_click();
    platform::bitmap picture(1920, 1080);
    for (auto _ : state) {
        platform::canvas canvas(picture);
        chart.paint(canvas, 1920, 1080);
    }
    state.counters["bars"] = static_cast<double>(chart.open_series().size());
}
BENCHMARK(BM_CtaPaint)->Unit(benchmark::kMillisecond);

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

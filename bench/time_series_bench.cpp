// What a chart waits for: resampling a month of ticks at one-second steps of trading time,
// and a chart data request that reloads a year of day files (5,000 ticks a day) from disk.
// Counters give the points handled; the times are Google Benchmark's.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "equity/regularized_timeseries.h"
#include "equity/time_series.h"
#include "runtime/program_settings.h"
#include "market/market_calendar.h"
#include "platform/time_units.h"
#include "platform/datetime.h"
#include "platform/folders.h"

namespace {

const platform::TDateTime first_monday = platform::EncodeDate(2023, 1, 2);

// Ticks of the UK session at random intervals around `mean_gap` days, over `days` calendar
// days, as a random walk.
time_series session_ticks(int days, double mean_gap)
{
    std::mt19937_64 engine(20230102);
    std::exponential_distribution<double> gap(1.0 / mean_gap);
    std::normal_distribution<double> move(0.0, 0.05);
    time_series ticks;
    double price = 250.0;
    for (int d = 0; d < days; ++d) {
        const double day = first_monday + d;
        if (!is_trading_time_in_region(day + 0.5, market_region::uk))
            continue;
        const double close = region_close_time(day, market_region::uk);
        for (double t = region_open_time(day, market_region::uk); t <= close; t += gap(engine)) {
            price += move(engine);
            ticks.emplace_back(t, price);
        }
    }
    return ticks;
}

void BM_RegularizeMonthAtSecond(benchmark::State& state)
{
    const time_series ticks = session_ticks(30, 20 * ONE_SECOND);
    std::size_t samples = 0;
    for (auto _ : state) {
        const regularized_timeseries r(ticks, first_monday, ONE_SECOND, market_region::uk,
                                       resampling::interpolated);
        samples = r.values.size();
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["samples/s"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RegularizeMonthAtSecond)->Unit(benchmark::kMillisecond);

// A throw-away installation folder holding one share's day files for a year.
class year_of_day_files {
public:
    year_of_day_files()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-ts-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        const std::filesystem::path install = root_ / "install";
        std::filesystem::create_directories(install / "log");
        std::filesystem::create_directories(install / "temp");
        std::filesystem::create_directories(root_ / "config");
        platform::set_config_folder((root_ / "config").string());
        std::ofstream(root_ / "config" / "velmora_free.start")
            << " <install_dir> " << install.string() << "/ </install_dir>\n";
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();

        share_ = std::make_unique<equity>(archive_location{settings_->get_install_dir(), {}},
                                          "BNCH", "LSE", "FTSE_100", "UK", "Bench Plc", "BNCH.L",
                                          "BNCH.L", "", "", "");
        const std::string folder = share_->get_archive_folder();
        std::filesystem::create_directories(folder);
        std::mt19937_64 engine(7);
        std::normal_distribution<double> move(0.0, 0.05);
        double price = 250.0;
        char buf[64];
        for (int d = 0; d < 365; ++d) {
            const double day = first_monday + d;
            if (!is_trading_time_in_region(day + 0.5, market_region::uk))
                continue;
            std::string text = intraday_header("BNCH", "LSE");
            const double open = region_open_time(day, market_region::uk);
            const double span = region_close_time(day, market_region::uk) - open;
            for (int i = 0; i < ticks_per_day; ++i) {
                price += move(engine);
                text += number(buf, open + span * i / ticks_per_day) + ' ' + number(buf, price) +
                        " -1\n";
                ++ticks_;
            }
            std::ofstream(folder + intraday_file_name("BNCH", day), std::ios::binary) << text;
        }
    }

    ~year_of_day_files()
    {
        share_.reset();
        global_settings = nullptr;
        settings_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    equity& share() { return *share_; }
    long ticks() const { return ticks_; }

    static constexpr int ticks_per_day = 5000;

private:
    static std::string number(char (&buf)[64], double v)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
        return std::string(buf, r.ptr);
    }

    std::filesystem::path root_;
    std::unique_ptr<program_settings> settings_;
    std::unique_ptr<equity> share_;
    long ticks_ = 0;
};

void BM_DataRequestYearOfDayFiles(benchmark::State& state)
{
    year_of_day_files files;
    const data_selection request(first_monday, first_monday + 365, "DAY", &files.share(),
                                 market_region::uk);
    std::size_t points = 0;
    for (auto _ : state) {
        const std::unique_ptr<time_series> series = request.load_series();
        points = series->size();
        benchmark::DoNotOptimize(series->data());
    }
    state.counters["ticks on disk"] = static_cast<double>(files.ticks());
    state.counters["points"] = static_cast<double>(points);
    state.counters["points/s"] = benchmark::Counter(
        static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DataRequestYearOfDayFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

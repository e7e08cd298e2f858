// The stock chart's Load All over a long archive, beside reading the same files:
//
//   BM_LoadAllPrices:  load_all_prices over 750 day files of 500 ticks, the merged series
//                      written back as the share's time-series file
//   BM_ReadDayFiles:   the same 750 files parsed into tick vectors, nothing more
//   BM_ReadFileBytes:  the same 750 files' bytes read
//
// Load All reports ratio_to_parse: its time over the time of parsing the files alone. Before
// timing, the file written is checked to hold every tick once, in time order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "runtime/program_settings.h"
#include "text/file_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int day_files = 750;
constexpr int ticks_per_file = 500;

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

class archive_on_disk {
    // First, so that it is made before and goes after everything that uses it.
    bench_installation installation;

public:
    archive_on_disk() : installation(today + 0.55)
    {
        share = std::make_unique<equity>(installation.archive(), "LONG", "LSE", "FTSE_100", "UK",
                                         "Long Plc", "LONG.L", "", "", "", "");
        unsigned seed = 12345;
        for (int d = 0; d < day_files; ++d)
            paths.push_back(write_day(today - 1100 + d, seed));
        ts_path = share->get_archive_folder() + time_series_file_name("LONG", "LSE");
    }

    std::unique_ptr<equity> share;
    std::vector<std::string> paths;
    std::string ts_path;

private:
    // Ticks of a trading day in time order, each at its own time.
    std::string write_day(platform::TDateTime day, unsigned& seed)
    {
        const std::string folder = share->get_archive_folder();
        fs::create_directories(folder);
        std::string text = intraday_header("LONG", "LSE");
        double price = 400;
        double t = day + 8.0 / 24;
        for (int i = 0; i < ticks_per_file; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) % 1000);
            t += 30.0 / 86400 * (1 + r % 3);
            price += (r - 500) * 0.001;
            text += platform::format_g12(t) + " " + platform::format_g12(price) + " " +
                    platform::format_g12(100 * (1 + r % 50)) + "\n";
        }
        const std::string path = folder + intraday_file_name("LONG", day);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

};

archive_on_disk& archive()
{
    static archive_on_disk instance;
    return instance;
}

double parse_seconds(const std::vector<std::string>& paths)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<vector2D> prices, volumes;
        for (const auto& path : paths)
            read_day_file_ticks(path, prices, volumes);
        benchmark::DoNotOptimize(prices.data());
        best = std::min(best,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count());
    }
    return best;
}

void BM_LoadAllPrices(benchmark::State& state)
{
    auto& data = archive();
    fs::remove(data.ts_path);
    const auto first = load_all_prices(*data.share);
    std::vector<vector2D> written;
    read_time_series_file(data.ts_path, written);
    if (!first.written || first.points != day_files * ticks_per_file ||
        written.size() != static_cast<std::size_t>(day_files * ticks_per_file) ||
        !std::is_sorted(written.begin(), written.end(),
                        [](const vector2D& a, const vector2D& b) { return a.x < b.x; })) {
        state.SkipWithError("the time-series file does not hold every tick once, in order");
        return;
    }
    const double parse = parse_seconds(data.paths);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(data.ts_path);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(load_all_prices(*data.share).points);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["ratio_to_parse"] = total / static_cast<double>(state.iterations()) / parse;
}
BENCHMARK(BM_LoadAllPrices)->Unit(benchmark::kMillisecond);

void BM_ReadDayFiles(benchmark::State& state)
{
    auto& data = archive();
    for (auto _ : state) {
        std::vector<vector2D> prices, volumes;
        for (const auto& path : data.paths)
            read_day_file_ticks(path, prices, volumes);
        benchmark::DoNotOptimize(prices.data());
    }
}
BENCHMARK(BM_ReadDayFiles)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    auto& data = archive();
    std::string buffer;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& path : data.paths) {
            load_file_bytes(path, buffer);
            total += buffer.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

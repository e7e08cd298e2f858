// Loading day files into equities, beside the time to merely read the same files.
//
//   start-up load: load_recent_intraday(3) for 600 shares with four day files of 1,000 ticks
//   load all:      load_all_intraday over 500 day files of one share
//
// Each load reports ratio_to_bare_read: its time over the time of reading the same files'
// bytes, which should stay below 4. Before timing, the loads are checked to give the same
// series as reading the files one at a time, each read sorting the series.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "bench_size.h"
#include "archive/archive_folder.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "text/file_text.h"
#include "runtime/program_settings.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"

namespace {

namespace fs = std::filesystem;

const int share_count = bench_size(600, 60);
constexpr int recent_days = 3;
constexpr int ticks_per_file = 1000;
const int all_day_files = bench_size(500, 50);

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

std::string symbol_of(int i) { return "S" + std::to_string(i); }

// A temporary installation folder with 600 shares' recent day files and one share with 500
// day files, removed when the program ends.
class archive_on_disk {
    // First, so that it is made before and goes after everything that uses it.
    bench_installation installation;

public:
    archive_on_disk() : installation(today + 0.55)
    {
        unsigned seed = 12345;
        for (int s = 0; s < share_count; ++s) {
            shares.push_back(make_share(installation.archive(), symbol_of(s)));
            for (int d = recent_days; d >= 0; --d)
                recent_paths.push_back(write_day(*shares.back(), today - d, seed));
        }
        long_history = make_share(installation.archive(), "LONG");
        for (int d = 0; d < all_day_files; ++d)
            all_paths.push_back(write_day(*long_history, today - 800 + d, seed));
    }

    std::vector<std::unique_ptr<equity>> shares;
    std::unique_ptr<equity> long_history;
    std::vector<std::string> recent_paths;
    std::vector<std::string> all_paths;

private:
    static std::unique_ptr<equity> make_share(const archive_location& archive,
                                              const std::string& symbol)
    {
        return std::make_unique<equity>(archive, symbol, "LSE", "FTSE_100", "UK", symbol + " Plc",
                                        symbol + ".L", "", "", "", "");
    }

    // Ticks of a trading day in time order, a few sharing a time, a few without volume.
    static std::string write_day(const equity& share, platform::TDateTime day, unsigned& seed)
    {
        const std::string folder = share.get_archive_folder();
        fs::create_directories(folder);
        std::string text = intraday_header(share.get_symbol(), share.get_market());
        double price = 400;
        double t = day + 8.0 / 24;
        for (int i = 0; i < ticks_per_file; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) % 1000);
            if (r % 10 != 0)
                t += 30.0 / 86400 * (1 + r % 3);
            price += (r - 500) * 0.001;
            const double volume = r % 17 == 0 ? -1 : 100 * (1 + r % 50);
            text += platform::format_g12(t) + " " + platform::format_g12(price) + " " +
                    platform::format_g12(volume) + "\n";
        }
        const std::string path = folder + intraday_file_name(share.get_symbol(), day);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

};

archive_on_disk& archive()
{
    static archive_on_disk instance;
    return instance;
}

std::size_t read_bytes(const std::vector<std::string>& paths)
{
    static std::string buffer;
    std::size_t total = 0;
    for (const auto& path : paths) {
        load_file_bytes(path, buffer);
        total += buffer.size();
    }
    return total;
}

// The best of a few bare reads, in seconds.
double bare_read_seconds(const std::vector<std::string>& paths)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(read_bytes(paths));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The loaded series must equal what reading each file in turn, sorting after each, gives.
bool same_as_file_by_file(equity& loaded, const std::vector<std::string>& paths)
{
    equity reference(loaded.get_archive(), loaded.get_symbol(), "LSE", "FTSE_100", "UK", "", "", "",
                     "", "", "");
    std::vector<std::string> order = paths;
    std::sort(order.begin(), order.end());
    reference.edit_series([&order](series_editor& edited) {
        for (const auto& path : order)
            read_intraday_file(edited, path);
    });
    return loaded.get_price_series() == reference.get_price_series() &&
           loaded.get_volume_series() == reference.get_volume_series();
}

void report_ratio(benchmark::State& state, double bare_seconds, double total_seconds)
{
    const double per_load = total_seconds / static_cast<double>(state.iterations());
    state.counters["bare_read_ms"] = bare_seconds * 1e3;
    state.counters["ratio_to_bare_read"] = per_load / bare_seconds;
}

void BM_StartUpLoadRecentIntraday(benchmark::State& state)
{
    auto& data = archive();
    {
        auto& first = *data.shares.front();
        first.edit_series([](series_editor& edited) {
            edited.clear_prices();
            load_recent_intraday(edited, recent_days);
        });
        const std::vector<std::string> own(data.recent_paths.begin(),
                                           data.recent_paths.begin() + recent_days + 1);
        if (first.get_price_count() != (recent_days + 1) * ticks_per_file ||
            !same_as_file_by_file(first, own)) {
            state.SkipWithError("the load differs from reading file by file");
            return;
        }
    }
    const double bare = bare_read_seconds(data.recent_paths);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int loaded = 0;
        for (auto& share : data.shares)
            share->edit_series([&loaded](series_editor& edited) {
                edited.clear_prices();
                loaded += load_recent_intraday(edited, recent_days);
            });
        benchmark::DoNotOptimize(loaded);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report_ratio(state, bare, total);
}
BENCHMARK(BM_StartUpLoadRecentIntraday)->Unit(benchmark::kMillisecond);

void BM_BareReadRecentFiles(benchmark::State& state)
{
    auto& data = archive();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_bytes(data.recent_paths));
}
BENCHMARK(BM_BareReadRecentFiles)->Unit(benchmark::kMillisecond);

void BM_LoadAllIntraday(benchmark::State& state)
{
    auto& data = archive();
    auto& share = *data.long_history;
    share.edit_series([](series_editor& edited) {
        edited.clear_prices();
        load_all_intraday(edited);
    });
    if (share.get_price_count() != all_day_files * ticks_per_file ||
        !same_as_file_by_file(share, data.all_paths)) {
        state.SkipWithError("the load differs from reading file by file");
        return;
    }
    const double bare = bare_read_seconds(data.all_paths);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        share.edit_series([](series_editor& edited) {
            edited.clear_prices();
            benchmark::DoNotOptimize(load_all_intraday(edited));
        });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report_ratio(state, bare, total);
}
BENCHMARK(BM_LoadAllIntraday)->Unit(benchmark::kMillisecond);

void BM_BareReadAllFiles(benchmark::State& state)
{
    auto& data = archive();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_bytes(data.all_paths));
}
BENCHMARK(BM_BareReadAllFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

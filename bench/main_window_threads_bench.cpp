// The main window's background work over a generated archive, each beside a bare read of the
// same files:
//
//   stock initialisation: 500 equities x 4 day files x 5,000 ticks, loaded by the stock
//     initialisation thread while a stand-in capture thread looks a share up every
//     millisecond (map lock, then the equity's lock, as price extraction does). Reported:
//     the capture thread's waits for the map lock (p99 and worst; the p99 must stay under
//     50 ms) and for both locks together.
//   time-series refresh: 650 shares x 10 years of end-of-day rows plus 30 day files of 300
//     ticks, as the job the window starts, while the window thread's event loop runs a
//     1 ms timer. Reported: the longest gap between two turns of that loop (under 100 ms),
//     and the longest single share, which is what a capture thread may wait on that share.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_services.h"
#include "bench_size.h"
#include "context/program_context.h"
#include "app/ts_refresh_job.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "runtime/program_settings.h"
#include "text/file_text.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

// A throw-away installation found through a start file, with the settings built over it.
class generated_install {
public:
    generated_install()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-main-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "install" / "log");
        fs::create_directories(root_ / "config");
        platform::set_config_folder((root_ / "config").string());
        std::ofstream(root_ / "config" / "velmora_free.start")
            << " <install_dir> " << (root_ / "install").string() << " </install_dir>\n";
        platform::set_clock([] { return today + 0.99; });
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();
    }
    ~generated_install()
    {
        global_settings = nullptr;
        settings_.reset();
        platform::set_clock({});
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // The archive in the installation, without reference tables.
    archive_location archive() const { return {settings_->get_install_dir(), {}}; }

private:
    fs::path root_;
    std::unique_ptr<program_settings> settings_;
};

generated_install& install()
{
    static generated_install folder;
    return folder;
}

// A context of its own for each set of services, whose end shuts its job owner down.
std::unique_ptr<program_context> make_context()
{
    install();
    return program_context::from_settings(*global_settings, nullptr);
}

std::unique_ptr<traded_entity> make_share(const std::string& symbol, const std::string& group)
{
    return std::make_unique<equity>(install().archive(), symbol, "LSE", group, "UK",
                                    symbol + " Plc", symbol + ".L", "", "", "", "");
}

// One trading day of ticks in time order.
std::string day_file(const std::string& symbol, platform::TDateTime day, int ticks,
                     unsigned& seed)
{
    std::string text = intraday_header(symbol, "LSE");
    text.reserve(text.size() + static_cast<std::size_t>(ticks) * 34);
    double price = 400;
    for (int i = 0; i < ticks; ++i) {
        seed = seed * 1103515245u + 12345u;
        price += (static_cast<int>((seed >> 16) % 1000) - 500) * 0.001;
        append_day_file_row(text, day + 8.0 / 24 + i * (8.5 / 24) / ticks, price,
                                 100 * (1 + (seed >> 8) % 50));
    }
    return text;
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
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

double best_bare_read(const std::vector<std::string>& paths)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = clock_type::now();
        benchmark::DoNotOptimize(read_bytes(paths));
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// --- Stock initialisation -------------------------------------------------------------------------

const int init_shares = bench_size(500, 20);
constexpr int init_days = 4;  // today and the three days before
const int init_ticks = bench_size(5000, 500);

struct init_archive {
    std::unique_ptr<program_context> context = make_context();
    main_services services{*context};
    string_matrix rows;
    std::vector<std::string> keys;
    std::vector<std::string> paths;

    init_archive()
    {
        install();
        unsigned seed = 99;
        rows.push_back({"Symbol", "Market"});
        for (int s = 0; s < init_shares; ++s) {
            const std::string symbol = "I" + std::to_string(s);
            auto share = make_share(symbol, "FTSE_100");
            const std::string folder = dynamic_cast<equity&>(*share).get_archive_folder();
            fs::create_directories(folder);
            for (int d = 0; d < init_days; ++d) {
                const std::string path = folder + intraday_file_name(symbol, today - d);
                write_file(path, day_file(symbol, today - d, init_ticks, seed));
                paths.push_back(path);
            }
            keys.push_back(symbol + ".LSE");
            rows.push_back({symbol, "LSE"});
            services.shares().add(keys.back(), share);
        }
    }
};

init_archive& init_data()
{
    static init_archive data;
    return data;
}

void BM_StockInitialisationWithCapture(benchmark::State& state)
{
    auto& data = init_data();
    const double bare = best_bare_read(data.paths);
    std::vector<double> map_waits;
    std::vector<double> both_waits;
    double total = 0;
    for (auto _ : state) {
        data.services.shares().with_entities([](const traded_entity_map& entities) {
            for (auto& [key, entity] : entities) {
                std::lock_guard hold(*entity);
                dynamic_cast<equity&>(*entity).edit_series(
                    [](series_editor& edited) { edited.clear_prices(); });
            }
        });
        const auto start = clock_type::now();
        data.services.start_stock_initialisation(data.rows, init_days - 1);
        std::size_t next = 0;
        while (data.services.stock_initialisation_running()) {
            const std::string& key = data.keys[next++ % data.keys.size()];
            const auto asked = clock_type::now();
            data.services.shares().with_entities([&](const traded_entity_map& entities) {
                map_waits.push_back(seconds_since(asked));
                traded_entity& entity = *entities.at(key);
                std::lock_guard hold(entity);
                both_waits.push_back(seconds_since(asked));
                benchmark::DoNotOptimize(dynamic_cast<equity&>(entity).get_last_price());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        total += seconds_since(start);
        data.services.stop_start_up_threads();
    }
    const double per_run = total / static_cast<double>(state.iterations());
    state.counters["run_ms"] = per_run * 1e3;
    state.counters["bare_read_ms"] = bare * 1e3;
    state.counters["ratio_to_bare_read"] = per_run / bare;
    state.counters["map_wait_p99_ms"] = percentile(map_waits, 0.99) * 1e3;
    state.counters["map_wait_max_ms"] = percentile(map_waits, 1.0) * 1e3;
    state.counters["both_locks_p99_ms"] = percentile(both_waits, 0.99) * 1e3;
    state.counters["both_locks_max_ms"] = percentile(both_waits, 1.0) * 1e3;
    state.counters["lookups"] = static_cast<double>(map_waits.size());
}
BENCHMARK(BM_StockInitialisationWithCapture)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_BareReadOfTheInitialisationFiles(benchmark::State& state)
{
    auto& data = init_data();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_bytes(data.paths));
}
BENCHMARK(BM_BareReadOfTheInitialisationFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Time-series refresh -------------------------------------------------------------------------

const int ts_shares = bench_size(650, 20);
const int ts_eod_rows = bench_size(2520, 250);  // ten years of trading days
constexpr int ts_day_files = 30;
constexpr int ts_ticks = 300;

struct ts_archive {
    std::unique_ptr<program_context> context = make_context();
    main_services services{*context};
    std::vector<std::string> keys;
    std::vector<std::string> paths;

    ts_archive()
    {
        install();
        unsigned seed = 7;
        for (int s = 0; s < ts_shares; ++s) {
            const std::string symbol = "T" + std::to_string(s);
            auto share = make_share(symbol, "FTSE_250");
            const std::string folder = dynamic_cast<equity&>(*share).get_archive_folder();
            fs::create_directories(folder);
            std::string eod = write_eod_header(symbol, "LSE");
            eod.reserve(static_cast<std::size_t>(ts_eod_rows) * 48);
            double close = 300;
            for (int r = 0; r < ts_eod_rows; ++r) {
                seed = seed * 1103515245u + 12345u;
                const double open = close;
                close = std::max(1.0, close + (static_cast<int>((seed >> 16) % 200) - 100) * 0.05);
                const double day = today - ts_day_files - 1 - (ts_eod_rows - r) * 7.0 / 5.0;
                eod += platform::format_g12(std::floor(day)) + " " + platform::format_g12(open) +
                       " " + platform::format_g12(std::max(open, close) + 1) + " " +
                       platform::format_g12(std::min(open, close) - 1) + " " +
                       platform::format_g12(close) + " " + std::to_string(seed % 100000) + " \n";
            }
            paths.push_back(folder + eod_file_name(symbol));
            write_file(paths.back(), eod);
            for (int d = 0; d < ts_day_files; ++d) {
                paths.push_back(folder + intraday_file_name(symbol, today - d));
                write_file(paths.back(), day_file(symbol, today - d, ts_ticks, seed));
            }
            keys.push_back(symbol + ".LSE");
            services.shares().add(keys.back(), share);
        }
    }
};

ts_archive& ts_data()
{
    static ts_archive data;
    return data;
}

void BM_TimeSeriesRefresh650Shares(benchmark::State& state)
{
    auto& data = ts_data();
    const double bare = best_bare_read(data.paths);
    double longest_gap = 0;
    std::vector<double> gaps;
    std::vector<double> passes;
    double total = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        job_owner& jobs = data.services.jobs();
        const int refresh = jobs.start(std::make_unique<ts_refresh_job>(data.services.shares(), data.keys));
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(1);
        auto last_turn = clock_type::now();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double gap = seconds_since(last_turn);
            gaps.push_back(gap);
            longest_gap = std::max(longest_gap, gap);
            last_turn = clock_type::now();
            if (job_ended(jobs.find(refresh)->state()))
                loop.quit();
        });
        tick.start();
        loop.exec();
        jobs.wait(refresh, std::chrono::hours(1));
        jobs.remove(refresh);
        passes.push_back(seconds_since(start));
        total += passes.back();
    }
    const double per_run = total / static_cast<double>(state.iterations());
    // The first pass finds no time-series files and writes every one; the later passes find
    // each file holding the text already and leave it, as a refresh with no new prices does.
    state.counters["first_pass_ms"] = passes.front() * 1e3;
    state.counters["first_pass_ratio"] = passes.front() / bare;
    state.counters["last_pass_ms"] = passes.back() * 1e3;
    state.counters["last_pass_ratio"] = passes.back() / bare;
    state.counters["run_ms"] = per_run * 1e3;
    state.counters["bare_read_ms"] = bare * 1e3;
    state.counters["ratio_to_bare_read"] = per_run / bare;
    state.counters["loop_gap_max_ms"] = longest_gap * 1e3;
    state.counters["loop_gap_p99_ms"] = percentile(gaps, 0.99) * 1e3;
}
BENCHMARK(BM_TimeSeriesRefresh650Shares)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// One share at a time on the calling thread: the longest is how long a capture thread may wait
// for that share's lock, and what the window would have stalled for had it run the refresh.
void BM_TimeSeriesRefreshPerShare(benchmark::State& state)
{
    auto& data = ts_data();
    std::vector<double> shares;
    for (auto _ : state) {
        ts_refresh_run run(data.keys);
        while (!run.done()) {
            const auto turn = clock_type::now();
            run.step(data.services.shares());
            shares.push_back(seconds_since(turn));
        }
    }
    state.counters["share_p50_ms"] = percentile(shares, 0.5) * 1e3;
    state.counters["share_p99_ms"] = percentile(shares, 0.99) * 1e3;
    state.counters["share_max_ms"] = percentile(shares, 1.0) * 1e3;
}
BENCHMARK(BM_TimeSeriesRefreshPerShare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BareReadOfTheRefreshFiles(benchmark::State& state)
{
    auto& data = ts_data();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_bytes(data.paths));
}
BENCHMARK(BM_BareReadOfTheRefreshFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a first refresh must do beyond reading: write every share's time-series text to a
// new file durably (temporary file, fsync, rename), as the refresh writes it. Runs after the
// refresh above has left the files; the copies go beside them and are removed after.
void BM_DurableWriteOfTheRefreshOutput(benchmark::State& state)
{
    auto& data = ts_data();
    std::vector<std::pair<std::string, std::string>> outputs;
    std::vector<std::string> read_by_a_later_pass = data.paths;
    std::size_t bytes = 0;
    for (const auto& key : data.keys) {
        const std::string symbol = key.substr(0, key.find('.'));
        const std::string path =
            dynamic_cast<equity&>(*data.services.shares().find(symbol, "LSE")).get_archive_folder() +
            time_series_file_name(symbol, "LSE");
        std::string text;
        with_file_bytes(path, [&](std::string_view b) { text.assign(b); });
        bytes += text.size();
        outputs.emplace_back(path + ".copy", std::move(text));
        read_by_a_later_pass.push_back(path);
    }
    if (bytes == 0) {
        state.SkipWithError("no time-series files: run the refresh first");
        return;
    }
    for (auto _ : state)
        for (const auto& [path, text] : outputs)
            platform::replace_file_contents(path, text);
    for (const auto& output : outputs)
        fs::remove(output.first);
    state.counters["output_mb"] = static_cast<double>(bytes) / 1e6;
    // A later refresh reads each share's time-series file too, to merge with and compare to.
    state.counters["bare_read_with_time_series_ms"] = best_bare_read(read_by_a_later_pass) * 1e3;
    // And parses it: the numbers of the time-series files alone, read into points.
    // And parses it, and writes its text again to compare with the file: the time-series
    // files' numbers alone, read into points and formatted back.
    std::vector<std::vector<vector2D>> series(outputs.size());
    const auto parse_start = clock_type::now();
    for (std::size_t i = 0; i < outputs.size(); ++i)
        read_time_series_file(outputs[i].first.substr(0, outputs[i].first.size() - 5), series[i]);
    state.counters["parse_time_series_ms"] = seconds_since(parse_start) * 1e3;
    const auto format_start = clock_type::now();
    std::string text;
    for (const auto& points : series) {
        text.clear();
        append_time_series_text(text, points);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["format_time_series_ms"] = seconds_since(format_start) * 1e3;
}
BENCHMARK(BM_DurableWriteOfTheRefreshOutput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The refresh reports its end to the window thread: this one, with an event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

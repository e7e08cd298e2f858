// Portfolio files where a user waits on them: a portfolio of 1,000 composites of 4 legs and
// 100 finished analysers (a 100 x 200 fan each) written to its ".pfl" text and read back,
// the 200 portfolio files of a busy installation loaded at start, and the look for an edit
// by another program that the revaluation after each capture read makes on the window thread
// (a 2 MB file). The references beside them: the same bytes written to a stream and read back
// line by line with nothing parsed, the 200 files' bytes read whole, and a plain look at the
// file's state.
//
// Freed memory stays in the process, as the program sets it up at start. On a busy machine,
// run with --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "bench_portfolios.h"
#include "bench_size.h"
#include "platform/files.h"
#include "portfolio/load_portfolio_job.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "text/file_text.h"

namespace {

using bench_portfolios::make_portfolio;

const struct keep_freed_memory {
    keep_freed_memory()
    {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
} heap;

const std::string& large_text()
{
    static const std::string text = portfolio_file::to_text(*make_portfolio(1000, 100));
    return text;
}

void BM_WriteLargePortfolio(benchmark::State& state)
{
    const auto p = make_portfolio(1000, 100);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = portfolio_file::to_text(*p);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteLargePortfolio)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytesReference(benchmark::State& state)
{
    const std::string& text = large_text();
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    for (auto _ : state) {
        std::ostringstream out;
        for (const auto line : lines)
            out << line << '\n';
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteSameBytesReference)->Unit(benchmark::kMillisecond);

void BM_ReadLargePortfolio(benchmark::State& state)
{
    const std::string& text = large_text();
    for (auto _ : state) {
        portfolio p;
        const auto losses = portfolio_file::read(p, text);
        benchmark::DoNotOptimize(losses.size());
        if (p.get_trades().size() != 1000 || p.get_analyzers().size() != 100)
            state.SkipWithError("the portfolio did not read back whole");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLargePortfolio)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytesReference(benchmark::State& state)
{
    const std::string& text = large_text();
    for (auto _ : state) {
        std::istringstream in(text);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSameBytesReference)->Unit(benchmark::kMillisecond);

// 200 users' files of 20 composites and 2 analysers each, in a folder of their own.
class installation_folder {
public:
    installation_folder()
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_bench_portfolio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string one = portfolio_file::to_text(*make_portfolio(20, 2));
        const std::string name_line = " <user_name> bench </user_name>";
        for (int i = 0; i < 200; ++i) {
            std::string text = one;
            text.replace(text.find(name_line), name_line.size(),
                         " <user_name> user" + std::to_string(i) + " </user_name>");
            bytes_ += text.size();
            std::ofstream((folder_ / ("user" + std::to_string(1000 + i) + ".pfl")).string(),
                          std::ios::binary)
                << text;
        }
    }
    ~installation_folder() { std::filesystem::remove_all(folder_); }
    std::string path() const { return folder_.string(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::filesystem::path folder_;
    std::size_t bytes_ = 0;
};

const installation_folder& two_hundred_files()
{
    static const installation_folder folder;
    return folder;
}

void BM_LoadPortfoliosAtStart(benchmark::State& state)
{
    const installation_folder& folder = two_hundred_files();
    for (auto _ : state) {
        std::vector<std::unique_ptr<portfolio>> kept;
        load_portfolio_job loading(folder.path(), portfolio_context{},
                                   [&kept](std::unique_ptr<portfolio>& loaded) {
                                       kept.push_back(std::move(loaded));
                                   });
        loading.execute();
        if (kept.size() != 200)
            state.SkipWithError("not every portfolio was loaded");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder.bytes()));
}
BENCHMARK(BM_LoadPortfoliosAtStart)->Unit(benchmark::kMillisecond);

void BM_ReadSameFilesReference(benchmark::State& state)
{
    const installation_folder& folder = two_hundred_files();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            std::string bytes;
            load_file_bytes(entry.path().string(), bytes);
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder.bytes()));
}
BENCHMARK(BM_ReadSameFilesReference)->Unit(benchmark::kMillisecond);

// A user's file of some 2 MB (400 composites and 4 analysers) in a folder of its own, and
// the portfolio read from it, whose open trades the revaluation prices.
class looked_at_file {
public:
    looked_at_file()
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_bench_portfolio_look_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bench.pfl").string();
        const auto made = make_portfolio(bench_size(400, 40), bench_size(4, 1));
        std::ofstream(path_, std::ios::binary) << portfolio_file::to_text(*made);
        held_.load_from_file(path_);
    }
    ~looked_at_file() { std::filesystem::remove_all(folder_); }
    const std::string& path() const { return path_; }
    portfolio& held() { return held_; }
    std::size_t bytes() const { return std::filesystem::file_size(path_); }
    // The revaluation of a capture read's new price, which saves the file; then the moment the
    // file system's clock moves past the save's time (a tick of some milliseconds), as it has
    // when the next capture read comes. False when nothing was saved.
    bool save_new_price()
    {
        ++price_;
        const int revalued = held_.revalue_open_trades([this](const std::string&) { return price_; });
        platform::file_state saved;
        if (revalued == 0 || !platform::look_at_file(path_, saved))
            return false;
        timespec now {};
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        } while (now.tv_sec * 1000000000LL + now.tv_nsec <= saved.modified_ns);
        return true;
    }

private:
    std::filesystem::path folder_;
    std::string path_;
    portfolio held_;
    double price_ = 200;
};

looked_at_file& two_megabyte_file()
{
    static looked_at_file file;
    return file;
}

// The reference: one look at the file's state, as a look takes it when that state decides.
void BM_LookAtFileStateReference(benchmark::State& state)
{
    looked_at_file& file = two_megabyte_file();
    for (auto _ : state) {
        platform::file_state now;
        if (!platform::look_at_file(file.path(), now))
            state.SkipWithError("the file could not be looked at");
        benchmark::DoNotOptimize(now.size);
    }
    state.counters["bytes"] = static_cast<double>(file.bytes());
}
BENCHMARK(BM_LookAtFileStateReference)->Unit(benchmark::kMicrosecond);

// The looks for an edit by another program in the two seconds after the program's own save,
// as the revaluations after the next capture reads make them: each round saves a new price
// (not timed), then looks ten times. The first look after the save, and the nine after it,
// are timed apart; "per_look" is the time of one.
void look_after_saves(benchmark::State& state, bool first)
{
    constexpr int looks = 10;
    looked_at_file& file = two_megabyte_file();
    const auto look = [&] {
        if (!file.held().follow_outside_edit(false).empty())
            state.SkipWithError("an edit was found where none was made");
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!file.save_new_price())
            state.SkipWithError("the new price was not saved");
        if (!first)
            look();
        state.ResumeTiming();
        for (int i = first ? 1 : 2; i <= (first ? 1 : looks); ++i)
            look();
    }
    state.counters["bytes"] = static_cast<double>(file.bytes());
    const int timed = first ? 1 : looks - 1;
    state.counters["per_look"] = benchmark::Counter(
        static_cast<double>(state.iterations() * timed),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FirstLookAfterSave(benchmark::State& state) { look_after_saves(state, true); }
BENCHMARK(BM_FirstLookAfterSave)->Unit(benchmark::kMicrosecond)->Iterations(bench_size(30, 2));

void BM_NineLooksAfterTheFirst(benchmark::State& state) { look_after_saves(state, false); }
BENCHMARK(BM_NineLooksAfterTheFirst)->Unit(benchmark::kMicrosecond)->Iterations(bench_size(30, 2));

} // namespace

BENCHMARK_MAIN();

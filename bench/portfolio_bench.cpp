// Portfolio files where a user waits on them: a portfolio of 1,000 composites of 4 legs and
// 100 finished analysers (a 100 x 200 fan each) written to its ".pfl" text and read back,
// and the 200 portfolio files of a busy installation loaded at start. The references beside
// them: the same bytes written to a stream and read back line by line with nothing parsed,
// and the 200 files' bytes read whole.
//
// Freed memory stays in the process, as the program sets it up at start. On a busy machine,
// run with --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "bench_portfolios.h"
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

} // namespace

BENCHMARK_MAIN();

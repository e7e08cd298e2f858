// Import Historical Data's Merge of a large CSV history, beside a reference in the same run:
//
//   merge:     a generated history of N MB (one day a line, unique dates, three further cells
//              a line) read from its file line by line, converted and merged into a stored
//              end-of-day file of 5,000 days, which is put back before each run
//   reference: the same file read once, line by line, with std::getline
//
// The figures to compare are the two times for the same N (and the bytes a second); the merge
// reads the file twice (the dates' order first, then the days) and writes the end-of-day file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/csv_import.h"
#include "platform/datetime.h"
#include "text/conversions.h"

namespace {

namespace fs = std::filesystem;

// 1 January 1901 (a literal: the date functions are not ready before main).
constexpr double first_day = 367.0;
constexpr int stored_days = 5000;

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

class histories {
public:
    histories()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-import-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        eod_path = (root_ / "ABC.eod").string();
        // Stored days in the middle of the histories' dates: half of them replaced by the
        // smallest history.
        stored = write_eod_header("ABC", "LSE");
        for (int i = 0; i < stored_days; ++i)
            stored += double_to_string(first_day + 20000 + i) + " 1 2 0.5 1.5 100 1.5 \n";
    }
    ~histories()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The history of about `mb` megabytes, written once.
    const std::string& csv_of(int mb)
    {
        auto found = csv_.find(mb);
        if (found != csv_.end())
            return found->second;
        const std::string path = (root_ / ("history_" + std::to_string(mb) + ".csv")).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "Date,Open,High,Low,Close,Volume,Adj Close,Note1,Note2,Note3\n";
        const std::size_t target = static_cast<std::size_t>(mb) << 20;
        std::size_t size = 0;
        std::string line;
        for (int i = 0; size < target; ++i) {
            int y = 0;
            int m = 0;
            int d = 0;
            platform::DecodeDate(first_day + i, y, m, d);
            const double p = 100 + (i % 1000) * 0.25;
            line = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + "," +
                   double_to_string(p) + "," + double_to_string(p + 1.5) + "," +
                   double_to_string(p - 1.25) + "," + double_to_string(p + 0.5) + "," +
                   std::to_string(100000 + i % 77777) + "," + double_to_string(p + 0.25) +
                   ",x" + std::to_string(i % 97) + ",y" + std::to_string(i % 89) + ",note-" +
                   std::to_string(i) + "-abcdefghij\n";
            out << line;
            size += line.size();
        }
        if (!out)
            throw std::runtime_error("cannot write " + path);
        return csv_.emplace(mb, path).first->second;
    }

    void restore_eod() const { write_file(eod_path, stored); }

    std::string eod_path;
    std::string stored;

private:
    fs::path root_;
    std::map<int, std::string> csv_;
};

histories& files()
{
    static histories h;
    return h;
}

std::uintmax_t file_size(const std::string& path) { return fs::file_size(path); }

void BM_MergeHistoryFile(benchmark::State& state)
{
    histories& h = files();
    const std::string& csv = h.csv_of(static_cast<int>(state.range(0)));
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        h.restore_eod();
        state.ResumeTiming();
        csv_history history;
        if (read_csv_history_file(csv, history) != history_read::days) {
            state.SkipWithError("the history could not be read");
            break;
        }
        // Through the share's writes, in its turn, as the import merges.
        eod_merge_report report;
        history_write merged = history_write::failed;
        rewrite_folder_files(file_folder(h.eod_path), nullptr, [&](share_file_writes& writes) {
            merged = merge_history_into_eod(writes, history, h.eod_path, "ABC", "LSE", report);
            return 0;
        });
        if (merged != history_write::written) {
            state.SkipWithError("the merge failed");
            break;
        }
        written = report.written();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_size(csv)));
    state.counters["days_written"] = static_cast<double>(written);
}
BENCHMARK(BM_MergeHistoryFile)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the same file read once, line by line.
void BM_ReadLinesReference(benchmark::State& state)
{
    histories& h = files();
    const std::string& csv = h.csv_of(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(csv, std::ios::binary);
        std::string line;
        lines = 0;
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_size(csv)));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadLinesReference)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Archive upkeep over a temporary installation folder:
//
//   merge:         a 10,000-row CSV history merged into a 10,000-row end-of-day file (half
//                  of the dates shared), the file put back before each run
//   group rebuild: end-of-day rows of 30 days rebuilt for the 100 shares of a group, day
//                  files of 400 ticks
//   group filter:  the bad-tick filter over the same 3,000 day files, one tick in a hundred
//                  bad, the files put back before each run
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive_upkeep/csv_import.h"
#include "bench_size.h"
#include "archive_upkeep/data_utility.h"
#include "archive/archive_folder.h"
#include "runtime/program_settings.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"

namespace {

namespace fs = std::filesystem;

// Builds one archive on disk the first time a benchmark asks for it, and the benchmarks share it
// until the program ends. The folder object keeps the generated texts in memory, so a benchmark
// whose work changes files can write the originals back while its timer is paused. The group
// benchmarks go through run_over_group, which turns a job that did not finish into a count of 0,
// so that their checks after the loop report an error. The generator starts from a fixed seed, so
// each run of the program works on the same prices.
constexpr int history_rows = 10000;
// A quick run makes only 10 shares, which gives 300 day files instead of 3,000. The check and the
// counters multiply by share_count and so follow the size.
const int share_count = bench_size(100, 10);
constexpr int day_count = 30;
constexpr int ticks_per_day = 400;
constexpr const char* group = "BENCH_100";

// 1 March 2024; a literal, since the date functions are not ready before main.
constexpr platform::TDateTime first_day = 45352.0;

std::string symbol_of(int i) { return "S" + std::to_string(i); }

// Missing parent folders are created first, so a caller may name a path in a folder that does not
// exist yet. An existing file is truncated, which lets the restore methods replace a changed file
// with its original text.
void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

class archive_on_disk {
public:
    // The order of the steps matters: the config folder and its start file are in place before
    // program_settings is made, and the share list is written before market_info is constructed on
    // the installation folder.
    archive_on_disk()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string;
        // afterwards pattern holds the name of the new folder.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        const fs::path install = root / "install";
        fs::create_directories(install / "log");
        fs::create_directories(install / "temp");
        fs::create_directories(root / "config");
        platform::set_config_folder((root / "config").string());
        write_file(root / "config" / "velmora_free.start",
                   " <install_dir> " + install.string() + " </install_dir>\n");

        std::string shares = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
        shares += "HIST,LSE,FTSE_100,UK,History Plc,HIST.LSE,H,H\n";
        for (int s = 0; s < share_count; ++s)
            shares += symbol_of(s) + ",LSE," + group + ",UK,Share " + std::to_string(s) + "," +
                      symbol_of(s) + ".LSE,Q,D\n";
        write_file(install / "stockslist.csv", shares);

        settings = std::make_unique<program_settings>();
        global_settings = settings.get();
        reference = std::make_unique<market_info>(install.string());
        // The location borrows the tables that reference owns, so it can be used only while this
        // object lives.
        location_ = {install.string(), reference.get()};

        write_history(install);
        write_day_files(install);
    }

    const archive_location& location() const { return location_; }

    ~archive_on_disk()
    {
        // The global pointer is cleared before the settings it points to are destroyed, so it
        // never dangles during the teardown.
        global_settings = nullptr;
        reference.reset();
        settings.reset();
        std::error_code ec;
        // This overload reports a failure through ec instead of throwing, because an exception
        // leaving a destructor would end the program.
        fs::remove_all(root, ec);
    }

    void restore_eod() const { write_file(eod_path, eod_text); }
    void restore_day_files() const
    {
        for (const auto& [path, text] : day_files)
            write_file(path, text);
    }

    fs::path root;
    std::string csv_path;
    std::string eod_path;
    std::string eod_text;
    // The path and the original text of each day file; restoring writes these back without
    // generating anything again.
    std::vector<std::pair<std::string, std::string>> day_files;

private:
    // The file holds the older 10,000 days, the history the newer 10,000: 5,000 shared.
    void write_history(const fs::path& install)
    {
        // Dates are day numbers: the file covers 30000 to 39999 and the history 35000 to 44999, so
        // the two together hold 15,000 different dates.
        const double first = 30000.0;
        eod_text = "<end_of_day>\n <symbol> HIST </symbol>\n <market> LSE </market>\n"
                   "</end_of_day>\n";
        for (int i = 0; i < history_rows; ++i) {
            // Prices cycle through 97 values from 100 to 124 in steps of a quarter: row 5 gets
            // 101.25 and row 97 is back at 100.
            const std::string p = platform::FloatToStr(100 + (i % 97) * 0.25);
            eod_text += platform::FloatToStr(first + i) + " " + p + " " + p + " " + p + " " + p +
                        " 125000 " + p + " \n";
        }
        const fs::path folder = install / "data_archive" / "LSE" / "FTSE_100" / "HIST";
        eod_path = (folder / "HIST.eod").string();
        restore_eod();

        // Newest day first, as servers send it.
        std::string csv = "Date,Open,High,Low,Close,Volume,Adj Close\n";
        for (int i = history_rows - 1; i >= 0; --i) {
            int y = 0;
            int m = 0;
            int d = 0;
            platform::DecodeDate(first + history_rows / 2 + i, y, m, d);
            csv += std::to_string(d) + "-" + platform::ShortMonthName(m) + "-" +
                   std::to_string(y) + ",12.5,13.25,12.0,12.75,250000,12.5\n";
        }
        csv_path = (install / "temp" / "history.csv").string();
        write_file(csv_path, csv);
    }

    void write_day_files(const fs::path& install)
    {
        // One seed runs on through all shares and days, so changing the number of shares, days or
        // ticks changes which ticks come out bad.
        unsigned seed = 2024;
        for (int s = 0; s < share_count; ++s) {
            const std::string symbol = symbol_of(s);
            const fs::path folder = install / "data_archive" / "LSE" / group / symbol;
            for (int d = 0; d < day_count; ++d) {
                std::string text = intraday_header(symbol, "LSE");
                double price = 100.0 + s;
                for (int t = 0; t < ticks_per_day; ++t) {
                    // A linear congruential step; unsigned arithmetic wraps on overflow by
                    // definition, so the sequence is repeatable.
                    seed = seed * 1103515245u + 12345u;
                    // The remainder is cast to int before 100 is taken off, since an unsigned
                    // value below 100 would wrap to a huge number. The step is -100 to 100 times
                    // 1e-5, at most 0.1 percent either way.
                    price *= 1.0 + (static_cast<int>((seed >> 16) % 201) - 100) * 1e-5;
                    // A bad tick shows three times the price, but price itself is left alone, so
                    // the next tick continues from the good value and the spike stands by itself.
                    const double shown = (seed >> 8) % 100 == 0 ? price * 3 : price;
                    // Ticks are 0.001 day (86.4 seconds) apart from 0.33 of the day. The last, t =
                    // 399, falls at 0.729, so a file never runs into the next day.
                    text += platform::format_g12(first_day + d + 0.33 + t * 1e-3) + " " +
                            platform::format_g12(shown) + " " + std::to_string(t * 10) + "\n";
                }
                day_files.emplace_back(
                    (folder / intraday_file_name(symbol, first_day + d)).string(), text);
            }
            // The end-of-day file starts with its header only, so any rows in it come from the
            // benchmarked runs.
            write_file(folder / eod_file_name(symbol),
                       "<end_of_day>\n <symbol> " + symbol + " </symbol>\n <market> LSE "
                       "</market>\n</end_of_day>\n");
        }
        restore_day_files();
    }

    std::unique_ptr<program_settings> settings;
    std::unique_ptr<market_info> reference;
    archive_location location_;
};

// The static is built on the first call, after main has started, and is kept when the library
// calls a benchmark function again. Benchmarks call this before their loops, so the set-up is not
// timed.
archive_on_disk& archive()
{
    static archive_on_disk on_disk;
    return on_disk;
}

void BM_MergeCsvIntoEod(benchmark::State& state)
{
    archive_on_disk& a = archive();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, each iteration after the first would merge into a file that already holds
        // the history.
        a.restore_eod();
        state.ResumeTiming();
        if (!merge_csv_into_eod_file(a.location(), a.csv_path, "HIST", "LSE"))
            state.SkipWithError("merge failed");
    }
    state.SetItemsProcessed(state.iterations() * history_rows * 2);
}
BENCHMARK(BM_MergeCsvIntoEod)->Unit(benchmark::kMillisecond);

// The Data Utilities' run over the group, every day of the files: each share in its turn,
// its files written as copies that take their places together. The count its summary opens
// with.
int run_over_group(const archive_on_disk& a, utility_operation operation)
{
    utility_request request;
    request.operation = operation;
    request.group = group;
    // Both ends count: today is first_day + 29 and the run goes 29 days back from it, which covers
    // all 30 day files of a share.
    request.days = day_count - 1;
    request.install_dir = a.location().install_dir;
    request.tables = a.location().tables;
    request.today = first_day + day_count - 1;
    data_utility_job job(request);
    job.execute();
    // atoi reads the leading number of the summary and stops at the first character that is not a
    // digit.
    return job.state() == job_state::finished ? std::atoi(job.summary().c_str()) : 0;
}

void BM_GroupEodRebuild(benchmark::State& state)
{
    archive_on_disk& a = archive();
    int days = 0;
    for (auto _ : state)
        days = run_over_group(a, utility_operation::update);
    // Only the count of the last iteration is checked, 100 shares by 30 days = 3,000 at full size.
    if (days != share_count * day_count)
        state.SkipWithError("not every day was rebuilt");
    state.counters["day_files"] = share_count * day_count;
}
BENCHMARK(BM_GroupEodRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GroupBadTickFilter(benchmark::State& state)
{
    archive_on_disk& a = archive();
    int removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The filter takes the bad ticks out of the files, so without fresh copies a later
        // iteration would find none and removed would end at 0.
        a.restore_day_files();
        state.ResumeTiming();
        removed = run_over_group(a, utility_operation::filter);
    }
    if (removed == 0)
        state.SkipWithError("no bad tick was found");
    state.counters["day_files"] = share_count * day_count;
    state.counters["removed"] = removed;
}
BENCHMARK(BM_GroupBadTickFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

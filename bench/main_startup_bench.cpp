// The core of the main window's start-up on a 5,000-row share list: one company and one equity
// per share, the grid filled and sorted by market, and the reference files loaded, with no
// window shown. Beside it, BM_ReadShareListOnly reads and splits the same file with the
// text-table reader alone: the ratio of the two is what the start-up adds to the bare read.
//
// The start-up writes two activity-log lines per share, as the running program does; the
// entities' teardown (and its log lines) is left out of the timing and reported on its own
// (teardown_ms).
//
// Both lines time their pass the same way, in a process that keeps the heap it has freed:
// otherwise the C library hands the freed top of the heap back to the system after a pass, and
// whether it can depends on what else the process holds at that moment. The next pass then
// pays a page fault for every page it touches again (about 10 us each on a virtual machine),
// which made the bare read 20 times slower alone than beside the start-up.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_services.h"
#include "context/program_context.h"
#include "app/startup.h"
#include "market/market_info.h"
#include "platform/folders.h"
#include "archive/archive_folder.h"
#include "runtime/program_settings.h"
#include "text/text_tables.h"

namespace {

constexpr int share_count = 5000;

// A throw-away installation with a generated share list, found through a start file.
class generated_install {
public:
    generated_install()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-startup-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        const auto install = root_ / "install";
        for (const char* sub : {"log", "temp", "data_archive"})
            std::filesystem::create_directories(install / sub);
        std::filesystem::create_directories(root_ / "config");
        platform::set_config_folder((root_ / "config").string());
        std::ofstream(root_ / "config" / "velmora_free.start")
            << " <install_dir> " << install.string() << " </install_dir>\n";
        std::ofstream(install / "velmora.setup") << " <region> UK </region>\n";

        static const char* const markets[] = {"LSE", "NYS", "NAS", "GER", "FRA",
                                              "PAR", "AEX", "MAD", "MIL", "BRU"};
        static const char* const groups[] = {"FTSE_100", "FTSE_250",     "DOW_JONES", "NAS_100",
                                             "DAX_30",   "EUROSTOXX_50", "FTSE_AIM",  "INDEX"};
        std::ofstream csv(install / "stockslist.csv");
        csv << "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n";
        unsigned state = 12345;
        for (int i = 0; i < share_count; ++i) {
            state = state * 1103515245u + 12345u;
            const std::string symbol = "S" + std::to_string((state >> 8) % 900000 + 100000);
            const std::string market = markets[i % 10];
            csv << symbol << ',' << market << ',' << groups[(i / 3) % 8] << ",UK,Company "
                << (state >> 4) % 100000 << " Plc," << symbol << '.' << market << ',' << symbol
                << ".L," << symbol << ".L,TTX" << i << ",TT" << i << ",VT" << i << '\n';
        }
        share_list_ = (install / "stockslist.csv").string();
    }

    ~generated_install()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    const std::string& share_list() const { return share_list_; }

private:
    std::filesystem::path root_;
    std::string share_list_;
};

const generated_install& install()
{
    static const generated_install folder;
    return folder;
}

// The start-up without a window: the grid is a plain table of texts.
class headless_host : public startup_host {
public:
    string_grid& stocks_grid() override { return grid; }
    void create_long_lived_windows() override {}
    void create_portfolio_window() override {}
    void load_layout(const std::string&) override {}
    void start_stock_initialisation(const string_matrix& rows, int) override
    {
        benchmark::DoNotOptimize(rows.size());
    }
    plain_string_grid grid;
};

// One bare read of the list, the table checked and dropped outside the timing; seconds.
double timed_read_of_share_list()
{
    const auto start = std::chrono::steady_clock::now();
    auto table = read_comma_separated_file(install().share_list(), csv_trim_set);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!table || table->size() != share_count + 1)
        std::abort();
    return seconds;
}

void BM_ReadShareListOnly(benchmark::State& state)
{
    install();  // made before the timing: the first pass would otherwise write the list
    for (auto _ : state)
        state.SetIterationTime(timed_read_of_share_list());
}
BENCHMARK(BM_ReadShareListOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StartupCore(benchmark::State& state)
{
    // The process-wide objects the start-up reads, as main builds them (the host probe and
    // the benchmark table are not read here).
    install();
    program_settings settings;
    global_settings = &settings;
    market_info info(settings.get_install_dir());
    // The reference, in the same run and timed as BM_ReadShareListOnly times it: the mean of
    // a few bare reads of the list.
    constexpr int reference_reads = 20;
    double reference = 0;
    for (int i = 0; i < reference_reads; ++i)
        reference += timed_read_of_share_list() / reference_reads;
    std::size_t shares = 0;
    double total = 0;
    double teardown = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        program_context context(settings.get_install_dir(), settings.get_temp_folder(),
                                market_region::uk, &info);
        auto services = std::make_unique<main_services>(context);
        headless_host host;
        run_startup(*services, host);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shares = services->shares().size();
        benchmark::DoNotOptimize(host.grid.row_count());
        state.PauseTiming();
        const auto teardown_start = std::chrono::steady_clock::now();
        services.reset();
        teardown += std::chrono::duration<double>(std::chrono::steady_clock::now() - teardown_start).count();
        state.ResumeTiming();
    }
    state.counters["shares"] = static_cast<double>(shares);
    const double per_run = total / static_cast<double>(state.iterations());
    state.counters["path_ms"] = per_run * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["ratio"] = per_run / reference;
    // Not in the path: the services' end, with the three activity lines each share writes.
    state.counters["teardown_ms"] = teardown / static_cast<double>(state.iterations()) * 1e3;
    global_settings = nullptr;
}
BENCHMARK(BM_StartupCore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process (see the top of the file).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

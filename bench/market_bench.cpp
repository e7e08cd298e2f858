// Start-up and grid costs of the market reference data: reading a 5,000-row share list into
// market_info and the company database, share-key lookups, and the grid's column sorts.
// For comparison, BM_ReadShareListOnly is the bare comma-table read of the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "text/text_tables.h"
#include "market/company_database.h"
#include "market/market_calendar.h"
#include "market/market_info.h"

namespace {

// Times the loading, lookup, sorting and date code against one generated data set. The first call
// to install() writes the files to a temporary folder and keeps the symbol and market pairs in
// memory; the benchmarks then load market_info from that folder and use the pairs to fill a
// company_database or to drive lookups. Where only a later step is of interest, the loading stands
// before the timed loop. The folder lasts until the program ends, so repeated runs of a benchmark
// share the same input.
constexpr int share_count = 5000;

// A throw-away installation folder with a generated share list and derivative tables.
class generated_install {
public:
    generated_install()
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be writable and
        // root_ can only be taken after the call.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-market-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data_archive");

        static const char* const markets[] = {"LSE", "NYS", "NAS", "GER", "FRA",
                                              "PAR", "AEX", "MAD", "MIL", "BRU"};
        static const char* const groups[] = {"FTSE_100", "FTSE_250",     "DOW_JONES", "NAS_100",
                                             "DAX_30",   "EUROSTOXX_50", "FTSE_AIM",  "INDEX"};
        std::ofstream csv(root_ / "stockslist.csv");
        std::ofstream cfd(root_ / "data_archive" / "cfd.info");
        csv << "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n";
        // A fixed seed makes each run generate the same rows. The unsigned arithmetic wraps by
        // definition, and the modulo below keeps symbols at six digits, S100000 to S999999.
        unsigned state = 12345;
        for (int i = 0; i < share_count; ++i) {
            state = state * 1103515245u + 12345u;
            const std::string symbol = "S" + std::to_string((state >> 8) % 900000 + 100000);
            // Market changes with each row and group after three rows: row 25 gets PAR (25 % 10 =
            // 5) and FTSE_100 (25 / 3 = 8, 8 % 8 = 0). Both divisors must match the array lengths.
            const std::string market = markets[i % 10];
            const std::string key = symbol + "." + market;
            keys_.push_back({symbol, market});
            // The eleven values follow the order of the header line above; a column added to one
            // must be added to the other.
            csv << symbol << ',' << market << ',' << groups[(i / 3) % 8] << ",UK,Company "
                << (state >> 4) % 100000 << " Plc," << key << ',' << symbol << ".L," << symbol
                << ".L,TTX" << i << ",TT" << i << ",VT" << i << '\n';
            // Even rows have even market indexes too, so the codes go to LSE, NAS, FRA, AEX and
            // MIL rows.
            if (i % 2 == 0)
                cfd << symbol << ' ' << market << ' ' << symbol << ".CFD\n";
        }
        // One row each, under a symbol that no generated share can have, since those are S and
        // digits.
        for (const char* name : {"cfd2.info", "spreadbet.info", "spreadbet2.info"})
            std::ofstream(root_ / "data_archive" / name) << "NONE LSE X\n";
    }

    ~generated_install()
    {
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string dir() const { return root_.string(); }
    const std::vector<std::pair<std::string, std::string>>& keys() const { return keys_; }

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> keys_;
};

const generated_install& install()
{
    static const generated_install folder;
    return folder;
}

void BM_ReadShareListOnly(benchmark::State& state)
{
    const std::string path = install().dir() + "/stockslist.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(read_comma_separated_file(path, csv_trim_set));
}
BENCHMARK(BM_ReadShareListOnly)->Unit(benchmark::kMillisecond);

void BM_BuildMarketInfo(benchmark::State& state)
{
    for (auto _ : state) {
        market_info info(install().dir());
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_BuildMarketInfo)->Unit(benchmark::kMillisecond);

void BM_BuildCompanyDatabase(benchmark::State& state)
{
    // Declared before the database, so it outlives the companies that are given its address.
    market_info info(install().dir());
    for (auto _ : state) {
        company_database database;
        for (const auto& [symbol, market] : install().keys())
            database.add_company(std::make_unique<company>(&info, symbol, market));
        benchmark::DoNotOptimize(database.size());
    }
}
BENCHMARK(BM_BuildCompanyDatabase)->Unit(benchmark::kMillisecond);

void BM_MillionShareLookups(benchmark::State& state)
{
    const market_info info(install().dir());
    const auto& keys = install().keys();
    for (auto _ : state) {
        std::size_t found = 0;
        for (int i = 0; i < 1000000; ++i) {
            // The index wraps round the 5,000 pairs, so each is looked up 200 times per pass.
            const auto& [symbol, market] = keys[static_cast<std::size_t>(i) % keys.size()];
            found += info.get_company_name(symbol, market).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionShareLookups)->Unit(benchmark::kMillisecond);

void BM_MillionCfdLookups(benchmark::State& state)
{
    // Half the shares have a code in the first table; the other half fall through to the
    // second.
    const market_info info(install().dir());
    const auto& keys = install().keys();
    for (auto _ : state) {
        std::size_t found = 0;
        for (int i = 0; i < 1000000; ++i) {
            // The number of pairs is even, so wrapping keeps parity: 5,001 maps to pair 1, and
            // rows written with a code alternate with rows written without.
            const auto& [symbol, market] = keys[static_cast<std::size_t>(i) % keys.size()];
            found += info.get_cfd_code(symbol, market).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionCfdLookups)->Unit(benchmark::kMillisecond);

void BM_SortCompanies(benchmark::State& state, const char* column)
{
    market_info info(install().dir());
    company_database database;
    for (const auto& [symbol, market] : install().keys())
        database.add_company(std::make_unique<company>(&info, symbol, market));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            database.get_sorted_keys(column, state.range(0) != 0, market_region::uk));
}
BENCHMARK_CAPTURE(BM_SortCompanies, Symbol, "Symbol")->Arg(1)->Unit(benchmark::kMillisecond);
// Only ten markets occur in 5,000 rows, so this sort meets long runs of equal values; it is run
// with the flag true and then false.
BENCHMARK_CAPTURE(BM_SortCompanies, Market, "Market")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortCompanies, Subgroup, "Subgroup")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortCompanies, Name, "Name")->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillGrid(benchmark::State& state)
{
    market_info info(install().dir());
    company_database database;
    for (const auto& [symbol, market] : install().keys())
        database.add_company(std::make_unique<company>(&info, symbol, market));
    // Sorted once ahead of the loop, so only the filling is timed.
    const std::vector<std::string> order =
        database.get_sorted_keys("Name", true, market_region::uk);
    plain_string_grid grid;
    for (auto _ : state)
        database.fill_grid_with(grid, order);
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

void BM_AddTradingTime(benchmark::State& state)
{
    const platform::TDateTime start = platform::EncodeDate(2006, 11, 13) + 10.0 / 24.0;
    for (auto _ : state) {
        double sum = 0;
        // Starts advance by 0.01 day (14.4 minutes) over almost ten days, taking in nights and a
        // weekend. The added time cycles from 0 to 49 hours as fractions of a day: i = 75 starts
        // 18 hours after the base and adds 25 / 24.
        for (int i = 0; i < 1000; ++i)
            sum += add_trading_time_in_region(start + i * 0.01, (i % 50) / 24.0,
                                              market_region::uk);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddTradingTime)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();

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
#include <unistd.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/stochastic_analyzer.h"
#include "plotting/histo2d.h"
#include "portfolio/load_portfolio_job.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "text/file_text.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace {

const struct keep_freed_memory {
    keep_freed_memory()
    {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
} heap;

template <class Kind>
std::unique_ptr<trade> position(int i)
{
    auto t = std::make_unique<Kind>();
    t->set_symbol(i % 3 == 0 ? "BT.A" : "VOD");
    t->set_market("LSE");
    t->set_action(i % 2 == 0 ? trade_action::buy : trade_action::sell);
    t->set_bid_price(240 + i % 50);
    t->set_offer_price(241 + i % 50);
    return t;
}

std::unique_ptr<trade> composite(int n)
{
    auto c = std::make_unique<composite_trade>();
    c->set_symbol(n % 3 == 0 ? "BT.A" : "VOD");
    c->set_market("LSE");
    auto shares = position<stock_trade>(n);
    static_cast<stock_trade&>(*shares).set_num_shares(1000 + n);
    static_cast<stock_trade&>(*shares).set_transaction_cost(10, 0.5, 0.5);
    c->add_leg(std::move(shares));
    auto contract = position<CFD>(n + 1);
    static_cast<CFD&>(*contract).set_num_shares(2000);
    static_cast<CFD&>(*contract).set_transaction_cost(10, 0.25, 5);
    c->add_leg(std::move(contract));
    auto bet = position<spread_bet>(n + 2);
    static_cast<spread_bet&>(*bet).set_stake(10);
    c->add_leg(std::move(bet));
    auto option = std::make_unique<option_trade>();
    option->set_u_symbol(c->get_symbol());
    option->set_u_market("LSE");
    option->set_action(trade_action::buy);
    option->set_type(n % 2 == 0 ? option_type::call : option_type::put);
    option->set_strike(250);
    option->set_bid_price(12);
    option->set_offer_price(13);
    option->set_num_contracts(2);
    option->set_shares_per_contract(1000);
    option->set_transaction_cost(15, 0.5);
    c->add_leg(std::move(option));
    return c;
}

// A finished analyser's record with a fan of 100 slices by 200 bins.
std::unique_ptr<analyzer> finished(int n)
{
    std::ostringstream out;
    out.precision(12);
    const double left = 46000.5 + n;
    histo2D fan(rectangle(300, 200, left, left + 5), 100, 200);
    for (int s = 0; s < 100; ++s)
        for (int b = 60; b < 140; ++b)
            fan.set_weight(s, b, (s * 7 + b * 3) % 11);
    out << " <unique_id> ST" << left << " </unique_id>\n"
        << " <owner_name> bench </owner_name>\n"
        << " <type_name> STOCHASTIC </type_name>\n"
        << " <target_index> VOD.LSE </target_index>\n"
        << " <creation_time> " << left << " </creation_time>\n"
        << " <start_pt> " << left << " 250 </start_pt>\n"
        << " <interval> 0.05 </interval>\n"
        << " <num_steps> 100 </num_steps>\n"
        << " <num_bins> 200 </num_bins> \n"
        << " <num_runs> 10000 </num_runs> \n"
        << " <output_> \n";
    fan.write(out);
    out << " </output_> \n";
    auto a = std::make_unique<stochastic_analyzer>();
    if (!a->read_tagged_text(out.str()))
        return nullptr;
    return a;
}

std::unique_ptr<portfolio> make_portfolio(int composites, int analysers)
{
    auto p = std::make_unique<portfolio>();
    p->set_user_name("bench");
    p->set_unique_id("PFL_46000.5benchmarks");
    p->set_creation_time(46000.5);
    p->add_broker_account(std::make_unique<broker_account>());
    for (int i = 0; i < composites; ++i)
        p->add_trade(composite(i));
    for (int i = 0; i < analysers; ++i) {
        std::unique_ptr<analyzer> a = finished(i);
        p->add_analyzer(a);
    }
    return p;
}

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

// The trade model where a user waits on it: the Trade Creator drawing a 10-leg composite's
// profit curve of 1,000 steps, and a portfolio of 1,000 composites of 4 legs written to its
// file and read back at start. The reference beside the records: the same bytes written to a
// stream and read back line by line as plain text, with nothing parsed. The writing prints
// its ratio to that reference, measured in the same run, and checks that both wrote the same
// bytes.
//
// Freed memory stays in the process, as the program sets it up at start, so that the page
// faults of a growing multi-megabyte text do not drown what is measured. On a busy machine,
// run with --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "text/tagged_text.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace {

// The program's own heap settings (main.cpp).
const struct keep_freed_memory {
    keep_freed_memory()
    {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
} heap;

std::unique_ptr<trade> leg(int i)
{
    const double price = 240 + i;
    switch (i % 4) {
    case 0: {
        auto t = std::make_unique<stock_trade>();
        t->set_symbol("ABC");
        t->set_market("LSE");
        t->set_action(i % 8 == 0 ? trade_action::buy : trade_action::sell);
        t->set_offer_price(price + 1);
        t->set_bid_price(price - 1);
        t->set_num_shares(1000 + i);
        t->set_transaction_cost(10, 0.5, 0.5);
        return t;
    }
    case 1: {
        auto t = std::make_unique<CFD>();
        t->set_symbol("ABC");
        t->set_market("LSE");
        t->set_action(trade_action::buy);
        t->set_offer_price(price + 1);
        t->set_bid_price(price - 1);
        t->set_num_shares(2000);
        t->set_transaction_cost(10, 0.25, 5);
        return t;
    }
    case 2: {
        auto t = std::make_unique<option_trade>();
        t->set_u_symbol("ABC");
        t->set_u_market("LSE");
        t->set_action(i % 3 == 0 ? trade_action::sell : trade_action::buy);
        t->set_type(i % 5 == 0 ? option_type::put : option_type::call);
        t->set_strike(250 + 10 * i);
        t->set_offer_price(12.5);
        t->set_bid_price(11.75);
        t->set_num_contracts(3);
        t->set_transaction_cost(15, 0.5);
        return t;
    }
    default: {
        auto t = std::make_unique<spread_bet>();
        t->set_symbol("ABC");
        t->set_market("LSE");
        t->set_action(trade_action::sell);
        t->set_offer_price(price + 1);
        t->set_bid_price(price - 1);
        t->set_stake(12.5);
        t->set_transaction_cost(5, 0, 3);
        return t;
    }
    }
}

std::unique_ptr<composite_trade> composite(int legs, int seed)
{
    auto c = std::make_unique<composite_trade>();
    c->set_symbol("ABC");
    c->set_market("LSE");
    c->set_pfolio_user_name("bench user");
    for (int i = 0; i < legs; ++i)
        c->add_leg(leg(seed + i));
    c->set_last_prices([](const std::string&) { return 251.25; });
    return c;
}

void BM_ProfitCurve_10Legs_1000Steps(benchmark::State& state)
{
    const auto c = composite(10, 0);
    for (auto _ : state) {
        const auto curve = c->get_profit_curve(200, 299.9, 0.1, 0.5);
        benchmark::DoNotOptimize(curve.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfitCurve_10Legs_1000Steps)->Unit(benchmark::kMicrosecond);

// 1,000 composites of 4 legs, as a portfolio holds them.
const std::vector<std::unique_ptr<composite_trade>>& portfolio()
{
    static const auto trades = [] {
        std::vector<std::unique_ptr<composite_trade>> list;
        for (int i = 0; i < 1000; ++i)
            list.push_back(composite(4, i));
        return list;
    }();
    return trades;
}

const std::string& portfolio_text()
{
    static const std::string text = [] {
        std::ostringstream out;
        for (const auto& c : portfolio())
            c->write_tagged_text(out);
        return out.str();
    }();
    return text;
}

// The lines of the portfolio's text, for the plain-text references.
const std::vector<std::string>& portfolio_lines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> list;
        std::istringstream in(portfolio_text());
        for (std::string line; std::getline(in, line);)
            list.push_back(line);
        return list;
    }();
    return lines;
}

// The same bytes written line by line, each line flushed as the records flush theirs.
std::string plain_text_written()
{
    std::ostringstream out;
    for (const auto& line : portfolio_lines()) {
        out << line << '\n';
        out.flush();
    }
    return out.str();
}

using clock_type = thread_cpu_clock;

// Beside the records, the reference measured in the same run (best of five, in processor time
// as every figure here), and the ratio of the best record writing to it: what the records
// cost over writing their bytes.
void BM_WriteComposites_1000x4(benchmark::State& state)
{
    portfolio_lines();
    const double reference =
        best_of<clock_type>(5, [] { benchmark::DoNotOptimize(plain_text_written()); });
    double best = 1e9;
    std::string written;
    for (auto _ : state) {
        const auto start = clock_type::now();
        std::ostringstream out;
        for (const auto& c : portfolio())
            c->write_tagged_text(out);
        written = out.str();
        best = std::min(best, seconds_since<clock_type>(start));
    }
    if (written != portfolio_text() || plain_text_written() != portfolio_text())
        state.SkipWithError("the records and the reference do not write the same bytes");
    state.SetBytesProcessed(state.iterations() * portfolio_text().size());
    state.counters["path_ms"] = best * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["ratio"] = best / reference;
}
BENCHMARK(BM_WriteComposites_1000x4)->Unit(benchmark::kMillisecond);

void BM_ReadComposites_1000x4(benchmark::State& state)
{
    const std::string& text = portfolio_text();
    for (auto _ : state) {
        std::size_t legs = 0;
        std::size_t position = 0;
        for (;;) {
            const element_offsets at = find_tagged_element(text, "composite_trade", position);
            if (!at.found())
                break;
            composite_trade c;
            c.read_tagged_text(
                std::string_view(tagged_element_raw_content(text, at, "composite_trade")));
            legs += c.get_legs().size();
            position = at.close_pos + 1;
        }
        if (legs != 4000)
            state.SkipWithError("legs lost");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadComposites_1000x4)->Unit(benchmark::kMillisecond);

// The reference: the same bytes, one line at a time, out and back in.
void BM_PlainTextWrite_SameBytes(benchmark::State& state)
{
    portfolio_lines();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain_text_written().size());
    state.SetBytesProcessed(state.iterations() * portfolio_text().size());
}
BENCHMARK(BM_PlainTextWrite_SameBytes)->Unit(benchmark::kMillisecond);

void BM_PlainTextRead_SameBytes(benchmark::State& state)
{
    for (auto _ : state) {
        std::istringstream in(portfolio_text());
        std::size_t bytes = 0;
        for (std::string line; std::getline(in, line);)
            bytes += line.size() + 1;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * portfolio_text().size());
}
BENCHMARK(BM_PlainTextRead_SameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

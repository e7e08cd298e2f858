// Price and news extraction at capture speed, every pause set to 0. Each measurement runs for
// 100, 350 and 1,000 shares and stands beside its reference: one pass of the same compiled
// expressions over the same text with no per-share work.
//
//   plain route:  every share finds its price on a 100 KB quote page (no price hint)
//   hint route:   every share reads its price on a 100 KB quote list by a price hint
//   *_update:     the same through the whole price road (hint lookup, map and share locks,
//                 the share recording its tick and writing its day file)
//   table route:  a quote table of 2,000 rows through the price road
//   news page:    a 500 KB news page to news articles
//   news offer:   300 articles offered to every share
//
// Counters: pass_ms (all shares once), reference_ms (the reference pass) and per_share_us
// (the pass beyond the reference, divided by the number of shares: flat when the cost is
// linear in the shares). Run: bench_extraction [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
#include "equity/equity_search_terms.h"
#include "extraction/extraction_host.h"
#include "extraction/hint_price_reading.h"
#include "extraction/news_page.h"
#include "extraction/news_update.h"
#include "extraction/page_pieces.h"
#include "extraction/price_location.h"
#include "extraction/price_update.h"
#include "extraction/quote_table.h"
#include "extraction/symbol_price_search.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "regex/regex_finders.h"
#include "regex/text_patterns.h"
#include "runtime/program_settings.h"
#include "support/entity_map_hold.h"
#include "text/text_tables.h"
#include "web/html_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int most_shares = 1000;
// Computed on first use: the platform's day arithmetic is not ready during static set-up.
platform::TDateTime today()
{
    static const platform::TDateTime day = platform::EncodeDate(2024, 3, 13);
    return day;
}

std::uint32_t next_random(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

std::string symbol_of(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", i);
    return text;
}

// A company name of letters only, different for every share.
std::string name_of(int i)
{
    static const char* const syllables[] = {"bar", "cor", "dex", "fin", "gal", "hol",
                                            "kin", "lom", "mar", "nor", "pax", "quin",
                                            "ros", "sol", "tan", "ver", "wex", "zan"};
    std::string name;
    int n = i + 1;
    while (n > 0) {
        name += syllables[n % 18];
        n /= 18;
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + " Holdings Plc";
}

class bench_host : public extraction_host {
public:
    std::unique_ptr<entity_hold> hold_entity(const std::string& key) override
    {
        return std::make_unique<test_support::entity_map_hold<decltype(entities)>>(
            lock_, entities, key);
    }
    const std::vector<price_hint>& price_hints() const override { return hints; }
    market_tables reference_tables() const override { return tables; }
    std::map<std::string, std::unique_ptr<traded_entity>> entities;
    std::vector<price_hint> hints;
    market_tables tables;

private:
    platform::critical_section lock_;
};

// A temporary installation with 1,000 shares, their reference data and the pages.
class bench_world {
    // First, so that it is made before and goes after everything that uses it.
    bench_installation installation;

public:
    bench_world() : installation(today() + 0.55)
    {

        std::ofstream csv(installation.install() / "stockslist.csv");
        csv << "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax "
               "Symbol,Teletext Symbol,Videotext Symbol\n";
        // Every share in BENCH; the first 100, 350 and 500 also in N100, N350 and N500.
        for (int i = 0; i < most_shares; ++i) {
            const std::string symbol = symbol_of(i);
            for (const auto& [group, size] :
                 {std::pair<const char*, int>{"BENCH", most_shares}, {"N100", 100},
                  {"N350", 350}, {"N500", 500}})
                if (i < size)
                    csv << symbol << ",LSE," << group << ",UK," << name_of(i) << "," << symbol
                        << ".LSE," << symbol << ".L," << symbol << ".L,,,\n";
        }
        csv.close();
        info = std::make_unique<market_info>(installation.install().string());
        host.tables = info.get();

        for (int i = 0; i < most_shares; ++i) {
            const std::string symbol = symbol_of(i);
            auto share =
                std::make_unique<equity>(installation.archive(), symbol, "LSE", "BENCH", "UK",
                                         name_of(i), symbol + ".L", symbol + ".L", "", "", "");
            shares.push_back(share.get());
            keys.push_back(symbol + ".LSE");
            host.entities[keys.back()] = std::move(share);
        }
        make_quote_page();
        make_news_page();
        make_quote_table();
    }

    market_info* tables() const { return info.get(); }

    ~bench_world()
    {
        host.entities.clear();
        info.reset();
    }

    std::vector<equity*> shares;
    std::vector<std::string> keys;
    bench_host host;
    std::string quote_page;  // 100 KB, every share once, after its identifier
    std::string news_page;   // 500 KB of HTML
    std::string quote_table; // 2,000 rows of date-time, quote symbol, price and volume

    // New share objects with empty series, so that each pass records its ticks afresh (an
    // equity refuses to take back a tick it held before its series were emptied).
    void renew_shares()
    {
        for (int i = 0; i < most_shares; ++i) {
            const std::string symbol = symbol_of(i);
            auto share =
                std::make_unique<equity>(installation.archive(), symbol, "LSE", "BENCH", "UK",
                                         name_of(i), symbol + ".L", symbol + ".L", "", "", "");
            shares[static_cast<std::size_t>(i)] = share.get();
            host.entities[keys[static_cast<std::size_t>(i)]] = std::move(share);
        }
    }

private:
    // The quote service's rows for 2,000 symbols, half of them shares of the list.
    void make_quote_table()
    {
        std::uint32_t state = 3;
        const double time = today() + 0.5;
        for (int i = 0; i < 2 * most_shares; ++i) {
            const std::uint32_t r = next_random(state);
            quote_table += std::to_string(time) + " " + symbol_of(i) + ".L " +
                           std::to_string(100 + r % 900) + ".25 " +
                           std::to_string(1000 + r % 90000) + "\n";
        }
    }

    // Lines of commentary with clocks and numbers around one line per share, shares in a
    // shuffled order, so that each search starts at a different depth of the page.
    void make_quote_page()
    {
        std::vector<int> order(most_shares);
        for (int i = 0; i < most_shares; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::uint32_t state = 7;
        for (int i = most_shares - 1; i > 0; --i)
            std::swap(order[static_cast<std::size_t>(i)],
                      order[next_random(state) % static_cast<std::uint32_t>(i + 1)]);
        const std::size_t target = 100 * 1024;
        const std::size_t filler = target / most_shares;
        quote_page = "Prices 13/03/2024 delayed 15 minutes  09:05\n";
        for (int i : order) {
            const std::uint32_t r = next_random(state);
            std::string line = symbol_of(i) + ".L   " + std::to_string(100 + r % 900) + "." +
                               std::to_string(10 + r % 90) + "   " +
                               std::to_string(8 + r % 5) + ":" + std::to_string(10 + r % 50) +
                               "   " + std::to_string(1000 + r % 900000) + " \n";
            std::string noise = "market comment index up 0.5 at 11:15 volume 1,234 ";
            while (line.size() + noise.size() < filler)
                noise += "trading steady ";
            quote_page += noise + "\n" + line;
        }
    }

    void make_news_page()
    {
        std::uint32_t state = 11;
        static const char* const words[] = {"shares", "rose", "fell", "after", "results",
                                            "analysts", "expect", "profits", "market",
                                            "trading", "demand", "in", "the", "today"};
        news_page = "<html><body>\n";
        while (news_page.size() < 500 * 1024) {
            const std::uint32_t r = next_random(state);
            std::string paragraph = "<p>";
            // One paragraph in ten names a share.
            paragraph += r % 10 == 0 ? name_of(static_cast<int>(r % most_shares)) : "Traders";
            for (int w = 0; w < 25; ++w)
                paragraph += std::string(" ") + words[next_random(state) % 14];
            paragraph += " on 12 March 2024 at 10:" + std::to_string(10 + r % 50) + "!  </p>\n";
            paragraph += "<p><a href=\"/news/story" + std::to_string(r % 100000) +
                         ".html\">More</a></p>\n";
            news_page += paragraph;
        }
        news_page += "</body></html>\n";
    }

    std::unique_ptr<market_info> info;
};

bench_world& world()
{
    static bench_world instance;
    return instance;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// per_share_us: what the pass costs beyond the reference, per share; it stays flat when the
// cost is linear in the number of shares.
void report(benchmark::State& state, double total_seconds, double reference_seconds, int shares)
{
    const double per_pass = total_seconds / static_cast<double>(state.iterations());
    state.counters["pass_ms"] = per_pass * 1e3;
    state.counters["reference_ms"] = reference_seconds * 1e3;
    state.counters["per_share_us"] = (per_pass - reference_seconds) / shares * 1e6;
}

// The best of a few runs of the reference, in seconds.
template <class Pass>
double best_of(Pass pass)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// --- Plain route ------------------------------------------------------------------------------

void plain_route(benchmark::State& state)
{
    auto& w = world();
    const int n = static_cast<int>(state.range(0));
    price_locator locator;
    // Every share must find its price before anything is timed.
    for (int i = 0; i < n; ++i)
        if (!locator.find_price(*w.shares[static_cast<std::size_t>(i)], w.quote_page, "web",
                                w.tables())
                 .found) {
            state.SkipWithError("a share found no price");
            return;
        }
    // The reference: the page's clock and volume expressions and one share's expression, one
    // pass each over the same page.
    const compiled_regex clock(
        R"re(([0-9]|(([0-1][0-9])|(2[0-3]))):[0-5][0-9](s){0,2}(AM|PM|am|pm)?)re");
    const compiled_regex volume(R"re(\s(\d){3,15}\s)re");
    const std::vector<std::string> one{symbol_of(n / 2) + ".L"};
    const compiled_regex symbol(symbol_price_expression(one));
    const double reference = best_of([&] {
        benchmark::DoNotOptimize(find_all_matches(w.quote_page, clock, 1000));
        benchmark::DoNotOptimize(find_all_matches(w.quote_page, volume, 1000000));
        benchmark::DoNotOptimize(find_symbol_price(w.quote_page, symbol, one));
    });
    double total = 0;
    int pass = 0;
    for (auto _ : state) {
        // A new capture of the same page: the page scans are made again.
        std::string page = w.quote_page;
        page.back() = ++pass % 2 ? '\n' : ' ';
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int i = 0; i < n; ++i)
            found += locator
                         .find_price(*w.shares[static_cast<std::size_t>(i)], page, "web",
                                     w.tables())
                         .found;
        benchmark::DoNotOptimize(found);
        total += seconds_since(start);
    }
    report(state, total, reference, n);
}
BENCHMARK(plain_route)->Arg(100)->Arg(350)->Arg(1000)->Unit(benchmark::kMillisecond);

// --- Hint route -------------------------------------------------------------------------------

void hint_route(benchmark::State& state)
{
    auto& w = world();
    const int n = static_cast<int>(state.range(0));
    price_hint hint;
    hint.identifier = "quotes.example.com";
    hint.preprocessing = "NONE";
    hint.decimal_separator = ".";
    hint.thousands_separator = ",";
    hint.symbol_price_pattern = "YAHOO_INDEX";
    hint.datestamp_pattern = "UK_DATE";
    hint.timestamp_pattern = "TIME_DIGIT";
    hint.assoc_sp_d = "NEAREST";
    hint.assoc_sp_t = "FIRST_AFTER";
    hint.localtime = "0";
    hint_price_reader reader;
    for (int i = 0; i < n; ++i)
        if (!reader.find_price_by_hint(*w.shares[static_cast<std::size_t>(i)], w.quote_page, hint)
                 .found) {
            state.SkipWithError("a share found no price");
            return;
        }
    const compiled_regex dates(pattern_for_name("UK_DATE"));
    const compiled_regex times(pattern_for_name("TIME_DIGIT"));
    const std::vector<std::string> one{symbol_of(n / 2) + ".L"};
    const compiled_regex symbol(symbol_price_expression(one));
    const double reference = best_of([&] {
        std::string text = w.quote_page;
        benchmark::DoNotOptimize(find_all_matches(text, dates, 1000));
        benchmark::DoNotOptimize(find_all_matches(text, times, 1000));
        benchmark::DoNotOptimize(find_symbol_price(text, symbol, one));
    });
    double total = 0;
    int pass = 0;
    for (auto _ : state) {
        std::string page = w.quote_page;
        page.back() = ++pass % 2 ? '\n' : ' ';
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int i = 0; i < n; ++i)
            found += reader.find_price_by_hint(*w.shares[static_cast<std::size_t>(i)], page, hint)
                         .found;
        benchmark::DoNotOptimize(found);
        total += seconds_since(start);
    }
    report(state, total, reference, n);
}
BENCHMARK(hint_route)->Arg(100)->Arg(350)->Arg(1000)->Unit(benchmark::kMillisecond);

// --- The whole price road ---------------------------------------------------------------------

const char* group_of(int shares)
{
    return shares == 100 ? "N100" : shares == 350 ? "N350" : shares == 500 ? "N500" : "BENCH";
}

// One pass of the price road over the text for the shares of the group, the shares made anew
// (untimed) before each pass. Every share must take a tick. Each pass changes the
// text's last byte, as a new capture would, so no scan of the last text is reused.
void price_road(benchmark::State& state, std::string text, const std::string& layout,
                double reference)
{
    const source_identity source{source_kind::web_price, "http://quotes.example.com/list"};
    auto& w = world();
    const int n = static_cast<int>(state.range(0));
    price_extraction prices(w.host, {std::chrono::milliseconds(0),
                                     std::chrono::milliseconds(0),
                                     std::chrono::milliseconds(0)});
    w.renew_shares();
    prices.update_prices(text, source, layout, group_of(n));
    for (int i = 0; i < n; ++i)
        if (w.shares[static_cast<std::size_t>(i)]->get_price_count() != 1) {
            state.SkipWithError(("a share took no tick: " + symbol_of(i)).c_str());
            return;
        }
    double total = 0;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.renew_shares();
        state.ResumeTiming();
        text.back() = ++pass % 2 ? '\n' : ' ';
        const auto start = std::chrono::steady_clock::now();
        prices.update_prices(text, source, layout, group_of(n));
        total += seconds_since(start);
    }
    report(state, total, reference, n);
}

void plain_route_update(benchmark::State& state)
{
    auto& w = world();
    w.host.hints.clear();
    const compiled_regex clock(
        R"re(([0-9]|(([0-1][0-9])|(2[0-3]))):[0-5][0-9](s){0,2}(AM|PM|am|pm)?)re");
    const compiled_regex volume(R"re(\s(\d){3,15}\s)re");
    const double reference = best_of([&] {
        benchmark::DoNotOptimize(find_all_matches(w.quote_page, clock, 1000));
        benchmark::DoNotOptimize(find_all_matches(w.quote_page, volume, 1000000));
    });
    price_road(state, w.quote_page, "web", reference);
}
BENCHMARK(plain_route_update)->Arg(100)->Arg(350)->Arg(1000)->Unit(benchmark::kMillisecond);

void hint_route_update(benchmark::State& state)
{
    auto& w = world();
    price_hint hint;
    hint.identifier = "quotes\\.example\\.com";
    hint.preprocessing = "NONE";
    hint.decimal_separator = ".";
    hint.symbol_price_pattern = "YAHOO_INDEX";
    hint.datestamp_pattern = "UK_DATE";
    hint.timestamp_pattern = "TIME_DIGIT";
    hint.assoc_sp_d = "NEAREST";
    hint.assoc_sp_t = "FIRST_AFTER";
    hint.localtime = "0";
    w.host.hints = {hint};
    const std::string text = w.quote_page + "quotes.example.com\n";
    const compiled_regex dates(pattern_for_name("UK_DATE"));
    const compiled_regex times(pattern_for_name("TIME_DIGIT"));
    const double reference = best_of([&] {
        benchmark::DoNotOptimize(regex_contains(text, cached_regex(hint.identifier)));
        benchmark::DoNotOptimize(find_all_matches(text, dates, 1000));
        benchmark::DoNotOptimize(find_all_matches(text, times, 1000));
    });
    price_road(state, text, "http://quotes.example.com/list", reference);
    w.host.hints.clear();
}
BENCHMARK(hint_route_update)->Arg(100)->Arg(350)->Arg(1000)->Unit(benchmark::kMillisecond);

void table_route(benchmark::State& state)
{
    auto& w = world();
    price_hint hint;
    hint.identifier = "yahoo";
    hint.preprocessing = "NONE";
    w.host.hints = {hint};
    const std::string text = w.quote_table + "http://download.finance.yahoo.com/d/quotes.csv\n";
    // The reference: the table read once (its cells), with no share looked up.
    const double reference =
        best_of([&] { benchmark::DoNotOptimize(parse_string_matrix(text)); });
    price_road(state, text, "yahoo", reference);
    w.host.hints.clear();
    state.counters["rows"] = 2 * most_shares;
}
BENCHMARK(table_route)->Arg(100)->Arg(350)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The table route's extraction alone: the rows read and sorted once, each share's row found,
// nothing recorded.
void table_lookup(benchmark::State& state)
{
    auto& w = world();
    const int n = static_cast<int>(state.range(0));
    const double reference =
        best_of([&] { benchmark::DoNotOptimize(parse_string_matrix(w.quote_table)); });
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const quote_table table = read_quote_table(w.quote_table);
        int found = 0;
        for (int i = 0; i < n; ++i)
            found += find_quote_row(table, w.shares[static_cast<std::size_t>(i)]->get_quote_symbol()) != nullptr;
        benchmark::DoNotOptimize(found);
        total += seconds_since(start);
    }
    report(state, total, reference, n);
}
BENCHMARK(table_lookup)->Arg(100)->Arg(350)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// --- News -------------------------------------------------------------------------------------

void news_page_to_articles(benchmark::State& state)
{
    auto& w = world();
    std::string plain = w.news_page;
    html_to_text(plain);
    const compiled_regex chunk(text_patterns::CHUNK);
    const compiled_regex link(text_patterns::HYPERLINK);
    const compiled_regex clock(text_patterns::TIME_STAMP);
    const double reference = best_of([&] {
        std::string text = w.news_page;
        html_to_text(text);
        benchmark::DoNotOptimize(find_all_matches(text, chunk, 10000));
        benchmark::DoNotOptimize(find_all_matches(text, link, 10000));
        benchmark::DoNotOptimize(find_date_matches(text));
        benchmark::DoNotOptimize(find_all_matches(text, clock, 10000));
    });
    std::size_t articles = 0;
    for (auto _ : state) {
        auto made = ProcessToNewsArticles("http://news.example.com", w.news_page,
                                          "http://news.example.com/index.html");
        articles = made ? made->size() : 0;
        benchmark::DoNotOptimize(made);
    }
    state.counters["articles"] = static_cast<double>(articles);
    state.counters["reference_ms"] = reference * 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(w.news_page.size()));
}
BENCHMARK(news_page_to_articles)->Unit(benchmark::kMillisecond);

void news_articles_to_shares(benchmark::State& state)
{
    auto& w = world();
    const int n = static_cast<int>(state.range(0));
    auto made = ProcessToNewsArticles("http://news.example.com", w.news_page, "");
    if (!made || made->size() < 300) {
        state.SkipWithError("the news page gave fewer than 300 articles");
        return;
    }
    // Articles that name no share, so that the pass measures the search alone (an article
    // that names a share is written to its news file).
    std::vector<news_article> articles;
    for (const auto& item : *made)
        if (item.body.rfind("Traders", 0) == 0 && articles.size() < 300)
            articles.push_back(item);
    const std::vector<std::string> keys(w.keys.begin(), w.keys.begin() + n);
    // The reference: one share's expression once through all the bodies.
    const compiled_regex one(news_terms_expression(*get_news_search_terms(*w.shares[0])));
    const article_bodies bodies(articles);
    const double reference = best_of(
        [&] { benchmark::DoNotOptimize(find_all_matches(bodies.joined, one, 100000)); });
    news_extraction news(w.host, {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                  std::chrono::milliseconds(0)});
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(news.offer_articles(articles, keys));
        total += seconds_since(start);
    }
    report(state, total, reference, n);
    state.counters["articles"] = static_cast<double>(articles.size());
}
BENCHMARK(news_articles_to_shares)->Arg(100)->Arg(350)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The news model's heavy paths beside a simple reference in the same run:
//   - classification of 10,000 articles against 100 event types of 20 keywords each, the
//     expressions compiled once, beside one pass of a single combined expression of all
//     2,000 keywords over the same articles;
//   - the merge of 50,000 headlines (sort by title, drop duplicates, sort by read time),
//     beside a bare sort of the same list;
//   - the concept build over 10,000 news files of about 10 KB (about 100 MB), beside
//     `grep -c` of one word over the same files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_size.h"
#include "news/concept_lists.h"
#include "news/headline_list.h"
#include "news/mfi_scale.h"
#include "regex/regex_finders.h"

namespace {

const std::vector<std::string>& vocabulary()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        const char* base[] = {"shares", "market", "profit", "results", "takeover", "bid",
                              "dividend", "director", "warning", "sales", "rise", "fall",
                              "board", "offer", "record", "interim", "loss", "court", "group",
                              "trading", "update", "chairman", "merger", "growth", "outlook"};
        for (const char* b : base)
            for (int i = 0; i < 40; ++i)
                w.push_back(std::string(b) + (i ? std::to_string(i) : ""));
        return w;
    }();
    return words;
}

std::string sentence(std::mt19937& rng, int words)
{
    const auto& v = vocabulary();
    std::uniform_int_distribution<std::size_t> pick(0, v.size() - 1);
    std::string s;
    for (int i = 0; i < words; ++i) {
        if (i)
            s += ' ';
        s += v[pick(rng)];
    }
    return s;
}

std::string model_text()
{
    std::mt19937 rng(7);
    const auto& v = vocabulary();
    std::uniform_int_distribution<std::size_t> pick(0, v.size() - 1);
    std::string text;
    for (int t = 0; t < 100; ++t) {
        text += "<news_event_type>\n<name> TYPE" + std::to_string(t) + " </name>\n<MFI> "
                + std::to_string(t % 10) + " 0.5 0.5 0 </MFI>\n<keywords>\n";
        for (int k = 0; k < 20; ++k)
            text += v[pick(rng)] + "\\b\n";
        text += "</keywords>\n<positive>\nrise\n</positive>\n<negative>\nfall\n</negative>\n"
                "<max_pos> 0.5 </max_pos>\n<max_neg> -0.5 </max_neg>\n</news_event_type>\n";
    }
    return text + "<positive_connotation>\nrise\nrecord\n</positive_connotation>\n"
                  "<negative_connotation>\nfall\nloss\n</negative_connotation>\n";
}

// The best of a few runs, in seconds: the reference each path is set beside.
template <class Pass>
double best_of(Pass pass, int runs = 3)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The path's time per iteration beside its reference, and their ratio.
void report_ratio(benchmark::State& state, double seconds, double reference_seconds)
{
    const double per_pass = seconds / static_cast<double>(state.iterations());
    state.counters["path_ms"] = per_pass * 1e3;
    state.counters["reference_ms"] = reference_seconds * 1e3;
    state.counters["ratio"] = per_pass / reference_seconds;
}

std::vector<news_article> articles(int count)
{
    std::mt19937 rng(11);
    std::vector<news_article> list(static_cast<std::size_t>(count));
    for (auto& a : list)
        a.body = sentence(rng, 12);
    return list;
}

int combined_expression_pass(const compiled_regex& expression, const std::vector<news_article>& list)
{
    int hits = 0;
    for (const auto& a : list)
        hits += regex_contains(a.body, expression) ? 1 : 0;
    return hits;
}

compiled_regex combined_expression(const MFI_scale& model)
{
    std::string combined;
    for (const auto& type : model.get_event_types())
        for (const auto& k : type.keywords)
            combined += (combined.empty() ? "(" : "|(") + k + ")";
    return compiled_regex(combined);
}

void BM_ClassifyArticles(benchmark::State& state)
{
    MFI_scale model;
    model.parse(model_text());
    auto list = articles(10000);
    // Both warm, as in a running program whose model is loaded once: the search wrapper
    // builds part of its matching state on first use, which a single cold pass would count.
    const compiled_regex combined = combined_expression(model);
    const double reference =
        best_of([&] { benchmark::DoNotOptimize(combined_expression_pass(combined, list)); });
    for (auto& a : list)
        model.classify_article(a);
    // The path measured as its reference is, best of three passes, so that a pass the loaded
    // machine happens to interrupt weighs on neither side alone.
    double total = 0;
    for (auto _ : state) {
        total += best_of([&] {
            for (auto& a : list)
                model.classify_article(a);
            benchmark::DoNotOptimize(list.data());
        });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(list.size()));
    report_ratio(state, total, reference);
}
BENCHMARK(BM_ClassifyArticles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OneCombinedExpression(benchmark::State& state)
{
    MFI_scale model;
    model.parse(model_text());
    const compiled_regex expression = combined_expression(model);
    const auto list = articles(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(combined_expression_pass(expression, list));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(list.size()));
}
BENCHMARK(BM_OneCombinedExpression)->Unit(benchmark::kMillisecond)->Iterations(1);

// The combined expression again, but reading each article to its end for every match, as
// classification must to count the keywords of each type: the reference above stops at an
// article's first keyword. Reported beside classification in the same run.
void BM_CombinedExpressionEveryMatch(benchmark::State& state)
{
    MFI_scale model;
    model.parse(model_text());
    const compiled_regex expression = combined_expression(model);
    auto list = articles(10000);
    auto every_match_pass = [&] {
        std::size_t matches = 0;
        for (const auto& a : list)
            matches += find_all_matches(a.body, expression, 100000).size();
        benchmark::DoNotOptimize(matches);
    };
    every_match_pass();
    double total = 0;
    for (auto _ : state)
        total += best_of(every_match_pass);
    for (auto& a : list)
        model.classify_article(a);
    const double classification = best_of([&] {
        for (auto& a : list)
            model.classify_article(a);
        benchmark::DoNotOptimize(list.data());
    });
    state.counters["every_match_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["classification_ms"] = classification * 1e3;
    state.counters["classification_ratio"] =
        classification / (total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CombinedExpressionEveryMatch)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<news_article> headlines(int count)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> time(45000, 45010);
    std::vector<news_article> list(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // About one in five titles repeats an earlier one, as feeds re-read every 5 minutes do.
        list[i].body = i % 5 == 4 ? list[i - 3].body : sentence(rng, 8);
        list[i].dt_1 = i % 5 == 4 ? list[i - 3].dt_1 : time(rng);
        list[i].time_created = time(rng);
    }
    return list;
}

void BM_MergeHeadlines(benchmark::State& state)
{
    const auto source = headlines(50000);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = source;
        state.ResumeTiming();
        merge_headlines(list, 100000);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_MergeHeadlines)->Unit(benchmark::kMillisecond);

void BM_SortHeadlinesByTitle(benchmark::State& state)
{
    const auto source = headlines(50000);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = source;
        state.ResumeTiming();
        std::sort(list.begin(), list.end());
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortHeadlinesByTitle)->Unit(benchmark::kMillisecond);

// 10,000 day news files of about 10 KB under 100 instrument folders (10 in a quick run),
// made once.
const std::string& news_archive()
{
    static const std::string root = [] {
        const int shares = bench_size(100, 10);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("velmora_news_bench_" + std::to_string(shares));
        const std::string folder = (dir / "data_archive").string();
        if (std::filesystem::exists(dir / "complete"))
            return folder;
        std::filesystem::remove_all(dir);
        std::mt19937 rng(5);
        for (int s = 0; s < shares; ++s) {
            const auto share = dir / "data_archive" / "LSE" / "FTSE_100" / ("S" + std::to_string(s));
            std::filesystem::create_directories(share);
            for (int d = 0; d < 100; ++d) {
                std::ofstream out(share / ("S" + std::to_string(s) + "_" + std::to_string(d) + ".news"));
                for (int line = 0; line < 10; ++line)
                    out << "<body> Acme Holdings " << sentence(rng, 120) << " </body>\n";
            }
        }
        std::ofstream(dir / "complete") << "";
        return folder;
    }();
    return root;
}

int grep_count_one_word()
{
    const std::string command = "grep -r -c market '" + news_archive() + "' > /dev/null";
    return std::system(command.c_str());
}

void BM_BuildConceptLists(benchmark::State& state)
{
    const std::string root = news_archive();
    const double reference = best_of([] { benchmark::DoNotOptimize(grep_count_one_word()); });
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = build_concept_lists(root);
        benchmark::DoNotOptimize(result.files_read);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report_ratio(state, total, reference);
}
BENCHMARK(BM_BuildConceptLists)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GrepCountOneWord(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(grep_count_one_word());
}
BENCHMARK(BM_GrepCountOneWord)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

// The local search over 5,000 news day files (about 200 MB) and 200 help pages, each figure
// beside `grep -r -c` over the same files with the same expression in the same run:
//
//   search/<query>: the search job run to its end (both targets); counters: first_hit_ms, the
//     time until the first hand-over that holds a hit, and hits.
//   grep/<query>: grep -r -c -P over the news and help folders; first_hit_ms is the time until
//     grep prints its first count that is not 0.
//   window: the Local Search Results window filled with 5,000 articles and more; counter
//     longest_gap_ms, the longest wait of a 5 ms timer of the window thread while the search
//     ran and the window appended what came.
//
// The fixture is written once into a temporary folder and removed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_size.h"
#include "context/program_context.h"
#include "runtime/job_owner.h"
#include "ui/web_agents/local_doc_search.h"
#include "web_agents/local_search.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const int news_files = bench_size(5000, 100);
const int help_pages = bench_size(200, 10);

const char* const words[] = {
    "market", "shares", "profit", "trading", "investors", "results", "quarter", "growth",
    "analysts", "forecast", "dividend", "revenue", "board", "merger", "bank", "oil", "retail",
    "index", "bond", "yield", "the", "and", "of", "in", "on", "after", "before", "said"};
const char* const names[] = {"Acme", "Bolt", "Crane", "Delta", "Ember", "Falcon", "Garnet"};
const char* const kinds[] = {"plc", "Holdings", "Group", "Limited"};

// A sentence of news; now and then one that the heavy expression finds.
std::string sentence(std::mt19937& random)
{
    std::string text;
    if (random() % 8 == 0) {
        text += std::string(names[random() % 7]) + " " + kinds[random() % 4] +
                (random() % 2 ? " rose " : " fell ") + std::to_string(random() % 20) + "." +
                std::to_string(random() % 10) + "% ";
    }
    for (int w = 0; w < 14; ++w)
        text += std::string(words[random() % 28]) + " ";
    return text;
}

class search_fixture {
public:
    search_fixture()
    {
        root_ = fs::temp_directory_path() / ("velmora_search_bench_" + std::to_string(getpid()));
        std::mt19937 random(7);
        fs::create_directories(root_ / "doc");
        for (int p = 0; p < help_pages; ++p) {
            std::ofstream page(root_ / "doc" / ("page" + std::to_string(p) + ".html"));
            page << "<html><body>\n";
            for (int s = 0; s < 40; ++s) {
                page << "<h2><a name=\"s" << s << "\">Section</a></h2>\n<p>";
                for (int k = 0; k < 4; ++k)
                    page << sentence(random);
                page << "</p>\n";
            }
            page << "</body></html>\n";
        }
        for (int f = 0; f < news_files; ++f) {
            const std::string symbol = "S" + std::to_string(f % 250);
            const fs::path folder = root_ / "data_archive" / "LSE" / "FTSE_100" / symbol;
            fs::create_directories(folder);
            std::ofstream out(folder / (symbol + "_" + std::to_string(f / 250 + 1) + "-01-2007.news"));
            // Written by the program's own writer, every field present, as capture leaves them.
            out.precision(12);
            for (int a = 0; a < 40; ++a) {
                news_article article;
                article.origin_url =
                    "https://news.example/" + std::to_string(f) + "/" + std::to_string(a);
                for (int s = 0; s < 5; ++s)
                    article.body += sentence(random);
                if (a == 0)
                    article.body += "unique marker " + std::to_string(f);
                article.time_created = 39083 + f / 250 + a / 100.0;
                article.dt_1 = article.time_created;
                article.date_1 = "01/01/2007";
                article.time_1 = "12:00";
                article.link1 = "https://news.example/more/" + std::to_string(a);
                article.mfi_ = MFI{0.5, 0.25, 0.125};
                article.closest_event_type = "NONE";
                article.write_tagged_text(out);
            }
        }
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_regular_file())
                bytes += entry.file_size();
        megabytes_ = static_cast<double>(bytes) / 1e6;
    }
    ~search_fixture()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string install() const { return root_.string(); }
    double megabytes() const { return megabytes_; }

private:
    fs::path root_;
    double megabytes_ = 0;
};

search_fixture& fixture()
{
    static search_fixture made;
    return made;
}

const char* const literal_query = "dividend";
const char* const heavy_query =
    "(Acme|Bolt|Crane|Delta|Ember|Falcon|Garnet) (plc|Holdings|Group|Limited) (rose|fell) "
    "[0-9]+\\.[0-9]+%";

void run_search(benchmark::State& state, const char* query)
{
    const search_fixture& f = fixture();
    for (auto _ : state) {
        const auto start = clock_type::now();
        std::atomic<double> first_hit{-1};
        std::atomic<long> hits{0};
        local_search_job* self = nullptr;
        local_search_job job({f.install(), "ALL", query, true, true}, [&] {
            const local_search_delivery d = self->take_results();
            const long found = static_cast<long>(d.help_hits.size() + d.articles.size());
            hits += found;
            if (found > 0 && first_hit.load() < 0)
                first_hit = std::chrono::duration<double, std::milli>(clock_type::now() - start)
                                .count();
        });
        self = &job;
        job.execute();
        const double total = std::chrono::duration<double>(clock_type::now() - start).count();
        state.SetIterationTime(total);
        state.counters["first_hit_ms"] = first_hit.load();
        state.counters["hits"] = static_cast<double>(hits.load());
        state.counters["MB"] = f.megabytes();
    }
}

void run_grep(benchmark::State& state, const char* query)
{
    const search_fixture& f = fixture();
    const std::string news = f.install() + "/data_archive";
    const std::string doc = f.install() + "/doc";
    for (auto _ : state) {
        const auto start = clock_type::now();
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipe_fds[1], 1);
            close(pipe_fds[0]);
            close(pipe_fds[1]);
            execlp("grep", "grep", "-r", "-c", "-P", query, doc.c_str(), news.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_fds[1]);
        double first_hit = -1;
        long hits = 0;
        FILE* in = fdopen(pipe_fds[0], "r");
        char line[4096];
        while (fgets(line, sizeof line, in) != nullptr) {
            const char* colon = std::strrchr(line, ':');
            const long count = colon ? std::strtol(colon + 1, nullptr, 10) : 0;
            hits += count;
            if (count > 0 && first_hit < 0)
                first_hit =
                    std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
        }
        fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
        state.counters["first_hit_ms"] = first_hit;
        state.counters["hits"] = static_cast<double>(hits);
    }
}

void BM_window_with_5000_results(benchmark::State& state)
{
    const search_fixture& f = fixture();
    for (auto _ : state) {
        program_context context(f.install(), f.install() + "/temp/", market_region::uk);
        const auto start = clock_type::now();
        // Every news file holds one "unique marker": 5,000 articles, plus the help pages.
        auto* window = new TLocalDocSearch(nullptr, context, "ALL", true, false, "unique marker");
        window->show();
        bool ended = false;
        QObject::connect(window, &TLocalDocSearch::SearchEnded, [&] { ended = true; });
        QElapsedTimer since_tick;
        since_tick.start();
        qint64 longest_gap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest_gap = std::max(longest_gap, since_tick.restart());
        });
        ticker.start(5);
        while (!ended || !window->AllRendered())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ticker.stop();
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
        state.counters["articles"] = static_cast<double>(window->Articles().size());
        state.counters["longest_gap_ms"] = static_cast<double>(longest_gap);
        delete window;
        context.jobs().shutdown();
    }
}

void BM_search_literal(benchmark::State& state) { run_search(state, literal_query); }
void BM_grep_literal(benchmark::State& state) { run_grep(state, literal_query); }
void BM_search_heavy(benchmark::State& state) { run_search(state, heavy_query); }
void BM_grep_heavy(benchmark::State& state) { run_grep(state, heavy_query); }

BENCHMARK(BM_search_literal)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grep_literal)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_heavy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grep_heavy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_window_with_5000_results)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();  // written before the first figure
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Data capture.
//
// BM_due_factor_sort_200 orders 200 sources by due factor, as the capture thread does at the
// end of every pass (each factor taken once, stable sort, reversal); beside it
// BM_reference_sort_200_doubles sorts 200 ready-made doubles with std::sort.
//
// BM_capture_pass_50_web_price runs the capture thread, with its pauses set to 0, until each
// of 50 single-page web price sources has been fetched from a server on 127.0.0.1 and handed
// over once (50 passes, logs written as in the program); beside it
// BM_reference_bare_libcurl_50_gets makes 50 GETs of the same pages with one bare libcurl
// handle. The goal is a capture pass within 1.5 times the bare GETs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "capture/data_reader.h"
#include "capture/web_price_source.h"
#include "context/program_context.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "runtime/program_settings.h"
#include "support/http_server.h"

namespace {

// Compares two pieces of capture work with plain references doing the same amount of work. The
// capture benchmarks stand on a temporary installation whose clock moves only when they advance
// it, so they decide when sources fall due. In the pass benchmark the main thread advances the
// clock and waits, while the reader fetches pages from a local server and its handler counts them;
// the bare libcurl loop fetches equal pages on the benchmark's own thread.
constexpr int page_count = 50;

// A temporary installation with the program settings over it, so that logs are written.
class bench_installation {
public:
    // The start file is written and the config folder set before program_settings is made. The
    // clock callback holds this object's address, so the object must stay in place until the
    // destructor has removed the callback.
    bench_installation()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        for (const char* folder : {"install/log", "install/temp", "install/locale/UK", "config"})
            std::filesystem::create_directories(root_ / folder);
        platform::set_config_folder((root_ / "config").string());
        std::ofstream(root_ / "config" / "velmora_free.start")
            << " <install_dir> " << (root_ / "install").string() << " </install_dir>\n";
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();
        // A Wednesday at noon, moved on by the benchmark to make the sources due.
        platform::set_clock([this] { return now_.load(); });
    }
    ~bench_installation()
    {
        // The callback reads now_, so it goes first, before any member is destroyed.
        platform::set_clock({});
        global_settings = nullptr;
        settings_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Clock values are in days, so 301 seconds add about 0.0035. The load and the store are
    // separate steps, which is enough while a single thread advances the clock.
    void advance_seconds(double seconds) { now_ = now_.load() + seconds / 86400.0; }
    std::string install_dir() const { return (root_ / "install").string(); }

private:
    std::filesystem::path root_;
    std::unique_ptr<program_settings> settings_;
    // Atomic because the capture thread may read the clock while the benchmark thread moves it on.
    std::atomic<double> now_{platform::EncodeDate(2024, 1, 10) + 0.5};
};

// A quote page of about 2 kB.
std::string quote_page(int n)
{
    // Symbols are numbered from n * 100, so pages never share one: page 2 holds SYM200.L to
    // SYM239.L.
    std::string page = "<html><body><table>\n";
    for (int row = 0; row < 40; ++row)
        page += "<tr><td>SYM" + std::to_string(n * 100 + row) + ".L</td><td>" +
                std::to_string(100 + row) + ".25</td></tr>\n";
    return page + "</table></body></html>\n";
}

void BM_due_factor_sort_200(benchmark::State& state)
{
    bench_installation installation;
    source_list sources;
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        auto source = std::make_unique<web_price_source>();
        // Periods run from 60 to 599 seconds, so the 900 seconds added after the loop exceed every
        // one of them.
        source_fields fields{.update_rate = 60 + static_cast<int>(random() % 540)};
        if (i % 7 == 0)
            fields.start = 0.9;  // outside its window: factor 0
        source->set_fields(fields);
        sources.push_back(std::move(source));
    }
    installation.advance_seconds(900);
    for (auto _ : state) {
        // The list is sorted in place and the clock stands still, so each iteration after the
        // first starts from the order the previous one left.
        sort_sources_by_due_factor(sources);
        benchmark::DoNotOptimize(sources.front().get());
    }
}

void BM_reference_sort_200_doubles(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<double> factors(200);
    for (double& f : factors)
        f = (random() % 1000) / 100.0;
    std::vector<double> work;
    for (auto _ : state) {
        // The unsorted factors are copied back each time, and the copy is part of the measured
        // time. From the second iteration on it reuses the memory that work already has.
        work = factors;
        std::sort(work.begin(), work.end());
        std::reverse(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}

// Lets the benchmark thread sleep until the capture thread has handed over enough pages. The count
// only grows, so a caller waits for a running total, not for the pages of one pass.
class counting_handler : public source_update_handler {
public:
    capture_yield handle_captured_text(const captured_text& captured, handover_pause&) override
    {
        std::lock_guard lock(mutex_);
        ++count_;
        bytes_ += captured.text.size();
        changed_.notify_all();
        return {};
    }
    void wait_for(long count)
    {
        std::unique_lock lock(mutex_);
        // The condition is tested under the lock before sleeping, so pages that arrive before the
        // wait begins are not missed.
        changed_.wait(lock, [&] { return count_ >= count; });
    }
    // Read without the lock, so call it only when capture has ended, as the pass benchmark does
    // after its reader is gone.
    std::size_t bytes() const { return bytes_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long count_ = 0;
    std::size_t bytes_ = 0;
};

void BM_capture_pass_50_web_price(benchmark::State& state)
{
    bench_installation installation;
    test_support::http_server server;
    for (int i = 0; i < page_count; ++i)
        server.set_page("/p" + std::to_string(i), quote_page(i));

    counting_handler handler;
    const program_context context(installation.install_dir(), installation.install_dir() + "/temp/",
                                  market_region::uk);
    {
        // The inner block destroys the reader before the handler, server and installation it uses,
        // and before the byte count is read.
        data_reader reader(context);
        reader.set_pass_pause(std::chrono::milliseconds(0));
        reader.set_update_handler(&handler);
        for (int i = 0; i < page_count; ++i)
            reader.add_source(std::make_unique<web_price_source>(
                "<base_url> " + server.url("/p" + std::to_string(i)) +
                    " </base_url> <update_rate> 300 </update_rate> <start> 24 </start>"
                    " <stop> 2376 </stop>",
                &reader.http()));
        long handed_over = 0;
        for (auto _ : state) {
            // The clock moves one second more than the update rate of 300.
            installation.advance_seconds(301);  // every source due again
            reader.start_capture();
            // The total carries over between iterations: the third one waits for 150 pages.
            handed_over += page_count;
            handler.wait_for(handed_over);
        }
        reader.end_capture();
    }
    state.counters["pages"] = benchmark::Counter(
        static_cast<double>(state.iterations() * page_count), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(handler.bytes()));
}

// The data has no terminating zero, so its length is size * count. libcurl takes any other return
// value as a failed write and stops the transfer.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_reference_bare_libcurl_50_gets(benchmark::State& state)
{
    test_support::http_server server;
    std::vector<std::string> urls;
    for (int i = 0; i < page_count; ++i) {
        server.set_page("/p" + std::to_string(i), quote_page(i));
        urls.push_back(server.url("/p" + std::to_string(i)));
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // One handle serves all the requests, which lets libcurl reuse an open connection where the
    // server allows it.
    CURL* handle = curl_easy_init();
    std::string body;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& url : urls) {
            body.clear();
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
            curl_easy_setopt(handle, CURLOPT_PROXY, "");
            if (curl_easy_perform(handle) != CURLE_OK)
                state.SkipWithError("GET failed");
            bytes += body.size();
        }
    }
    curl_easy_cleanup(handle);
    state.counters["pages"] = benchmark::Counter(
        static_cast<double>(state.iterations() * page_count), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_due_factor_sort_200);
BENCHMARK(BM_reference_sort_200_doubles);
// Wall-clock time is used because the fetching happens on another thread, and the processor time
// of the waiting main thread would leave it out. The reference uses the same clock so that the two
// compare.
BENCHMARK(BM_capture_pass_50_web_price)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reference_bare_libcurl_50_gets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

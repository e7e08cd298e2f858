// The Data Capture window on the offscreen platform: the window thread's time to show the last
// captured page in the "Current Buffer" box (the status refresh after a pass, the box's layout
// and its paint), for a page of 4 MB on one line (a minified site, a JSON answer) beside a page
// of 4 KB on one line, the reference. Each page comes through capture itself: a file price
// source reads it and the capture thread hands it over; the figures are the processor time of
// the window thread, the best of 20 refreshes. The aim: ratio (4 MB over 4 KB) within 2.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextEdit>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench_clock.h"
#include "bench_installation.h"
#include "offscreen_bench_main.h"
#include "capture/file_price_source.h"
#include "capture/source_update_handler.h"
#include "context/program_context.h"
#include "platform/thread.h"
#include "runtime/job_owner.h"
#include "ui/capture/data_reader_window.h"

namespace {

struct quiet_owner : data_capture_owner {
    void SetDataCaptureOn() override {}
    void SetDataCaptureOff() override {}
    void SetDataGatherButtons(bool, bool) override {}
};

struct counting_handler : source_update_handler {
    capture_yield handle_captured_text(const captured_text&, handover_pause&) override
    {
        ++count;
        return {};
    }
    std::atomic<int> count{0};
};

bool pump_until(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        platform::process_synchronised_calls();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A Data Capture window, shown, whose last pass captured `page` from a file.
class window_with_page {
public:
    explicit window_with_page(const std::string& page)
        : installation_(platform::EncodeDate(2024, 1, 10) + 0.5),
          context_(installation_.install().string() + "/",
                   installation_.install().string() + "/temp/", market_region::uk)
    {
        const std::string file = installation_.install().string() + "/page.txt";
        std::ofstream(file, std::ios::binary) << page;
        window_ = std::make_unique<TDataReader>(nullptr, context_, owner_);
        window_->capture().set_update_handler(&handler_);
        window_->capture().set_pass_pause(std::chrono::milliseconds(1));
        window_->capture().add_source(std::make_unique<file_price_source>(
            "<filename> " + file + " </filename> <start> 24 </start> <stop> 2376 </stop>"));
        // A source added now is next due after its period: the clock moves past it.
        platform::set_clock([] { return platform::EncodeDate(2024, 1, 10) + 0.5 + 600.0 / 86400.0; });
        window_->show();
        window_->StartBtn->click();
        if (!pump_until([&] { return window_->BufferEdit->document()->characterCount() > 1; }))
            throw std::runtime_error("the page was not captured");
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!window_->StartBtn->isEnabled() && std::chrono::steady_clock::now() < give_up) {
            window_->StopBtn->click();
            pump_until([] { return true; });
        }
        if (window_->capture().status().buffer_text != page)
            throw std::runtime_error("the capture holds another text");
    }
    ~window_with_page()
    {
        window_->capture().set_update_handler(nullptr);
        window_.reset();
        context_.jobs().shutdown();
    }

    // The status refresh of a pass, then what the window thread does before the box is on
    // the screen: its layout and its paint.
    void show_status()
    {
        window_->ShowCaptureStatus();
        QApplication::processEvents();
        window_->BufferEdit->document()->documentLayout()->documentSize();
        window_->BufferEdit->viewport()->repaint();
    }

private:
    bench_installation installation_;
    program_context context_;
    quiet_owner owner_;
    counting_handler handler_;
    std::unique_ptr<TDataReader> window_;
};

std::string one_line_page(std::size_t size)
{
    std::string page;
    page.reserve(size);
    while (page.size() < size)
        page += "{\"symbol\":\"BP.L\",\"price\":412.5,\"change\":1.25},";
    page.resize(size);
    return page;
}

double seconds_to_show(const std::string& page)
{
    window_with_page shown(page);
    shown.show_status();  // the first refresh builds what later ones reuse
    return best_of<thread_cpu_clock>(20, [&] { shown.show_status(); });
}

void BM_show_one_line_page_4MB_beside_4KB(benchmark::State& state)
{
    for (auto _ : state) {
        const double reference = seconds_to_show(one_line_page(4 * 1024));
        const double large = seconds_to_show(one_line_page(4 * 1024 * 1024));
        state.SetIterationTime(large);
        state.counters["page_4KB_ms"] = reference * 1000.0;
        state.counters["page_4MB_ms"] = large * 1000.0;
        state.counters["ratio"] = large / reference;
        std::printf("4 KB page: %.3f ms, 4 MB page: %.3f ms, ratio %.2f (aim: within 2)\n",
                    reference * 1000.0, large * 1000.0, large / reference);
    }
}

BENCHMARK(BM_show_one_line_page_4MB_beside_4KB)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_offscreen(argc, argv);
}

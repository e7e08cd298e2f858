// The main window on the offscreen platform, each figure beside a reference in the same run:
//
//   grid refresh: the Last Price and Last Update columns of 5,000 rows refreshed from the
//     equities while a thread updates 100 equities a second (map lock, then the equity's
//     lock, as price extraction does); beside the same 5,000 cell pairs made by a hand loop
//     from plain points. Reported: the refresh and the updater's worst wait.
//   start-up: the main window built over a copy of the bundled installation and shown (its
//     first paint done); beside a bare Qt Widgets window (menu bar, a table filled from the
//     same share list, status bar) built and shown the same way. The aim is within 3x.
//     Beside it, the floor: the five windows the start-up view shows, bare, at their sizes
//     (floor_ms): what any start-up showing those windows pays for its widgets and their first
//     paint.
//     Both run in one process whose application object already exists, so what the two share
//     (starting a process, loading Qt, connecting to the display) is left out of both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/stocks_grid.h"
#include "equity/equity.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/time_units.h"
#include "archive/archive_folder.h"
#include "runtime/program_settings.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/main_window.h"
#include "context/program_context.h"

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR names the source tree, for the bundled installation"
#endif

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A temporary folder with a start file naming its "install" folder; removed at the end.
class temporary_installation {
public:
    explicit temporary_installation(const std::function<void(const fs::path&)>& fill)
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-window-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "config");
        fill(root_ / "install");
        fs::create_directories(root_ / "install" / "log");
        std::ofstream(root_ / "config" / "velmora_free.start")
            << " <install_dir> " << (root_ / "install").string() << "/ </install_dir>\n";
        platform::set_config_folder((root_ / "config").string());
        // The settings and the reference data, as main builds them before the first window.
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();
        info_ = std::make_unique<market_info>(settings_->get_install_dir());
    }
    ~temporary_installation()
    {
        context_.reset();
        info_.reset();
        global_settings = nullptr;
        settings_.reset();
        std::error_code error;
        fs::remove_all(root_, error);
    }
    fs::path install() const { return root_ / "install"; }
    // A new context for each main window: the window's end shuts its job owner down.
    program_context& fresh_context() const
    {
        context_ = program_context::from_settings(*settings_, info_.get());
        return *context_;
    }

private:
    fs::path root_;
    std::unique_ptr<program_settings> settings_;
    std::unique_ptr<market_info> info_;
    mutable std::unique_ptr<program_context> context_;
};

// Runs the event loop until the window has been shown and painted.
void wait_until_shown(QWidget& window)
{
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// --- Grid refresh ----------------------------------------------------------------------------------

constexpr int grid_rows = 5000;

void BM_GridRefresh5000RowsWhileCaptureUpdates(benchmark::State& state)
{
    temporary_installation place([](const fs::path& install) {
        fs::create_directories(install);
        std::ofstream csv(install / "stockslist.csv");
        csv << "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
        for (int i = 0; i < grid_rows; ++i)
            csv << 'G' << i << ",LSE,FTSE_100,UK,Company " << i << " Plc,K,Q,D\n";
        std::ofstream(install / "velmora.setup") << " <region> UK </region>\n";
    });
    main_services services(place.fresh_context());
    auto main = std::make_unique<TMain>(services);
    const double now = platform::Now();
    std::vector<equity*> shares;
    services.shares().with_entities([&](const traded_entity_map& entities) {
        for (auto& [key, entity] : entities) {
            auto* share = dynamic_cast<equity*>(entity.get());
            std::lock_guard hold(*share);
            share->add_price_point({now - ONE_HOUR, 100.25, 10});
            shares.push_back(share);
        }
    });
    wait_until_shown(*main);

    std::atomic<bool> stop{false};
    std::atomic<double> worst_wait{0};
    std::thread updater([&] {
        std::size_t next = 0;
        while (!stop) {
            const std::string key = "G" + std::to_string(next++ % grid_rows) + ".LSE";
            const auto asked = clock_type::now();
            services.shares().with_equity(key, [&](equity& share) {
                const double waited = seconds_since(asked);
                if (waited > worst_wait)
                    worst_wait = waited;
                share.add_price_point(
                    {platform::Now() - ONE_SECOND, 100.5 + static_cast<double>(next % 7), 5});
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // 100 a second
        }
    });

    for (auto _ : state) {
        main->UpdateGridPrices();
        QApplication::processEvents();  // the view repaints what changed
    }
    stop = true;
    updater.join();
    if (main->findChild<stocks_grid_model*>(QStringLiteral("StocksGridModel"))->cell(4, 1).empty())
        state.SkipWithError("the grid shows no prices");
    state.counters["updater_worst_wait_ms"] = worst_wait.load() * 1e3;
    main->close();
}
BENCHMARK(BM_GridRefresh5000RowsWhileCaptureUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 5,000 cell pairs from plain points: no locks, no map, no model.
void BM_GridCellsHandLoop5000(benchmark::State& state)
{
    const double now = platform::Now();
    std::vector<vector2D> points(grid_rows, vector2D{now - ONE_HOUR, 100.25});
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> cells;
        cells.reserve(points.size());
        for (const auto& p : points)
            cells.push_back(last_price_cells(p, now));
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_GridCellsHandLoop5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Start-up ----------------------------------------------------------------------------------------

const temporary_installation& bundled_installation()
{
    static const temporary_installation place([](const fs::path& install) {
        fs::copy(fs::path(VELMORA_SOURCE_DIR) / "default_install", install,
                 fs::copy_options::recursive);
    });
    return place;
}

double show_bare_widgets_window();
double show_bare_start_up_windows();

void BM_StartUpToMainWindowShown(benchmark::State& state)
{
    bundled_installation();
    double reference = 1e9;
    double floor = 1e9;
    for (int i = 0; i < 3; ++i) {
        reference = std::min(reference, show_bare_widgets_window());
        floor = std::min(floor, show_bare_start_up_windows());
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto services = std::make_unique<main_services>(bundled_installation().fresh_context());
        auto main = std::make_unique<TMain>(*services);
        wait_until_shown(*main);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        main->close();
        main.reset();
        services.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double per_run = total / static_cast<double>(state.iterations());
    state.counters["path_ms"] = per_run * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["ratio"] = per_run / reference;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio_to_floor"] = per_run / floor;
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a bare widgets window with a menu bar, a table of the share list's first
// columns and a status bar, built and shown; seconds.
double show_bare_widgets_window()
{
    const QString share_list =
        QString::fromStdString((bundled_installation().install() / "stockslist.csv").string());
    const auto start = std::chrono::steady_clock::now();
    auto window = std::make_unique<QMainWindow>();
    for (const char* title : {"Tutorials", "System", "Help", "Research"})
        window->menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    auto* table = new QTableWidget(window.get());
    QFile file(share_list);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    const QList<QByteArray> lines = file.readAll().split('\n');
    table->setColumnCount(6);
    table->setRowCount(static_cast<int>(lines.size()));
    int row = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> cells = line.split(',');
        for (int c = 0; c < 4 && c < cells.size(); ++c)
            table->setItem(row, c, new QTableWidgetItem(QString::fromLatin1(cells[c])));
        ++row;
    }
    window->setCentralWidget(table);
    window->statusBar()->showMessage(QStringLiteral("Ready"));
    window->resize(700, 400);
    wait_until_shown(*window);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window.reset();
    QApplication::processEvents();
    return seconds;
}

// What any start-up that shows the same windows pays: the five windows the start-up view
// shows (main window, Data Capture, Task Processor, Market Summary, portfolio), each a bare
// main window of the same size with a menu bar, a table in a group box and a status bar, the
// first table holding the share list; built, shown together and painted. Seconds.
double show_bare_start_up_windows()
{
    const QString share_list =
        QString::fromStdString((bundled_installation().install() / "stockslist.csv").string());
    const QSize sizes[] = {{697, 320}, {728, 478}, {546, 216}, {620, 369}, {1017, 317}};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<QMainWindow>> windows;
    for (const QSize& size : sizes) {
        auto window = std::make_unique<QMainWindow>();
        for (const char* title : {"File", "Edit", "Help"})
            window->menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
        auto* box = new QGroupBox(QStringLiteral("Items"));
        auto* table = new QTableWidget(box);
        (new QVBoxLayout(box))->addWidget(table);
        table->setColumnCount(6);
        if (windows.empty()) {
            QFile file(share_list);
            file.open(QIODevice::ReadOnly | QIODevice::Text);
            const QList<QByteArray> lines = file.readAll().split('\n');
            table->setRowCount(static_cast<int>(lines.size()));
            int row = 0;
            for (const QByteArray& line : lines) {
                const QList<QByteArray> cells = line.split(',');
                for (int c = 0; c < 4 && c < cells.size(); ++c)
                    table->setItem(row, c, new QTableWidgetItem(QString::fromLatin1(cells[c])));
                ++row;
            }
        }
        window->setCentralWidget(box);
        window->statusBar()->showMessage(QStringLiteral("Ready"));
        window->resize(size);
        window->show();
        windows.push_back(std::move(window));
    }
    wait_until_shown(*windows.front());
    for (const auto& window : windows)
        while (!window->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    windows.clear();
    QApplication::processEvents();
    return seconds;
}

void BM_BareStartUpWindowsShown(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(show_bare_start_up_windows());
}
BENCHMARK(BM_BareStartUpWindowsShown)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareWidgetsWindowShown(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(show_bare_widgets_window());  // the teardown left out
}
BENCHMARK(BM_BareWidgetsWindowShown)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

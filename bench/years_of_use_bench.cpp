// What an investor with years of use waits for, on the generated installation of
// years_installation.h (235 shares, three years of end-of-day rows and day files, 200
// portfolios, a year of news), each figure beside a reference that does the same reading or
// work by hand in the same run (files read whole, numbers converted with std::from_chars or
// std::to_chars, points sorted with std::sort, the window a bare Qt one):
//
//   StartUpToEveryLastPrice: the main window built and shown until the program tells that
//     the prices are in (every share's last price then in its grid, which is checked) and
//     the grid painted; reference: the share list and each share's last four day
//     files read by hand, and the five windows the start-up shows made bare (menu bar, table,
//     status bar), the first listing the shares with their last prices, shown and painted.
//   PortfolioLoading: the 200 portfolio files loaded as at start; reference: the same files'
//     numbers converted by hand and kept, as a hand loader keeps what it reads, in one vector
//     reserved once for them all (the program keeps what it reads too; the first of the three
//     runs touches the vector's pages, the best run counts). The same conversion with the
//     numbers thrown away, this benchmark's first reference, is given beside it
//     (discarding_ms, discarding_ratio), and the program's first load apart from its later
//     ones (first_ms, later_ms), each also in processor time (first_cpu_ms, later_cpu_ms,
//     reference_cpu_ms), which other work on a busy machine does not stretch.
//   LoadAll: the stock chart's Load All on the busiest share (every day file, the merged
//     series written back as its time-series file); reference: the same files parsed by hand,
//     the points sorted and written durably as time-series text.
//   TimeSeriesRefresh/first and /later: every share refreshed as the Refresh TS Files job does
//     it, first with no time-series file (each one written), then again (each one found
//     unchanged); reference: each share's end-of-day file, day files and (later) time-series
//     file parsed by hand, merged, and (first) written durably.
//   OpenStockChart: the busiest share's stock chart opened (its prices loaded, the view
//     fitted) and painted at 1920 x 1080; reference: the same files parsed by hand and the
//     points drawn as one QPainter polyline.
//   OpenCtaChart: the technical-analysis chart of the busiest share's last year at half-hour
//     detail made and painted with its default panels; reference: the same files parsed by
//     hand, the half-hour closes taken and drawn as one polyline.
//   NewsSearch: the local search over the year of news files for a company name; reference:
//     grep -r -c -P over the same folder's news files.
//
// Each reports path_ms, reference_ms and ratio (path over reference). The benchmarks run on
// this thread alone, with the heap settings the program sets at start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QWindow>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/cta_chart.h"
#include "app/main_services.h"
#include "app/ts_refresh_job.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "charts/stock_chart_prices.h"
#include "charts/stock_chart_render.h"
#include "charts/stock_chart_view.h"
#include "context/program_context.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "plotting/colour_schemes.h"
#include "portfolio/load_portfolio_job.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "text/file_text.h"
#include "ui/app/main_window.h"
#include "ui/app/stocks_grid_model.h"
#include "web_agents/local_search.h"
#include "bench_clock.h"
#include "years_installation.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

years_installation& installation()
{
    static years_installation made;
    return made;
}

std::unique_ptr<equity> make_equity(const years_share& share)
{
    return std::make_unique<equity>(installation().archive(), share.symbol, share.market,
                                    share.subgroup, share.region, share.name, share.symbol, "", "",
                                    "", "");
}

void report(benchmark::State& state, double path, double reference)
{
    state.counters["path_ms"] = path * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["ratio"] = path / reference;
}


// --- The references' hand-written reading and writing ------------------------------------------

// The rows of `columns` numbers of a file whose lines that do not start with a digit are
// header lines, each row's numbers handed to `row`.
template <int columns, class Row>
void hand_rows(const std::string& path, Row&& row)
{
    static std::string bytes;
    load_file_bytes(path, bytes);
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    double values[columns];
    while (at < end) {
        const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!line_end)
            line_end = end;
        if (*at >= '0' && *at <= '9') {
            const char* p = at;
            int n = 0;
            for (; n < columns && p < line_end; ++n) {
                while (p < line_end && *p == ' ')
                    ++p;
                const auto parsed = std::from_chars(p, line_end, values[n]);
                if (parsed.ec != std::errc())
                    break;
                p = parsed.ptr;
            }
            if (n == columns)
                row(values);
        }
        at = line_end + 1;
    }
}

void hand_ticks(const std::string& path, std::vector<vector2D>& prices)
{
    hand_rows<3>(path, [&](const double* v) { prices.emplace_back(v[0], v[1]); });
}

void hand_time_series(const std::string& path, std::vector<vector2D>& prices)
{
    hand_rows<2>(path, [&](const double* v) { prices.emplace_back(v[0], v[1]); });
}

void hand_eod(const std::string& path, std::vector<vector2D>& prices)
{
    hand_rows<6>(path, [&](const double* v) { prices.emplace_back(v[0] + 0.334, v[1]); });
}

void sort_unique(std::vector<vector2D>& points)
{
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

// "time  value" lines, written to a temporary file that is synced and renamed into place.
void hand_write_time_series(const std::string& path, const std::vector<vector2D>& points)
{
    static std::string text;
    text.clear();
    text.reserve(points.size() * 34);
    char buffer[64];
    for (const vector2D& p : points) {
        text.append(buffer, std::to_chars(buffer, buffer + 64, p.x, std::chars_format::general, 12).ptr);
        text.append("  ");
        text.append(buffer, std::to_chars(buffer, buffer + 64, p.y, std::chars_format::general, 12).ptr);
        text.push_back('\n');
    }
    const std::string temporary = path + ".hand";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    std::rename(temporary.c_str(), path.c_str());
}

std::string time_series_path(const years_share& share)
{
    return share.folder + time_series_file_name(share.symbol, share.market);
}

std::string hand_path(const years_share& share) { return time_series_path(share) + ".reference"; }

// --- Start-up --------------------------------------------------------------------------------

void wait_until_shown(QWidget& window)
{
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

int last_price_column(const stocks_grid_model& model)
{
    for (int c = 0; c < model.column_count(); ++c)
        if (model.cell(c, 0) == "Last Price")
            return c;
    return -1;
}

bool every_price_shown(const stocks_grid_model& model, int column)
{
    for (int row = 1; row < model.row_count(); ++row)
        if (model.cell(column, row).empty())
            return false;
    return model.row_count() > 1;
}

double start_up_to_every_last_price(std::unique_ptr<program_context>& context)
{
    years_installation& place = installation();
    const auto start = clock_type::now();
    context = program_context::from_settings(place.settings(), &place.info());
    auto services = std::make_unique<main_services>(*context);
    auto main = std::make_unique<TMain>(*services);
    // The program's own word that the prices are in (the grid shows them by then); the
    // window thread sleeps until it comes rather than turning its events over.
    QEventLoop waiting;
    services->listen_for_prices_in([&waiting] { waiting.quit(); });
    wait_until_shown(*main);
    auto* model = main->findChild<stocks_grid_model*>();
    const int column = model ? last_price_column(*model) : -1;
    if (column < 0)
        return -1;
    if (!services->prices_in())
        waiting.exec();
    if (!every_price_shown(*model, column))
        return -2;
    main->findChild<QTableView*>()->viewport()->repaint();
    QApplication::processEvents();
    const double seconds = seconds_since<clock_type>(start);
    main->close();
    main.reset();
    services.reset();
    QApplication::processEvents();
    context.reset();
    return seconds;
}

// The windows the start-up shows (main window, Data Capture, Task Processor, Market Summary,
// portfolio), each a bare main window of the same size with a menu bar, a table and a status
// bar, the first table holding the shares with their last prices read by hand.
double hand_start_up()
{
    years_installation& place = installation();
    const auto start = clock_type::now();
    std::string list;
    load_file_bytes((place.install() / "stockslist.csv").string(), list);
    benchmark::DoNotOptimize(list.size());
    const QSize sizes[] = {{697, 320}, {728, 478}, {546, 216}, {620, 369}, {1017, 317}};
    std::vector<std::unique_ptr<QMainWindow>> windows;
    std::vector<vector2D> ticks;
    const platform::TDateTime first = place.today - 3;
    for (const QSize& size : sizes) {
        auto window = std::make_unique<QMainWindow>();
        for (const char* title : {"File", "Edit", "Help"})
            window->menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
        auto* table = new QTableWidget(window.get());
        table->setColumnCount(5);
        if (windows.empty()) {
            table->setRowCount(static_cast<int>(place.shares().size()));
            int row = 0;
            for (const years_share& share : place.shares()) {
                ticks.clear();
                for (const std::string& path : place.day_files(share, first))
                    hand_ticks(path, ticks);
                const double last =
                    ticks.empty() ? 0 : std::max_element(ticks.begin(), ticks.end())->y;
                const char* cells[] = {share.symbol.c_str(), share.market.c_str(),
                                       share.subgroup.c_str(), share.name.c_str()};
                for (int c = 0; c < 4; ++c)
                    table->setItem(row, c, new QTableWidgetItem(QString::fromLatin1(cells[c])));
                char text[32];
                const auto written = std::to_chars(text, text + 32, last);
                table->setItem(row, 4, new QTableWidgetItem(QString::fromLatin1(
                                           text, static_cast<int>(written.ptr - text))));
                ++row;
            }
        }
        window->setCentralWidget(table);
        window->statusBar()->showMessage(QStringLiteral("Ready"));
        window->resize(size);
        window->show();
        windows.push_back(std::move(window));
    }
    for (const auto& window : windows)
        wait_until_shown(*window);
    const double seconds = seconds_since<clock_type>(start);
    windows.clear();
    QApplication::processEvents();
    return seconds;
}

void BM_StartUpToEveryLastPrice(benchmark::State& state)
{
    installation();
    const double reference = best_of<clock_type>(3, [] { hand_start_up(); });
    std::unique_ptr<program_context> context;
    double total = 0;
    for (auto _ : state) {
        const double seconds = start_up_to_every_last_price(context);
        if (seconds == -1) {
            state.SkipWithError("the main window has no stocks grid with a Last Price column");
            return;
        }
        if (seconds < 0) {
            state.SkipWithError("the prices were said to be in before every last price was shown");
            return;
        }
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
}
BENCHMARK(BM_StartUpToEveryLastPrice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// --- Portfolios ------------------------------------------------------------------------------

std::vector<std::string> portfolio_paths()
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(installation().install() / "portfolio"))
        if (entry.path().extension() == ".pfl")
            paths.push_back(entry.path().string());
    return paths;
}

// Every number of the files converted, and kept in `kept` unless that is null; blanks and
// tags skipped.
std::size_t hand_portfolio_numbers(const std::vector<std::string>& paths,
                                   std::vector<double>* kept)
{
    if (kept)
        kept->clear();
    std::string bytes;
    std::size_t numbers = 0;
    double sum = 0;
    for (const std::string& path : paths) {
        load_file_bytes(path, bytes);
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        while (at < end) {
            if ((*at >= '0' && *at <= '9') || *at == '-') {
                double value = 0;
                const auto parsed = std::from_chars(at, end, value);
                if (parsed.ec == std::errc()) {
                    if (kept)
                        kept->push_back(value);
                    else
                        sum += value;
                    ++numbers;
                    at = parsed.ptr;
                    continue;
                }
            }
            const char* blank = static_cast<const char*>(std::memchr(at, ' ', end - at));
            at = blank ? blank + 1 : end;
        }
    }
    benchmark::DoNotOptimize(sum);
    return numbers;
}

void BM_PortfolioLoading(benchmark::State& state)
{
    const std::vector<std::string> paths = portfolio_paths();
    std::size_t numbers = 0;
    const double discarding =
        best_of<clock_type>(3, [&] { numbers = hand_portfolio_numbers(paths, nullptr); });
    std::vector<double> numbers_kept;
    numbers_kept.reserve(numbers);
    double reference_cpu = 1e9;
    const double reference = best_of<clock_type>(3, [&] {
        const double cpu = thread_cpu_clock::now();
        hand_portfolio_numbers(paths, &numbers_kept);
        reference_cpu = std::min(reference_cpu, thread_cpu_clock::now() - cpu);
    });
    benchmark::DoNotOptimize(numbers_kept.data());
    const std::string folder = (installation().install() / "portfolio").string();
    double total = 0;
    double first = 0;
    double cpu_total = 0;
    double first_cpu = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        const double cpu_start = thread_cpu_clock::now();
        std::vector<std::unique_ptr<portfolio>> kept;
        load_portfolio_job loading(folder, portfolio_context{},
                                   [&kept](std::unique_ptr<portfolio>& loaded) {
                                       kept.push_back(std::move(loaded));
                                   });
        loading.execute();
        const double seconds = seconds_since<clock_type>(start);
        const double cpu = thread_cpu_clock::now() - cpu_start;
        if (total == 0) {
            first = seconds;
            first_cpu = cpu;
        }
        cpu_total += cpu;
        total += seconds;
        if (kept.size() != paths.size())
            state.SkipWithError("not every portfolio was loaded");
    }
    // What was loaded writes the bytes it was read from.
    {
        portfolio one{portfolio_context{}};
        one.load_from_file(paths.front());
        std::string bytes;
        load_file_bytes(paths.front(), bytes);
        if (portfolio_file::to_text(one) != bytes)
            state.SkipWithError("a loaded portfolio does not write the bytes it was read from");
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["discarding_ms"] = discarding * 1e3;
    state.counters["discarding_ratio"] = total / static_cast<double>(state.iterations()) / discarding;
    // The first load touches the memory of everything it keeps for the first time; later ones
    // find it in the heap. On a virtual machine the first touch of a page can cost more than
    // reading the numbers it holds.
    state.counters["first_ms"] = first * 1e3;
    // The same in processor time, which a busy machine does not stretch.
    state.counters["first_cpu_ms"] = first_cpu * 1e3;
    if (state.iterations() > 1)
        state.counters["later_cpu_ms"] =
            (cpu_total - first_cpu) * 1e3 / static_cast<double>(state.iterations() - 1);
    state.counters["reference_cpu_ms"] = reference_cpu * 1e3;
    if (state.iterations() > 1)
        state.counters["later_ms"] =
            (total - first) * 1e3 / static_cast<double>(state.iterations() - 1);
}
BENCHMARK(BM_PortfolioLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Load All ---------------------------------------------------------------------------------

std::size_t hand_load_all(const years_share& share)
{
    std::vector<vector2D> points;
    hand_eod(share.folder + eod_file_name(share.symbol), points);
    for (const std::string& path : installation().day_files(share))
        hand_ticks(path, points);
    sort_unique(points);
    hand_write_time_series(hand_path(share), points);
    return points.size();
}

void BM_LoadAll(benchmark::State& state)
{
    const years_share& busiest = installation().busiest();
    installation().remove_time_series_files();
    const double reference = best_of<clock_type>(3, [&] { hand_load_all(busiest); });
    fs::remove(hand_path(busiest));
    auto share = make_equity(busiest);
    double total = 0;
    int points = 0;
    for (auto _ : state) {
        fs::remove(time_series_path(busiest));
        {
            std::lock_guard hold(*share);
            share->edit_series([](series_editor& edited) { edited.clear_prices(); });
        }
        const auto start = clock_type::now();
        const load_all_outcome outcome = load_all_prices(*share);
        total += seconds_since<clock_type>(start);
        points = outcome.points;
        if (!outcome.written)
            state.SkipWithError("the time-series file was not written");
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
    state.counters["points"] = points;
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Time-series refresh -------------------------------------------------------------------

struct refresh_services {
    std::unique_ptr<program_context> context =
        program_context::from_settings(installation().settings(), &installation().info());
    main_services services{*context};
    std::vector<std::string> keys;

    refresh_services()
    {
        for (const years_share& share : installation().shares()) {
            std::unique_ptr<traded_entity> entity = make_equity(share);
            keys.push_back(share.symbol + "." + share.market);
            services.shares().add(keys.back(), entity);
        }
    }
};

double program_refresh_pass(refresh_services& refresh)
{
    const auto start = clock_type::now();
    ts_refresh_run run(refresh.keys);
    while (!run.done())
        run.step(refresh.services.shares());
    return seconds_since<clock_type>(start);
}

// Each share's files parsed and merged; `write`: the series written, else the time-series
// file parsed too and compared.
double hand_refresh_pass(bool write)
{
    const auto start = clock_type::now();
    std::vector<vector2D> points;
    std::vector<vector2D> file;
    std::size_t same = 0;
    for (const years_share& share : installation().shares()) {
        points.clear();
        hand_eod(share.folder + eod_file_name(share.symbol), points);
        for (const std::string& path : installation().day_files(share))
            hand_ticks(path, points);
        sort_unique(points);
        if (write) {
            hand_write_time_series(hand_path(share), points);
        } else {
            file.clear();
            hand_time_series(hand_path(share), file);
            same += file == points;
        }
    }
    benchmark::DoNotOptimize(same);
    return seconds_since<clock_type>(start);
}

void BM_TimeSeriesRefresh(benchmark::State& state)
{
    const bool first = state.range(0) == 0;
    years_installation& place = installation();
    // The reference's first pass leaves its files for its later one.
    double reference = hand_refresh_pass(true);
    if (!first)
        reference = std::min(hand_refresh_pass(false), hand_refresh_pass(false));
    refresh_services refresh;
    if (first)
        place.remove_time_series_files();
    else
        program_refresh_pass(refresh);
    double total = 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            place.remove_time_series_files();
            state.ResumeTiming();
        }
        const double seconds = program_refresh_pass(refresh);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    for (const years_share& share : place.shares())
        fs::remove(hand_path(share));
    report(state, total / static_cast<double>(state.iterations()), reference);
}
BENCHMARK(BM_TimeSeriesRefresh)
    ->ArgName("later")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// --- Charts ------------------------------------------------------------------------------------

constexpr int chart_width = 1920;
constexpr int chart_height = 1080;

// The busiest share's time-series file, as a refresh leaves it.
void ensure_time_series(equity& share)
{
    share.edit_series([](series_editor& edited) {
        load_end_of_day(edited);
        load_all_intraday(edited);
        load_time_series(edited);
        save_time_series(edited);
        edited.clear_prices();
    });
}

void draw_polyline(QImage& image, const std::vector<vector2D>& points)
{
    rectangle view(points);
    const rectangle screen(vector2D(0, 0), vector2D(image.width(), image.height()));
    std::vector<QPointF> mapped;
    mapped.reserve(points.size());
    for (const vector2D& p : points) {
        const vector2D s = map_point(view, screen, p);
        mapped.emplace_back(s.x, s.y);
    }
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(QPen(Qt::darkBlue, 0));
    painter.drawPolyline(mapped.data(), static_cast<int>(mapped.size()));
}

void BM_OpenStockChart(benchmark::State& state)
{
    years_installation& place = installation();
    const years_share& busiest = place.busiest();
    auto share = make_equity(busiest);
    ensure_time_series(*share);
    QImage image(chart_width, chart_height, QImage::Format_RGB32);
    const double reference = best_of<clock_type>(3, [&] {
        std::vector<vector2D> points;
        hand_time_series(time_series_path(busiest), points);
        for (const std::string& path : place.day_files(busiest, place.today - 3))
            hand_ticks(path, points);
        sort_unique(points);
        draw_polyline(image, points);
    });
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        std::lock_guard hold(*share);
        chart_load_result loaded;
        share->edit_series([&loaded](series_editor& edited) {
            edited.clear_prices();
            loaded = load_chart_prices_locked(edited);
        });
        stock_chart_scene scene;
        scene.client_width = chart_width;
        scene.client_height = chart_height;
        scene.view = fitted_chart_view(loaded.extent, place.now);
        scene.colours = red_blue_scheme;
        scene.caption = busiest.symbol + " " + busiest.market;
        scene.now = place.now;
        stock_chart_series series;
        series.price = share->get_price_series();
        platform::canvas canvas(static_cast<QPaintDevice*>(&image));
        render_stock_chart(canvas, scene, series);
        total += seconds_since<clock_type>(start);
        count = loaded.count;
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
    state.counters["points"] = count;
}
BENCHMARK(BM_OpenStockChart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenCtaChart(benchmark::State& state)
{
    years_installation& place = installation();
    const years_share& busiest = place.busiest();
    auto share = make_equity(busiest);
    ensure_time_series(*share);
    const platform::TDateTime start_day = place.today - 365;
    const platform::TDateTime end_day = place.today + 1;
    QImage image(chart_width, chart_height, QImage::Format_RGB32);
    const double reference = best_of<clock_type>(3, [&] {
        std::vector<vector2D> points;
        hand_eod(busiest.folder + eod_file_name(busiest.symbol), points);
        for (const std::string& path : place.day_files(busiest, start_day))
            hand_ticks(path, points);
        hand_time_series(time_series_path(busiest), points);
        sort_unique(points);
        // The last price of each half hour of the period.
        std::vector<vector2D> closes;
        for (const vector2D& p : points) {
            if (p.x < start_day || p.x >= end_day)
                continue;
            const double slot = std::floor(p.x * 48);
            if (!closes.empty() && std::floor(closes.back().x * 48) == slot)
                closes.back() = p;
            else
                closes.push_back(p);
        }
        draw_polyline(image, closes);
    });
    platform::bitmap picture(chart_width, chart_height);
    double total = 0;
    std::size_t bars = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        cta_chart chart(data_selection(start_day, end_day, "30_MINUTE", share.get(),
                                       market_region::uk));
        platform::canvas canvas(picture);
        chart.paint(canvas, chart_width, chart_height);
        total += seconds_since<clock_type>(start);
        bars = chart.open_series().size();
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_OpenCtaChart)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- News search ----------------------------------------------------------------------------

double grep_seconds(const std::string& query, const std::string& folder)
{
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execlp("grep", "grep", "-r", "-c", "-P", "--include=*.news", query.c_str(),
               folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds_since<clock_type>(start);
}

void BM_NewsSearch(benchmark::State& state)
{
    years_installation& place = installation();
    const std::string query = place.busiest().name;
    const std::string folder = (place.install() / "data_archive").string();
    const double reference = std::min(grep_seconds(query, folder), grep_seconds(query, folder));
    double total = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        local_search_job* self = nullptr;
        found = 0;
        std::string install = place.install().string();
        local_search_job job({install, "ALL", query, false, true},
                             [&] { found += self->take_results().articles.size(); });
        self = &job;
        job.execute();
        total += seconds_since<clock_type>(start);
    }
    report(state, total / static_cast<double>(state.iterations()), reference);
    state.counters["articles"] = static_cast<double>(found);
}
BENCHMARK(BM_NewsSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // As the program sets its heap at start.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto start = clock_type::now();
    installation();
    std::fprintf(stderr, "installation ready in %.1f s\n", seconds_since<clock_type>(start));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main window and its long-lived windows on the screen: the start-up view, Auto Arrange,
// the window layout file, the show and hide events, and the shutdown that the close runs.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <utility>

#include "app/shutdown.h"
#include "app/window_arrangement.h"
#include "market/company_database.h"
#include "runtime/logs.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/portfolio_revaluation.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/main_window.h"
#include "ui/app/stock_chart_control.h"
#include "ui/charts/stock_chart_window.h"
#include "charts/stock_chart_data.h"
#include "ui/common/frame_placement.h"
#include "ui/common/window_manager_frame.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

arranged_window arranged(const QWidget* window, QPoint origin)
{
    if (window == nullptr)
        return {};
    return {window->isVisible(), window->x() - origin.x(), window->y() - origin.y(),
            window->width(), window->height()};
}

void place(QWidget* window, const arranged_window& at, QRect area)
{
    if (window == nullptr)
        return;
    place_window_frame(*window, at.left + area.x(), at.top + area.y(), at.width, at.height,
                       area);
}

// Where the five windows stand now, relative to the area's top left corner (in the order of
// layout_windows: main, Data Capture, Task Processor, Market Summary, portfolio).
window_arrangement arrangement_of(const std::array<QWidget*, layout_window_count>& windows,
                                  QPoint origin)
{
    window_arrangement now;
    now.main = arranged(windows[0], origin);
    now.data_capture = arranged(windows[1], origin);
    now.task_processor = arranged(windows[2], origin);
    now.market_summary = arranged(windows[3], origin);
    now.portfolio = arranged(windows[4], origin);
    return now;
}

// Puts the windows where the arrangement says; the other windows than the main window only
// when visible, unless `all`.
void place_arrangement(const std::array<QWidget*, layout_window_count>& windows,
                       const window_arrangement& next, QRect area, bool all)
{
    place(windows[0], next.main, area);
    const std::pair<QWidget*, arranged_window> others[] = {
        {windows[1], next.data_capture},
        {windows[2], next.task_processor},
        {windows[3], next.market_summary},
        {windows[4], next.portfolio},
    };
    for (const auto& [window, at] : others)
        if (window != nullptr && (all || window->isVisible()))
            place(window, at, area);
}

// The portfolio window's buttons, its first rows and its status line.
constexpr int startup_portfolio_min_height = 200;

// The size the window's first show gives it: its layout's least size, or the size its contents
// ask for where nothing has sized it.
void take_shown_size(QWidget& window)
{
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
}

// A minimised window is written as not visible: out of sight, at the place it comes back to.
window_placement placement_of(const QWidget& window)
{
    return {window.y(), window.x(), window.height(), window.width(),
            window.isVisible() && !window.isMinimized()};
}

window_placement placement_of(const layout_entry& entry)
{
    return {entry.top.value_or(0), entry.left.value_or(0), entry.height.value_or(0),
            entry.width.value_or(0), entry.visible.value_or(0) == 1};
}

} // namespace

// --- Arrangement -------------------------------------------------------------------------------

std::array<QWidget*, layout_window_count> TMain::layout_windows()
{
    return {this, data_capture_ != nullptr ? data_capture_->capture_window() : nullptr,
            windows_.task_processor, windows_.market_summary, windows_.portfolio};
}

QRect TMain::screen_area_for_arrangement() const
{
    if (arrangement_area)
        return *arrangement_area;
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return where != nullptr ? where->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TMain::AutoArrange()
{
    const QRect area = screen_area_for_arrangement();
    const auto windows = layout_windows();
    const window_arrangement next = auto_arrange(
        area.width(), area.height(), arrangement_of(windows, area.topLeft()), minimumHeight());
    place_arrangement(windows, next, area, false);

    ResetButtonFocus();
    ClearGridSelection();
}

void TMain::show_startup_view(bool layout_follows)
{
    // Sorted by name, without prices: the movers timer brings them a minute later.
    if (services_.shares().companies() != nullptr) {
        services_.shares().companies()->fill_grid_sorted(*StocksGridModel, "Name", services_.run().grid_sort_ascending(),
                                               services_.context().region());
        show_sort_indicator("Name", services_.run().grid_sort_ascending());
        services_.run().flip_grid_sort();
    }
    const auto windows = layout_windows();
    // Arranged once, before any window is shown, by the frames the window manager gives: it
    // then frames each where the view has it (the place is the frame's), and a window left
    // out of the view comes up minimised. Nothing places them again while the window manager
    // takes them in: a geometry given to a window the window manager is minimising brings it
    // up. So each is given first the size its show would give it.
    for (QWidget* window : windows)
        if (window != nullptr)
            take_shown_size(*window);
    arrange_startup_view();
    // The main window's first show keeps this view rather than Auto Arrange it.
    startup_view_pending_ = !isVisible();
    if (layout_follows)
        return;
    for (QWidget* window : {windows[1], windows[4], windows[3], windows[2]})
        if (window != nullptr)
            window->show();
    if (windows[1] != nullptr)
        windows[1]->raise();
}

void TMain::arrange_startup_view()
{
    // The windows side by side rather than as Auto Arrange stacks them: the first view a new
    // user gets (a saved layout replaces it) has every window's controls in reach.
    const auto windows = layout_windows();
    const QRect area = screen_area_for_arrangement();
    startup_minimums minimums;
    minimums.main = minimumHeight();
    if (windows[1] != nullptr) {
        minimums.data_capture = windows[1]->minimumHeight();
        minimums.data_capture_width = windows[1]->minimumWidth();
    }
    if (windows[4] != nullptr)
        minimums.portfolio = std::max(windows[4]->minimumHeight(), startup_portfolio_min_height);
    // What the window manager's frame adds to each window, as it has told.
    const QMargins margins = window_manager_frame().value_or(QMargins());
    const frame_allowance frame{margins.left() + margins.right(),
                                margins.top() + margins.bottom()};
    const window_arrangement view = startup_arrangement(
        area.width(), area.height(), arrangement_of(windows, area.topLeft()), minimums, frame);
    place_arrangement(windows, view, area, true);
    // A window the screen has no room for beside the others opens minimised rather than over
    // them: the System menu brings it up.
    const std::pair<QWidget*, bool> in_view[] = {
        {windows[1], view.data_capture.visible},
        {windows[2], view.task_processor.visible},
        {windows[3], view.market_summary.visible},
        {windows[4], view.portfolio.visible},
    };
    for (const auto& [window, stands] : in_view)
        if (window != nullptr)
            window->setWindowState(stands ? window->windowState() & ~Qt::WindowMinimized
                                          : window->windowState() | Qt::WindowMinimized);
}

void TMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || closing_)
        return;
    // Other programs' windows (browsers, the teletext decoder) are neither shown, hidden nor
    // moved on this platform: the program's own windows come along only.
    raise();
    if (placing_layout_ || std::exchange(startup_view_pending_, false)) {
        // A layout file being read places every window itself; the first show keeps the
        // start-up view.
    } else {
        AutoArrange();  // which resets the focus and the selection too
        return;
    }
    ResetButtonFocus();
    ClearGridSelection();
}

// --- Layout file -------------------------------------------------------------------------------

void TMain::save_layout(const std::string& path)
{
    window_layout layout = layout_of_absent_windows_;
    layout.locale = context().region_code();
    const auto windows = layout_windows();
    for (std::size_t i = 0; i < layout_window_count; ++i)
        if (windows[i] != nullptr)
            layout.windows[i] = placement_of(*windows[i]);
    if (!save_layout_file(path, layout))
        log_error("Layout : could not write " + path);
}

void TMain::load_layout(const std::string& path)
{
    startup_view_pending_ = false;
    const read_layout file = load_layout_file(path);
    set_region_from_locale(context(), file.locale);
    show_region_notice();

    std::vector<screen_area> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        // The first screen is where a lost window is brought back to.
        const QRect area = primary->availableGeometry();
        screens.insert(screens.begin(), {area.x(), area.y(), area.width(), area.height()});
    }

    const auto windows = layout_windows();
    // Windows that do not exist yet keep what the file said of them for the next save.
    for (std::size_t i = 0; i < layout_window_count; ++i)
        if (windows[i] == nullptr && file.windows[i].found)
            layout_of_absent_windows_.windows[i] = placement_of(file.windows[i]);

    // The main window first, then the Data Capture window, the Task Processor, the portfolio
    // window and the Market Summary, each brought to the front in turn. Each is placed before
    // it is shown, so that a window not shown yet is framed at its place as it comes up; the
    // main window's show does not arrange the others meanwhile.
    placing_layout_ = true;
    const layout_window order[] = {layout_window::main, layout_window::data_capture,
                                   layout_window::task_processor, layout_window::portfolio,
                                   layout_window::market_summary};
    for (const layout_window which : order) {
        QWidget* window = windows[static_cast<std::size_t>(which)];
        if (window == nullptr)
            continue;
        const auto placement = placement_from_entry(file[which], placement_of(*window), screens);
        // A window the start-up view left minimised for want of room stays so where the file
        // has it out of sight too (never brought up, or minimised when the program closed);
        // every other window comes up at its place.
        const bool stays_minimised = window->isMinimized() && file[which].found &&
                                     file[which].visible.value_or(1) == 0;
        if (!stays_minimised)
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (placement)
            place_window_frame(*window, placement->left, placement->top, placement->width,
                               placement->height);
        window->show();
        window->raise();
    }
    placing_layout_ = false;
}

// --- Shutdown ----------------------------------------------------------------------------------

void TMain::closeEvent(QCloseEvent* event)
{
    if (!shut_down_)
        FormClose();
    QMainWindow::closeEvent(event);
}

void TMain::close_market_summary_window()
{
    if (windows_.market_summary == nullptr)
        return;
    TMarketSummary* window = windows_.market_summary;
    windows_.market_summary = nullptr;
    window->FormClose(this);  // its headline feed is stopped and joined here
    delete window;
}

void TMain::close_task_processor_window()
{
    if (windows_.task_processor == nullptr)
        return;
    TTaskProcessor* window = windows_.task_processor;
    windows_.task_processor = nullptr;
    charts_->set_task_processor(nullptr);
    window->FormClose(this);  // finished jobs handed back, the others killed and joined
    delete window;
}

void TMain::FormClose()
{
    shut_down_ = true;
    closing_ = true;
    // Nothing of this window runs again: its timers, its long commands (a time-series refresh
    // ends after the share in hand, an update check's fetch is ended).
    ClockDisplayTimer->stop();
    UpdateMoversTimer->stop();
    revaluation_->stop();
    commands().close();
    // A stock chart's data command (a Load All writing the time-series file) is told to stop
    // now, not once the windows closed before the charts have ended: it then leaves the
    // share's files as they were instead of finishing its write meanwhile.
    for (TStockChart* chart : findChildren<TStockChart*>())
        if (stock_chart_data* data = chart->core().data())
            data->cancel();

    shutdown_sequence sequence;
    // A start-up that stopped early (no share list) leaves the saved layout as it was.
    if (startup_completed_)
        sequence.step("layout",
                      [this] { save_layout(context().installation_file("default.layout")); });
    sequence.step("Market Summary", [this] { close_market_summary_window(); });
    // The Task Processor hands finished analysers back to their portfolios before it ends
    // the jobs still running.
    sequence.step("Task Processor", [this] { close_task_processor_window(); });
    sequence.step("Data Capture", [this] {
        if (data_capture_ == nullptr)
            return;
        data_capture_control* control = data_capture_;
        QWidget* window = control->capture_window();
        control->close_for_shutdown(this);
        data_capture_ = nullptr;
        windows_.data_reader = nullptr;
        delete window;  // the control goes with its window
    });
    // The portfolio window and the trading windows it owns let go of the portfolios before
    // the registries destroy them.
    sequence.step("portfolio window", [this] {
        if (windows_.portfolio == nullptr)
            return;
        TPortfolioForm* window = windows_.portfolio;
        windows_.portfolio = nullptr;
        portfolios_->set_window(nullptr);
        window->FormClose(this);
        delete window;
    });
    sequence.step("other windows", [this] {
        // Windows opened from this one (stock charts, text viewers) may show the entities:
        // they go before the entities do.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && qobject_cast<QMenu*>(child) == nullptr)
                delete child;
    });
    sequence.step("start-up threads", [this] { services_.stop_start_up_threads(); });
    // Whatever long work is left ends here, before the entities it may use.
    sequence.step("jobs", [this] { services_.jobs().shutdown(); });
    sequence.step("registries", [this] { destroy_registries(services_); });
    sequence.finish();
    // A browser started to show a page may be the user's own browser session by now: it is
    // left running, and only forgotten here.
    sequence.step("child processes", [this] { services_.run().take_child_processes(); });
}

#include "ui/app/main_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "platform/coalesced_notice.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/archive_windows_control.h"
#include "ui/app/data_reader_control.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/main_status_bar.h"
#include "ui/app/market_summary_control.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/portfolio_revaluation.h"
#include "ui/app/splash_form.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/web_agents_control.h"
#include "ui/app/window_pictures.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

constexpr std::array<int, 6> grid_column_widths = {70, 70, 100, 170, 95, 95};

void draw_main_splash_if_due(TSplash2Form& splash, QElapsedTimer& drawn, bool now)
{
    // Drawn at most every 40 ms (the share list is read far faster than a screen shows it),
    // and only the gauge and the status line: the picture does not change.
    if (!drawn.isValid() || drawn.elapsed() >= 40 || now) {
        splash.CGauge->repaint();
        splash.StatusBar->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        drawn.restart();
    }
}

} // namespace

TMain::TMain(main_services& services, QWidget* parent, std::optional<QRect> screen_area)
    : QMainWindow(parent),
      arrangement_area(screen_area),
      services_(services),
      archive_windows_(std::make_unique<archive_windows_control>(*this, services.context(),
                                                                 services_.lists())),
      web_agents_(std::make_unique<web_agents_control>(*this, services_)),
      charts_(std::make_unique<stock_chart_control>(
          services.context(), services_.shares(), services_.lists(), services_.portfolios(),
          services_.run(), *this, *archive_windows_)),
      portfolios_(std::make_unique<portfolio_control>(
          services_.portfolios(), services_.shares(), services_.run(), *charts_, *this,
          [this](const std::string& path) { save_layout(path); },
          [this](const std::string& path) { load_layout(path); })),
      market_summary_(std::make_unique<market_summary_control>(services_.news(), *charts_))
{
    build_form();
    const startup_outcome outcome = run_startup(services_, *this);
    if (!outcome.share_list_missing) {
        // The widths the grid was drawn with, each wide enough for the longest text its column
        // usually holds in the font in use.
        const QFontMetrics metrics(StocksGrid->font());
        const char* const widest_texts[] = {"^FTMC", "NYS", "EUROSTOXX_50", "", "", ""};
        for (std::size_t column = 0; column < grid_column_widths.size(); ++column)
            StocksGrid->setColumnWidth(
                static_cast<int>(column),
                std::max(grid_column_widths[column],
                         metrics.horizontalAdvance(QString::fromLatin1(widest_texts[column])) + 8));
    }
}

TMain::~TMain()
{
    closing_ = true;
    delete std::exchange(splash_, nullptr);  // a start-up that stopped with it up
    revaluation_->stop();
    services_.stop_grid_ticks();
    commands().close();
    // The Market Summary's feed runs on the services' job owner: the window goes first.
    close_market_summary_window();
    // The archive and web-agent windows (and their jobs), also those a chart opened.
    web_agents_->close_windows();
    archive_windows_->close_windows();
    close_task_processor_window();
    // The threads and jobs end before the windows that might hear from them go.
    services_.stop_start_up_threads();
    services_.jobs().shutdown();
    services_.run().set_status_listener({});
    services_.set_prices_captured_listener({});
    // Windows still open (a main window destroyed without its close) go while the controls
    // and services they reach are still here.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && qobject_cast<QMenu*>(child) == nullptr)
            delete child;
}

void TMain::build_form()
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Velmora Basic Edition ") +
                   platform::cp1252_to_qstring(program_version));
    resize(620, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    setCentralWidget(central);
    // The grid's box is where the long commands show their progress; the menus' button panel
    // stands above it.
    StringGridBox = new QGroupBox(QStringLiteral("Monitored Stocks"), central);
    menus_ = std::make_unique<main_menus>(
        static_cast<main_menus_host&>(*this), services_,
        main_menus_controls{*charts_, *archive_windows_, *web_agents_, *portfolios_,
                            *market_summary_},
        *central, *StringGridBox);
    build_stocks_grid(central);
    status_ = std::make_unique<main_status_bar>(*statusBar(), services_.run(), services_.context());
    build_timers();
    revaluation_ = new portfolio_revaluation(*this, services_, *portfolios_);
    fix_window_width();
    StocksGridModel->setObjectName(QStringLiteral("StocksGridModel"));
}

// --- Start-up steps of the window ------------------------------------------------------------------

void TMain::show_splash()
{
    // A window of its own: as a window of the main window's it would have the main window's
    // made on the screen with it, before the start-up view places that by its frame.
    splash_ = new TSplash2Form(context(), nullptr);
    show_window_centred(*splash_);
    // The start-up runs before the event loop: let the window system map and draw the splash
    // window. No input is taken, and no timer of this window runs yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMain::show_progress(double fraction)
{
    if (splash_ == nullptr)
        return;
    splash_->ShowProgress(fraction);
    draw_main_splash_if_due(*splash_, splash_drawn_, fraction >= 1.0);
}

void TMain::show_status(const std::string& text)
{
    if (splash_ != nullptr)
        splash_->ShowStatus(text);
}

void TMain::show_share_progress(double fraction, const std::string& status)
{
    if (splash_ == nullptr)
        return;
    // The gauge and the status bar each draw themselves at once when their value changes;
    // here they only take the new values, and are drawn with the next due drawing.
    for (QWidget* part : {static_cast<QWidget*>(splash_->CGauge),
                          static_cast<QWidget*>(splash_->StatusBar)})
        part->setUpdatesEnabled(false);
    splash_->ShowProgress(fraction);
    splash_->ShowStatus(status);
    for (QWidget* part : {static_cast<QWidget*>(splash_->CGauge),
                          static_cast<QWidget*>(splash_->StatusBar)})
        part->setUpdatesEnabled(true);
    draw_main_splash_if_due(*splash_, splash_drawn_, fraction >= 1.0);
}

void TMain::close_splash()
{
    if (splash_ == nullptr)
        return;
    save_window_picture(*splash_, QStringLiteral("Splash2Form"));
    delete splash_;
    splash_ = nullptr;
}

string_grid& TMain::stocks_grid()
{
    return *StocksGridModel;
}

void TMain::share_list_missing(const std::string& path)
{
    // Told once the message loop runs, then the program ends through its normal close.
    start_failed_ = true;
    QTimer::singleShot(0, this, [this, path] {
        platform::show_error("The share list could not be read:\n" + path +
                             "\n\nVelmoraFree cannot run without it and will now close.");
        close();
    });
}

void TMain::share_list_empty(const std::string& message)
{
    // Told once the message loop runs, over the main window with its empty grid; the reason
    // stays over the grid after the box has gone.
    StocksGridNotice->setText(platform::cp1252_to_qstring(message));
    StocksGridNotice->show();
    QTimer::singleShot(0, this, [message] {
        platform::current_dialogs().show_message(platform::message_kind::warning,
                                                 "VelmoraFree", message);
    });
}

void TMain::create_long_lived_windows()
{
    data_reader_control* capture = data_reader_control::create(
        this, context(), services_, services_.run(), [this] { DataCaptureStateChanged(); });
    windows_.data_reader = capture->window();
    set_data_capture_control(capture);
    windows_.task_processor = new TTaskProcessor(this, context(), *portfolios_);
    charts_->set_task_processor(windows_.task_processor);
    windows_.market_summary = new TMarketSummary(this, context(), *market_summary_);
    market_summary_->set_window(windows_.market_summary);
}

QWidget* TMain::task_processor_window() const
{
    return windows_.task_processor;
}

void TMain::create_portfolio_window()
{
    windows_.portfolio = new TPortfolioForm(this, context(), *portfolios_);
    portfolios_->set_window(windows_.portfolio);
    // The list and its loading notice follow the end of the loading at once.
    services_.portfolios().listen_for_loaded([this] {
        if (windows_.portfolio != nullptr)
            windows_.portfolio->PortfoliosChanged();
    });
}

void TMain::start_stock_initialisation(const string_matrix& rows, int days)
{
    // The grid shows the loaded prices at once rather than at the minute's refresh; the
    // portfolios load after the prices.
    services_.start_up_loads(rows, days, [this] { UpdateGridPrices(); });
}

void TMain::finish_startup()
{
    // The timers run from here on; none runs while the start-up is still building.
    ClockDisplayTimer->start();
    UpdateMoversTimer->start();
    revaluation_->start();
    // Prices that capture records show in the grid within a fraction of a second; the
    // minute's refresh still moves every row's time on.
    services_.watch_grid_ticks(grid_tick_interval, [this](const std::vector<std::string>& keys) {
        return UpdateChangedGridPrices(keys);
    });
    startup_completed_ = true;
}



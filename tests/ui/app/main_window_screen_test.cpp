// The main window as a whole: the splash, the clock, the data-capture buttons beside a Data
// Capture window, the layout file read and written through the windows, Auto Arrange on two
// screens, the refresh of the time-series files, and the shutdown with a start-up thread still
// at work.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "archive/archive_folder.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "platform/time_units.h"
#include "runtime/logs.h"
#include "support/computer_zone.h"
#include "support/http_server.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/splash_form.h"
#include "ui/capture/data_reader_window.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/job_progress.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

using test_support::log_messages;
using namespace std::chrono_literals;
using test_support::wait_until;

const std::string screen_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n"
    "BARC,LSE,FTSE_250,UK,Barclays,BARC.LSE,BARC.L,BARC.L\n"
    "AAPL,NAS,NAS_100,US,Apple Inc,AAPL.NAS,AAPL,AAPL\n"
    "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
    "AIM1,LSE,FTSE_AIM,UK,Aim One,AIM1.LSE,AIM1.L,AIM1.L\n";

// A Data Capture window as the main window sees it: its own Start and Stop buttons, a start
// that needs sources and a stop that gives up while an update runs.
class stand_in_data_capture : public QWidget, public data_capture_control {
public:
    stand_in_data_capture(TMain& main, run_state& run)
        : QWidget(&main, Qt::Window), main_(main), run_(run)
    {
        setObjectName(QStringLiteral("DataReader"));
        resize(400, 300);
        auto* layout = new QVBoxLayout(this);
        StartBtn = new QPushButton(QStringLiteral("Start"), this);
        StopBtn = new QPushButton(QStringLiteral("Stop"), this);
        StopBtn->setEnabled(false);
        layout->addWidget(StartBtn);
        layout->addWidget(StopBtn);
        // The window's own buttons tell the main window too.
        connect(StartBtn, &QPushButton::clicked, this, [this] {
            start(this);
            main_.DataCaptureStateChanged();
        });
        connect(StopBtn, &QPushButton::clicked, this, [this] {
            stop(this);
            main_.DataCaptureStateChanged();
        });
    }

    QWidget* capture_window() override { return this; }
    bool start_enabled() const override { return StartBtn->isEnabled(); }
    bool stop_enabled() const override { return StopBtn->isEnabled(); }
    void start(QObject*) override
    {
        if (!has_sources) {
            platform::show_message("Please select some sources first! Try again ...");
            return;
        }
        StartBtn->setEnabled(false);
        StopBtn->setEnabled(true);
        run_.set_data_capture_on();
    }
    void stop(QObject*) override
    {
        if (update_in_progress)
            return;
        StartBtn->setEnabled(true);
        StopBtn->setEnabled(false);
        run_.set_data_capture_off();
    }
    void close_for_shutdown(QObject* sender) override { closed_by = sender; }
    std::string capture_problem() const override { return problem; }

    std::string problem;
    QPushButton* StartBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    bool has_sources = false;
    bool update_in_progress = false;
    static inline QObject* closed_by = nullptr;

private:
    TMain& main_;
    run_state& run_;
};

class MainWindowScreen : public test_support::main_window_fixture {
protected:
    std::vector<std::string> file_lines(const std::string& relative) const
    {
        std::vector<std::string> lines;
        std::string text = install.read_file(relative);
        std::size_t at = 0;
        while (at < text.size()) {
            const auto end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
};

TEST_F(MainWindowScreen, TheSplashWindowShowsItsPictureGaugeAndStatus)
{
    TSplash2Form without_picture(context());
    EXPECT_FALSE(without_picture.has_logo());
    without_picture.ShowProgress(0.25);
    EXPECT_EQ(without_picture.CGauge->value(), 25);
    without_picture.ShowProgress(99.0 / 101.0);
    EXPECT_EQ(without_picture.CGauge->value(), 98);
    without_picture.ShowProgress(1.0);
    EXPECT_EQ(without_picture.CGauge->value(), 100);
    without_picture.ShowStatus("Stocks loaded : 3 : VOD.LSE");
    EXPECT_EQ(without_picture.StatusBar->currentMessage(),
              QStringLiteral("Stocks loaded : 3 : VOD.LSE"));
    EXPECT_EQ(without_picture.windowTitle(), QStringLiteral("Velmora Basic Edition"));
    EXPECT_EQ(without_picture.size(), QSize(484, 367));

    // A damaged picture is logged and the window still shows its gauge.
    install.write_file("images/title/logo_03.bmp", "BM not a picture");
    TSplash2Form damaged(context());
    EXPECT_FALSE(damaged.has_logo());
    const auto errors = log_messages(error_lines());
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "Splash : cannot read the picture " +
                             install.install_dir() + "/images/title/logo_03.bmp"),
              1);

    // The bundled picture.
    std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR) +
                                   "/default_install/images/title/logo_03.bmp",
                               install.path("images/title/logo_03.bmp"),
                               std::filesystem::copy_options::overwrite_existing);
    TSplash2Form with_picture(context());
    EXPECT_TRUE(with_picture.has_logo());
    EXPECT_EQ(with_picture.SplashImage->pixmap().size(), QSize(475, 275));

    // The start-up shows it and destroys it before the long-lived windows exist.
    start(screen_shares);
    const std::set<const QWidget*> this_tests = {&without_picture, &damaged, &with_picture};
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (this_tests.count(window) == 0) {
            EXPECT_EQ(qobject_cast<const TSplash2Form*>(window), nullptr);
        }
    }
}

// The clocks go forward an hour at 01:00 on 30 March 2025 in London: ten minutes after a
// start at 00:55 the computer's clock shows 02:05, and the uptime ten minutes.
class MainWindowInLondon : public MainWindowScreen {
protected:
    // Set before the fixture starts anything, given back after it has stopped it all.
    test_support::computer_zone london{"Europe/London"};
};

TEST_F(MainWindowInLondon, TheUptimeRunsOnAcrossAClockChange)
{
    std::atomic<double> now = platform::EncodeDate(2025, 3, 30) + platform::EncodeTime(0, 55, 0, 0);
    platform::set_clock([&now] { return now.load(); });
    TMain& main = start(screen_shares);
    main.show();
    now = platform::EncodeDate(2025, 3, 30) + platform::EncodeTime(2, 5, 0, 0);
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 3)->text().toStdString(), "Uptime : 00:10:00");
}

TEST_F(MainWindowScreen, TheClockShowsTheUptimeWhileTheWindowIsVisible)
{
    // The stock initialisation thread reads the clock too.
    std::atomic<double> now = platform::EncodeDate(2024, 3, 13) + 0.5;
    platform::set_clock([&now] { return now.load(); });
    TMain& main = start(screen_shares);
    const double started = now;
    EXPECT_TRUE(part<QTimer>(main, "ClockDisplayTimer")->isActive());
    EXPECT_EQ(part<QTimer>(main, "ClockDisplayTimer")->interval(), 1000);

    now = started + 30 * ONE_SECOND;
    main.ClockDisplayTimerTimer();  // hidden: not updated
    EXPECT_EQ(status_panel(main, 3)->text(), QStringLiteral("Uptime : "));

    main.show();
    const std::pair<double, const char*> rows[] = {
        {30 * ONE_SECOND, "Uptime : 00:00:30"},
        {25 * ONE_HOUR, "Uptime : 01:00:00"},
        {99 * ONE_HOUR, "Uptime : 03:00:00"},
        {101 * ONE_HOUR, "Uptime : 01:00:00"},
    };
    for (const auto& [elapsed, text] : rows) {
        now = started + elapsed;
        main.ClockDisplayTimerTimer();
        EXPECT_EQ(status_panel(main, 3)->text().toStdString(), text);
        EXPECT_TRUE(part<QTimer>(main, "ClockDisplayTimer")->isActive());
    }

    // Log lines that cannot be written make the health poor, the file and the reason in the
    // panel's tip, until they can be written again.
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : GOOD"));
    // A file where the folder belongs. The program's threads log meanwhile and make the folder
    // again as soon as it is gone, so the file takes its place with a rename, until it holds.
    install.write_file("log_file", "a file where the folder belongs\n");
    for (int attempt = 0; attempt < 1000 && !std::filesystem::is_regular_file(install.path("log"));
         ++attempt) {
        std::error_code ignored;
        std::filesystem::remove_all(install.path("log"), ignored);
        std::filesystem::rename(install.path("log_file"), install.path("log"), ignored);
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(install.path("log")));
    log_error("lost");
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : POOR"));
    EXPECT_TRUE(status_panel(main, 2)->toolTip().contains("could not be written to " +
                                                          QString::fromStdString(install.path("log/"))));
    std::filesystem::remove(install.path("log"));
    log_error("written");
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : GOOD"));
    EXPECT_EQ(status_panel(main, 2)->toolTip(), QString());
    end_window();  // its threads end while the clock they read still exists
}

TEST_F(MainWindowScreen, StartAndStopAgreeWithTheDataCaptureWindow)
{
    TMain& main = start(screen_shares);
    main.show();
    // The Data Capture window made at start is replaced by a stand-in for this test.
    auto* capture = new stand_in_data_capture(main, core->run());
    main.set_data_capture_control(capture);
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());

    // No sources: the Data Capture window says so, and both buttons stay as they were.
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    EXPECT_TRUE(capture->isVisible());
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : OFF"));

    capture->has_sources = true;
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : ON"));

    // An update still in progress: the stop gives up and nothing changes.
    capture->update_in_progress = true;
    part<QToolButton>(main, main_menu_item::StopDataGatherButton)->click();
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    capture->update_in_progress = false;
    part<QToolButton>(main, main_menu_item::StopDataGatherButton)->click();
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : OFF"));

    // The Data Capture window's own Start: the main window's buttons follow.
    capture->StartBtn->click();
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());

    // Pages capture cannot read make the health poor, and the tip says which, until they
    // are written again.
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : GOOD"));
    capture->problem = "Teletext pages not written: DEMO 220";
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : POOR"));
    EXPECT_EQ(status_panel(main, 2)->toolTip(), QStringLiteral("Teletext pages not written: DEMO 220"));
    capture->problem.clear();
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : GOOD"));

    // "Data Capture" in the System menu brings a minimised window back.
    capture->showMinimized();
    part(main, main_menu_item::DataCaptureMI)->trigger();
    EXPECT_FALSE(capture->isMinimized());

    // The shutdown closes it with the main window as sender and destroys it.
    const QPointer<QWidget> window = capture;
    stand_in_data_capture::closed_by = nullptr;
    main.close();
    EXPECT_EQ(stand_in_data_capture::closed_by, &main);
    EXPECT_TRUE(window.isNull());
}

// Every command of the main window that shows one of the windows it keeps brings that window up
// in its normal state and makes it the active window, whatever state it was left in: minimised,
// maximised, or closed by the user (minimised and hidden, as the portfolio window closes).
TEST_F(MainWindowScreen, EveryCommandThatShowsAWindowBringsItUp)
{
    TMain& main = start(screen_shares);
    main.show();
    const long_lived_windows windows = main.windows();
    const auto item = [&main](menu_item_name name) {
        return std::function<void()>([&main, name] { part(main, name)->trigger(); });
    };
    const auto button = [&main](menu_item_name name) {
        return std::function<void()>([&main, name] { part<QToolButton>(main, name)->click(); });
    };
    const struct {
        const char* command;
        std::function<void()> run;
        QWidget* window;
    } commands[] = {
        {"System > Market Summary", item(main_menu_item::MarketSummaryMI), windows.market_summary},
        {"Market News", button(main_menu_item::SummaryBtn), windows.market_summary},
        {"System > Data Capture", item(main_menu_item::DataCaptureMI), windows.data_reader},
        {"Start", button(main_menu_item::StartDataGatherButton), windows.data_reader},
        {"System > Task Processor", item(main_menu_item::TaskProcessorMI), windows.task_processor},
        {"Portfolio", button(main_menu_item::PortfolioBtn), windows.portfolio},
    };
    const std::pair<const char*, std::function<void(QWidget&)>> left_as[] = {
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
        {"maximised", [](QWidget& w) { w.showMaximized(); }},
        {"closed", [](QWidget& w) {
             w.showMinimized();
             w.hide();
         }},
    };
    for (const auto& [command, run, window] : commands) {
        ASSERT_NE(window, nullptr) << command;
        for (const auto& [state, leave] : left_as) {
            main.activateWindow();
            ASSERT_TRUE(wait_until([&main] { return QApplication::activeWindow() == &main; }));
            leave(*window);
            run();
            EXPECT_TRUE(window->isVisible()) << command << ", " << state;
            EXPECT_EQ(window->windowState(), Qt::WindowNoState) << command << ", " << state;
            EXPECT_TRUE(wait_until([window = window] { return QApplication::activeWindow() == window; }))
                << command << ", " << state;
        }
    }
}

TEST_F(MainWindowScreen, RegionalSettingsSetOnlyTheRegion)
{
    TMain& main = start(screen_shares);
    part(main, main_menu_item::USAMI)->trigger();
    EXPECT_EQ(context().region_code(), "US");
    part(main, main_menu_item::USAMI)->trigger();
    EXPECT_EQ(context().region_code(), "US");
    part(main, main_menu_item::EUMI)->trigger();
    EXPECT_EQ(context().region_code(), "EU");  // "Europe" sets "EU"
    part(main, main_menu_item::UK1)->trigger();
    EXPECT_EQ(context().region_code(), "UK");
}

// A region other than the setup's shows in the status line from the moment it is chosen,
// and again at the next start, which takes it back from the saved layout.
TEST_F(MainWindowScreen, TheStatusLineNamesARegionThatIsNotTheSetups)
{
    install.write_file("velmora.setup", " <region> UK </region>\n");
    rebuild_settings();
    {
        TMain& main = start(screen_shares);
        main.show();
        ASSERT_NE(part<QLabel>(main, "RegionPanel"), nullptr);
        EXPECT_FALSE(part<QLabel>(main, "RegionPanel")->isVisible());
        const int width = main.width();
        part(main, main_menu_item::USAMI)->trigger();
        EXPECT_TRUE(part<QLabel>(main, "RegionPanel")->isVisible());
        // In full where the screen is wide (the placement test sees that), else by the code.
        const auto names = [&](const char* code) {
            const QString text = part<QLabel>(main, "RegionPanel")->text();
            return text == QStringLiteral("Region : ") + QLatin1String(code) ||
                   text == QLatin1String(code);
        };
        EXPECT_TRUE(names("US"));
        EXPECT_EQ(part<QLabel>(main, "RegionPanel")->toolTip(),
                  QStringLiteral("Region : US (setup : UK)"));
        EXPECT_EQ(main.width(), width);
        part(main, main_menu_item::UK1)->trigger();
        EXPECT_FALSE(part<QLabel>(main, "RegionPanel")->isVisible());
        part(main, main_menu_item::EUMI)->trigger();
        EXPECT_TRUE(names("EU"));
        // The panel has its room: the text is not cut.
        const QLabel* region = part<QLabel>(main, "RegionPanel");
        EXPECT_GE(region->width(), region->fontMetrics().horizontalAdvance(region->text()));
        main.close();
    }
    end_window();

    // The next start: the setup still says UK, the layout brings EU back, and the status line
    // says so before anything else is done.
    EXPECT_NE(install.read_file("default.layout").find("<locale>EU</locale>"), std::string::npos);
    rebuild_settings();
    EXPECT_EQ(settings->get_region(), "UK");
    context_ = program_context::from_settings(*settings, info.get());
    TMain& again = start(screen_shares);
    again.show();
    EXPECT_EQ(context().region(), market_region::eu);
    EXPECT_TRUE(part<QLabel>(again, "RegionPanel")->isVisible());
    EXPECT_EQ(part<QLabel>(again, "RegionPanel")->toolTip(),
              QStringLiteral("Region : EU (setup : UK)"));
}

TEST_F(MainWindowScreen, AutoArrangeOnTwoScreens)
{
    TMain& main = start(screen_shares);
    main.show();
    TMarketSummary& summary = *main.windows().market_summary;
    const int width = main.width();

    // The main window's frame stays on the screen however wide the window is.
    const int frame_width = main.frameGeometry().width();
    main.arrangement_area = QRect(0, 0, 1024, 768);
    part(main, main_menu_item::AutoArrangeMI)->trigger();
    EXPECT_EQ(main.pos(), QPoint(std::min(409 + 1 + 306 - width / 2 + 1, 1024 - frame_width), 0));
    EXPECT_EQ(main.height(), 307);
    EXPECT_EQ(summary.pos(), QPoint(512 - summary.width() / 2, 768 - summary.height() - 30));

    main.arrangement_area = QRect(0, 0, 1280, 600);
    part(main, main_menu_item::AutoArrangeMI)->trigger();
    EXPECT_EQ(main.height(), 300);  // the least the window takes, not 240
    EXPECT_EQ(main.x(), std::min(512 + 1 + 383 - width / 2 + 1, 1280 - frame_width));
    EXPECT_EQ(summary.pos(), QPoint(640 - summary.width() / 2, 600 - summary.height() - 30));

    // A hidden window is neither moved nor shown.
    summary.hide();
    summary.move(11, 12);
    main.arrangement_area = QRect(0, 0, 1024, 768);
    part(main, main_menu_item::AutoArrangeMI)->trigger();
    EXPECT_FALSE(summary.isVisible());
    EXPECT_EQ(summary.pos(), QPoint(11, 12));

    // The start-up view leaves the main window at the top right corner.
    main.show_startup_view(false);
    EXPECT_EQ(main.pos(), QPoint(1024 - frame_width, 0));
}

// At first start (no saved layout) the windows stand side by side: none covers another, so
// the Market Summary's feed button and the portfolio window's buttons are in reach.
TEST_F(MainWindowScreen, TheStartUpViewLeavesEveryWindowInSight)
{
    // As at start: the view is set up before the main window's first show, which keeps it.
    TMain& main = start(screen_shares);
    main.arrangement_area = QRect(0, 0, 1280, 1024);
    main.show_startup_view(false);
    main.show();
    std::vector<QWidget*> windows;
    for (QWidget* w : {static_cast<QWidget*>(&main),
                       static_cast<QWidget*>(main.windows().data_reader),
                       static_cast<QWidget*>(main.windows().task_processor),
                       static_cast<QWidget*>(main.windows().market_summary),
                       static_cast<QWidget*>(main.windows().portfolio)})
        if (w != nullptr) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            windows.push_back(w);
        }
    ASSERT_GE(windows.size(), 4u);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(windows[i]->frameGeometry()))
            << windows[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()))
                << windows[i]->objectName().toStdString() << " over "
                << windows[j]->objectName().toStdString();
    }
    const QPoint feed_on = main.windows().market_summary->feed_button()->mapToGlobal(
        main.windows().market_summary->feed_button()->rect().center());
    for (QWidget* w : windows) {
        if (w != main.windows().market_summary) {
            EXPECT_FALSE(w->frameGeometry().contains(feed_on)) << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(main.pos(), QPoint(1280 - main.frameGeometry().width(), 0));
}

TEST_F(MainWindowScreen, TheLayoutReadsBackByteForByte)
{
    TMain& main = start(screen_shares);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    ASSERT_GE(screen.width(), 700);
    ASSERT_GE(screen.height(), 560);
    // As wide as the Market Summary's movers and buttons need.
    const int summary_width = main.windows().market_summary->minimumWidth();

    // Values that every window can take on the screen: the main window's width is fixed, the
    // portfolio window, wider than the screen, stands at its left edge. The windows not built
    // yet keep what the file said of them.
    const std::string text =
        "<layout>\n <locale>US</locale>\n"
        " <main>\n  <top>20</top>\n  <left>30</left>\n  <height>320</height>\n  <width>" +
        std::to_string(main.width()) +
        "</width>\n  <visible>1</visible>\n </main>\n"
        " <datacapture>\n  <top>100</top>\n  <left>0</left>\n  <height>460</height>\n"
        "  <width>400</width>\n  <visible>1</visible>\n </datacapture>\n"
        " <taskprocessor>\n  <top>300</top>\n  <left>100</left>\n  <height>200</height>\n"
        "  <width>" + std::to_string(main.windows().task_processor->width()) +
        "</width>\n  <visible>1</visible>\n </taskprocessor>\n"
        " <marketsummary>\n  <top>100</top>\n  <left>50</left>\n  <height>380</height>\n"
        "  <width>" + std::to_string(summary_width) +
        "</width>\n  <visible>1</visible>\n </marketsummary>\n"
        " <portfolio>\n  <top>100</top>\n  <left>0</left>\n  <height>400</height>\n"
        "  <width>" + std::to_string(main.windows().portfolio->minimumWidth()) +
        "</width>\n  <visible>1</visible>\n </portfolio>\n"
        "</layout>\n";
    install.write_file("saved.layout", text);
    context().set_region(market_region::uk);
    main.windows().market_summary->hide();

    main.load_layout(install.path("saved.layout"));
    EXPECT_EQ(context().region_code(), "US");
    EXPECT_TRUE(main.windows().market_summary->isVisible());  // every window is shown
    EXPECT_EQ(main.windows().market_summary->geometry().size(), QSize(summary_width, 380));
    main.save_layout(install.path("again.layout"));
    EXPECT_EQ(install.read_file("again.layout"), text);
}

// At start the layout is read before the main window was ever shown: the arrangement of its
// first show must not overrule what the file says of it.
TEST_F(MainWindowScreen, ALayoutReadBeforeTheFirstShowPlacesTheMainWindowExactly)
{
    TMain& main = start(screen_shares);
    ASSERT_FALSE(main.isVisible());
    const int summary_width = main.windows().market_summary->minimumWidth();
    install.write_file("saved.layout",
                       "<layout><locale>UK</locale><main><top>20</top><left>30</left>"
                       "<height>320</height><width>" + std::to_string(main.width()) +
                       "</width><visible>1</visible></main>"
                       "<marketsummary><top>100</top><left>50</left><height>380</height>"
                       "<width>" + std::to_string(summary_width) +
                       "</width><visible>1</visible></marketsummary></layout>");
    main.load_layout(install.path("saved.layout"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.pos(), QPoint(30, 20));
    EXPECT_EQ(main.height(), 320);
    EXPECT_EQ(main.windows().market_summary->pos(), QPoint(50, 100));
    EXPECT_EQ(main.windows().market_summary->size(), QSize(summary_width, 380));
}

TEST_F(MainWindowScreen, DamagedLayoutsPlaceNoWindowAtTheCornerWithoutASize)
{
    TMain& main = start(screen_shares);
    main.show();
    TMarketSummary& summary = *main.windows().market_summary;
    const QRect screen = main.screen()->availableGeometry();
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a layout at all"},
        {"main only, zero values",
         "<layout><main><top>0</top><left>0</left><height>0</height><width>0</width></main>"
         "</layout>"},
        {"numbers that are not", "<marketsummary><top>a</top><left>b</left><height>c</height>"
                                 "<width>d</width></marketsummary>"},
        {"far away", "<main><top>-90000</top><left>70000</left></main>"
                     "<marketsummary><top>90000</top><left>-70000</left></marketsummary>"},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        main.move(40, 30);
        summary.move(60, 50);
        install.write_file("damaged.layout", content);
        main.load_layout(install.path("damaged.layout"));
        for (const QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&summary)}) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_GE(window->width(), 300);
            EXPECT_GE(window->height(), 300);
            EXPECT_TRUE(screen.intersects(window->frameGeometry())) << window->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowScreen, TheCloseWritesTheLayoutAndEndsInOrder)
{
    TMain& main = start(screen_shares);
    main.show();
    core->run().set_data_capture_on();
    context().set_region(market_region::eu);
    TMarketSummary& summary = *main.windows().market_summary;
    summary.move(70, 80);
    const int summary_width = summary.minimumWidth() + 10;
    summary.resize(summary_width, 400);
    summary.hide();  // hidden, and written so
    // A stock chart shows an equity: it goes before the entities do.
    main.charts().open_stock_chart(&main, "VOD.LSE");
    const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(charts.size(), 1);
    const QPointer<TStockChart> chart = charts.front();

    part(main, main_menu_item::ShutdownMI)->trigger();
    EXPECT_TRUE(chart.isNull());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(main.windows().market_summary, nullptr);
    EXPECT_FALSE(part<QTimer>(main, "ClockDisplayTimer")->isActive());
    EXPECT_FALSE(part<QTimer>(main, "UpdateMoversTimer")->isActive());
    EXPECT_TRUE(core->shares().empty());
    EXPECT_EQ(core->shares().companies(), nullptr);

    const auto lines = file_lines("default.layout");
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[1], " <locale>EU</locale>");
    EXPECT_EQ(lines[3], "  <top>" + std::to_string(main.y()) + "</top>");
    EXPECT_EQ(lines[23], " <marketsummary>");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 24, lines.begin() + 29),
              (std::vector<std::string>{"  <top>80</top>", "  <left>70</left>",
                                        "  <height>400</height>",
                                        "  <width>" + std::to_string(summary_width) + "</width>",
                                        "  <visible>0</visible>"}));
    EXPECT_EQ(lines[37], "</layout>");

    std::vector<std::string> order;
    for (const auto& line : log_messages(activity_lines()))
        if (line.rfind("Equity Destroyed", 0) == 0 || line.rfind("Companies Database", 0) == 0 ||
            line.rfind("Velmora Shutdown", 0) == 0)
            order.push_back(line);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[4], "Companies Database : Destroyed OK");
    EXPECT_EQ(order[5], "Velmora Shutdown : Completed OK");

    // A second close finds nothing more to do.
    main.close();
    EXPECT_EQ(count_activity("Velmora Shutdown : Completed OK"), 1u);
}

// The shutdown while the stock initialisation thread is loading a long day file: the thread
// finishes that share and ends, and only then are the entities destroyed. Run under
// AddressSanitizer this is where a thread outliving what it uses would show.
TEST_F(MainWindowScreen, ShutdownWithTheStockInitialisationThreadStillAtWork)
{
    const double today = platform::EncodeDate(2024, 3, 13);
    platform::set_clock([today] { return today + 0.99; });
    std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
    for (int i = 0; i < 30; ++i) {
        const std::string symbol = "S" + std::to_string(100 + i);
        csv += symbol + ",LSE,FTSE_100,UK," + symbol + " Plc,K,Q,D\n";
        // The first share's day file is long enough to keep the thread busy past the close.
        const int ticks = i == 0 ? 300000 : 50;
        std::string day = intraday_header(symbol, "LSE");
        day.reserve(static_cast<std::size_t>(ticks) * 32);
        for (int t = 0; t < ticks; ++t)
            day += platform::format_g12(today + 0.3 + t * (0.6 / ticks)) + " " +
                   std::to_string(100 + t % 50) + " 5\n";
        install.write_file("data_archive/LSE/FTSE_100/" + symbol + "/" +
                               intraday_file_name(symbol, today),
                           day);
    }
    TMain& main = start(csv);
    main.show();
    EXPECT_TRUE(core->stock_initialisation_running());
    // The job may wait in the pool's queue for a moment; the close must come while it works.
    ASSERT_TRUE(wait_until([&] { return count_activity("Stock Initialisation thread : started") == 1; }));
    main.close();
    EXPECT_FALSE(core->stock_initialisation_running());

    const auto lines = log_messages(activity_lines());
    const auto finished =
        std::find(lines.begin(), lines.end(), "StockInitialisation thread : finished");
    const auto destroyed = std::find(lines.begin(), lines.end(), "Equity Destroyed : S100 Plc");
    const auto completed =
        std::find(lines.begin(), lines.end(), "Velmora Shutdown : Completed OK");
    ASSERT_NE(finished, lines.end());
    ASSERT_NE(destroyed, lines.end());
    ASSERT_NE(completed, lines.end());
    EXPECT_LT(finished, destroyed);
    EXPECT_LT(destroyed, completed);
}

TEST_F(MainWindowScreen, RefreshTimeSeriesFilesShareByShare)
{
    TMain& main = start(screen_shares);
    main.show();
    const QString caption = main.windowTitle();
    EXPECT_FALSE(part(main, main_menu_item::RefreshTSFilesMI)->isVisible());

    bool finished = false;
    QObject::connect(&main.commands(), &long_commands_control::TimeSeriesRefreshFinished,
                     [&finished] { finished = true; });
    part(main, main_menu_item::RefreshTSFilesMI)->trigger();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Refreshing Price TS files ... please wait"));
    EXPECT_FALSE(part(main, main_menu_item::RefreshTSFilesMI)->isVisible());
    part(main, main_menu_item::RefreshTSFilesMI)->trigger();  // a second run does not start
    // The caption names the share in hand while the run goes on.
    bool named_a_share = false;
    QObject::connect(&main, &QWidget::windowTitleChanged, [&named_a_share](const QString& title) {
        named_a_share |= title.startsWith(QStringLiteral("Refreshing ts file for stock : "));
    });
    ASSERT_TRUE(wait_until([&finished] { return finished; }));
    EXPECT_EQ(main.windowTitle(), caption);
    EXPECT_TRUE(named_a_share);
    EXPECT_TRUE(part(main, main_menu_item::RefreshTSFilesMI)->isVisible());  // shown once a run has finished
    for (const char* key : {"VOD.LSE", "AAPL.NAS", "SAP.GER", "BARC.LSE", "AIM1.LSE"})
        EXPECT_EQ(count_activity(std::string("TS refresh ") + key), 1u) << key;
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/VOD/VOD_LSE.ts")));

    // Cancel under the grid ends a run after the share in hand, and the bar goes with it.
    // Every share is held here, so the run waits at its first share until the Cancel.
    finished = false;
    std::vector<traded_entity*> held;
    {
        core->shares().with_entities([&](const traded_entity_map& entities) {
            for (auto& [key, entity] : entities)
                held.push_back(entity.get());
        });
    }
    for (traded_entity* entity : held)
        entity->lock();
    const auto refreshed = [this] {
        const auto lines = log_messages(activity_lines());
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("TS refresh ");
        });
    };
    const auto refreshed_before = refreshed();
    part(main, main_menu_item::RefreshTSFilesMI)->trigger();
    auto* progress = main.findChild<job_progress*>(QStringLiteral("TSRefreshProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    ASSERT_TRUE(wait_until([progress] { return progress->CancelButton->isEnabled(); }));
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QString::fromLocal8Bit(dir) + "/main_refresh_ts_files.png"));
    }
    progress->CancelButton->click();
    for (traded_entity* entity : held)
        entity->unlock();
    ASSERT_TRUE(wait_until([&finished] { return finished; }));
    EXPECT_LE(refreshed(), refreshed_before + 1);
    EXPECT_EQ(main.findChild<job_progress*>(QStringLiteral("TSRefreshProgress")), nullptr);
    EXPECT_EQ(main.windowTitle(), caption);
    EXPECT_TRUE(part(main, main_menu_item::RefreshTSFilesMI)->isVisible());

    // A close in the middle of a run: the share in hand ends, no further one starts.
    part(main, main_menu_item::RefreshTSFilesMI)->trigger();
    main.close();
    const std::size_t after_close = log_messages(activity_lines()).size();
    wait_until([] { return false; }, 100ms);
    EXPECT_EQ(log_messages(activity_lines()).size(), after_close);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Refreshing Price TS files ... please wait"));
}

// A check for update that ends while a refresh started after it still runs: the caption is
// the refresh's meanwhile, the window's own once both have ended; the check's never stays.
TEST_F(MainWindowScreen, ACheckEndingBeforeALaterCommandLeavesNoCaptionBehind)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);
    TMain& main = start(screen_shares);
    main.show();
    const QString caption = main.windowTitle();
    main.commands().update_check_timeout = 300ms;
    core->lists().set_update_check_url(server.url("/silent"));
    // Every share held: the refresh waits at its first share until they are let go.
    std::vector<traded_entity*> held;
    core->shares().with_entities([&](const traded_entity_map& entities) {
        for (auto& [key, entity] : entities)
            held.push_back(entity.get());
    });
    ASSERT_FALSE(held.empty());
    for (traded_entity* entity : held)
        entity->lock();

    bool checked = false;
    bool refreshed = false;
    QObject::connect(&main.commands(), &long_commands_control::UpdateCheckFinished,
                     [&checked] { checked = true; });
    QObject::connect(&main.commands(), &long_commands_control::TimeSeriesRefreshFinished,
                     [&refreshed] { refreshed = true; });
    part(main, main_menu_item::CheckforUpdateMI)->trigger();
    part(main, main_menu_item::RefreshTSFilesMI)->trigger();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Refreshing Price TS files ... please wait"));
    const bool check_ended = wait_until([&checked] { return checked; });
    EXPECT_TRUE(main.windowTitle().startsWith(QStringLiteral("Refreshing"))) << main.windowTitle().toStdString();
    for (traded_entity* entity : held)
        entity->unlock();
    ASSERT_TRUE(check_ended);
    ASSERT_TRUE(wait_until([&refreshed] { return refreshed; }));
    EXPECT_EQ(main.windowTitle().toStdString(), caption.toStdString());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.starts_with("Could not check for a new version"));
}

} // namespace

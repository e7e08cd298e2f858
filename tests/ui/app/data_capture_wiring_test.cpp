// The Data Capture window in the main window: made at start and shown with the others, its
// Start and Stop and the main window's agree, captured texts reach the main window's dispatch,
// and the shutdown saves its sources.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QToolButton>
#include <QLabel>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "capture/file_price_source.h"
#include "capture/web_price_source.h"
#include "longest_capture_rows.h"
#include "main_window_fixture.h"
#include "support/http_server.h"
#include "support/whole_cell_text.h"
#include "ui/app/main_menu_items.h"
#include "ui/capture/data_reader_window.h"
#include "ui/capture/source_grid.h"

namespace {

using namespace std::chrono_literals;
using test_support::wait_until;

const std::string capture_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

class DataCaptureInMain : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        // A Wednesday noon that moves on with the real clock: sources come due.
        const auto started = std::chrono::steady_clock::now();
        platform::set_clock([started] {
            const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - started;
            return platform::EncodeDate(2024, 1, 10) + 0.5 + gone.count() / 86400.0;
        });
        main_window_fixture::SetUp();
        install.write_file("velmora.setup", " <region> UK </region>\n");
        rebuild_settings();
    }
};

TEST_F(DataCaptureInMain, StartAndStopTheCaptureFromEitherWindowAndSaveItsSourcesAtShutdown)
{
    TMain& main = start(capture_shares);
    ASSERT_NE(main.windows().data_reader, nullptr);
    TDataReader& capture = *main.windows().data_reader;
    EXPECT_EQ(capture.parent(), &main);
    EXPECT_TRUE(capture.isVisible());  // the start-up view shows it
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());

    // No sources in this installation: the Data Capture window asks for some.
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Please select some sources first! Try again ...");
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());

    install.write_file("feed/prices.txt", "VOD 72.18\n");
    capture.capture().add_source(std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/prices.txt") + " </filename> <start> 24 </start>"
        " <stop> 2376 </stop> <localtime> 0 </localtime>"));
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    EXPECT_FALSE(capture.StartBtn->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : ON"));

    // The text goes to the main window's dispatch, and is counted once it has.
    ASSERT_TRUE(wait_until([&] { return capture.StatusText->text() == "Bytes Received : 10"; }));

    // The Data Capture window's own Stop: the main window's buttons follow.
    for (int i = 0; i < 50 && !capture.StartBtn->isEnabled(); ++i) {
        capture.StopBtn->click();
        wait_until([] { return false; }, 5ms);
    }
    ASSERT_TRUE(capture.StartBtn->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : OFF"));

    const QPointer<QWidget> window = &capture;
    main.close();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(main.windows().data_reader, nullptr);
    EXPECT_NE(install.read_file("locale/UK/last_datasource.info").find("<file_price_source>"),
              std::string::npos);
    const auto lines = test_support::log_messages(activity_lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Datasources Destroyed : OK"), lines.end());
}

// Six web price pages under one address, each failing: the System Health turns POOR, and its
// tip names every one by its row of the Data Capture grid and its whole address, which tells
// them apart where the Location column cannot.
TEST_F(DataCaptureInMain, FailingSourcesTurnTheSystemHealthPoorEachNamedAsTheGridFindsIt)
{
    TMain& main = start(capture_shares);
    main.show();  // the clock's panels follow only a window shown
    TDataReader& capture = *main.windows().data_reader;
    test_support::http_server server;
    server.set_page("/quotes", "gone", 404);
    capture.capture().set_pass_pause(0ms);
    std::vector<const data_source*> pages;
    for (int i = 0; i < 6; ++i) {
        capture.capture().add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg> <post_arg> ?p=" +
                std::to_string(i) +
                " </post_arg> <stocks_group> FTSE_100 </stocks_group> <start> 24 </start>"
                " <stop> 2376 </stop>",
            &capture.capture().http()));
        pages.push_back(capture.capture().sources().back().get());
    }
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : GOOD"));

    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard lock(capture.capture().sources_lock());
        return std::all_of(pages.begin(), pages.end(), [](const data_source* page) {
            return page->get_update_report().outcome == update_report::state::failed;
        });
    }));
    main.ClockDisplayTimerTimer();
    EXPECT_EQ(status_panel(main, 2)->text(), QStringLiteral("System Health : POOR"));
    const std::string tip = status_panel(main, 2)->toolTip().toStdString();
    for (int i = 0; i < 6; ++i) {
        const std::string named = "row " + std::to_string(i + 1) + ": Web Price " +
                                  server.url("/quotes") + "?p=" + std::to_string(i) + ": FAILED ";
        EXPECT_NE(tip.find(named), std::string::npos) << named << "\n" << tip;
    }
    for (int i = 0; i < 50 && !capture.StartBtn->isEnabled(); ++i) {
        capture.StopBtn->click();
        wait_until([] { return false; }, 5ms);
    }
    ASSERT_TRUE(capture.StartBtn->isEnabled());
}

// Stop pressed in the main window while a slow page is being read: the read the user stopped
// is said as stopped in the Data Capture grid, not in the failure colour, and is no failure
// for System Health, also a minute later. A source whose read failed before keeps its failure
// when its next read is stopped. Before, the row said "FAILED ... : aborted" in the failure
// colour and System Health named the page as failing.
TEST_F(DataCaptureInMain, AReadTheUserStoppedIsNoFailureAndAFailureBeforeItStaysOne)
{
    static std::atomic<double> clock{platform::EncodeDate(2024, 1, 10) + 0.5};
    platform::set_clock([] { return clock.load(); });
    const auto advance = [](double seconds) { clock = clock.load() + seconds / 86400; };
    TMain& main = start(capture_shares);
    main.show();
    TDataReader& capture = *main.windows().data_reader;
    capture.capture().set_pass_pause(0ms);
    test_support::http_server server;
    server.set_page("/flaky", "gone", 404);
    test_support::http_route slow;
    slow.delay = 60s;
    slow.body = "VOD.L 72.18 11:59 100\n";
    server.set_route("/slow", slow);
    const auto add_page = [&](const std::string& path, int rate) {
        capture.capture().add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url(path) + " </base_url> <arg> NONE </arg> <stocks_group> "
            "FTSE_100 </stocks_group> <update_rate> " + std::to_string(rate) +
                " </update_rate> <start> 24 </start> <stop> 2376 </stop>",
            &capture.capture().http()));
        capture.FillSourceGrid();
        advance(1);  // due from the moment it was made
    };
    const auto row_of = [&](const std::string& path) {
        for (int r = 0; r < capture.DataSourceGrid->rowCount(); ++r)
            if (capture.DataSourceGrid->item(r, 1)->text().endsWith(QString::fromStdString(path)))
                return r;
        return -1;
    };
    const auto status_of = [&](const std::string& path) {
        const int row = row_of(path);
        return row < 0 ? std::string() : capture.DataSourceGrid->item(row, 5)->text().toStdString();
    };
    const auto in_failure_colour = [&](const std::string& path) {
        QTableWidget* grid = capture.DataSourceGrid;
        const int row = row_of(path);
        grid->scrollToItem(grid->item(row, 5));
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect status = grid->visualRect(grid->model()->index(row, 5));
        return QColor(shot.pixelColor(status.right() - 3, status.bottom() - 2).rgb()) ==
               QColor(255, 205, 205);
    };
    const auto health = [&] {
        main.ClockDisplayTimerTimer();
        return status_panel(main, 2)->text().toStdString();
    };
    const auto health_tip = [&] { return status_panel(main, 2)->toolTip().toStdString(); };
    // Start in the main window; once the thread is inside the fetch of `path`, its Stop.
    const auto stop_while_reading = [&](const std::string& path) {
        const std::size_t asked = server.requests().size();
        part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
        ASSERT_TRUE(wait_until([&] {
            const auto requests = server.requests();
            return requests.size() > asked && requests.back().path == path &&
                   capture.capture().reading_event().wait_for(0ms);
        }));
        const auto begun = std::chrono::steady_clock::now();
        part<QToolButton>(main, main_menu_item::StopDataGatherButton)->click();
        ASSERT_TRUE(wait_until([&] { return capture.StartBtn->isEnabled(); }));
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s);
    };
    const auto at = [&] { return platform::FormatDateTime("hh:nn:ss", clock.load()); };

    // A page that fails for a real reason: a failure.
    add_page("/flaky", 60);
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    ASSERT_TRUE(wait_until([&] { return status_of("/flaky").rfind("FAILED", 0) == 0; }));
    const std::string failed = status_of("/flaky");
    EXPECT_EQ(failed, "FAILED " + at() + " : HTTP 404 Not Found");
    for (int i = 0; i < 50 && !capture.StartBtn->isEnabled(); ++i) {
        capture.StopBtn->click();
        wait_until([] { return false; }, 5ms);
    }
    ASSERT_TRUE(capture.StartBtn->isEnabled());

    // A slow page, read for the first time, stopped while it is read: no failure.
    advance(10);
    add_page("/slow", 600);
    stop_while_reading("/slow");
    EXPECT_EQ(status_of("/slow"), "STOPPED " + at() + " : stopped by the user");
    EXPECT_FALSE(in_failure_colour("/slow"));
    advance(60);
    EXPECT_EQ(health(), "System Health : POOR");  // the first page's failure
    EXPECT_EQ(health_tip().find(server.url("/slow")), std::string::npos) << health_tip();
    EXPECT_NE(health_tip().find(server.url("/flaky")), std::string::npos) << health_tip();

    // The failing page, slow now, stopped while it is read: still the failure it was.
    server.set_route("/flaky", slow);
    stop_while_reading("/flaky");
    EXPECT_EQ(status_of("/flaky"), "STOPPED " + at() + " : stopped by the user (last read: " +
                                       failed + ")");
    EXPECT_TRUE(in_failure_colour("/flaky"));
    EXPECT_EQ(status_of("/slow"), "STOPPED " + platform::FormatDateTime(
                                                   "hh:nn:ss", clock.load() - 60.0 / 86400) +
                                      " : stopped by the user");
    advance(60);
    EXPECT_EQ(health(), "System Health : POOR");
    EXPECT_NE(health_tip().find(server.url("/flaky") + ": STOPPED"), std::string::npos)
        << health_tip();
    EXPECT_EQ(health_tip().find(server.url("/slow")), std::string::npos) << health_tip();
}

// Where the program's first view places the window on a 1280 x 1024 screen, beside the main
// window, the longest state a read leaves in the grid's last column (a news page whose clock
// runs fast, with two-digit counts) stands whole, its row selected or not. CTest runs it on
// such a screen (ui.app.StartUpViewOnA1280Screen): the program sets the view up at start.
TEST_F(DataCaptureInMain, TheLongestReadStateStandsWholeWhereTheStartUpViewPlacesTheWindow)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->geometry().size() != QSize(1280, 1024))
        GTEST_SKIP() << "run by ui.app.StartUpViewOnA1280Screen on a 1280 x 1024 screen";
    // The sources listed at start: the window opens as wide as their rows ask.
    install.write_file("locale/UK/datasource.info", test_support::counting_sources);
    TMain& main = start(capture_shares);
    main.show();
    QApplication::processEvents();
    ASSERT_NE(main.windows().data_reader, nullptr);
    TDataReader& capture = *main.windows().data_reader;
    ASSERT_EQ(capture.capture().source_count(), 2u);
    ASSERT_TRUE(capture.isVisible());
    // Narrower than the window opens alone: the main window beside it takes the room.
    EXPECT_LT(capture.frameGeometry().right(), main.frameGeometry().left());
    EXPECT_LT(capture.width(), capture.maximumWidth());
    // What a pass of capture leaves in the grid.
    const std::vector<source_grid_row> rows = test_support::longest_capture_rows();
    source_grid& grid = *capture.DataSourceGrid;
    const int status_column = source_grid::column_count - 1;
    const int width = capture.width();
    for (const int selected : {-1, 0, 1}) {
        SCOPED_TRACE("selected " + std::to_string(selected) + ", window " + std::to_string(width));
        grid.show_rows(rows);
        grid.show_chosen_row(selected);
        QApplication::processEvents();
        EXPECT_EQ(capture.width(), width);
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(test_support::cell_text_stands_whole(grid, row, status_column));
    }
}

} // namespace

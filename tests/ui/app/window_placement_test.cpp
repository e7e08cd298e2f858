// Where windows open: each command that opens a window, and a saved layout read back, leaves
// the window's whole frame (title bar included) on the screen. CTest also runs these cases on
// a small screen whose windows have frames (small_screen.json), where a window placed at a
// corner without regard to its frame or size would reach past an edge, and the windows' own
// places under Xvfb with desktop panels, where one placed by the whole screen would stand
// under a panel.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <xcb/xcb.h>

#include "equity/data_selection.h"
#include "main_window_fixture.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_test_support.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/simple_text_view.h"
#include "ui/app/splash_form.h"
#include "ui/portfolio/trade_creator_menu_items.h"
#include "ui/app/stock_chart_control.h"
#include "ui/capture/data_reader_window.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"
#include "ui/web_agents/help_search.h"

namespace {

const std::string placement_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n"
    "AAPL,NAS,NAS_100,US,Apple Inc,AAPL.NAS,AAPL,AAPL\n";

// The frame lies on the screen: wholly, or, for a window whose least size is larger than the
// screen, from the screen's top left corner on, so that its title bar can be reached.
::testing::AssertionResult frame_on_screen(const QWidget& window, QRect screen)
{
    const QRect frame = window.frameGeometry();
    const bool fits = frame.intersected(screen).size() == frame.size().boundedTo(screen.size()) &&
                      screen.contains(frame.topLeft());
    if (fits)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.windowTitle().toStdString() << ": frame " << frame.x() << "," << frame.y()
           << " " << frame.width() << "x" << frame.height() << " on a screen " << screen.x()
           << "," << screen.y() << " " << screen.width() << "x" << screen.height();
}

std::set<QWidget*> visible_windows()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            shown.insert(w);
    return shown;
}

// Where a window means to go within the available area.
enum class intended { top_left, bottom_left, bottom_right, centred, centred_over, beside, at };

struct place_wish {
    intended where;
    // The neighbour, or the owner it is centred over, as it is when the window opens.
    std::function<const QWidget*()> other = {};
    beside_level level = beside_level::bottoms;
    QPoint at = {};  // for intended::at
};

// The top left corner a frame of this size is meant to have, before it is fitted to the area.
QPoint wished_corner(const place_wish& wish, QSize frame, QRect area)
{
    const auto middle = [frame](QRect outer) {
        return QPoint(outer.left() + (outer.width() - frame.width()) / 2,
                      outer.top() + (outer.height() - frame.height()) / 2);
    };
    switch (wish.where) {
    case intended::top_left: return area.topLeft();
    case intended::bottom_left: return {area.left(), area.bottom() + 1 - frame.height()};
    case intended::bottom_right:
        return {area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height()};
    case intended::centred: return middle(area);
    case intended::centred_over: return middle(wish.other()->frameGeometry());
    case intended::at: return wish.at;
    case intended::beside: {
        // One pixel right of the neighbour's frame, or left of it where only that side has room.
        const QRect next_to = wish.other()->frameGeometry();
        const bool room_right = next_to.right() + 1 + frame.width() <= area.right();
        const bool room_left = next_to.left() - 1 - frame.width() >= area.left();
        const int left = room_right || !room_left ? next_to.right() + 2
                                                  : next_to.left() - 1 - frame.width();
        switch (wish.level) {
        case beside_level::tops: return {left, next_to.top()};
        case beside_level::middle: return {left, next_to.top() + next_to.height() / 2};
        case beside_level::bottoms: return {left, next_to.bottom() + 1 - frame.height()};
        }
    }
    }
    return {};
}

// The frame at its intended place: exactly so where it fits there, else moved in by the least
// distance, and a frame larger than the area at its left or top edge (frame_on_screen checks
// that it is on the screen at all).
::testing::AssertionResult frame_at(const QWidget& window, const place_wish& wish, QRect area)
{
    const QRect frame = window.frameGeometry();
    const QPoint wanted =
        fit_frame_in(QRect(wished_corner(wish, frame.size(), area), frame.size()), area)
            .topLeft();
    if (frame.topLeft() == wanted)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.windowTitle().toStdString() << ": frame " << frame.x() << "," << frame.y()
           << " " << frame.width() << "x" << frame.height() << ", meant at " << wanted.x()
           << "," << wanted.y() << " in the area " << area.x() << "," << area.y() << " "
           << area.width() << "x" << area.height();
}

// Checks the next modal dialog where it opens, once it shows, and closes it.
void check_next_modal(QRect area, const place_wish& wish, bool& checked)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, area, wish, &checked] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Placed again once the window manager tells the frame.
        test_support::wait_until([&] { return frame_at(*dialog, wish, area); },
                                 std::chrono::seconds(5));
        EXPECT_TRUE(frame_on_screen(*dialog, area));
        EXPECT_TRUE(frame_at(*dialog, wish, area));
        checked = true;
        dialog->close();
    });
    timer->start();
}

// The splash window's frame as the program last showed, moved or sized it. Those events come
// whenever the program shows or places the window, while a paint comes only once the window
// system has mapped it, which on a loaded machine may be after the start-up has closed it.
class splash_frame_watch : public QObject {
public:
    splash_frame_watch() { qApp->installEventFilter(this); }
    ~splash_frame_watch() override { qApp->removeEventFilter(this); }
    std::optional<QRect> frame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            if (auto* splash = qobject_cast<TSplash2Form*>(watched))
                if (splash->isVisible())
                    frame = splash->frameGeometry();
        return false;
    }
};

// On an X display, desktop panels as a desktop's window manager announces them: the work
// area on the root window, which Qt reads as the screen's available area. True once the
// screen's available area is `work`; false where there is no X display to tell.
bool announce_work_area(QRect work)
{
    // Offscreen windows may hold an X connection too (for OpenGL): its display is not theirs.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (x11 == nullptr || x11->connection() == nullptr || screen == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_WORKAREA";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return false;
    const std::uint32_t values[] = {std::uint32_t(work.x()), std::uint32_t(work.y()),
                                    std::uint32_t(work.width()), std::uint32_t(work.height())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                        atom->atom, XCB_ATOM_CARDINAL, 32, 4, values);
    std::free(atom);
    xcb_flush(connection);
    return test_support::wait_until([&] { return screen->availableGeometry() == work; });
}

class WindowPlacement : public test_support::main_window_fixture {
protected:
    // Panels on three sides where the display can have them; the whole screen again after.
    void add_desktop_panels()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        panels_ = announce_work_area(screen.adjusted(48, 28, 0, -36));
    }
    void TearDown() override
    {
        if (panels_)
            announce_work_area(QGuiApplication::primaryScreen()->geometry());
        main_window_fixture::TearDown();
    }

private:
    bool panels_ = false;
};

TEST(FrameFitting, MovesInByTheLeastDistanceAndCutsWhatIsLarger)
{
    const QRect area(10, 20, 800, 600);
    struct row {
        QRect frame, fitted;
    };
    const row rows[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},  // inside: unchanged
        {{100, -25, 300, 200}, {100, 20, 300, 200}},   // title bar above the top edge
        {{700, 500, 300, 200}, {510, 420, 300, 200}},  // past the right and bottom edges
        {{-50, 100, 300, 200}, {10, 100, 300, 200}},   // past the left edge
        {{0, 0, 1000, 700}, {10, 20, 800, 600}},       // larger than the area
    };
    for (const auto& r : rows)
        EXPECT_EQ(fit_frame_in(r.frame, area), r.fitted);
    // Without an area there is nothing to fit to.
    EXPECT_EQ(fit_frame_in(QRect(5, 6, 7, 8), QRect()), QRect(5, 6, 7, 8));
}

TEST_F(WindowPlacement, CommandsOpenWindowsWithTheirWholeFrameOnTheScreen)
{
    TMain& main = start(placement_shares);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    EXPECT_TRUE(frame_on_screen(main, screen));

    const auto first_chart = [&main]() -> TStockChart* {
        const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
        return charts.isEmpty() ? nullptr : charts.front();
    };
    data_selection selection;  // outlives the chart shown over it
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Tutorials > What is this?", [&] { part(main, main_menu_item::WhatisthisMI)->trigger(); }},
        {"Help > Information", [&] { part(main, main_menu_item::ProductInfoMI)->trigger(); }},
        {"Show Chart", [&] { main.charts().open_stock_chart(&main, "VOD.LSE"); }},
        {"Selected Data",
         [&] {
             TStockChart* chart = first_chart();
             ASSERT_NE(chart, nullptr);
             const stock_chart& core = chart->core();
             selection = data_selection(core.get_view().left(), core.get_view().right(), "HOUR",
                                        core.get_equity(), core.get_region());
             main.charts().open_simple_chart(chart, selection, "Selected Data - VOD",
                                             chart->core().get_colours());
         }},
        {"the indicator chart",
         [&] { main.charts().open_technical_analysis(first_chart(), "VOD LSE", selection); }},
        {"Research > Search", [&] { part(main, main_menu_item::SearchMI)->trigger(); }},
        {"Local Search Results",
         [&] {
             const auto searches = main.findChildren<THelpSearch*>(Qt::FindDirectChildrenOnly);
             ASSERT_FALSE(searches.isEmpty());
             searches.back()->SearchTextEdit->setText(QStringLiteral("chart"));
             searches.back()->CheckBox1->setChecked(true);
             searches.back()->SearchLocalBtnClick();
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        const std::set<QWidget*> before = visible_windows();
        command();
        QApplication::processEvents();
        int opened = 0;
        for (QWidget* window : visible_windows()) {
            if (before.count(window) != 0)
                continue;
            ++opened;
            EXPECT_TRUE(frame_on_screen(*window, screen));
        }
        EXPECT_EQ(opened, 1);
    }
}

// The explanations and reports the portfolio, Trade Creator and Task Processor windows open go
// to the bottom right corner of the available area; the Data Capture window's beside it; the
// Trade Creator, the Database Query window, the stock chart, the archive windows and the splash
// window to the middle; the stock chart's explanations to a corner or beside the chart, its
// dialogs over it or in the middle; a text viewer opened without a place to its own.
TEST_F(WindowPlacement, WindowsOpenAtTheirPlaceWithinTheAvailableArea)
{
    add_desktop_panels();
    splash_frame_watch splash;
    TMain& main = start(placement_shares);
    main.show();
    const QRect area = main.screen()->availableGeometry();
    ASSERT_TRUE(splash.frame.has_value());
    {
        SCOPED_TRACE("the splash window as the program starts");
        const QRect frame = *splash.frame;
        EXPECT_EQ(frame, fit_frame_in(QRect(wished_corner({intended::centred}, frame.size(), area),
                                            frame.size()),
                                      area));
    }
    ASSERT_TRUE(test_support::wait_until([&] {
        return core->portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
    }, std::chrono::seconds(20)));
    install.write_file("portfolio/Ann.pfl", "<portfolio>\n <user_name> Ann </user_name>\n</portfolio>\n");
    ASSERT_TRUE(core->portfolios().add_new_portfolio(install.path("portfolio/Ann.pfl"),
                                                  install.install_dir()));
    core->portfolios().with_map([](held_portfolio_map& map) {
        std::unique_ptr<analyzer> fan = portfolio_test::finished_analyzer("ST45355.5", "VOD.LSE");
        map.find("Ann")->add_analyzer(fan);
    });
    install.write_file("temp/ST45355.5.report", "median 121.5\n");
    install.write_file("doc/what_is/tradecreate_whatis.txt", "Trades of any complexity.\n");
    for (const char* document :
         {"doc/what_is/chart_whatis.txt", "doc/how_to/chart_howto.txt",
          "doc/explain/news_event_analysis_explain.txt", "doc/explain/signal_processing_explain.txt",
          "doc/explain/analyzer_explain.txt", "doc/explain/advanced_analyzer_explain.txt",
          "benchmark.info"})
        install.write_file(document, "An explanation.\n");

    TPortfolioForm& form = *main.windows().portfolio;
    form.show();
    form.CheckForPortfolioTimerTimer();
    const auto users = form.PfolioListBox->findItems("Ann", Qt::MatchExactly);
    ASSERT_EQ(users.size(), 1);
    users.front()->setSelected(true);
    form.LoadPortfolioBtn->click();
    TDataReader& capture = *main.windows().data_reader;
    capture.show();
    // At its narrowest, so that the explanation has room on the other side.
    capture.resize(capture.minimumWidth(), capture.height());
    // A window at the area's left or right edge, below its top.
    const auto put_at_edge = [&](QWidget& window, bool right_edge) {
        const int width = window.frameGeometry().width();
        place_window_frame(window, right_edge ? area.right() + 1 - width : area.left(),
                           area.top() + 40, window.width(), window.height());
    };
    const auto trade_creator = [&form]() -> TTradeCreator* {
        const auto open = form.findChildren<TTradeCreator*>();
        return open.isEmpty() ? nullptr : open.front();
    };
    TStockChart* chart = nullptr;
    const auto chart_item = [&chart](menu_item_name name) {
        return chart != nullptr ? chart->menu_item(name) : nullptr;
    };
    // As narrow as it goes, at an edge of the area, for what opens beside it.
    const auto chart_at = [&](bool right_edge) {
        ASSERT_NE(chart, nullptr);
        chart->resize(chart->minimumWidth(), chart->height());
        put_at_edge(*chart, right_edge);
    };
    data_selection selection;  // outlives the dialogs shown over it
    const auto select_visible = [&] {
        ASSERT_NE(chart, nullptr);
        selection = data_selection(chart->core().get_view().left(),
                                   chart->core().get_view().right(), "HOUR",
                                   chart->core().get_equity(), chart->core().get_region());
    };

    struct opening {
        const char* name;
        std::function<void()> open;
        place_wish where;
        bool modal = false;  // waits in its own loop, checked there
    };
    const auto the_chart = [&chart] { return chart; };
    const auto beside_chart = [&](beside_level level) {
        return place_wish{intended::beside, the_chart, level};
    };
    const opening openings[] = {
        {"Portfolio > What is this?", [&] { form.WhatisthisMI->trigger(); },
         {intended::bottom_right}},
        {"Portfolio > Show Analyzer Report",
         [&] {
             form.AnalysisBtn->click();
             QTableWidget* grid = form.InfoGrid;
             test_support::click(grid->viewport(),
                                 grid->visualRect(grid->model()->index(0, 0)).center());
             form.ShowReportMI->trigger();
         },
         {intended::bottom_right}},
        {"Portfolio > Create Trade", [&] { form.TradeBtn->click(); }, {intended::centred}},
        {"Trade Creator > What is this?",
         [&] {
             ASSERT_NE(trade_creator(), nullptr);
             trade_creator()->menu_item(trade_creator_item::WhatisthisMI)->trigger();
         },
         {intended::bottom_right}},
        {"Task Processor > What is this?",
         [&] { main.windows().task_processor->WhatisthisMI->trigger(); }, {intended::bottom_right}},
        {"Data Capture > What is this?, the window at the left",
         [&] {
             put_at_edge(capture, false);
             capture.menu_item(data_capture_item::WhatisthisMI)->trigger();
         },
         {intended::beside, [&capture] { return &capture; }}},
        {"Data Capture > What is this?, the window at the right edge",
         [&] {
             put_at_edge(capture, true);
             capture.menu_item(data_capture_item::WhatisthisMI)->trigger();
         },
         {intended::beside, [&capture] { return &capture; }}},
        {"Research > Database > Create Query", [&] { part(main, main_menu_item::CreateQueryMI)->trigger(); },
         {intended::centred}},
        {"Show Chart",
         [&] {
             main.charts().open_stock_chart(&main, "VOD.LSE");
             const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
             chart = charts.isEmpty() ? nullptr : charts.front();
         },
         {intended::centred}},
        {"Stock Chart > What is this?",
         [&] { chart_item(stock_chart_item::WhatisthisMI)->trigger(); },
         {intended::top_left}},
        {"Stock Chart > How to Use", [&] { chart_item(stock_chart_item::HowtoUseMI)->trigger(); },
         {intended::bottom_left}},
        {"Stock Chart > News > Explain, the chart at the left",
         [&] {
             chart_at(false);
             chart_item(stock_chart_item::ExplainEventAnalysisMI)->trigger();
         },
         beside_chart(beside_level::middle)},
        {"Stock Chart > Analysis > Explain",
         [&] { chart_item(stock_chart_item::ExplainSigProcMI)->trigger(); },
         beside_chart(beside_level::tops)},
        {"Stock Chart > Monte-Carlo > Explain",
         [&] { chart_item(stock_chart_item::ExplainMCMI)->trigger(); },
         beside_chart(beside_level::bottoms)},
        {"Stock Chart > Benchmark, the chart at the right edge",
         [&] {
             chart_at(true);
             chart_item(stock_chart_item::BenchmarkMI)->trigger();
         },
         beside_chart(beside_level::middle)},
        {"Stock Chart > Classical Technical Analysis",
         [&] { chart_item(stock_chart_item::ClassicalTAMI)->trigger(); }, {intended::bottom_right}},
        {"Stock Chart > Monte-Carlo > second Explain",
         [&] { chart_item(stock_chart_item::ExplainNNMI)->trigger(); }, {intended::bottom_right}},
        {"Stock Chart > Make Deletions",
         [&] { chart_item(stock_chart_item::MakeDeletionsMI)->trigger(); },
         {intended::centred_over, the_chart}, true},
        {"Stock Chart > Select Price Data",
         [&] {
             select_visible();
             main.charts().create_data_selection(chart, selection);
         },
         {intended::centred_over, the_chart}, true},
        {"Stock Chart > Multi Chart",
         [&] {
             select_visible();
             main.charts().open_multi_chart(chart, selection, "VOD", chart->core().get_colours());
         },
         {intended::centred}, true},
        {"A text viewer opened without a place",
         [&] {
             (new TSimpleTextView(&main, viewer_caption("Notes"), viewer_text("A note.\n")))
                 ->show();
         },
         {intended::at, nullptr, beside_level::bottoms, QPoint(743, 417)}},
        // Last: the two creators are modal.
        {"System > Import Historical Data", [&] { part(main, main_menu_item::ImportDataMI)->trigger(); },
         {intended::centred}},
        {"System > Data Utilities", [&] { part(main, main_menu_item::DataIntegrityMI)->trigger(); },
         {intended::centred}},
        {"System > Create Single Stock", [&] { part(main, main_menu_item::SingleStockCreateMI)->trigger(); },
         {intended::centred}},
        {"System > Multiple Stock Files Creator",
         [&] { part(main, main_menu_item::MultiStockCreateMI)->trigger(); },
         {intended::centred}},
    };
    for (const opening& o : openings) {
        SCOPED_TRACE(o.name);
        const std::set<QWidget*> before = visible_windows();
        bool checked = false;
        if (o.modal)
            check_next_modal(area, o.where, checked);
        o.open();
        QApplication::processEvents();
        std::vector<QWidget*> opened;
        for (QWidget* window : visible_windows())
            if (before.count(window) == 0)
                opened.push_back(window);
        if (o.modal) {
            EXPECT_TRUE(checked);
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        QWidget& window = *opened.front();
        // Placed again once the window manager tells the frame.
        test_support::wait_until([&] { return frame_at(window, o.where, area); },
                                 std::chrono::seconds(5));
        EXPECT_TRUE(frame_on_screen(window, area));
        EXPECT_TRUE(frame_at(window, o.where, area));
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

// A region other than the setup's brings a sixth panel into the status line, at the window's
// fixed width on this screen: every panel's text is read in full, each in a panel of its own
// beside the next, and the window, its width unchanged, still stands on the screen.
TEST_F(WindowPlacement, AllStatusPanelsAreReadableWithARegionOtherThanTheSetups)
{
    TMain& main = start(placement_shares);
    main.show();
    const int width = main.width();
    // Each panel at its longest text.
    const std::string longest[] = {"Datacapture : OFF", "Processing : OFF",
                                   "System Health : GOOD", "Uptime : 00:00:00",
                                   "Current User : ANONYMOUS"};
    for (int panel = 0; panel < 5; ++panel)
        core->run().set_status_text(panel, longest[panel]);
    const std::string other = context().region_code() == "US" ? "EU" : "US";
    part(main, other == "US" ? main_menu_item::USAMI : main_menu_item::EUMI)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    std::vector<const QLabel*> panels;
    for (int panel = 0; panel < 5; ++panel)
        panels.push_back(part<QLabel>(main, ("StatusPanel" + std::to_string(panel)).c_str()));
    panels.push_back(part<QLabel>(main, "RegionPanel"));
    ASSERT_TRUE(panels.back()->isVisible());
    // A screen as wide as the placement test's under Xvfb has room for the region in full.
    const QString full = QString::fromStdString("Region : " + other);
    if (main.screen()->availableGeometry().width() >= 1024)
        EXPECT_EQ(panels.back()->text(), full);
    else
        EXPECT_TRUE(panels.back()->text() == full ||
                    panels.back()->text() == QString::fromStdString(other));
    EXPECT_TRUE(panels.back()->toolTip().startsWith(full));
    EXPECT_EQ(main.width(), width);
    EXPECT_TRUE(frame_on_screen(main, main.screen()->availableGeometry()));
    const QWidget* bar = panels.front()->parentWidget();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const QLabel& panel = *panels[i];
        SCOPED_TRACE(panel.text().toStdString());
        EXPECT_TRUE(panel.isVisible());
        if (i < 5) {
            EXPECT_EQ(panel.text().toStdString(), longest[i]);
        }
        EXPECT_GE(panel.contentsRect().width(),
                  panel.fontMetrics().horizontalAdvance(panel.text()));
        EXPECT_TRUE(bar->rect().contains(panel.geometry()))
            << panel.geometry().x() << "+" << panel.width() << " in " << bar->width();
        if (i + 1 < panels.size()) {
            EXPECT_LT(panel.geometry().right(), panels[i + 1]->geometry().left());
        }
    }
}

TEST_F(WindowPlacement, ASavedLayoutIsBroughtOntoTheScreen)
{
    TMain& main = start(placement_shares);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    // A width the Market Summary takes: as wide as its movers and buttons need.
    const int summary_width = main.windows().market_summary->minimumWidth();
    // The Market Summary past the bottom right corner, the main window's title bar above the
    // top edge, the Task Processor taller than the screen.
    const std::string text =
        "<layout><locale>UK</locale>"
        "<main><top>-15</top><left>20</left><height>320</height><width>" +
        std::to_string(main.width()) + "</width><visible>1</visible></main>"
        "<marketsummary><top>" + std::to_string(screen.bottom() - 100) + "</top><left>" +
        std::to_string(screen.right() - 200) +
        "</left><height>380</height><width>" + std::to_string(summary_width) +
        "</width><visible>1</visible></marketsummary>"
        "<taskprocessor><top>10</top><left>0</left><height>" +
        std::to_string(screen.height() + 300) +
        "</height><width>560</width><visible>1</visible></taskprocessor></layout>";
    install.write_file("saved.layout", text);
    main.load_layout(install.path("saved.layout"));
    for (QWidget* window : {static_cast<QWidget*>(&main),
                            static_cast<QWidget*>(main.windows().market_summary),
                            static_cast<QWidget*>(main.windows().task_processor)}) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(frame_on_screen(*window, screen));
    }
    // What fits stays as the file says; what does not is moved in no further than needed.
    EXPECT_EQ(main.windows().market_summary->size(), QSize(summary_width, 380));
    EXPECT_EQ(main.x(), std::min(20, screen.right() + 1 - main.frameGeometry().width()));
    EXPECT_EQ(main.y(), screen.top());
}

} // namespace

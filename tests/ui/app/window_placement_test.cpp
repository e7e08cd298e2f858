// Where windows open: each command that opens a window, and a saved layout read back, leaves
// the window's whole frame (title bar included) on the screen. CTest also runs these cases on
// a small screen whose windows have frames (small_screen.json), where a window placed at a
// corner without regard to its frame or size would reach past an edge, and the windows' own
// places under Xvfb with desktop panels, where one placed by the whole screen would stand
// under a panel.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <xcb/xcb.h>

#include "equity/data_selection.h"
#include "main_window_fixture.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_test_support.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/stock_chart_control.h"
#include "ui/capture/data_reader_window.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"

namespace {

const std::string share_list =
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
enum class intended { bottom_right, centred, beside };

// The frame at its intended place: exactly so where it fits there, else as near as the
// area lets it be (frame_on_screen checks that).
::testing::AssertionResult frame_at(const QWidget& window, intended where, QRect area,
                                    const QWidget* neighbour)
{
    const QRect frame = window.frameGeometry();
    const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
    bool placed = true;
    switch (where) {
    case intended::bottom_right:
        placed = !fits || (frame.right() == area.right() && frame.bottom() == area.bottom());
        break;
    case intended::centred:
        placed = !fits || (std::abs(frame.center().x() - area.center().x()) <= 1 &&
                           std::abs(frame.center().y() - area.center().y()) <= 1);
        break;
    case intended::beside: {
        const QRect next_to = neighbour->frameGeometry();
        const bool room_right = next_to.right() + 1 + frame.width() <= area.right();
        const bool room_left = next_to.left() - 1 - frame.width() >= area.left();
        const bool level = next_to.bottom() + 1 - frame.height() >= area.top();
        if (room_right || room_left)
            placed = frame.left() == (room_right ? next_to.right() + 2 : next_to.left() - 1 -
                                                                           frame.width()) &&
                     (!level || frame.bottom() == next_to.bottom());
        break;
    }
    }
    if (placed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.windowTitle().toStdString() << ": frame " << frame.x() << "," << frame.y()
           << " " << frame.width() << "x" << frame.height() << " in the area " << area.x() << ","
           << area.y() << " " << area.width() << "x" << area.height();
}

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
    TMain& main = start(share_list);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    EXPECT_TRUE(frame_on_screen(main, screen));

    const auto first_chart = [&main]() -> TStockChart* {
        const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
        return charts.isEmpty() ? nullptr : charts.front();
    };
    data_selection selection;  // outlives the chart shown over it
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Tutorials > What is this?", [&] { main.WhatisthisMI->trigger(); }},
        {"Help > Information", [&] { main.ProductInfoMI->trigger(); }},
        {"Show Chart", [&] { main.charts().open_stock_chart(&main, "VOD.LSE"); }},
        {"Selected Data",
         [&] {
             TStockChart* chart = first_chart();
             ASSERT_NE(chart, nullptr);
             selection = data_selection(chart->get_view().left(), chart->get_view().right(),
                                        "HOUR", chart->get_equity(), chart->get_region());
             main.charts().open_simple_chart(chart, selection, "Selected Data - VOD",
                                             chart->get_colours());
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
// Trade Creator and the Database Query window to the middle.
TEST_F(WindowPlacement, WindowsOpenAtTheirPlaceWithinTheAvailableArea)
{
    add_desktop_panels();
    TMain& main = start(share_list);
    main.show();
    const QRect area = main.screen()->availableGeometry();
    ASSERT_TRUE(test_support::wait_until([&] {
        std::lock_guard map(main.services().portfolio_map_lock);
        return main.services().portfolios.portfolios_loaded();
    }, std::chrono::seconds(20)));
    install.write_file("portfolio/Ann.pfl", "<portfolio>\n <user_name> Ann </user_name>\n</portfolio>\n");
    ASSERT_TRUE(main.services().add_new_portfolio(install.path("portfolio/Ann.pfl"),
                                                  install.install_dir()));
    {
        std::lock_guard map(main.services().portfolio_map_lock);
        std::unique_ptr<analyzer> fan = portfolio_test::finished_analyzer("ST45355.5", "VOD.LSE");
        main.services().portfolios.find_portfolio("Ann")->add_analyzer(fan);
    }
    install.write_file("temp/ST45355.5.report", "median 121.5\n");
    install.write_file("doc/what_is/tradecreate_whatis.txt", "Trades of any complexity.\n");

    TPortfolioForm& form = *main.portfolio_window;
    form.show();
    form.CheckForPortfolioTimerTimer();
    const auto users = form.PfolioListBox->findItems("Ann", Qt::MatchExactly);
    ASSERT_EQ(users.size(), 1);
    users.front()->setSelected(true);
    form.LoadPortfolioBtn->click();
    TDataReader& capture = *main.data_reader_window;
    capture.show();
    // At its narrowest, so that the explanation has room on the other side.
    capture.resize(capture.minimumWidth(), capture.height());
    const auto capture_at = [&](bool right_edge) {
        const int width = capture.frameGeometry().width();
        place_window_frame(capture, right_edge ? area.right() + 1 - width : area.left(),
                           area.top() + 40, capture.width(), capture.height());
    };
    const auto trade_creator = [&form]() -> TTradeCreator* {
        const auto open = form.findChildren<TTradeCreator*>();
        return open.isEmpty() ? nullptr : open.front();
    };

    struct opening {
        const char* name;
        std::function<void()> open;
        intended where;
        const QWidget* neighbour = nullptr;
    };
    const opening openings[] = {
        {"Portfolio > What is this?", [&] { form.WhatisthisMI->trigger(); },
         intended::bottom_right},
        {"Portfolio > Show Analyzer Report",
         [&] {
             form.AnalysisBtn->click();
             QTableWidget* grid = form.InfoGrid;
             test_support::click(grid->viewport(),
                                 grid->visualRect(grid->model()->index(0, 0)).center());
             form.ShowReportMI->trigger();
         },
         intended::bottom_right},
        {"Portfolio > Create Trade", [&] { form.TradeBtn->click(); }, intended::centred},
        {"Trade Creator > What is this?",
         [&] {
             ASSERT_NE(trade_creator(), nullptr);
             trade_creator()->menu_item("WhatisthisMI")->trigger();
         },
         intended::bottom_right},
        {"Task Processor > What is this?",
         [&] { main.task_processor_window->WhatisthisMI->trigger(); }, intended::bottom_right},
        {"Data Capture > What is this?, the window at the left",
         [&] {
             capture_at(false);
             capture.WhatisthisMI->trigger();
         },
         intended::beside, &capture},
        {"Data Capture > What is this?, the window at the right edge",
         [&] {
             capture_at(true);
             capture.WhatisthisMI->trigger();
         },
         intended::beside, &capture},
        {"Research > Database > Create Query", [&] { main.CreateQueryMI->trigger(); },
         intended::centred},
    };
    for (const opening& o : openings) {
        SCOPED_TRACE(o.name);
        const std::set<QWidget*> before = visible_windows();
        o.open();
        QApplication::processEvents();
        std::vector<QWidget*> opened;
        for (QWidget* window : visible_windows())
            if (before.count(window) == 0)
                opened.push_back(window);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(frame_on_screen(*opened.front(), area));
        EXPECT_TRUE(frame_at(*opened.front(), o.where, area, o.neighbour));
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WindowPlacement, ASavedLayoutIsBroughtOntoTheScreen)
{
    TMain& main = start(share_list);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    // The Market Summary past the bottom right corner, the main window's title bar above the
    // top edge, the Task Processor taller than the screen.
    const std::string text =
        "<layout><locale>UK</locale>"
        "<main><top>-15</top><left>20</left><height>320</height><width>" +
        std::to_string(main.width()) + "</width><visible>1</visible></main>"
        "<marketsummary><top>" + std::to_string(screen.bottom() - 100) + "</top><left>" +
        std::to_string(screen.right() - 200) +
        "</left><height>380</height><width>630</width><visible>1</visible></marketsummary>"
        "<taskprocessor><top>10</top><left>0</left><height>" +
        std::to_string(screen.height() + 300) +
        "</height><width>560</width><visible>1</visible></taskprocessor></layout>";
    install.write_file("saved.layout", text);
    main.LoadLayout(install.path("saved.layout"));
    for (QWidget* window : {static_cast<QWidget*>(&main),
                            static_cast<QWidget*>(main.market_summary_window),
                            static_cast<QWidget*>(main.task_processor_window)}) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(frame_on_screen(*window, screen));
    }
    // What fits stays as the file says; what does not is moved in no further than needed.
    EXPECT_EQ(main.market_summary_window->size(), QSize(630, 380));
    EXPECT_EQ(main.x(), std::min(20, screen.right() + 1 - main.frameGeometry().width()));
    EXPECT_EQ(main.y(), screen.top());
}

} // namespace

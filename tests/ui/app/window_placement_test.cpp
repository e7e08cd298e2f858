// Where windows open: each command that opens a window, and a saved layout read back, leaves
// the window's whole frame (title bar included) on the screen. CTest also runs these cases on
// a small screen whose windows have frames (small_screen.json), where a window placed at a
// corner without regard to its frame or size would reach past an edge.
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <functional>
#include <set>

#include "equity/data_selection.h"
#include "main_window_fixture.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/stock_chart_control.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"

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

class WindowPlacement : public test_support::main_window_fixture {};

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

// The monitored-stocks grid driven through the real widgets: the order after start and the
// direction of each title click, the selection after a sort, clicks on rows, below the rows and
// with the right button, the row colours as painted, the price refresh every minute and on a
// captured tick, and the wheel.
#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <mutex>
#include <thread>
#include <tuple>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "support/event_wait.h"
#include "support/lock_holder.h"
#include "text/price_text.h"
#include "app/portfolio_services.h"
#include "app/share_registry.h"
#include "news/market_movers.h"
#include "platform/datetime.h"
#include "platform/time_units.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/news/market_summary_window.h"

namespace {

using test_support::log_messages;
using test_support::click;
using test_support::right_click;

const std::string grid_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n"
    "BARC,LSE,FTSE_250,UK,Barclays,BARC.LSE,BARC.L,BARC.L\n"
    "AAPL,NAS,NAS_100,US,Apple Inc,AAPL.NAS,AAPL,AAPL\n"
    "KO,NYS,DOW_JONES,US,Coca-Cola,KO.NYS,KO,KO\n"
    "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
    "ASML,AEX,EUROSTOXX_50,EU,ASML Holding,ASML.AEX,ASML.AS,ASML.AS\n"
    "ZZZ,LSE,OTHER,UK,Zed Plc,ZZZ.LSE,ZZZ.L,ZZZ.L\n";

class MainWindowGrid : public test_support::main_window_fixture {
protected:
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> out;
        for (int row = 1; row < grid_model(*window)->row_count(); ++row)
            out.push_back(grid_model(*window)->cell(c, row));
        return out;
    }
    std::string selected_key() const { return core->shares().selected()[0]; }
    // The main window over the shares once the start's loads of their ticks have ended (the
    // portfolios load after them): a share they still held would be shown with what the grid
    // last read of it, not with the prices a test gives it.
    TMain& start_loaded(const std::string& shares)
    {
        TMain& main = start(shares);
        EXPECT_TRUE(test_support::run_events_until([this] {
            return core->portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
        }));
        return main;
    }
    bool row_painted_selected(int row) const
    {
        return grid(*window)->selectionModel()->isRowSelected(row, {});
    }
    bool any_row_painted_selected() const
    {
        return grid(*window)->selectionModel()->hasSelection();
    }
};

TEST_F(MainWindowGrid, SortDirectionsAndTheSelectionAfterASort)
{
    TMain& main = start_loaded(grid_shares);
    main.show();

    // After start: ascending by name as a reader orders names (case aside), no prices,
    // nothing selected; the arrow on Name points up; the next sort descends.
    EXPECT_EQ(column(3), (std::vector<std::string>{"Apple Inc", "ASML Holding", "Barclays",
                                                   "Coca-Cola", "SAP SE", "Vodafone Group",
                                                   "Zed Plc"}));
    QHeaderView* header = grid(main)->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(column(4), std::vector<std::string>(7, ""));
    EXPECT_FALSE(core->run().grid_sort_ascending());
    EXPECT_EQ(selected_key(), "");

    struct row {
        int title;
        std::vector<std::string> symbols;
    };
    const row clicks[] = {
        {0, {"ZZZ", "VOD", "SAP", "KO", "BARC", "ASML", "AAPL"}},  // Symbol, descending
        {1, {"BARC", "VOD", "ZZZ", "KO", "AAPL", "SAP", "ASML"}},  // Market rank, ascending
        {2, {"ZZZ", "SAP", "BARC", "ASML", "AAPL", "KO", "VOD"}},  // Subgroup rank, descending
        // No share has a price: the price columns keep symbol order either way.
        {4, {"AAPL", "ASML", "BARC", "KO", "SAP", "VOD", "ZZZ"}},  // Last Price, ascending
        {5, {"AAPL", "ASML", "BARC", "KO", "SAP", "VOD", "ZZZ"}},  // Last Update, descending
    };
    bool ascending = false;
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.title);
        click_title(c.title);
        EXPECT_EQ(column(0), c.symbols);
        // The arrow follows the column clicked and the sort's direction.
        EXPECT_EQ(header->sortIndicatorSection(), c.title);
        EXPECT_EQ(header->sortIndicatorOrder(),
                  ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        // The first row's share is selected, though no row is painted as selected.
        EXPECT_EQ(selected_key(), c.symbols.front() + "." + column(1).front());
        EXPECT_FALSE(any_row_painted_selected());
    }
}

// The price columns sort as the user reads them: prices as numbers (9.5 before 10.25, not
// as text), update times as times (a date of yesterday before a time of today), shares
// without a price last whichever the direction.
TEST_F(MainWindowGrid, PriceColumnsSortByTheirValues)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
    platform::set_clock([now] { return now; });
    TMain& main = start_loaded(grid_shares);
    main.show();
    const std::tuple<const char*, double, double> prices[] = {
        {"VOD.LSE", now - 1 * ONE_HOUR, 10.25},    // shown as 14:00:00
        {"SAP.GER", now - 30 * ONE_HOUR, 9.5},     // shown as 12/03/2024
        {"KO.NYS", now - 3 * ONE_HOUR, 100.0},     // shown as 12:00:00
        {"AAPL.NAS", now - 2 * ONE_HOUR, 1250.0},  // shown as 13:00:00
    };
    for (const auto& [key, when, price] : prices) {
        auto* share = dynamic_cast<equity*>(core->shares().find(key));
        ASSERT_NE(share, nullptr) << key;
        std::lock_guard hold(*share);
        share->add_price_point({when, price, 10});
    }
    main.UpdateMoversTimerTimer();

    core->run().set_grid_sort_ascending(true);
    const std::pair<int, std::vector<std::string>> clicks[] = {
        {4, {"SAP", "VOD", "KO", "AAPL", "ASML", "BARC", "ZZZ"}},  // Last Price, ascending
        {4, {"AAPL", "KO", "VOD", "SAP", "ASML", "BARC", "ZZZ"}},  // Last Price, descending
        {5, {"SAP", "KO", "AAPL", "VOD", "ASML", "BARC", "ZZZ"}},  // Last Update, ascending
        {5, {"VOD", "AAPL", "KO", "SAP", "ASML", "BARC", "ZZZ"}},  // Last Update, descending
    };
    for (const auto& [title, symbols] : clicks) {
        click_title(title);
        EXPECT_EQ(column(0), symbols);
    }
    // Each row still shows its own share's price after the sort.
    EXPECT_EQ(column(4), (std::vector<std::string>{"10.25", "1250.00", "100.00", "9.50", "", "",
                                                   ""}));
}

TEST_F(MainWindowGrid, ClicksOnRowsBelowThemAndWithTheRightButton)
{
    TMain& main = start_loaded(grid_shares);
    main.show();
    QWidget* viewport = grid(main)->viewport();

    click(viewport, cell_point(2, 3));
    EXPECT_EQ(selected_key(), "BARC.LSE");
    EXPECT_TRUE(row_painted_selected(2));

    // Below the last row, and beside the cells: nothing changes.
    const QRect last = grid(main)->visualRect(grid_model(main)->index(6, 0));
    ASSERT_LT(last.bottom() + 10, viewport->height());
    click(viewport, QPoint(last.center().x(), last.bottom() + 8));
    EXPECT_EQ(selected_key(), "BARC.LSE");
    EXPECT_TRUE(row_painted_selected(2));

    // The right button selects the row under it before the popup opens; Show Chart then acts
    // on that row.
    right_click(viewport, cell_point(5, 1));
    EXPECT_EQ(selected_key(), "VOD.LSE");
    EXPECT_TRUE(row_painted_selected(5));
    EXPECT_FALSE(row_painted_selected(2));
    EXPECT_TRUE(part<QMenu>(main, main_menu_item::StocksGridPopup)->isVisible());
    part<QMenu>(main, main_menu_item::StocksGridPopup)->hide();
    part(main, main_menu_item::ShowChartPMI)->trigger();
    const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts.front()->core().get_key(), "VOD.LSE");

    // Auto Arrange clears the painted selection, not the selected share.
    part(main, main_menu_item::AutoArrangeMI)->trigger();
    EXPECT_FALSE(any_row_painted_selected());
    EXPECT_EQ(selected_key(), "VOD.LSE");

    // The popup opened below the rows works on no share: its commands are greyed, and Show
    // Chart opens nothing, though a share was selected before.
    right_click(viewport, cell_point(5, 1));
    right_click(viewport, QPoint(last.center().x(), last.bottom() + 8));
    QMenu* popup = part<QMenu>(main, main_menu_item::StocksGridPopup);
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
    EXPECT_FALSE(any_row_painted_selected());
    EXPECT_EQ(selected_key(), "");
    EXPECT_FALSE(part(main, main_menu_item::ShowChartPMI)->isEnabled());
    EXPECT_FALSE(part(main, main_menu_item::NewsFilePMI)->isEnabled());
    part(main, main_menu_item::ShowChartPMI)->trigger();
    EXPECT_EQ(main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly).size(), 1);
    // Over a row again, they work on its share.
    right_click(viewport, cell_point(2, 1));
    popup->hide();
    EXPECT_TRUE(part(main, main_menu_item::ShowChartPMI)->isEnabled());
    EXPECT_EQ(selected_key(), "BARC.LSE");
}

TEST_F(MainWindowGrid, ShowChartBeforeAnySelectionDoesNothing)
{
    TMain& main = start_loaded(grid_shares);
    part(main, main_menu_item::ShowChartPMI)->trigger();
    EXPECT_TRUE(main.findChildren<TStockChart*>().empty());
}

TEST_F(MainWindowGrid, RowsArePaintedInTheirGroupsColour)
{
    TMain& main = start_loaded(grid_shares);
    main.show();
    click(grid(main)->viewport(), cell_point(0));  // Apple selected: navy
    const QImage picture = grid(main)->viewport()->grab().toImage();

    const std::pair<int, QColor> rows[] = {
        {0, QColor(0, 0, 128)},        // Apple, selected
        {1, QColor(251, 238, 151)},    // ASML, EUROSTOXX_50
        {2, QColor(204, 247, 202)},    // Barclays, FTSE_250
        {3, QColor(183, 189, 249)},    // Coca-Cola, DOW_JONES
        {4, QColor(253, 248, 208)},    // SAP, DAX_30
        {5, QColor(167, 241, 163)},    // Vodafone, FTSE_100
        {6, QColor(255, 255, 255)},    // Zed, any other group
    };
    for (const auto& [row, colour] : rows) {
        SCOPED_TRACE(row);
        // The far right of the Name cell, clear of the text.
        const QRect cell = grid(main)->visualRect(grid_model(main)->index(row, 3));
        const QPoint at(cell.right() - 3, cell.center().y());
        EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()).rgb(), colour.rgb());
    }
}

TEST_F(MainWindowGrid, PricesComeFromTheEquitiesInMemory)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
    platform::set_clock([now] { return now; });
    TMain& main = start_loaded(grid_shares);
    main.show();
    auto* vod = dynamic_cast<equity*>(core->shares().find("VOD.LSE"));
    auto* sap = dynamic_cast<equity*>(core->shares().find("SAP.GER"));
    vod->lock();
    vod->add_price_point({now - 23 * ONE_HOUR, 101.5, 10});
    vod->unlock();
    sap->lock();
    sap->add_price_point({now - 25 * ONE_HOUR, 0.0, 10});  // a price of 0
    sap->unlock();

    // The movers timer refreshes the grid whether or not capture runs.
    main.UpdateMoversTimerTimer();
    EXPECT_TRUE(part<QTimer>(main, "UpdateMoversTimer")->isActive());
    const int vod_row = 6;  // rows by name: ... SAP SE, Vodafone Group, Zed Plc
    EXPECT_EQ(grid_model(main)->cell(4, vod_row), "101.50");
    // Yesterday's 16:00 is less than a day ago, but not today's: it shows its date.
    EXPECT_EQ(grid_model(main)->cell(5, vod_row), "12/03/2024");
    // A price of 0 is no price: the share shows neither a price nor a time.
    EXPECT_EQ(grid_model(main)->cell(4, 5), "");
    EXPECT_EQ(grid_model(main)->cell(5, 5), "");
    EXPECT_EQ(grid_model(main)->cell(4, 1), "");  // no prices at all
    EXPECT_EQ(grid_model(main)->cell(5, 1), "");

    // A random-walk price shows with the two decimals of pence, not its fifteen digits.
    vod->lock();
    vod->add_price_point({now - 22 * ONE_HOUR, 2647.6146278, 10});
    vod->unlock();
    main.UpdateMoversTimerTimer();
    EXPECT_EQ(grid_model(main)->cell(4, vod_row), "2647.61");
}

TEST_F(MainWindowGrid, PricesLoadedAtStartShowWhenTheLoadingEnds)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
    platform::set_clock([now] { return now; });
    std::string day_file = intraday_header("VOD", "LSE");
    append_day_file_row(day_file, now - 1.5 * ONE_HOUR, 2647.6146278, 10);
    install.write_file("data_archive/LSE/FTSE_100/VOD/" + intraday_file_name("VOD", now),
                       day_file);
    TMain& main = start_loaded(grid_shares);
    main.show();
    // Not the minute's refresh: the end of the loading brings the price.
    part<QTimer>(main, "UpdateMoversTimer")->stop();
    const int vod_row = 6;  // rows by name: ... SAP SE, Vodafone Group, Zed Plc
    ASSERT_EQ(grid_model(main)->cell(3, vod_row), "Vodafone Group");
    ASSERT_TRUE(test_support::wait_until(
        [&] { return grid_model(main)->cell(4, vod_row) == "2647.61"; }));
    // The tick's time of day (the file's 12 digits may take a second off).
    EXPECT_EQ(grid_model(main)->cell(5, vod_row).substr(0, 5), "13:30");
    EXPECT_FALSE(part<QTimer>(main, "UpdateMoversTimer")->isActive());
}

TEST_F(MainWindowGrid, ATickRecordedByCaptureShowsWithoutTheMinutesRefresh)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
    platform::set_clock([now] { return now; });
    TMain& main = start_loaded(grid_shares);
    main.show();
    // Only the tick's notice can refresh the grid now.
    part<QTimer>(main, "UpdateMoversTimer")->stop();
    const QAbstractItemModel* grid = ::grid(main)->model();
    const auto shown = [grid](int row, int column) {
        return grid->data(grid->index(row, column)).toString();
    };
    const int vod_row = 5;  // rows by name: ... SAP SE, Vodafone Group, Zed Plc
    ASSERT_EQ(shown(vod_row, 3), "Vodafone Group");
    EXPECT_EQ(shown(vod_row, 4), "");
    std::vector<int> repainted_rows;
    QObject::connect(grid, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& top_left, const QModelIndex& bottom_right) {
                         for (int row = top_left.row(); row <= bottom_right.row(); ++row)
                             repainted_rows.push_back(row);
                     });

    auto* vod = dynamic_cast<equity*>(core->shares().find("VOD.LSE"));
    std::thread capture([vod, now] {
        std::lock_guard hold(*vod);
        vod->add_price_point({now - ONE_HOUR, 101.5, 10});
    });
    capture.join();

    ASSERT_TRUE(test_support::wait_until([&] { return shown(vod_row, 4) == "101.50"; }));
    EXPECT_EQ(shown(vod_row, 5), "14:00:00");
    // The view is told, so the user sees the new text.
    EXPECT_THAT(repainted_rows, ::testing::Contains(vod_row));
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (row != vod_row) {
            EXPECT_EQ(shown(row, 4), "") << row;
        }
    }
    EXPECT_FALSE(part<QTimer>(main, "UpdateMoversTimer")->isActive());
}

// The locks a road takes to store a tick, the map's and then the share's, as one lockable: a
// road waiting for a share that a job holds keeps the map meanwhile.
class road_hold {
public:
    road_hold(share_registry& shares, std::string key) : shares_(shares), key_(std::move(key)) {}
    void lock() { hold_ = std::make_unique<share_registry::entity_hold>(shares_, key_); }
    void unlock() { hold_.reset(); }

private:
    share_registry& shares_;
    std::string key_;
    std::unique_ptr<share_registry::entity_hold> hold_;
};

// Another thread that holds a share, a job (Load All merging millions of points) or a road
// holding the map while it waits for that job, never holds up the window: the minute's
// refresh (grid and market movers, capture on) and a captured tick's notice show the price
// last read of that share, the movers keep its last reading, a timer goes on ticking, and the
// new price shows once the share is free.
TEST_F(MainWindowGrid, WhileAnotherThreadHoldsAShareTheGridShowsItsLastPriceAndTheWindowAnswers)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
    platform::set_clock([now] { return now; });
    TMain& main = start_loaded(grid_shares);
    main.show();
    // The start's loading of the shares has let them go.
    ASSERT_TRUE(test_support::run_events_until([&] { return !core->stock_initialisation_running(); }));
    core->run().set_data_capture_on();
    auto* vod = dynamic_cast<equity*>(core->shares().find("VOD.LSE"));
    auto* sap = dynamic_cast<equity*>(core->shares().find("SAP.GER"));
    const int vod_row = 6;  // rows by name: ... SAP SE, Vodafone Group, Zed Plc
    const int sap_row = 5;
    // The movers' list a refresh made, or, once the Market Summary has taken it (which it does
    // a second after it last found none), the list the Summary shows.
    const auto vod_mover = [this] {
        for (const mover& m : core->news().movers().copy())
            if (m.symbol == "VOD")
                return m.last_price;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* summary = dynamic_cast<TMarketSummary*>(window))
                for (const mover& m : summary->shown_movers())
                    if (m.symbol == "VOD")
                        return m.last_price;
        return 0.0;
    };
    QTimer* minute = part<QTimer>(main, "UpdateMoversTimer");
    int refreshes = 0;
    QObject::connect(minute, &QTimer::timeout, [&] { ++refreshes; });
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    const struct {
        const char* holder;
        bool map_held;
        double held_price;  // the price the holder records as it takes the share
        double sap_price;
    } cases[] = {{"a job on the share", false, 102.75, 55.25},
                 {"a road holding the map", true, 103.5, 56.5}};
    double shown_price = 101.5;
    {
        std::lock_guard hold(*vod);
        vod->add_price_point({now - 5 * ONE_HOUR, 100.0, 10});
        vod->add_price_point({now - 4 * ONE_HOUR, shown_price, 10});
    }
    main.UpdateMoversTimerTimer();
    ASSERT_EQ(grid_model(main)->cell(4, vod_row), "101.50");
    ASSERT_EQ(vod_mover(), 101.5);
    int hour = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        minute->setInterval(20);
        minute->start();
        const double when = now - hour-- * ONE_HOUR;
        const auto record = [vod, when, price = c.held_price] {
            vod->add_price_point({when, price, 10});
        };
        std::unique_ptr<test_support::lock_holder<road_hold>> road;
        std::unique_ptr<test_support::lock_holder<equity>> job;
        road_hold road_locks(core->shares(), "VOD.LSE");
        if (c.map_held)
            road = std::make_unique<test_support::lock_holder<road_hold>>(road_locks, record);
        else
            job = std::make_unique<test_support::lock_holder<equity>>(*vod, record);
        {
            std::lock_guard hold(*sap);
            sap->add_price_point({when, c.sap_price, 10});
        }
        const int refreshes_before = refreshes;
        const int ticks_before = ticks;
        // With the map free the other shares' rows go on being read.
        ASSERT_TRUE(test_support::run_events_until([&] {
            return refreshes >= refreshes_before + 3 && ticks >= ticks_before + 20 &&
                   (c.map_held || grid_model(main)->cell(4, sap_row) == price_text(c.sap_price));
        }));
        EXPECT_EQ(grid_model(main)->cell(4, vod_row), price_text(shown_price));
        EXPECT_EQ(vod_mover(), shown_price);
        // The portfolio's valuation reads the same way.
        EXPECT_EQ(core->shares().last_price("VOD.LSE"), shown_price);
        if (road) {
            road->open();
            EXPECT_FALSE(road->timed_out());
        } else {
            job->open();
            EXPECT_FALSE(job->timed_out());
        }
        shown_price = c.held_price;
        ASSERT_TRUE(test_support::run_events_until([&] {
            return grid_model(main)->cell(4, vod_row) == price_text(shown_price) &&
                   grid_model(main)->cell(4, sap_row) == price_text(c.sap_price) &&
                   vod_mover() == shown_price;
        }));
        EXPECT_EQ(core->shares().last_price("VOD.LSE"), shown_price);
    }
}

TEST_F(MainWindowGrid, TheWheelNeitherScrollsNorMovesTheCurrentCell)
{
    std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
    for (int i = 0; i < 200; ++i)
        csv += "S" + std::to_string(1000 + i) + ",LSE,FTSE_100,UK,Name " +
               std::to_string(1000 + i) + ",K,Q,D\n";
    TMain& main = start(csv);
    main.show();
    QScrollBar* bar = grid(main)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint at = cell_point(2);
    QWheelEvent wheel(QPointF(at), grid(main)->viewport()->mapToGlobal(QPointF(at)),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(grid(main)->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(5);  // the scroll bar still scrolls
    EXPECT_EQ(bar->value(), 5);
}

TEST_F(MainWindowGrid, ThePictureButtonUnderThePointerTakesTheFocusAndTheGridTakesItBack)
{
    TMain& main = start_loaded(grid_shares);
    main.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(part<QToolButton>(main, main_menu_item::SummaryBtn), &enter);
    EXPECT_EQ(main.focusWidget(), part<QToolButton>(main, main_menu_item::SummaryBtn));
    const QPoint at = cell_point(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(at),
                     grid(main)->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid(main)->viewport(), &move);
    EXPECT_EQ(main.focusWidget(), grid(main));
    // The Research button is disabled and never takes the focus.
    QApplication::sendEvent(part<QToolButton>(main, main_menu_item::CompaniesBtn), &enter);
    EXPECT_EQ(main.focusWidget(), grid(main));
}

} // namespace

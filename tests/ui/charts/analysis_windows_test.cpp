// The creator dialogs through their widgets, the small chart windows, and the way a stock
// chart reaches them: a dragged selection opens the data-selection dialog and then the simple
// chart; the Analysis commands open their dialogs and windows.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "chart_fixture.h"
#include "archive/simulated_ticks_file.h"
#include "charts/chart_creators.h"
#include "equity/data_selection.h"
#include "support/event_wait.h"
#include "platform/bitmap.h"
#include "ui/charts/analysis_windows.h"
#include "ui/charts/chart_creator_dialogs.h"
#include "ui/charts/histogram_chart_window.h"
#include "ui/charts/multi_chart_window.h"
#include "ui/charts/scatter_chart_window.h"
#include "ui/charts/simple_chart_window.h"
#include "ui/charts/stock_chart_menu_items.h"

namespace chart_test {
namespace {

// Makes an entry current as a user's choice would. The function returns void because a failed
// ASSERT returns from it, but only from this helper: the calling test goes on with whatever entry
// was current before, so later checks may fail as a consequence.
void select_entry(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
}

// Finds windows by their Qt parent, so the parent passed in matters: the charts opened by hand
// below belong to `owner`, those opened by menu commands to the stock chart. Hidden windows count
// too, and a closed one leaves the result only once it is deleted.
template <class Window>
std::vector<Window*> windows_of(QWidget* parent)
{
    const auto found = parent->findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<Window*>(found.begin(), found.end());
}

// The window's whole frame (title bar included) in the available area of its screen, its
// bottom right corner on the area's.
::testing::AssertionResult framed_in_bottom_right(const QWidget& window)
{
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Both conditions are needed, since a frame larger than the area could still share its bottom
    // right corner. QRect puts that corner at left + width - 1 and top + height - 1 for both
    // rectangles, so they can be compared exactly.
    if (area.contains(frame) && frame.bottomRight() == area.bottomRight())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.windowTitle().toStdString() << ": frame " << frame.x() << "," << frame.y()
           << " " << frame.width() << "x" << frame.height() << " in the area " << area.x()
           << "," << area.y() << " " << area.width() << "x" << area.height();
}

class CreatorDialogs : public chart_fixture {};

TEST_F(CreatorDialogs, HistogramBinCountTable)
{
    // Expected results for one text: whether the click closes the dialog, whether the caller's
    // flag is set, and the bin count the caller is left with. A count of 7 means the dialog did
    // not write to it.
    struct row {
        const char* text;
        bool closes;
        bool accepted;
        int bins;
    };
    // Three outcomes are covered. "3" is the smallest count shown to be accepted; "2", "0" and
    // "-5" are numbers but too small, so the dialog closes without accepting; "abc" and the empty
    // text are no numbers, so it stays open for another try.
    const row rows[] = {
        {"100", true, true, 100}, {"3", true, true, 3},    {"2", true, false, 7},
        {"0", true, false, 7},    {"-5", true, false, 7},  {"abc", false, false, 7},
        {"", false, false, 7},
    };
    for (const row& r : rows) {
        // Flag and count start afresh for each row because the dialog writes its answer straight
        // into the caller's variables; a value left by the row before would hide a missing write.
        bool accepted = false;
        int bins = 7;
        TCreateHistoChart dialog(owner.get(), accepted, bins);
        EXPECT_EQ(dialog.windowTitle(), "Create Histogram");
        EXPECT_EQ(dialog.NumEdit->text(), "100");
        EXPECT_EQ(dialog.CreateBtn->text(), "Set");
        EXPECT_EQ(dialog.StatusText->text(), "Show the Distribution of Returns");
        dialog.show();
        // setText replaces the prefilled 100 whatever the cursor or selection, which simulated
        // typing would depend on.
        dialog.NumEdit->setText(QString::fromLatin1(r.text));
        QTest::mouseClick(dialog.CreateBtn, Qt::LeftButton);
        EXPECT_EQ(dialog.isVisible(), !r.closes) << r.text;
        EXPECT_EQ(accepted, r.accepted) << r.text;
        EXPECT_EQ(bins, r.bins) << r.text;
    }
    // Quit leaves the caller's flag as it was.
    bool accepted = true;
    int bins = 7;
    TCreateHistoChart dialog(owner.get(), accepted, bins);
    dialog.show();
    QTest::mouseClick(dialog.QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(accepted);
    // The recorded messages are looked at once, after the table and the Quit case, so this covers
    // them all: a refused count is not announced by a message box.
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

TEST_F(CreatorDialogs, SelectPriceData)
{
    bool accepted = false;
    // The starting values 1, 2 and "DAILY" differ from everything expected later, so the checks
    // after the dialog can pass only if it wrote all three. No share is needed to choose a range
    // and a level.
    data_selection selection(1, 2, "DAILY", nullptr, market_region::uk);
    // Times are days with a fraction: 9.5 / 24 is 09:30 and, below, 16.25 / 24 is 16:15, the texts
    // the edits must show.
    const double start = platform::EncodeDate(2024, 3, 11) + 9.5 / 24;
    const double end = platform::EncodeDate(2024, 3, 12) + 16.25 / 24;
    {
        TCreateDataSelection dialog(owner.get(), start, end, accepted, selection);
        EXPECT_EQ(dialog.windowTitle(), "Select Price Data");
        EXPECT_EQ(dialog.FromEdit->text(), "11 Mar 2024 09:30");
        EXPECT_EQ(dialog.ToEdit->text(), "12 Mar 2024 16:15");
        EXPECT_TRUE(dialog.FromEdit->isReadOnly());
        EXPECT_EQ(dialog.TypeListBox->count(), 14);
        dialog.show();
        QTest::mouseClick(dialog.CreateBtn, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(accepted);
    // No entry was chosen, so this is the list's preset level; the "DAILY" the selection came with
    // is not kept.
    EXPECT_EQ(selection.detail_level, "DAY");
    // Exact comparison of the doubles: the ends must come back unchanged, although the edits show
    // them only to the minute.
    EXPECT_EQ(selection.start, start);
    EXPECT_EQ(selection.end, end);
    {
        TCreateDataSelection dialog(owner.get(), start, end, accepted, selection);
        dialog.show();
        select_entry(dialog.TypeListBox, "15_MINUTE");
        QTest::mouseClick(dialog.CreateBtn, Qt::LeftButton);
    }
    EXPECT_EQ(selection.detail_level, "15_MINUTE");
    {
        // The flag is still true here from the accepted dialogs above, which gives the check after
        // Quit its meaning. This dialog clears it, unlike the histogram and second-share dialogs,
        // whose Quit leaves it alone.
        TCreateDataSelection dialog(owner.get(), start, end, accepted, selection);
        dialog.show();
        QTest::mouseClick(dialog.QuitBtn, Qt::LeftButton);
    }
    EXPECT_FALSE(accepted);  // cleared even though the caller had it set
}

TEST_F(CreatorDialogs, SecondShareDialogs)
{
    // The two dialogs share a base class, so one body drives both; only the title, the number of
    // markets and the name of the accepting button differ.
    for (const bool scatter : {false, true}) {
        // Ten blanks go in, and the check for exactly "VOD" later shows that none of them survive
        // in the answer.
        std::string symbol(10, ' ');
        std::string market = "LSE";
        bool accepted = false;
        std::unique_ptr<second_share_dialog> dialog;
        QPushButton* create = nullptr;
        if (scatter) {
            auto d = std::make_unique<TCreateScatterChart>(owner.get(), symbol, market, accepted);
            EXPECT_EQ(d->windowTitle(), "Scatter Chart");
            EXPECT_EQ(d->MarketListBox->count(), 9);
            // The button is only a member of the derived class, so it is fetched before the dialog
            // is moved into the base pointer. The pointer stays valid, as the move hands over
            // ownership and leaves the dialog where it is.
            create = d->SetBtn;
            dialog = std::move(d);
        } else {
            auto d = std::make_unique<TCreateMultiChart>(owner.get(), symbol, market, accepted);
            EXPECT_EQ(d->windowTitle(), "Create Multi-Chart");
            EXPECT_EQ(d->MarketListBox->count(), 8);
            create = d->CreateBtn;
            dialog = std::move(d);
        }
        EXPECT_EQ(dialog->MarketListBox->currentItem()->text(), "LSE");
        dialog->show();
        // Typed in lower case on purpose: the caller must receive the symbol in capitals.
        QTest::keyClicks(dialog->SymbolEdit, "vod");
        select_entry(dialog->MarketListBox, "NAS");
        QTest::mouseClick(create, Qt::LeftButton);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(symbol, "VOD");
        EXPECT_EQ(market, "NAS");

        accepted = true;
        // The same dialog is shown a second time, so accepting must only hide it, not destroy it.
        // The flag is set by hand just before, to tell "left alone" from "cleared".
        dialog->show();
        QTest::mouseClick(dialog->QuitBtn, Qt::LeftButton);
        EXPECT_TRUE(accepted);  // Quit leaves the flag as the caller set it
    }
}


// Two shares with day files of the same prices on the Monday and Tuesday before `today`.
class AnalysisWindows : public chart_fixture {
protected:
    // Writes one tick a minute from 08:00 to 17:00 on both days. `scale` multiplies the whole
    // price, Tuesday's extra 5 included, so two symbols written with different scales are exactly
    // proportional at every minute; the scatter line and the multi-chart extents rely on that.
    void write_prices(const std::string& symbol, double scale)
    {
        std::vector<std::pair<double, double>> monday, tuesday;
        // 540 minutes are nine hours, and with both ends included each day has 541 ticks.
        for (int i = 0; i <= 540; ++i) {
            const double wave = 100 + 10 * std::sin(i * 0.05) + (i % 7);
            monday.push_back({today - 2 + 8.0 / 24 + i / 1440.0, scale * wave});
            tuesday.push_back({today - 1 + 8.0 / 24 + i / 1440.0, scale * (wave + 5)});
        }
        write_day_file(monday, symbol);
        write_day_file(tuesday, symbol);
    }
    // Covers exactly the span write_prices fills, Monday 08:00 to Tuesday 17:00. The selection
    // refers to the share by pointer, so each test keeps the share in a local declared before it.
    data_selection hourly(equity* share) const
    {
        return data_selection(today - 2 + 8.0 / 24, today - 1 + 17.0 / 24, "HOUR", share,
                              market_region::uk);
    }
};

TEST_F(AnalysisWindows, SmallChartsShowTheirData)
{
    write_prices("ABC", 1);
    auto share = make_share();
    const data_selection selection = hourly(share.get());

    // Created on the heap because closing it frees it, as checked below; a window on the stack
    // would then be destroyed twice.
    auto* simple = new TSimpleChart(owner.get(), platform::clBlack, platform::clNavy,
                                    platform::clWhite, &selection, "Selected Data - ABC LSE");
    EXPECT_EQ(simple->windowTitle(), "Selected Data - ABC LSE");
    EXPECT_GT(simple->core().points().size(), 10u);
    EXPECT_EQ(simple->status_text().toStdString(),
              "Number of Data Points : " + std::to_string(simple->core().points().size()));
    EXPECT_EQ(simple->client()->width(), 300);
    const auto picture = simple->TakePicture();
    // The picture leaves out the status bar. The window has not been shown yet, so the bar's size
    // hint is used rather than its current height.
    EXPECT_EQ(picture->height(), 270 - simple->findChild<QStatusBar*>()->sizeHint().height());
    simple->show();
    simple->resize(500, 400);
    // Lets the resize and the layout that follows it take effect before the plot area is compared
    // with the new width.
    QApplication::processEvents();
    EXPECT_EQ(simple->core().plot_area().right(), simple->client()->width());
    simple->CloseMIClick();
    QApplication::processEvents();
    // `simple` may dangle from here on, so the release is checked by counting the owner's children
    // and not through the pointer.
    EXPECT_TRUE(windows_of<TSimpleChart>(owner.get()).empty());  // freed on close

    THistogramChart histogram(owner.get(), 10, "Price Movements - ABC LSE", selection);
    EXPECT_EQ(histogram.windowTitle(), "Price Movements - ABC LSE");
    ASSERT_NE(histogram.core().histogram(), nullptr);
    // The histogram counts changes between neighbouring points, so n points give n - 1. A separate
    // simple chart over the same selection supplies n.
    EXPECT_EQ(histogram.status_text().toStdString(),
              "Number of Data Points : " + std::to_string(simple_chart(selection, {}).points().size() - 1));

    // A selection shorter than one step of its level has no change to count.
    const data_selection too_short(today - 2 + 8.0 / 24, today - 2 + 8.5 / 24, "DAY",
                                   share.get(), market_region::uk);
    // The range is 08:00 to 08:30 at level "DAY". The window is still created and tells of the
    // lack of data in its title and status line.
    THistogramChart none(owner.get(), 10, "Price Movements - ABC LSE", too_short);
    EXPECT_EQ(none.windowTitle(), "Error");
    EXPECT_EQ(none.status_text(), "Data not available");
}

// Both small charts show the stored prices: with ticks far from the hourly samples and a
// jump overnight, two openings over one selection show the same line and the same changes.
TEST_F(AnalysisWindows, SmallChartsShowTheSameStoredPricesOnEveryOpening)
{
    std::vector<std::pair<double, double>> monday, tuesday;
    for (int k = 0; k < 14; ++k) {
        // The first tick is at 08:25 and the fourteenth at 505 + 481 = 986 minutes, 16:26, so the
        // ticks fall at irregular minutes of the hour.
        const double minutes = 8 * 60 + 25 + 37 * k;
        // Steps through 200, 230, 218, 206, 236, 224, 212 and round again, so neighbouring ticks
        // differ clearly and a sample taken from a different tick would change the result.
        // Tuesday's prices lie 80 higher, which makes the overnight jump.
        const double price = 200 + 6 * ((k * 5) % 7);
        monday.push_back({today - 2 + minutes / 1440, price});
        tuesday.push_back({today - 1 + minutes / 1440, price + 80});
    }
    write_day_file(monday);
    write_day_file(tuesday);
    auto share = make_share();
    const data_selection selection = hourly(share.get());

    const simple_chart first(selection, {});
    const simple_chart second(selection, {});
    ASSERT_GT(first.points().size(), 10u);
    EXPECT_EQ(first.points(), second.points());
    const THistogramChart one(owner.get(), 10, "Price Movements - ABC LSE", selection);
    const THistogramChart two(owner.get(), 10, "Price Movements - ABC LSE", selection);
    // Both pointers are asserted first because the comparisons below dereference them.
    ASSERT_NE(one.core().histogram(), nullptr);
    ASSERT_NE(two.core().histogram(), nullptr);
    EXPECT_EQ(one.core().histogram()->start, two.core().histogram()->start);
    EXPECT_EQ(one.core().histogram()->end, two.core().histogram()->end);
}

// The values the small charts take of a day a market priced leave out the demo's ticks of that
// day; a day the demo alone priced keeps its ticks.
TEST_F(AnalysisWindows, SmallChartsLeaveOutTheDemosTicksOfADayAMarketPriced)
{
    const double monday = today - 2;
    const double tuesday = today - 1;
    const auto at = [](double day, int minutes) { return day + minutes / 1440.0; };
    std::vector<std::pair<double, double>> mixed = {{at(monday, 8 * 60), 105.0},
                                                    {at(monday, 9 * 60), 107.0},
                                                    {at(monday, 16 * 60), 100.0},
                                                    {at(monday, 17 * 60), 110.0}};
    std::vector<vector2D> marks;
    // Nineteen ticks at 400, every ten minutes from 11:00 to 14:00, go both into the day file and
    // into the list of marks. Both use the same expression for the time, so each mark equals its
    // tick exactly.
    for (int minutes = 11 * 60; minutes <= 14 * 60; minutes += 10) {
        mixed.push_back({at(monday, minutes), 400.0});
        marks.emplace_back(at(monday, minutes), 400.0);
    }
    // The 400 ticks were appended after the 17:00 one; sorting the pairs puts the day back in time
    // order before it is written.
    std::sort(mixed.begin(), mixed.end());
    write_day_file(mixed);
    // The day file alone does not tell the two kinds of tick apart; this second file, named after
    // the share and the day, records which ones were simulated.
    ASSERT_TRUE(
        append_simulated_ticks(share_folder() + simulated_ticks_file_name("ABC", monday), marks));
    std::vector<std::pair<double, double>> demo;
    std::vector<vector2D> demo_marks;
    // On Tuesday every tick is also marked as simulated, so there is no market price to prefer and
    // the 95s must stay.
    for (int minutes = 8 * 60; minutes <= 17 * 60; minutes += 30) {
        demo.push_back({at(tuesday, minutes), 95.0});
        demo_marks.emplace_back(at(tuesday, minutes), 95.0);
    }
    write_day_file(demo);
    ASSERT_TRUE(append_simulated_ticks(share_folder() + simulated_ticks_file_name("ABC", tuesday),
                                       demo_marks));
    auto share = make_share();
    const data_selection selection = hourly(share.get());

    const simple_chart chart(selection, {});
    ASSERT_GT(chart.points().size(), 10u);
    double highest = 0.0;
    double lowest = 1e9;
    for (const vector2D& p : chart.points()) {
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    // Monday's highest market price is 110, and a sample that took in any 400 would exceed it. The
    // bound is not an equality because hourly samples need not hit the peak.
    EXPECT_LE(highest, 110.0);
    // No market tick is below 100, so a lowest value of 95 proves that Tuesday's ticks were kept.
    EXPECT_EQ(lowest, 95.0);
}

TEST_F(AnalysisWindows, ScatterAndMultiChartOfTwoShares)
{
    write_prices("ABC", 1);
    write_prices("^FTSE", 1);
    auto share = make_share();
    auto index = make_share("^FTSE");
    const data_selection selection = hourly(share.get());
    // Same range and level as the first selection with only the share exchanged. It serves as a
    // template: each window below takes ownership of its own copy.
    auto second = std::make_unique<data_selection>(selection);
    second->equity = index.get();

    TScatterChart scatter(owner.get(), "ABC LSE - ^FTSE LSE", selection,
                          std::make_unique<data_selection>(*second));
    EXPECT_EQ(scatter.windowTitle(), "ABC LSE - ^FTSE LSE");
    ASSERT_TRUE(scatter.core().line_found());
    // Both shares have identical prices here, so the fitted line must have slope 1 (x) and
    // intercept 0 (y).
    EXPECT_NEAR(scatter.core().line().x, 1, 1e-9);
    EXPECT_NEAR(scatter.core().line().y, 0, 1e-9);

    TMultiChart multi(owner.get(), "ABC LSE - ^FTSE LSE", selection,
                      std::make_unique<data_selection>(*second));
    const std::size_t n = multi.core().first_series()->size();
    // Two days hold 2 x 541 = 1082 ticks, while 33 hours in hourly steps would give only about 34
    // points: the multi-chart draws the stored ticks, not samples at the selection's level.
    EXPECT_GT(n, 1000u);
    EXPECT_EQ(multi.status_text().toStdString(),
              "Number of Data Points : " + std::to_string(n) + " " + std::to_string(n));

    // A second share without prices: the error states.
    auto empty = make_share("XYZ");
    // Changing the template does not disturb the windows above, which hold their own copies.
    second->equity = empty.get();
    TScatterChart no_scatter(owner.get(), "c", selection,
                             std::make_unique<data_selection>(*second));
    EXPECT_EQ(no_scatter.windowTitle(), "Error");
    EXPECT_EQ(no_scatter.status_text(), "Error : required data not available");
    TMultiChart no_multi(owner.get(), "c", selection, std::make_unique<data_selection>(*second));
    EXPECT_EQ(no_multi.windowTitle(), "Error");
    EXPECT_EQ(no_multi.status_text(), "Data not available");
}

TEST_F(AnalysisWindows, StockChartOpensThemOnItsSelection)
{
    write_prices("ABC", 1);
    write_prices("^FTSE", 2);
    auto share = make_share();
    auto index = make_share("^FTSE");
    // The lookup knows one share only and answers null for any other symbol or market, which the
    // "NOPE" case near the end depends on.
    analysis_windows windows([&](const std::string& symbol, const std::string& market) {
        return symbol == "^FTSE" && market == "LSE" ? index.get() : nullptr;
    });
    // These callbacks refer to the local `windows`, while `services` belongs to the fixture and
    // outlives the test body. The chart must therefore be closed before the body ends.
    services.create_data_selection = [&](QWidget* c, data_selection& s) {
        return windows.create_data_selection(c, s);
    };
    services.open_simple_chart = [&](QWidget* c, data_selection& s, const std::string& caption,
                                     const colour_scheme& colours) {
        windows.open_simple_chart(c, s, caption, colours);
    };
    services.open_histogram_chart = [&](QWidget* c, data_selection& s,
                                        const std::string& caption, const colour_scheme& k) {
        windows.open_histogram_chart(c, s, caption, k);
    };
    services.open_scatter_chart = [&](QWidget* c, data_selection& s, const std::string& caption,
                                      const colour_scheme& k) {
        windows.open_scatter_chart(c, s, caption, k);
    };
    services.open_multi_chart = [&](QWidget* c, data_selection& s, const std::string& caption,
                                    const colour_scheme& k) {
        windows.open_multi_chart(c, s, caption, k);
    };
    TStockChart* chart = open_chart(share.get());

    // Nothing selected: each command says so and opens nothing.
    chart->menu_item(stock_chart_item::HistogramMI)->trigger();
    chart->menu_item(stock_chart_item::ScatterChartMI)->trigger();
    chart->menu_item(stock_chart_item::MultiChartMI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              (std::vector<std::string>{
                  "You need to select some data before using the Histogram Chart",
                  "You need to select some data before using the ScatterChart",
                  "You need to select some data before using the MultiChart"}));
    // Emptied so that the check near the end covers every command from here on.
    dialogs->messages.clear();

    // A drag: the dialog, then the simple chart at the top right of the screen.
    chart->menu_item(stock_chart_item::SelectDataMI)->trigger();
    // The answer is arranged before the drag because releasing the mouse opens the dialog, and the
    // checks right after the release already expect its result.
    answer_next_dialog([](QWidget* d) {
        auto* dialog = qobject_cast<TCreateDataSelection*>(d);
        ASSERT_NE(dialog, nullptr);
        select_entry(dialog->TypeListBox, "HOUR");
        QTest::mouseClick(dialog->CreateBtn, Qt::LeftButton);
    });
    QTest::mousePress(chart->client(), Qt::LeftButton, {}, QPoint(20, 200));
    QTest::mouseMove(chart->client(), QPoint(700, 200));
    QTest::mouseRelease(chart->client(), Qt::LeftButton, {}, QPoint(700, 200));
    ASSERT_NE(chart->core().get_selection(), nullptr);
    EXPECT_EQ(chart->core().get_selection()->detail_level, "HOUR");
    EXPECT_EQ(chart->status_text(3), "DATA SELECTED");
    // The chart, not `owner`, is the parent of the windows its commands open.
    auto simple = windows_of<TSimpleChart>(chart);
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0]->windowTitle(), "Selected Data - ABC LSE");
    EXPECT_TRUE(simple[0]->isVisible());
    EXPECT_EQ(simple[0]->frameGeometry().top(), 0);

    // Histogram: its dialog, then the window at the top left.
    answer_next_dialog([](QWidget* d) {
        auto* dialog = qobject_cast<TCreateHistoChart*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->NumEdit->setText("12");
        QTest::mouseClick(dialog->CreateBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::HistogramMI)->trigger();
    auto histograms = windows_of<THistogramChart>(chart);
    ASSERT_EQ(histograms.size(), 1u);
    EXPECT_EQ(histograms[0]->windowTitle(), "Price Movements - ABC LSE");
    EXPECT_EQ(histograms[0]->core().histogram()->num_bins, 12);

    // Quitting a dialog opens nothing.
    answer_next_dialog([](QWidget* d) {
        QTest::mouseClick(qobject_cast<TCreateHistoChart*>(d)->QuitBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::HistogramMI)->trigger();
    // The one window is the histogram opened before; Quit must neither add to it nor close it.
    EXPECT_EQ(windows_of<THistogramChart>(chart).size(), 1u);

    // Scatter and multi-chart against the index, typed in lower case.
    answer_next_dialog([](QWidget* d) {
        auto* dialog = qobject_cast<TCreateScatterChart*>(d);
        ASSERT_NE(dialog, nullptr);
        // The market is left at its preset. The lookup answers only for "^FTSE" on "LSE", so
        // finding the share shows that the symbol was put in capitals and that the preset is the
        // chart's own market.
        QTest::keyClicks(dialog->SymbolEdit, "^ftse");
        QTest::mouseClick(dialog->SetBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::ScatterChartMI)->trigger();
    auto scatters = windows_of<TScatterChart>(chart);
    ASSERT_EQ(scatters.size(), 1u);
    EXPECT_EQ(scatters[0]->windowTitle(), "ABC LSE - ^FTSE LSE");
    EXPECT_TRUE(scatters[0]->core().line_found());
    EXPECT_EQ(scatters[0]->frameGeometry().left(), 0);

    answer_next_dialog([](QWidget* d) {
        auto* dialog = qobject_cast<TCreateMultiChart*>(d);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->SymbolEdit, "^FTSE");
        QTest::mouseClick(dialog->CreateBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::MultiChartMI)->trigger();
    auto multis = windows_of<TMultiChart>(chart);
    ASSERT_EQ(multis.size(), 1u);
    EXPECT_EQ(multis[0]->windowTitle(), "ABC LSE - ^FTSE LSE");
    // The index was written with scale 2, so its highest price is twice that of ABC.
    EXPECT_NEAR(multis[0]->core().second_extent().top(),
                2 * multis[0]->core().first_extent().top(), 1e-6);
    // In the bottom right corner of the available area, its whole frame on the screen.
    EXPECT_TRUE(test_support::run_events_until(
        [&] { return framed_in_bottom_right(*multis[0]); }, std::chrono::seconds(5)));
    // Asked again after the wait, which yields only true or false, so that a failure prints the
    // frame and the area.
    EXPECT_TRUE(framed_in_bottom_right(*multis[0]));

    // A share that is not known: nothing opens and nothing is said.
    answer_next_dialog([](QWidget* d) {
        auto* dialog = qobject_cast<TCreateScatterChart*>(d);
        QTest::keyClicks(dialog->SymbolEdit, "NOPE");
        QTest::mouseClick(dialog->SetBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::ScatterChartMI)->trigger();
    // Still the scatter chart opened against the index.
    EXPECT_EQ(windows_of<TScatterChart>(chart).size(), 1u);
    EXPECT_TRUE(message_texts(*dialogs).empty());

    // A later selection replaces the chart's; the windows already open keep what they show.
    answer_next_dialog([](QWidget* d) {
        QTest::mouseClick(qobject_cast<TCreateDataSelection*>(d)->QuitBtn, Qt::LeftButton);
    });
    chart->menu_item(stock_chart_item::SelectDataMI)->trigger();
    // A press and a release without a move between them are enough to make a selection.
    QTest::mousePress(chart->client(), Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseRelease(chart->client(), Qt::LeftButton, {}, QPoint(300, 200));
    // Quitting the dialog drops the new range, and the earlier "HOUR" selection does not come
    // back.
    EXPECT_EQ(chart->core().get_selection(), nullptr);
    EXPECT_EQ(chart->status_text(3), "NO SELECTION");
    EXPECT_EQ(windows_of<TSimpleChart>(chart).size(), 1u);
    // Closes the chart and lets its deletion run while the shares and `windows`, which it and its
    // callbacks use, still exist.
    chart->close();
    QApplication::processEvents();
}

} // namespace
} // namespace chart_test

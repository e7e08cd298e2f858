#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <type_traits>
#include <vector>

#include "capture/file_price_source.h"
#include "capture/source_update_handler.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_window_fixture.h"
#include "capture/price_hint.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "extraction/extraction_host.h"
#include "extraction/source_dispatch.h"
#include "runtime/logs.h"
#include "support/call_count.h"
#include "support/entity_map_hold.h"
#include "support/http_server.h"
#include "ui/common/frame_placement.h"
#include "support/unwritable_folder.h"
#include "support/whole_cell_text.h"
#include "ui/capture/create_teletext_source.h"
#include "ui/capture/create_web_price_source.h"

namespace capture_window_test {
namespace {

namespace item = data_capture_item;

using namespace std::chrono_literals;

const std::string all_day = " <start> 24 </start> <stop> 2376 </stop> ";

class counting_handler : public source_update_handler {
public:
    capture_yield handle_captured_text(const captured_text& captured, handover_pause&) override
    {
        ++count;
        bytes += static_cast<std::int64_t>(captured.text.size());
        calls.add();
        return {};
    }
    std::atomic<int> count{0};
    // The size of every text handed over: what capture's status counts once each hand-over
    // has returned.
    std::atomic<std::int64_t> bytes{0};
    // The same, waited for without the window thread.
    test_support::call_count calls;
};

class DataCapture : public capture_window_fixture {
protected:
    file_price_source* add_file_source(const std::string& name, int rate = 300)
    {
        install.write_file("feed/" + name, "BP 400\n");
        auto source = std::make_unique<file_price_source>(
            "<filename> " + install.path("feed/" + name) + " </filename>" + all_day);
        source->set_update_rate(rate);
        file_price_source* raw = source.get();
        window->capture().add_source(std::move(source));
        return raw;
    }

    teletext_source* add_teletext_source(const std::string& channel, int page)
    {
        auto source = std::make_unique<teletext_source>("<channel> " + channel + " </channel> <page> " +
                                                        std::to_string(page) + " </page> <localtime> 0 </localtime>" + all_day,
                                                        install.path("temp"));
        teletext_source* raw = source.get();
        window->capture().add_source(std::move(source));
        return raw;
    }
};

TEST_F(DataCapture, TheFormAsItOpens)
{
    TDataReader& w = make_window();
    EXPECT_EQ(w.windowTitle(), "Data Capture");
    EXPECT_EQ(w.height(), 478);
    EXPECT_TRUE(w.StartBtn->isEnabled());
    EXPECT_FALSE(w.StopBtn->isEnabled());
    EXPECT_EQ(w.StatusText->text(), "Bytes Received :");
    EXPECT_EQ(w.StallCheckTimer->interval(), 300000);
    EXPECT_TRUE(w.StallCheckTimer->isActive());
    EXPECT_FALSE(w.menu_item(item::addWebNewsSourceMI)->isEnabled());
    EXPECT_FALSE(w.menu_item(item::FileNewsSourceMI)->isEnabled());
    EXPECT_FALSE(w.menu_item(item::Yahoo1MI)->isVisible());
    EXPECT_TRUE(w.menu_item(item::Yahoo2MI)->isVisible());
    EXPECT_FALSE(w.menu_item(item::TeletextMI)->isVisible());
    EXPECT_EQ(w.menu_item(item::BroadBandMI)->statusTip(), "Always On modem; >128k download");
    EXPECT_EQ(w.BufferEdit->font().pointSize(), 8);
    // No sources in this installation: the empty layout.
    EXPECT_EQ(w.DataSourceGrid->horizontalHeaderItem(0)->text(), "Type");
    EXPECT_EQ(w.DataSourceGrid->horizontalHeaderItem(3)->text(), "Refresh\n(secs)");
    EXPECT_EQ(w.DataSourceGrid->columnWidth(1), 160);
    // Shown with no place given: its frame at 0, 241, moved up as far as the screen needs.
    w.show();
    const QRect frame = w.frameGeometry();
    EXPECT_EQ(frame, fit_frame_in(QRect(QPoint(0, 241), frame.size()),
                                  w.screen()->availableGeometry()));
    EXPECT_LT(frame.bottom(), w.screen()->availableGeometry().bottom() + 1);
}

TEST_F(DataCapture, TheWindowOpensWideEnoughForEveryColumn)
{
    TDataReader& w = make_window();
    add_teletext_source("BBC2", 221);
    add_file_source("prices.txt", 240);
    w.FillSourceGrid();
    w.show();
    QApplication::processEvents();
    QHeaderView* header = w.DataSourceGrid->horizontalHeader();
    int columns = 0;
    for (int c = 0; c + 1 < header->count(); ++c)
        columns += header->sectionSize(c);
    // Every column in sight, and the last ("Last Update") at no less than the width it asked.
    EXPECT_LE(header->length(), w.DataSourceGrid->viewport()->width());
    EXPECT_GE(w.DataSourceGrid->viewport()->width() - columns, 240);
    EXPECT_LE(w.width(), w.maximumWidth());

    // The grid is refilled at every pass of capture: once wide enough, the window keeps its
    // width, however the last column stretches over it.
    const int opened = w.width();
    for (int pass = 0; pass < 5; ++pass) {
        w.FillSourceGrid();
        QApplication::processEvents();
    }
    EXPECT_EQ(w.width(), opened);
}

// Every state the last column can say fits it, in the window as it opens and as narrow as the
// program's first view leaves it beside the main window on a 1280 pixel wide screen (about
// 500 pixels): the location then gives up room, and the state stays whole in sight, the
// longest (a news page whose clock runs fast) over two lines in a row grown to hold them.
TEST_F(DataCapture, EveryUpdateStateFitsTheLastColumn)
{
    TDataReader& w = make_window();
    add_teletext_source("DEMO", 220);
    w.FillSourceGrid();
    w.show();
    QApplication::processEvents();
    const int opened = w.width();
    const char* states[] = {"not read yet", "resting: weekend", "resting: outside hours",
                            "OK: 14 prices, 2 new, 12:00:00", "OK: 3 articles, 1 new, 12:00:00",
                            "OK: no price found, 12:00:00", "OK 12:00:00", "unchanged 12:00:00",
                            "STOPPED 12:00:00 : stopped by the user",
                            "no exporter for channel BBC2", "no page exporter configured"};
    // A news page whose clock runs fast, unselected and selected (bold): unselected on one line
    // in the window as it opens, the location giving up its room first; on two beside the main
    // window.
    const char* fast_clock = "OK: 36 articles, 36 new, 36 dated when read, 12:00:00";
    source_grid* grid = w.DataSourceGrid;
    const int status_column = source_grid::column_count - 1;
    for (const int width : {opened, 511}) {
        w.resize(width, w.height());
        std::vector<const char*> shown_states(std::begin(states), std::end(states));
        shown_states.push_back(fast_clock);
        for (const char* state : shown_states)
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(std::to_string(width) + " " + state + (selected ? " selected" : ""));
                source_grid_row row;
                row.cells = {"Teletext", "DEMO", "220", "60", "0.01", state};
                row.kind = source_kind::teletext;
                grid->show_rows({row});
                grid->show_chosen_row(selected ? 0 : -1);
                QApplication::processEvents();
                EXPECT_TRUE(test_support::cell_text_stands_whole(*grid, 0, status_column));
                if (width == opened && !selected) {
                    EXPECT_EQ(grid->rowHeight(0), grid->verticalHeader()->defaultSectionSize());
                }
                if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
                    dir != nullptr && state == fast_clock && !selected) {
                    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) +
                                              "/data_capture_fast_clock_ok_" +
                                              QString::number(width) + ".png"));
                }
            }
    }
}

// At the width the window usually has beside the main window on a 1280 x 1024 screen, every
// heading is whole, the Location column shows the start of its address, and a read's result
// stands whole in the last column with no horizontal scroll bar under it.
TEST_F(DataCapture, AtItsUsualWidthEveryHeadingAndTheReadResultAreWhole)
{
    TDataReader& w = make_window();
    add_teletext_source("DEMO", 220);
    w.FillSourceGrid();
    w.show();
    w.resize(511, w.height());
    QApplication::processEvents();
    source_grid* grid = w.DataSourceGrid;
    const char* results[] = {"OK: 110 prices, 110 new, 09:54:22", "OK: 36 articles, 36 new, 09:54:22",
                             "unchanged 09:54:22", "not read yet"};
    for (const char* result : results) {
        SCOPED_TRACE(result);
        std::vector<source_grid_row> rows(2);
        rows[0].cells = {"Web Price", "http://prices.example.com/quotes?symbols=VOD.L,BP.L", "",
                         "60", "0.01", result};
        rows[0].kind = source_kind::web_price;
        rows[1].cells = {"Teletext", "BBC2", "220", "600", "0.01", "resting: outside hours"};
        rows[1].kind = source_kind::teletext;
        grid->show_rows(rows);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), 511);
        QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics heading(header->font());
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < source_grid::column_count; ++c) {
            const QString text = grid->horizontalHeaderItem(c)->text();
            for (const QString& line : text.split(QLatin1Char('\n')))
                EXPECT_GE(header->sectionSize(c), heading.horizontalAdvance(line) + margin)
                    << line.toStdString();
        }
        // The location shows at least its scheme.
        EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance("http://…") + 8);
        const int last = source_grid::column_count - 1;
        const int left = grid->columnViewportPosition(last);
        EXPECT_GE(left, 0);
        EXPECT_GE(grid->viewport()->width() - left,
                  grid->fontMetrics().horizontalAdvance(QString::fromLatin1(result)) + 4);
        EXPECT_LE(header->length(), grid->viewport()->width());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    }
}

TEST_F(DataCapture, StartWithoutSourcesAsksForSourcesFirst)
{
    TDataReader& w = make_window();
    w.StartBtn->click();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, "Please select some sources first! Try again ...");
    EXPECT_TRUE(w.StartBtn->isEnabled());
    EXPECT_FALSE(w.capture().capture_thread().started());
    EXPECT_TRUE(main.calls.empty());
}

// A start file left empty (a crash, a full disk) gives no source: the status line names the
// file, and Start says why the list is empty; a preset that reads whole clears the word.
TEST_F(DataCapture, AnEmptyStartFileIsNamedInTheStatusLineAndAtStart)
{
    install.write_file("locale/UK/datasource.info", "");
    install.write_file("locale/UK/ds_wn.info",
                       "<web_news_source>\n <base_url> http://127.0.0.1:1/n </base_url>\n"
                       "</web_news_source>\n");
    TDataReader& w = make_window();
    const std::string problem = install.path("locale/UK/datasource.info") + " is empty";
    EXPECT_EQ(w.StatusText->text().toStdString(), "Sources not loaded: " + problem);
    EXPECT_TRUE(has(errors(), "Data Capture : " + problem));

    w.StartBtn->click();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text,
              "Please select some sources first! Try again ...\n\n" + problem);
    EXPECT_FALSE(w.capture().capture_thread().started());

    w.WebNewsMIClick();
    EXPECT_EQ(w.capture().source_count(), 1u);
    EXPECT_EQ(w.StatusText->text(), "Bytes Received : 0");
}

// A block whose kind a hand edit misspelt is passed over by the reading: the status line
// names it with its line, and the good block beside it is listed.
TEST_F(DataCapture, AMisspeltBlockIsNamedInTheStatusLineWithItsLine)
{
    install.write_file("locale/UK/datasource.info",
                       "<web_news_source>\n <base_url> http://127.0.0.1:1/n </base_url>\n"
                       "</web_news_source>\n\n"
                       "<web_prices_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n"
                       "</web_prices_source>\n");
    TDataReader& w = make_window();
    EXPECT_EQ(w.capture().source_count(), 1u);
    const std::string problem = "1 of the 2 sources in " +
                                install.path("locale/UK/datasource.info") +
                                " could not be read (the file as it was is kept as " +
                                install.path("locale/UK/datasource.info.bak") +
                                "): unknown kind <web_prices_source> at line 5";
    EXPECT_EQ(w.StatusText->text().toStdString(), "Sources not loaded: " + problem);
    EXPECT_EQ(w.StatusText->toolTip().toStdString(), problem);
    EXPECT_TRUE(has(errors(), "Data Capture : " + problem));
}

// At the window's usual widths (as it opens, and beside the main window on a 1280 pixel wide
// screen) the status line shows a source file's problem whole, and Start leaves the window's
// width as it was.
TEST_F(DataCapture, AtItsUsualWidthsTheStatusLineShowsTheProblemWholeAndStartKeepsTheWidth)
{
    std::string file = "<web_news_source>\n <base_url> http://127.0.0.1:1/n </base_url>\n"
                       "</web_news_source>\n";
    for (int line = 4; line < 19; ++line)
        file += "\n";
    file += "<web_prices_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n"
            "</web_prices_source>\n";
    install.write_file("locale/UK/datasource.info", file);
    TDataReader& w = make_window();
    const std::string block = "unknown kind <web_prices_source> at line 19";
    ASSERT_NE(w.StatusText->text().toStdString().find(block), std::string::npos)
        << w.StatusText->text().toStdString();
    w.show();
    for (const int width : {382, 511}) {
        SCOPED_TRACE(width);
        w.resize(width, 478);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), width);
        EXPECT_TRUE(test_support::label_text_whole(*w.StatusText));
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_problem_" +
                                      QString::number(width) + ".png"));
        }
    }

    add_teletext_source("DEMO", 220);
    w.StartBtn->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.SourcesLockedText->isVisible());
    // The grid is refilled after every pass of capture.
    w.FillSourceGrid();
    QApplication::processEvents();
    EXPECT_EQ(w.width(), 511);
    EXPECT_LE(w.SourcesLockedText->geometry().right(), w.statusBar()->width());
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_started_511.png"));
    }
    ASSERT_TRUE(stop_capture());
}

TEST_F(DataCapture, StartAndStopToggleTheThreadTheMenusAndTheMainWindowsButtons)
{
    TDataReader& w = make_window();
    add_file_source("a.txt");
    w.StartBtn->click();
    EXPECT_FALSE(w.StartBtn->isEnabled());
    EXPECT_TRUE(w.StopBtn->isEnabled());
    for (QAction* item : {w.DefaultsMI->menuAction(), w.AddMI->menuAction(), w.menu_item(item::Delete2MI),
                          w.TestMI->menuAction()})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_EQ(main.calls, (std::vector<std::string>{"on", "buttons 01"}));
    EXPECT_TRUE(w.capture().capture_thread().started());
    EXPECT_FALSE(w.capture().capture_thread().suspended());

    ASSERT_TRUE(stop_capture());
    EXPECT_FALSE(w.StopBtn->isEnabled());
    for (QAction* item : {w.DefaultsMI->menuAction(), w.AddMI->menuAction(), w.menu_item(item::Delete2MI),
                          w.TestMI->menuAction()})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(w.capture().capture_thread().suspended());
    EXPECT_EQ(main.calls.back(), "buttons 10");
    EXPECT_EQ(main.calls[main.calls.size() - 2], "off");
    EXPECT_TRUE(has(activities(), "Stop Btn : updating off"));

    // A window that the main window does not own stops after its source check.
    window.reset();
    fake_main other;
    other.main_window = false;
    window = std::make_unique<TDataReader>(nullptr, context(), other);
    window->capture().add_source(std::make_unique<file_price_source>());
    window->StartBtn->click();
    EXPECT_TRUE(window->StartBtn->isEnabled());
    EXPECT_FALSE(window->capture().capture_thread().started());
    window.reset();  // before its owner goes
}

TEST_F(DataCapture, RateMenuShortensToNoLessThanSixtySecondsAndLengthensWithoutLimit)
{
    TDataReader& w = make_window();
    file_price_source* fast = add_file_source("a.txt", 150);
    file_price_source* slow = add_file_source("b.txt", 300);
    w.FillSourceGrid();
    w.show();
    pump_until([] { return true; }, 5ms);

    click_row(0);
    EXPECT_EQ(w.selected_row(), 1);
    EXPECT_TRUE(w.DataSourceGrid->selectionModel()->isRowSelected(0, {}));
    w.menu_item(item::N120PMI)->trigger();
    EXPECT_EQ(fast->get_update_rate(), 60);
    EXPECT_EQ(cell(0, 3), "60");
    EXPECT_FALSE(w.DataSourceGrid->selectionModel()->hasSelection());

    click_row(1);
    w.menu_item(item::N1802PMI)->trigger();
    EXPECT_EQ(slow->get_update_rate(), 480);
    EXPECT_EQ(cell(1, 3), "480");

    // A command works on its row once; while capture runs the grid ignores clicks.
    EXPECT_EQ(w.selected_row(), 0);
    click_row(1);
    w.StartBtn->click();
    click_row(0);
    EXPECT_EQ(w.selected_row(), 2);
    ASSERT_TRUE(stop_capture());
}

TEST_F(DataCapture, DeletingTheOnlySourceLeavesTheEmptyLayout)
{
    TDataReader& w = make_window();
    add_teletext_source("BBC2", 221);
    w.FillSourceGrid();
    w.show();
    ASSERT_EQ(w.DataSourceGrid->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "Teletext");
    EXPECT_EQ(cell(0, 1), "BBC2");
    EXPECT_EQ(cell(0, 2), "221");
    EXPECT_EQ(w.DataSourceGrid->columnWidth(1), 110);
    click_row(0);
    w.menu_item(item::Delete2MI)->trigger();
    EXPECT_EQ(w.capture().source_count(), 0u);
    EXPECT_EQ(w.DataSourceGrid->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(w.DataSourceGrid->columnWidth(1), 160);
    // Nothing is selected now: delete and the rate items do nothing.
    w.menu_item(item::Delete2MI)->trigger();
    w.menu_item(item::N30PMI)->trigger();
    EXPECT_TRUE(errors().empty()) << (errors().empty() ? "" : errors().front());
}

// The pop-up menu's row is the row its commands work on: Delete opened over a row deletes
// that source whether or not a row was clicked before, and one opened over no source says so.
TEST_F(DataCapture, DeleteInThePopupMenuDeletesTheRowItOpenedOver)
{
    TDataReader& w = make_window();
    add_file_source("a.txt", 150);
    add_file_source("b.txt", 300);
    add_file_source("c.txt", 450);
    w.FillSourceGrid();
    w.show();
    QTableWidget* grid = w.DataSourceGrid;
    const auto popup_over = [&](int row) {
        const QPoint at = row < grid->rowCount()
                              ? grid->visualRect(grid->model()->index(row, 0)).center()
                              : QPoint(5, grid->viewport()->height() - 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        EXPECT_TRUE(pump_until([&] { return w.PopupMenu->isVisible(); }));
        w.menu_item(item::Delete2MI)->trigger();
        w.PopupMenu->close();
    };
    const auto rates = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown.push_back(cell(row, 3).toStdString());
        return shown;
    };

    popup_over(1);  // no row clicked before
    EXPECT_EQ(rates(), (std::vector<std::string>{"150", "450"}));
    click_row(0);
    popup_over(1);  // another row clicked before
    EXPECT_EQ(rates(), (std::vector<std::string>{"150"}));
    EXPECT_TRUE(messages->messages.empty());

    grid->setRowCount(3);  // room below the source: a row that shows none
    popup_over(2);
    EXPECT_EQ(w.capture().source_count(), 1u);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_NE(messages->messages[0].text.find("over a source's row"), std::string::npos);
}

// Four rows, capture off: Delete opened over the third row deletes it; opened below the
// rows it deletes nothing and says so, though the row that took the third place was never
// pointed at. A click below the rows chooses no row either.
TEST_F(DataCapture, APopupBelowTheRowsWorksOnNoSource)
{
    TDataReader& w = make_window();
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        add_file_source(name);
    w.FillSourceGrid();
    w.show();
    QTableWidget* grid = w.DataSourceGrid;
    const QPoint below(5, grid->viewport()->height() - 3);
    ASSERT_FALSE(grid->indexAt(below).isValid());
    const auto popup_at = [&](QPoint at, menu_item_name command) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        EXPECT_TRUE(pump_until([&] { return w.PopupMenu->isVisible(); }));
        w.menu_item(command)->trigger();
        w.PopupMenu->close();
    };
    const auto row_centre = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
    const auto files = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown.push_back(std::filesystem::path(cell(row, 1).toStdString()).filename().string());
        return shown;
    };

    popup_at(row_centre(2), item::Delete2MI);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
    EXPECT_TRUE(messages->messages.empty());

    popup_at(below, item::Delete2MI);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_NE(messages->messages[0].text.find("No source chosen"), std::string::npos);

    // A row clicked, then the menu opened below the rows: still no source.
    click_row(1);
    EXPECT_EQ(w.selected_row(), 2);
    popup_at(below, item::N1202PMI);
    EXPECT_EQ(w.selected_row(), 0);
    EXPECT_EQ(cell(1, 3), "300");
    EXPECT_EQ(messages->messages.size(), 2u);
    // And a click below the rows forgets the row clicked before.
    click_row(1);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(below), grid->viewport()->mapToGlobal(QPointF(below)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    EXPECT_EQ(w.selected_row(), 0);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    EXPECT_EQ(w.capture().source_count(), 3u);
}

// With capture running, the rate commands work on the row the menu opened over, though the
// grid is filled again after a capture pass between the right click and the choice.
TEST_F(DataCapture, ARateChosenWhileCaptureRunsWorksOnTheRowThePopupOpenedOver)
{
    TDataReader& w = make_window();
    file_price_source* first = add_file_source("a.txt", 60);
    add_file_source("b.txt", 60);
    file_price_source* demo = add_file_source("DEMO.txt", 60);
    add_file_source("d.txt", 60);
    w.FillSourceGrid();
    w.show();
    QTableWidget* grid = w.DataSourceGrid;
    const int demo_row = 2;
    ASSERT_TRUE(cell(demo_row, 1).endsWith("DEMO.txt"));
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return w.StopBtn->isEnabled(); }));

    const auto open_popup_at = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        EXPECT_TRUE(pump_until([&] { return w.PopupMenu->isVisible(); }));
    };
    // The grid's refill after a pass: its rows are made anew.
    const auto refill_after_a_pass = [&] {
        const QTableWidgetItem* before = grid->item(demo_row, 1);
        w.ShowCaptureStatus();
        EXPECT_NE(grid->item(demo_row, 1), before);
    };

    open_popup_at(grid->visualRect(grid->model()->index(demo_row, 0)).center());
    refill_after_a_pass();
    w.menu_item(item::N1202PMI)->trigger();
    w.PopupMenu->close();
    EXPECT_EQ(demo->get_update_rate(), 180);
    EXPECT_EQ(cell(demo_row, 3), "180");
    EXPECT_EQ(first->get_update_rate(), 60);
    EXPECT_TRUE(messages->messages.empty());

    // Again: the same command works again on a row chosen again.
    open_popup_at(grid->visualRect(grid->model()->index(demo_row, 0)).center());
    refill_after_a_pass();
    w.menu_item(item::N1202PMI)->trigger();
    w.PopupMenu->close();
    EXPECT_EQ(demo->get_update_rate(), 300);

    // Opened below the rows, it works on none and says so.
    open_popup_at(QPoint(5, grid->viewport()->height() - 3));
    refill_after_a_pass();
    w.menu_item(item::N1202PMI)->trigger();
    w.PopupMenu->close();
    EXPECT_EQ(demo->get_update_rate(), 300);
    EXPECT_EQ(first->get_update_rate(), 60);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_NE(messages->messages[0].text.find("No source chosen"), std::string::npos);
    ASSERT_TRUE(stop_capture());
}

// File sources get their rows written like every other kind, so no row shows another
// source's cells.
TEST_F(DataCapture, FileSourceRowsAreWrittenNotLeftWithStaleCells)
{
    TDataReader& w = make_window();
    add_teletext_source("BBC2", 221);
    w.FillSourceGrid();
    ASSERT_EQ(cell(0, 0), "Teletext");
    w.capture().delete_source(0);
    add_file_source("prices.txt", 240);
    w.FillSourceGrid();
    EXPECT_EQ(cell(0, 0), "File Price");
    EXPECT_EQ(cell(0, 1), QString::fromStdString(install.path("feed/prices.txt")));
    EXPECT_EQ(cell(0, 2), " ");
    EXPECT_EQ(cell(0, 3), "240");
    // The priority as a short number, not the fifteen digits of the due factor.
    bool number = false;
    cell(0, 4).toDouble(&number);
    EXPECT_TRUE(number) << cell(0, 4).toStdString();
    EXPECT_LE(cell(0, 4).size(), 8) << cell(0, 4).toStdString();
    EXPECT_EQ(cell(0, 5), "not read yet");
}

TEST_F(DataCapture, ClosingByHandOnlyHidesTheWindow)
{
    TDataReader& w = make_window();
    add_file_source("a.txt");
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.capture().source_count(), 1u);
    EXPECT_FALSE(std::filesystem::exists(install.path("locale/UK/last_datasource.info")));
    w.show();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DataCapture, TheMainWindowsCloseSavesTheSourcesThatLastConfigurationLoadsAgain)
{
    TDataReader& w = make_window();
    add_teletext_source("BBC2", 221);
    add_file_source("prices.txt");
    auto web = std::make_unique<web_price_source>("<base_url> http://127.0.0.1:1/q </base_url>" + all_day,
                                                  &w.capture().http());
    w.capture().add_source(std::move(web));
    w.StartBtn->click();
    QObject main_window;
    w.FormClose(&main_window);
    EXPECT_TRUE(has(activities(), "Datasources Destroyed : OK"));
    EXPECT_EQ(w.capture().source_count(), 0u);
    const std::string saved = install.read_file("locale/UK/last_datasource.info");
    EXPECT_NE(saved.find("<teletext_source>"), std::string::npos);
    EXPECT_NE(saved.find("<file_price_source>"), std::string::npos);
    EXPECT_NE(saved.find("<web_price_source>"), std::string::npos);

    window.reset();
    TDataReader& again = make_window();
    EXPECT_EQ(again.capture().source_count(), 0u);
    again.LastConfigurationMIClick();
    ASSERT_EQ(again.capture().source_count(), 3u);
    QStringList types;
    for (int r = 0; r < 3; ++r)
        types << cell(r, 0);
    types.sort();
    EXPECT_EQ(types, (QStringList{"File Price", "Teletext", "Web Price"}));
}

// Users of quote-scraping programs ask for this: each row tells whether its source's last
// update went through, and if not, why.
TEST_F(DataCapture, TheGridTellsPerSourceThatTheLastUpdateFailedAndWhy)
{
    test_support::http_server server;
    server.set_page("/quotes", "VOD 100\n");
    server.set_page("/gone", "no such page", 404);
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    for (const char* path : {"/quotes", "/gone"})
        w.capture().add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url(path) + " </base_url>" + all_day, &w.capture().http()));
    w.FillSourceGrid();
    w.show();
    advance_seconds(600);
    w.StartBtn->click();

    const QString ok_url = QString::fromStdString(server.url("/quotes"));
    const QString gone_url = QString::fromStdString(server.url("/gone"));
    ASSERT_TRUE(pump_until([&] {
        const int ok = row_of(ok_url), gone = row_of(gone_url);
        return ok >= 0 && gone >= 0 && cell(ok, 5).startsWith("OK") && cell(gone, 5).startsWith("FAILED");
    }));
    ASSERT_TRUE(stop_capture());
    const int gone = row_of(gone_url);
    EXPECT_EQ(cell(gone, 5), "FAILED 12:10:00 : HTTP 404 Not Found");
    EXPECT_EQ(w.DataSourceGrid->item(gone, 1)->toolTip(), gone_url + "\n" + cell(gone, 5));
    EXPECT_EQ(w.DataSourceGrid->item(gone, 5)->toolTip(), cell(gone, 5));
    EXPECT_EQ(cell(row_of(ok_url), 5), "OK 12:10:00");

    // The failed cell stands out in the picture too.
    const QImage shot = w.DataSourceGrid->grab().toImage();
    QTableWidget* grid = w.DataSourceGrid;
    grid->scrollToItem(grid->item(gone, 5));
    const QImage after = grid->viewport()->grab().toImage();
    const QRect status = grid->visualRect(grid->model()->index(gone, 5));
    EXPECT_EQ(QColor(after.pixelColor(status.right() - 3, status.bottom() - 2).rgb()), QColor(255, 205, 205));
    EXPECT_FALSE(shot.isNull());
}

TEST_F(DataCapture, EveryPassShowsTheBufferItsKindColourAndTheReceivedBytes)
{
    static_assert(std::is_same_v<decltype(capture_status::received_bytes), std::int64_t>);
    EXPECT_EQ(bytes_received_text(3'000'000'000LL), "Bytes Received : 3000000000");

    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    install.write_file("temp/BBC2_221.txt", "VODAFONE 100\n");
    add_teletext_source("BBC2", 221);
    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return handler.count >= 1 && w.StatusText->text() != "Bytes Received :"; }));
    ASSERT_TRUE(stop_capture());
    EXPECT_EQ(w.StatusText->text(), "Bytes Received : 13");
    EXPECT_EQ(w.BufferEdit->toPlainText(), "VODAFONE 100\n");
    EXPECT_EQ(w.BufferEdit->palette().color(QPalette::Base), QColor(215, 255, 235));
}

// A command that holds the window thread for seconds (Export Prices to File of a long chart)
// holds up no read: while the window thread runs nothing, capture reads its source when it is
// due again, and the window shows what came in once its thread is free.
TEST_F(DataCapture, CaptureReadsOnTimeWhileTheWindowThreadIsBusyAndTheStatusComesAfter)
{
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    add_file_source("prices.txt", 60);
    advance_seconds(600);
    w.StartBtn->click();
    // Waited for on the hand-overs themselves: the window thread runs nothing meanwhile.
    ASSERT_TRUE(handler.calls.wait_for_at_least(1));
    advance_seconds(61);
    ASSERT_TRUE(handler.calls.wait_for_at_least(2));
    // Taken from the texts handed over, not from capture's status: the status counts a text
    // only after its hand-over has returned, which the thread may not have reached yet.
    const std::int64_t bytes = handler.bytes;
    EXPECT_EQ(bytes, 2 * static_cast<std::int64_t>(std::string("BP 400\n").size()));
    EXPECT_EQ(w.StatusText->text(), "Bytes Received :");  // nothing of the window ran
    ASSERT_TRUE(pump_until([&] {
        return w.StatusText->text().toStdString() == bytes_received_text(bytes);
    })) << w.StatusText->text().toStdString();
    EXPECT_EQ(w.capture().status().received_bytes, bytes);
    EXPECT_EQ(w.BufferEdit->toPlainText().toStdString(), w.capture().status().buffer_text);
    ASSERT_TRUE(stop_capture());
}

// Work the receiver put off while another command had a share's files is tried at every pass,
// and a Stop that leaves some of it undone says so on the status line; one that leaves none
// says nothing of it.
TEST_F(DataCapture, StopSaysWhatIsLeftUndone)
{
    struct : counting_handler {
        void make_put_off_work(handover_pause&) override { ++tries; }
        std::string put_off_work_left() const override
        {
            return undone ? "1 news correction (ABC.LSE: 1)" : "";
        }
        std::atomic<int> tries{0};
        std::atomic<bool> undone{true};
    } handler;
    TDataReader& w = make_window();
    const auto handler_use = hand_texts_to(handler);
    add_file_source("prices.txt");
    for (const bool undone : {true, false}) {
        SCOPED_TRACE(undone);
        handler.undone = undone;
        const int tried = handler.tries;
        w.StartBtn->click();
        ASSERT_TRUE(pump_until([&] { return handler.tries > tried + 2; }));
        ASSERT_TRUE(stop_capture());
        EXPECT_EQ(w.StatusText->text().contains("LEFT UNDONE: 1 news correction (ABC.LSE: 1) put "
                                                "off while another command had its share's files"),
                  undone)
            << w.StatusText->text().toStdString();
        EXPECT_TRUE(w.StatusText->text().startsWith("Bytes Received : "));
    }
}

// The Current Buffer can be read, scrolled and copied from while capture runs: the passes that
// bring no new text leave the user's selection and scroll position alone, and a new text
// keeps them too.
TEST_F(DataCapture, TheBufferKeepsTheUsersSelectionAndScrollWhileCaptureRuns)
{
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    std::string page;
    for (int line = 1; line <= 90; ++line)
        page += "LINE " + std::to_string(line) + "   BP   400.25   +1.50   12:00\n";
    install.write_file("feed/long.txt", page);
    auto source = std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/long.txt") + " </filename>" + all_day);
    source->set_update_rate(60);
    w.capture().add_source(std::move(source));
    w.show();
    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return w.BufferEdit->toPlainText().contains("LINE 90 "); }));

    // The user scrolls down three pages and drags the mouse over some lines.
    QScrollBar* bar = w.BufferEdit->verticalScrollBar();
    for (int page_step = 0; page_step < 3; ++page_step)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    QWidget* view = w.BufferEdit->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(4, 12));
    QTest::mouseMove(view, QPoint(view->width() / 2, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() / 2, 60));
    const QString selected = w.BufferEdit->textCursor().selectedText();
    ASSERT_FALSE(selected.isEmpty());
    ASSERT_FALSE(selected.startsWith(QLatin1String("LINE 1 ")));  // from the scrolled view

    const long passes = w.capture().capture_thread().passes();
    ASSERT_TRUE(pump_until([&] { return w.capture().capture_thread().passes() >= passes + 5; }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(w.BufferEdit->textCursor().selectedText().toStdString(), selected.toStdString());

    // The file grows and is read again: the new line is there, the view and selection stay.
    install.write_file("feed/long.txt", page + "LINE 91   BP   401.00   +2.25   12:02\n");
    advance_seconds(120);
    ASSERT_TRUE(pump_until([&] { return w.BufferEdit->toPlainText().contains("LINE 91"); }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(w.BufferEdit->textCursor().selectedText().toStdString(), selected.toStdString());
    ASSERT_TRUE(stop_capture());
}

// Minified sites and JSON answers come as one line. A page of the largest size a source reads,
// all on one line, is stored as it came, and the box shows its head in lines of a bounded
// length and how much more there is: the window lays out a few kilobytes, not the page.
TEST_F(DataCapture, AFourMegabytePageOnOneLineShowsItsHeadAndHowMuchMore)
{
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    std::string page(4 * 1024 * 1024, 'x');
    page.replace(0, 12, "{\"quotes\":[{");
    install.write_file("feed/quotes.json", page);
    w.capture().add_source(std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/quotes.json") + " </filename>" + all_day));
    w.show();
    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return !w.BufferEdit->toPlainText().isEmpty(); }));
    ASSERT_TRUE(stop_capture());
    EXPECT_EQ(w.capture().status().buffer_text, page);
    EXPECT_EQ(w.StatusText->text(), "Bytes Received : 4194304");

    const QString shown = w.BufferEdit->toPlainText();
    EXPECT_LT(shown.size(), 5 * 1024);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("{\"quotes\":[{xxxx"))) << shown.left(40).toStdString();
    const QString more = QStringLiteral("... %1 more characters, 4194304 in all").arg(4194304 - 4 * 1024);
    EXPECT_TRUE(shown.endsWith(QLatin1Char('\n') + more)) << shown.right(80).toStdString();
    int longest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        longest = std::max(longest, static_cast<int>(line.size()));
    EXPECT_LE(longest, 1024);
    EXPECT_GE(w.BufferEdit->document()->blockCount(), 4);
}

TEST_F(DataCapture, TheWatchdogGivesAStalledCaptureANewThreadAndActivityKeepsItQuiet)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/hang", silent);
    TDataReader& w = make_window();
    w.capture().http().set_timeouts(15s, 60s);
    w.capture().add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/hang") + " </base_url>" + all_day, &w.capture().http()));
    {
        std::lock_guard guard(*settings);
        settings->reset_update_times();
    }
    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(server.wait_for_requests(1, 30s));  // the capture thread hangs in the fetch

    const long threads = count_of("datathread created");
    advance_seconds(25 * 60);
    w.StallCheckTimerTimer();
    EXPECT_TRUE(has(errors(), "datacapture : stalled"));
    EXPECT_TRUE(has(activities(), "datareader : stalled : restart OK"));
    EXPECT_EQ(count_of("datathread created"), threads + 1);
    EXPECT_FALSE(w.StartBtn->isEnabled());  // capture goes on with the new thread
    EXPECT_TRUE(w.StopBtn->isEnabled());
    EXPECT_TRUE(w.StallCheckTimer->isActive());
    EXPECT_TRUE(w.capture().capture_thread().started());

    advance_seconds(5 * 60);
    log_activity("Price Update : VOD.LSE");
    advance_seconds(5 * 60);
    w.StallCheckTimerTimer();
    EXPECT_EQ(count_of("datacapture : stall check : OK"), 1);
    EXPECT_EQ(count_of("datathread created"), threads + 1);
}

TEST_F(DataCapture, NoStallIsDeclaredWhileEverySourceIsOutsideItsHours)
{
    TDataReader& w = make_window();
    auto source = std::make_unique<file_price_source>("<filename> x </filename> <start> 800 </start> <stop> 1700 </stop>");
    w.capture().add_source(std::move(source));
    w.StartBtn->click();
    now_ = platform::EncodeDate(2024, 1, 10) + 23.0 / 24;  // an idle night
    w.StallCheckTimerTimer();
    // The capture thread may note its own start meanwhile; no restart is begun.
    EXPECT_FALSE(has(activities(), "restart datacapture"));
    EXPECT_FALSE(has(activities(), "datareader : stalled"));
    EXPECT_FALSE(has(errors(), "datacapture : stalled"));
    ASSERT_TRUE(stop_capture());
}

// Reset Data Capture with capture off renews the resting thread and leaves capture off, saying
// so; nothing is called a stall.
TEST_F(DataCapture, ResetWhileCaptureIsOffRenewsItsThreadAndLeavesItOff)
{
    TDataReader& w = make_window();
    w.show();
    add_file_source("a.txt");
    // With capture off a tick does nothing at all.
    const std::size_t lines = activity_lines().size();
    advance_seconds(3600);
    w.StallCheckTimerTimer();
    EXPECT_EQ(activity_lines().size(), lines);

    const long threads = count_of("datathread created");
    w.menu_item(item::TestrestartMI)->trigger();
    EXPECT_TRUE(has(activities(), "datacapture : restart datacapture : capture was off : new capture thread"));
    EXPECT_EQ(count_of("datathread created"), threads + 1);
    EXPECT_FALSE(has(errors(), "stalled"));
    EXPECT_FALSE(has(activities(), "stalled"));
    EXPECT_EQ(w.capture().state(), capture_state::off);
    EXPECT_FALSE(w.capture().capture_thread().started());
    EXPECT_TRUE(w.StartBtn->isEnabled()) << "capture stays off";
    EXPECT_FALSE(w.StopBtn->isEnabled());
    EXPECT_EQ(w.StatusText->text(), "Capture reset: a new capture thread waits, capture stays off until Start");

    // Start then runs the new thread.
    w.StartBtn->click();
    EXPECT_TRUE(w.capture().capture_thread().started());
    EXPECT_TRUE(w.StopBtn->isEnabled());
    ASSERT_TRUE(stop_capture());
}

// The road of a user who adds a quote server by hand: the address typed with a blank in
// front, the source listed as soon as the dialog closes, and Start reaching the server.
TEST_F(DataCapture, AWebPriceSourceFromItsDialogIsListedAtOnceAndReadsItsServer)
{
    test_support::http_server server;
    server.set_page("/q", "VOD 101.5\n");
    TDataReader& w = make_window();
    w.show();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    const int rows_before = w.DataSourceGrid->rowCount();
    messages->yes_no_answers = {true};  // one fixed page: no symbol in the address
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCreateWebPriceSource*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->BaseUrlEdit, QString::fromStdString(" " + server.url("/q")));
        dialog->CreateBtn->click();
    });
    w.menu_item(item::addWebPriceSourceMI)->trigger();
    ASSERT_EQ(w.capture().source_count(), 1u);
    const int row = row_of(QString::fromStdString(server.url("/q")));
    ASSERT_GE(row, 0) << "the new source is listed before Start";
    EXPECT_EQ(cell(row, 0), "Web Price");
    EXPECT_GE(w.DataSourceGrid->rowCount(), std::max(rows_before, 1));

    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(server.wait_for_requests(1, 30s));
    ASSERT_TRUE(pump_until([&] { return handler.count >= 1; }));
    ASSERT_TRUE(stop_capture());
    EXPECT_FALSE(has(errors(), "illegal format"));
    EXPECT_EQ(server.requests().front().path, "/q");
}

// A preset replaces the sources in use only when the user agrees; "Last Configuration"
// before any close says that there is none yet.
TEST_F(DataCapture, PresetsAskBeforeReplacingAndLastConfigurationSaysWhenThereIsNone)
{
    TDataReader& w = make_window();
    add_file_source("mine.txt");
    w.FillSourceGrid();
    install.write_file("locale/UK/ds_wp_2.info",
                       "<web_price_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n</web_price_source>\n");
    const int mine = row_of(QString::fromStdString(install.path("feed/mine.txt")));
    ASSERT_GE(mine, 0);

    w.menu_item(item::LastConfigurationMI)->trigger();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(messages->messages[0].text.starts_with("There is no last configuration yet"));
    EXPECT_EQ(w.capture().source_count(), 1u);

    messages->yes_no_answers = {false};
    w.menu_item(item::Yahoo2MI)->trigger();
    ASSERT_EQ(messages->messages.size(), 2u);
    EXPECT_EQ(messages->messages[1].kind, platform::message_kind::question);
    EXPECT_TRUE(messages->messages[1].text.starts_with("Replace the 1 source in use by the sources of \""))
        << messages->messages[1].text;
    EXPECT_EQ(row_of(QString::fromStdString(install.path("feed/mine.txt"))), mine);

    messages->yes_no_answers = {true};
    w.menu_item(item::Yahoo2MI)->trigger();
    EXPECT_EQ(row_of(QString::fromStdString(install.path("feed/mine.txt"))), -1);
    EXPECT_GE(row_of("http://127.0.0.1:1/q"), 0);
}

TEST_F(DataCapture, WhatIsThisOpensTheExplanationBesideTheWindow)
{
    TDataReader& w = make_window();
    w.show();
    // Narrow enough to leave room for the explanation on its right.
    w.resize(w.minimumWidth(), w.height());
    w.menu_item(item::WhatisthisMI)->trigger();
    auto* view = w.findChild<QDialog*>("TextView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Data Reader");
    EXPECT_EQ(view->size(), QSize(400, 280));
    EXPECT_TRUE(view->findChild<QPlainTextEdit*>()->toPlainText().startsWith(
        "The DataReader window shows the current datasources"));
    EXPECT_GT(view->frameGeometry().left(), w.frameGeometry().right());
    EXPECT_EQ(view->frameGeometry().bottom(), w.frameGeometry().bottom());
    EXPECT_TRUE(w.screen()->availableGeometry().contains(view->frameGeometry()));
}

TEST_F(DataCapture, AddingATeletextSourceThroughItsDialog)
{
    TDataReader& w = make_window();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TCreateTeletextSource*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ChannelEdit->setText("BBC2");
        dialog->PageEdit->setText("222");
        dialog->CreateBtn->click();
    });
    w.menu_item(item::addTeletextSourceMI)->trigger();
    ASSERT_EQ(w.capture().source_count(), 1u);
    std::lock_guard lock(w.capture().sources_lock());
    const auto& added = dynamic_cast<const teletext_source&>(*w.capture().sources().front());
    EXPECT_EQ(added.get_channel(), "BBC2");
    EXPECT_EQ(added.get_page(), 222);

    // Quit adds nothing.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TCreateTeletextSource*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->QuitBtn->click();
    });
    w.menu_item(item::addTeletextSourceMI)->trigger();
    EXPECT_EQ(w.capture().sources().size(), 1u);
}

TEST_F(DataCapture, Screenshot)
{
    test_support::http_server server;
    server.set_page("/gone", "no", 404);
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    install.write_file("temp/DEMO_220.txt", " P220 DEMO DEMO PAGE\n SIMULATED PRICES - NOT MARKET DATA\n"
                                            " Prices at 12:09 \n\n VODAFONE      72.18    +0.00\n");
    add_teletext_source("DEMO", 220);
    add_teletext_source("BBC2", 221);
    add_file_source("prices.txt");
    w.capture().add_source(std::make_unique<web_price_source>(
        "<base_url> " + server.url("/gone") + " </base_url>" + all_day, &w.capture().http()));
    w.FillSourceGrid();
    w.show();
    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] {
        for (int r = 0; r < w.DataSourceGrid->rowCount(); ++r)
            if (cell(r, 5) == "not read yet")
                return false;
        return handler.count >= 2;
    }));
    ASSERT_TRUE(stop_capture());
    // As it opens, as the program's first view narrows it on a 1280 pixel wide screen, and
    // widened to bring every column into view.
    for (const int width : {382, 511, 680}) {
        w.resize(width, 478);
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.size(), w.size());
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/data_capture_" +
                                  QString::number(width) + ".png"));
        }
    }
}

} // namespace
} // namespace capture_window_test

namespace capture_window_test {
namespace {

// The main window's core as far as the roads need it: two shares under a map lock.
class two_share_host : public extraction_host {
public:
    // `tables`: the fixture's share list (installation_fixture::info) as it is at each text.
    two_share_host(const std::unique_ptr<market_info>& tables, const archive_location& archive)
        : tables_(tables)
    {
        shares["BP.LSE"] =
            std::make_unique<equity>(archive, "BP", "LSE", "FTSE_100", "UK", "BP Plc", "BP.L",
                                     "BP.L", "BP AMOCO", "BPTT", "BPVT");
        shares["ABC.LSE"] =
            std::make_unique<equity>(archive, "ABC", "LSE", "FTSE_100", "UK", "Abc Holdings Plc",
                                     "ABC.L", "ABC.L", "ABCHOLD", "ABCT", "");
    }
    std::unique_ptr<entity_hold> hold_entity(const std::string& key) override
    {
        return std::make_unique<test_support::entity_map_hold<decltype(shares)>>(
            map_lock, shares, key);
    }
    const std::vector<price_hint>& price_hints() const override { return hints; }
    market_tables reference_tables() const override { return tables_.get(); }

    platform::critical_section map_lock;
    std::map<std::string, std::unique_ptr<traded_entity>> shares;
    std::vector<price_hint> hints;

private:
    const std::unique_ptr<market_info>& tables_;
};

class DataCaptureRun : public DataCapture {
protected:
    void SetUp() override
    {
        DataCapture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                        "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
                        "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L,BP AMOCO,BPTT,BPVT\n"
                        "ABC,LSE,FTSE_100,UK,Abc Holdings Plc,ABC.LSE,ABC.L,ABC.L,ABCHOLD,ABCT,\n");
    }
    void TearDown() override
    {
        window.reset();
        DataCapture::TearDown();
    }

    void add_web_source(const std::string& kind, const std::string& url, const std::string& hours)
    {
        const std::string block = "<base_url> " + url + " </base_url> <stocks_group> FTSE_100 "
                                  "</stocks_group> <update_rate> 600 </update_rate>" + hours;
        if (kind == "news")
            window->capture().add_source(std::make_unique<web_news_source>(block, &window->capture().http()));
        else
            window->capture().add_source(std::make_unique<web_price_source>(block, &window->capture().http()));
    }
    int row_ending(const std::string& path) const
    {
        for (int r = 0; r < window->DataSourceGrid->rowCount(); ++r)
            if (cell(r, 1).endsWith(QString::fromStdString(path)))
                return r;
        return -1;
    }
    QString status_of(const std::string& path) const
    {
        const int row = row_ending(path);
        return row < 0 ? QString() : cell(row, 5);
    }
    std::string archive_file(const std::string& symbol, const std::string& extension) const
    {
        return install.read_file("data_archive/LSE/FTSE_100/" + symbol + "/" + symbol +
                                 "_10-01-2024." + extension);
    }
    static int count_of(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    test_support::http_server server;
};

// The grid's last column says what each source's last read gave, why one rests, and that a
// teletext channel has no exporter; the location shows the end of a web address.
TEST_F(DataCaptureRun, TheLastColumnSaysWhatAReadGaveOrWhyASourceRests)
{
    TDataReader& w = make_window();
    const std::string office = " <start> 800 </start> <stop> 1700 </stop> ";
    add_web_source("price", "http://127.0.0.1:18080/quotes/ftse100.csv", office);
    add_web_source("news", "http://127.0.0.1:18080/news/index.html", office);
    add_teletext_source("BBC2", 221);
    add_teletext_source("DEMO", 220);
    w.decoder().set_path("/opt/velmora/velmora_page_exporter");

    struct row {
        const char* when;
        platform::TDateTime at;
        const char* price;
        const char* news;
    };
    const row rows[] = {
        {"Wednesday noon", platform::EncodeDate(2024, 1, 10) + 0.5, "not read yet", "not read yet"},
        {"Wednesday night", platform::EncodeDate(2024, 1, 10) + 22.0 / 24, "resting: outside hours",
         "resting: outside hours"},
        {"Saturday noon", platform::EncodeDate(2024, 1, 13) + 0.5, "resting: weekend", "not read yet"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.when);
        now_ = r.at;
        w.FillSourceGrid();
        EXPECT_EQ(status_of("/quotes/ftse100.csv"), r.price);
        EXPECT_EQ(status_of("/news/index.html"), r.news);
    }
    now_ = platform::EncodeDate(2024, 1, 10) + 0.5;
    w.FillSourceGrid();
    int bbc = -1;
    for (int r = 0; r < w.DataSourceGrid->rowCount(); ++r)
        if (cell(r, 1) == "BBC2")
            bbc = r;
    ASSERT_GE(bbc, 0);
    EXPECT_EQ(cell(bbc, 5), "no exporter for channel BBC2");
    w.decoder().set_path("");
    w.FillSourceGrid();
    EXPECT_EQ(cell(bbc, 5), "no page exporter configured");

    // The whole address is the cell's text and its tool tip; the cell shows its end.
    const int price = row_ending("/quotes/ftse100.csv");
    EXPECT_EQ(cell(price, 1), "http://127.0.0.1:18080/quotes/ftse100.csv");
    EXPECT_EQ(w.DataSourceGrid->item(price, 1)->toolTip(),
              "http://127.0.0.1:18080/quotes/ftse100.csv\nnot read yet");
    w.show();
    w.resize(382, 478);
    QApplication::processEvents();
    const QImage shot = w.DataSourceGrid->viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// The capture thread against a server on 127.0.0.1: a quote page, a news page and a slow
// page. Two passes store each price and each article once; the grid says what each read
// gave and how much of it was new; Stop ends the slow fetch at once and says that capture is
// stopping meanwhile.
TEST_F(DataCaptureRun, TwoPassesOverRealPagesAndStopDuringASlowFetch)
{
    server.set_page("/quotes", "<pre>\nBP.L   512.25   11:50   1200300\nABC.L  101.50   11:51"
                               "   4500\n</pre>\n");
    server.set_page("/news", "<html><body>\n<p>Abc Holdings Plc raised its dividend after "
                             "record profits, 11:45.  </p>\n<p>Markets were quiet in the "
                             "morning session today.  </p>\n</body></html>\n");
    test_support::http_route slow;
    slow.delay = 60s;
    slow.body = "BP.L 600.00 11:59 100\n";
    server.set_route("/slow", slow);

    TDataReader& w = make_window();
    two_share_host host{info, archive()};
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    const auto dispatch_use = hand_texts_to(dispatch);
    add_web_source("price", server.url("/quotes"), all_day);
    add_web_source("news", server.url("/news"), all_day);
    w.FillSourceGrid();
    w.show();

    // Two passes, ten minutes apart.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        advance_seconds(610);
        const QString at = QString::fromStdString(platform::FormatDateTime("hh:nn:ss", now()));
        if (pass == 1)
            w.StartBtn->click();
        // The status reaches the grid while capture goes on, so a row can show its read
        // ("OK hh:nn:ss") before the yield of that read is noted on it: wait for the yield.
        const auto read_now = [&](const std::string& path) {
            const QString status = status_of(path);
            return status.startsWith("OK: ") && status.endsWith(at);
        };
        ASSERT_TRUE(pump_until([&] { return read_now("/quotes") && read_now("/news"); }))
            << status_of("/quotes").toStdString() << " / " << status_of("/news").toStdString();
        // The second pass reads the same page: its prices are stored already.
        EXPECT_EQ(status_of("/quotes"),
                  QString(pass == 1 ? "OK: 2 prices, 2 new, " : "OK: 2 prices, 0 new, ") + at);
        EXPECT_TRUE(status_of("/news").startsWith("OK: 2 articles, ")) << status_of("/news").toStdString();
    }
    ASSERT_TRUE(stop_capture());
    EXPECT_EQ(count_of(archive_file("BP", "intra"), "512.25"), 1) << archive_file("BP", "intra");
    EXPECT_EQ(count_of(archive_file("ABC", "intra"), "101.5"), 1);
    EXPECT_EQ(count_of(archive_file("ABC", "news"), "<news_article>"), 1);
    EXPECT_EQ(count_of(archive_file("ABC", "news"), "raised its dividend"), 1);

    // A slow page: Stop during its fetch.
    add_web_source("price", server.url("/slow"), all_day);
    advance_seconds(610);
    w.StartBtn->click();
    // Until the slow page has been asked for: the thread is then inside its fetch.
    ASSERT_TRUE(pump_until([&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto& r) { return r.path == "/slow"; });
    }));
    ASSERT_TRUE(pump_until([&] { return w.capture().reading_event().wait_for(0ms); }));
    const auto begun = std::chrono::steady_clock::now();
    w.StopBtn->click();
    if (!w.StartBtn->isEnabled()) {
        EXPECT_TRUE(w.stopping());
        EXPECT_EQ(w.StatusText->text(), "Capture stopping ...");
        EXPECT_FALSE(w.StopBtn->isEnabled());
    }
    ASSERT_TRUE(pump_until([&] { return w.StartBtn->isEnabled(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s);
    EXPECT_FALSE(w.stopping());
    EXPECT_TRUE(w.capture().capture_thread().suspended());
    EXPECT_EQ(main.calls.back(), "buttons 10");
    EXPECT_TRUE(w.StatusText->text().startsWith("Bytes Received : "));
    w.FillSourceGrid();
    // The user stopped that read: no failure of the page.
    EXPECT_TRUE(status_of("/slow").startsWith("STOPPED ")) << status_of("/slow").toStdString();
    EXPECT_EQ(count_of(archive_file("BP", "intra"), "600"), 0);
}

// While the archive cannot be written (a read-only folder; as root, a file size limit of 0,
// which fails every write as a full disk does), the grid and the status line say that the
// prices read were not stored, never "OK"; once it can be written again, the ticks kept
// waiting are stored, once each.
TEST_F(DataCaptureRun, WhileSavesFailTheGridAndTheStatusLineSaySo)
{
    server.set_page("/quotes", "<pre>\nBP.L   512.25   11:50   1200300\nABC.L  101.50   11:51"
                               "   4500\n</pre>\n");
    TDataReader& w = make_window();
    two_share_host host{info, archive()};
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    const auto dispatch_use = hand_texts_to(dispatch);
    add_web_source("price", server.url("/quotes"), all_day);
    w.FillSourceGrid();
    w.show();
    std::filesystem::create_directories(install.path("data_archive"));

    advance_seconds(610);
    QString at = QString::fromStdString(platform::FormatDateTime("hh:nn:ss", now()));
    {
        const test_support::unwritable_folder full(install.path("data_archive"));
        w.StartBtn->click();
        ASSERT_TRUE(pump_until([&] { return status_of("/quotes").endsWith(
                                             "could not be written to the archive"); }))
            << status_of("/quotes").toStdString();
        ASSERT_TRUE(stop_capture());
    }
    EXPECT_EQ(status_of("/quotes"),
              "NOT SAVED " + at + " : prices of 2 shares could not be written to the archive");
    EXPECT_EQ(w.StatusText->text().toStdString(),
              capture_status_text(w.capture().status()));
    EXPECT_NE(w.StatusText->text().indexOf("NOT SAVED: prices of 2 shares could not be written "
                                           "to the archive"),
              -1)
        << w.StatusText->text().toStdString();
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        w.resize(900, 478);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_not_saved.png"));
    }
    const int row = row_ending("/quotes");
    EXPECT_EQ(w.DataSourceGrid->item(row, 1)->toolTip(), cell(row, 1) + "\n" + cell(row, 5));

    // The archive can be written again: the next pass stores what waited, once.
    advance_seconds(610);
    at = QString::fromStdString(platform::FormatDateTime("hh:nn:ss", now()));
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return status_of("/quotes").endsWith(at); }))
        << status_of("/quotes").toStdString();
    ASSERT_TRUE(stop_capture());
    // The page's prices were read before and waited: stored now, but none of them new.
    EXPECT_EQ(status_of("/quotes"), "OK: 2 prices, 0 new, " + at);
    EXPECT_EQ(w.StatusText->text().indexOf("NOT SAVED"), -1);
    EXPECT_EQ(count_of(archive_file("BP", "intra"), "512.25"), 1) << archive_file("BP", "intra");
    EXPECT_EQ(count_of(archive_file("ABC", "intra"), "101.5"), 1);
}

// A page whose prices are all refused (its clock runs twenty minutes ahead, further than
// another machine's clock may, and its times are no yesterday's prices) is no success: the row
// says that nothing was stored and why, in the failed colour, never a green "OK"; the System
// Health's list names it.
TEST_F(DataCaptureRun, AReadThatStoresNothingItFoundIsShownAsFailed)
{
    server.set_page("/quotes", "BP.L   512.25   12:30   1200300\nABC.L  101.50   12:31   4500\n");
    TDataReader& w = make_window();
    two_share_host host{info, archive()};
    for (auto& [key, entity] : host.shares) {
        auto& share = dynamic_cast<equity&>(*entity);
        ASSERT_TRUE(share.edit_series([](series_editor& edited) {
            edited.changing(equity::series_kind::price).emplace_back(platform::Date() + 12.0 / 24, 500);
            edited.changing(equity::series_kind::volume).emplace_back(platform::Date() + 12.0 / 24, 1);
        }));
    }
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    const auto dispatch_use = hand_texts_to(dispatch);
    add_web_source("price", server.url("/quotes"), all_day);
    w.FillSourceGrid();
    w.show();

    advance_seconds(610);
    const QString at = QString::fromStdString(platform::FormatDateTime("hh:nn:ss", now()));
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return status_of("/quotes").contains(at); }))
        << status_of("/quotes").toStdString();
    ASSERT_TRUE(stop_capture());
    EXPECT_EQ(status_of("/quotes").toStdString(),
              "NOTHING STORED " + at.toStdString() +
                  " : 2 prices found, 2 refused: the page's clock is ahead of this computer's");
    QTableWidget* grid = w.DataSourceGrid;
    const int row = row_ending("/quotes");
    grid->scrollToItem(grid->item(row, 5));
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect status = grid->visualRect(grid->model()->index(row, 5));
    EXPECT_EQ(QColor(shot.pixelColor(status.right() - 3, status.bottom() - 2).rgb()),
              QColor(255, 205, 205));
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        w.resize(900, 478);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_fast_clock.png"));
    }
    EXPECT_EQ(w.capture().failing_sources(),
              "row 1: Web Price " + server.url("/quotes") + ": " + status_of("/quotes").toStdString());
}

// Stop pressed while a long page is worked through share by share ends the extraction at the
// next pause between shares, not at the end of the page.
TEST_F(DataCaptureRun, StopEndsALongExtractionBetweenShares)
{
    constexpr int shares = 2000;
    std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                      "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n";
    two_share_host host{info, archive()};
    host.shares.clear();
    for (int i = 0; i < shares; ++i) {
        const std::string symbol = "S" + std::to_string(1000 + i);
        csv += symbol + ",LSE,FTSE_ALL,UK," + symbol + " Plc," + symbol + ".LSE," + symbol +
               ".L," + symbol + ".L,,,\n";
        host.shares[symbol + ".LSE"] =
            std::make_unique<equity>(archive(), symbol, "LSE", "FTSE_ALL", "UK", symbol + " Plc",
                                     symbol + ".L", symbol + ".L", "", "", "");
    }
    load_share_list(csv);
    server.set_page("/quotes", "<pre>\nS1000.L   101.25   11:50   1200\n</pre>\n");

    TDataReader& w = make_window();
    // A pause of 25 ms after each share: the whole page takes 50 seconds at the least, far
    // beyond what a Stop may take on a loaded machine.
    source_dispatch dispatch(host, {25ms, 0ms, 0ms});
    const auto dispatch_use = hand_texts_to(dispatch);
    w.capture().add_source(std::make_unique<web_price_source>(
        "<base_url> " + server.url("/quotes") + " </base_url> <stocks_group> FTSE_ALL "
        "</stocks_group>" + all_day, &w.capture().http()));
    advance_seconds(610);
    w.StartBtn->click();
    // Until the extraction has begun.
    ASSERT_TRUE(pump_until([&] { return has(activities(), "Update Price : Begin"); }));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(stop_capture());
    ASSERT_TRUE(pump_until([&] { return has(activities(), "update Price : End"); }));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 20s);
    ASSERT_TRUE(pump_until([&] { return w.capture().capture_halted(); }));
    const auto lines = activities();
    const auto stopped = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Price Update : stopped after ", 0) == 0;
    });
    ASSERT_NE(stopped, lines.end());
    EXPECT_NE(stopped->find(" of " + std::to_string(shares) + " shares"), std::string::npos)
        << *stopped;
}

// While capture runs the commands that change the sources are greyed; the user is told why,
// in their status tips and in the status line, and told no more once capture is off.
TEST_F(DataCapture, GreyedSourceCommandsSayThatCaptureMustBeStopped)
{
    TDataReader& w = make_window();
    add_file_source("prices.txt");
    w.FillSourceGrid();
    w.show();
    const QString why = "Capture is running: press Stop to change the sources";
    EXPECT_TRUE(w.SourcesLockedText->isHidden());
    EXPECT_NE(w.AddMI->menuAction()->statusTip(), why);

    w.StartBtn->click();
    ASSERT_FALSE(w.StartBtn->isEnabled());
    for (QAction* item : {w.AddMI->menuAction(), w.DefaultsMI->menuAction(), w.menu_item(item::Delete2MI)}) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_EQ(item->statusTip(), why) << item->text().toStdString();
    }
    EXPECT_TRUE(w.SourcesLockedText->isVisible());
    EXPECT_EQ(w.SourcesLockedText->text(), "Press Stop to change the sources");
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_running.png"));
    }

    ASSERT_TRUE(stop_capture());
    EXPECT_TRUE(w.AddMI->menuAction()->isEnabled());
    EXPECT_EQ(w.AddMI->menuAction()->statusTip(), "Make a new source");
    EXPECT_EQ(w.DefaultsMI->menuAction()->statusTip(), "Replace the sources in use by a preset list");
    EXPECT_TRUE(w.SourcesLockedText->isHidden());
}

// The road of the README's web source: Base Url, Pre Arg, a subgroup and Post Arg without an
// Arg would read "quotes.txt?s=" with no symbol. Creating it says so, naming the field and the
// subgroup; an Arg that finds no symbol is refused; with YAHOO_INDEX every request carries
// the quote symbols of the subgroup's shares.
TEST_F(DataCaptureRun, AWebSourceWithoutSymbolsSaysSoAndWithAnArgRequestsThem)
{
    server.set_page("/quotes.txt", "BP.L,412.5\nABC.L,101.0\n");
    TDataReader& w = make_window();
    w.show();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    std::vector<platform::recording_dialogs::record> said;
    bool left_open = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCreateWebPriceSource*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->BaseUrlEdit, QString::fromStdString(server.url("/quotes.txt")));
        QTest::keyClicks(dialog->PreArgEdit, "?s=");
        dialog->SubgroupListBox->setCurrentText("FTSE_100");
        QTest::keyClicks(dialog->PostArgEdit, "&f=sl1");
        dialog->CreateBtn->click();  // asked, and the answer is No
        dialog->ArgEdit->setText("SYMBOL");
        dialog->SubgroupListBox->setCurrentText("DAX_30");
        dialog->CreateBtn->click();  // refused: no share there
        left_open = dialog->isVisible();
        said = messages->messages;
        dialog->ArgEdit->setText("YAHOO_INDEX");
        dialog->SubgroupListBox->setCurrentText("FTSE_100");
        dialog->CreateBtn->click();
    });
    w.menu_item(item::addWebPriceSourceMI)->trigger();
    EXPECT_TRUE(left_open);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].kind, platform::message_kind::question);
    EXPECT_TRUE(said[0].text.starts_with("The address " + server.url("/quotes.txt?s=&f=sl1") +
                                         " carries no quote symbol: the Arg field is empty, so "
                                         "the shares of the Market Subgroup \"FTSE_100\""))
        << said[0].text;
    EXPECT_NE(said[0].text.find("YAHOO_INDEX"), std::string::npos) << said[0].text;
    EXPECT_EQ(said[1].text, "The Arg field SYMBOL finds no symbol in the Market Subgroup \"DAX_30\" "
                            "of the share list: no request would carry a symbol. Choose a subgroup "
                            "that holds shares with such symbols, or another Arg.");
    ASSERT_EQ(w.capture().source_count(), 1u);
    EXPECT_EQ(messages->messages.size(), 2u) << "the symbols follow: nothing more to say";

    advance_seconds(600);
    w.StartBtn->click();
    ASSERT_TRUE(server.wait_for_requests(1, 30s));
    ASSERT_TRUE(stop_capture());
    const std::string asked = server.requests().front().path;
    EXPECT_TRUE(asked.starts_with("/quotes.txt?s=")) << asked;
    EXPECT_TRUE(asked.ends_with("&f=sl1")) << asked;
    EXPECT_NE(asked.find("BP.L"), std::string::npos) << asked;
    EXPECT_NE(asked.find("ABC.L"), std::string::npos) << asked;
}

// The capture thread puts the most overdue source first in its list at every pass; the grid
// keeps the order in which the sources were listed, so each row stays where it was and the
// tooltip over a location is its own address and state.
TEST_F(DataCaptureRun, RowsKeepTheirOrderAndEachLocationTipIsItsOwn)
{
    server.set_page("/first", "BP 412\n");
    server.set_page("/second", "no such page", 404);
    TDataReader& w = make_window();
    counting_handler handler;
    const auto handler_use = hand_texts_to(handler);
    const QString first = QString::fromStdString(server.url("/first"));
    const QString second = QString::fromStdString(server.url("/second"));
    add_web_source("price", first.toStdString(), all_day);
    add_web_source("price", second.toStdString(), all_day);
    w.FillSourceGrid();
    w.show();
    advance_seconds(700);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] {
        return cell(0, 5).startsWith("OK") && cell(1, 5).startsWith("FAILED");
    })) << cell(0, 5).toStdString() << " / " << cell(1, 5).toStdString();
    // Both read: neither is due, and every pass reorders the thread's list. Each refill of
    // the grid puts new cells in place.
    for (int look = 0; look < 4; ++look) {
        const QTableWidgetItem* before = w.DataSourceGrid->item(0, 0);
        ASSERT_TRUE(pump_until([&] { return w.DataSourceGrid->item(0, 0) != before; }));
        EXPECT_EQ(cell(0, 1), first) << "look " << look;
        EXPECT_EQ(cell(1, 1), second) << "look " << look;
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(w.DataSourceGrid->item(r, 1)->toolTip(), cell(r, 1) + "\n" + cell(r, 5))
                << "look " << look;
    }
    ASSERT_TRUE(stop_capture());
    EXPECT_TRUE(cell(1, 5).startsWith("FAILED"));

    // What the user picks in the grid is what the commands act on.
    click_row(1);
    w.menu_item(item::Delete2MI)->trigger();
    ASSERT_EQ(w.capture().source_count(), 1u);
    EXPECT_EQ(cell(0, 1), first);
}

// A start file that gave no source is named in the status line until a source made in the
// dialog fills the list. The Location cell shows the source's Base Url; hovering over it shows
// the whole address it reads, the shares' symbols named in their place.
TEST_F(DataCaptureRun, ASourceFromTheDialogEndsTheEmptyFileWordAndItsTipIsTheWholeAddress)
{
    install.write_file("locale/UK/datasource.info", "");
    TDataReader& w = make_window();
    ASSERT_TRUE(w.StatusText->text().startsWith("Sources not loaded: ")) << w.StatusText->text().toStdString();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCreateWebPriceSource*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->BaseUrlEdit, "http://127.0.0.1:1/quotes");
        QTest::keyClicks(dialog->PreArgEdit, "?s=");
        QTest::keyClicks(dialog->ArgEdit, "YAHOO_INDEX");
        QTest::keyClicks(dialog->PostArgEdit, "&f=sl1");
        dialog->CreateBtn->click();
    });
    w.menu_item(item::addWebPriceSourceMI)->trigger();
    ASSERT_EQ(w.capture().source_count(), 1u);
    EXPECT_EQ(w.StatusText->text(), "Bytes Received : 0");
    EXPECT_EQ(w.StatusText->toolTip(), "");
    EXPECT_EQ(cell(0, 1), "http://127.0.0.1:1/quotes");
    EXPECT_EQ(w.DataSourceGrid->item(0, 1)->toolTip(),
              "http://127.0.0.1:1/quotes?s=[the 2 YAHOO_INDEX symbols of FTSE_100]&f=sl1\n" +
                  cell(0, 5));

    // Pictured with the tip shown, on a screen (under a virtual X server).
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        w.resize(560, 420);
        w.show();
        QApplication::processEvents();
        const QRect location = w.DataSourceGrid->visualItemRect(w.DataSourceGrid->item(0, 1));
        QHelpEvent hover(QEvent::ToolTip, location.center(),
                         w.DataSourceGrid->viewport()->mapToGlobal(location.center()));
        QApplication::sendEvent(w.DataSourceGrid->viewport(), &hover);
        pump_until([] { return false; }, std::chrono::milliseconds(300));
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/data_capture_address_tip.png"));
    }
}

} // namespace
} // namespace capture_window_test

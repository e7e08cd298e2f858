/*
 * Drives the indicator chart window as a user does, by menu items, mouse events and answers queued
 * for its dialogs, and checks the chart core, the files written and the pixels drawn. The fixture
 * sets the clock, archives demo prices for one share and opens a window on a data_selection over
 * it. Tests that need particular ticks write day files first, then build an equity over them, so
 * that the expected figures follow from the ticks. A selection is given its share by pointer, so
 * the order in which windows and shares are deleted matters.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/simulated_ticks_file.h"
#include "archive_upkeep/demo_archive.h"
#include "charts/chart_data_commands.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "platform/bitmap.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "ui/analysis/cta_chart_menu_items.h"
#include "ui/analysis/cta_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/common/printer.h"

namespace items = cta_chart_item;

namespace {

// Holds what the windows under test depend on: the time, the dialogs that answer for the user, and
// the share whose prices are drawn.
class CtaChartWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The lambda reads the member at each call, so a test that assigns another time to `now`
        // moves the program's clock with it.
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
        load_share_list(
            "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax,"
            "Teletext,Videotext\n"
            "ABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L,ABC,ABC,ABC\n");
        // Ownership passes to install_dialogs, so a plain pointer is taken first; through it the
        // tests queue answers and read what was asked. It is good until TearDown puts the previous
        // dialogs back.
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
        // The 120 days of demo prices reach well beyond the 60 days that open() asks for.
        demo_archive_settings demo;
        demo.now = now;
        demo.history_days = 120;
        demo.archive = archive();
        ASSERT_TRUE(write_demo_prices("ABC", "LSE", demo));
        share = std::make_unique<equity>(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Plc",
                                         "ABC.L", "ABC.L", "ABC", "ABC", "ABC");
    }
    void TearDown() override
    {
        // Deleting a window deletes its pop-up menu, another top-level widget: collect first.
        QList<QPointer<TCTAChart>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chart = qobject_cast<TCTAChart*>(w))
                windows.append(chart);
        // A QPointer turns null when its window is deleted by other means, and deleting null does
        // nothing, so no window is deleted twice.
        for (const QPointer<TCTAChart>& w : windows)
            delete w.data();
        // The windows go before the share, because their selections were given its plain pointer.
        share.reset();
        platform::install_dialogs(std::move(previous_dialogs));
        installation_fixture::TearDown();
    }

    // The stock chart's request: the last 60 days at half-hour detail.
    TCTAChart* open()
    {
        const data_selection selection(now - 60, now, "30_MINUTE", share.get(), market_region::uk);
        // The window has no parent and is not deleted by the caller: TearDown finds it among the
        // top-level widgets.
        auto* window = new TCTAChart(nullptr, "ABC LSE", selection);
        window->show();
        // Events pending after show() are handled here, so that the tests meet a window that has
        // been laid out.
        QApplication::processEvents();
        return window;
    }

    // A Wednesday at 15:00. A TDateTime counts days, with the time of day as the fraction, here
    // 0.625; whole days can thus be added and subtracted directly.
    platform::TDateTime now = platform::EncodeDate(2024, 3, 13) + platform::EncodeTime(15, 0, 0, 0);
    // Not owned: points into the installed dialogs.
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::unique_ptr<equity> share;
};

// Presses, moves and releases the left button. The move is built by hand so that it reports the
// button as held down; its own button is none, since no button changes during a move.
void drag(QWidget* target, QPoint from, QPoint to)
{
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
}

TEST_F(CtaChartWindow, OpensOnBarsOfTheSharesPrices)
{
    TCTAChart* window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ABC LSE - Classical Technical Analysis"));
    EXPECT_TRUE(window->menu_item(items::BarMI)->isChecked());
    EXPECT_FALSE(window->menu_item(items::LineMI)->isChecked());
    EXPECT_FALSE(window->menu_item(items::CandlestickMI)->isChecked());
    EXPECT_FALSE(window->menu_item(items::MA10MI)->isChecked());
    // The status line says what is shown, and follows the plot style chosen in the menu.
    EXPECT_TRUE(window->status()->currentMessage().startsWith(QStringLiteral("Daily bars of ABC from ")))
        << window->status()->currentMessage().toStdString();
    window->menu_item(items::LineMI)->trigger();
    EXPECT_TRUE(window->status()->currentMessage().startsWith(QStringLiteral("Prices of ABC from ")))
        << window->status()->currentMessage().toStdString();
    window->menu_item(items::BarMI)->trigger();
    // The bounds are loose: 60 days hold about 42 weekdays, so they only tell a loaded chart from
    // an empty or nearly empty one.
    EXPECT_GT(window->core().price_series().size(), 100u);
    EXPECT_GT(window->core().open_series().size(), 20u);
    // The share's own series are as they were: empty, as the share was made.
    std::lock_guard<equity> hold(*share);
    // The chart has loaded its prices by now, so series filled here would mean that it had loaded
    // them into the share, which other parts of the program use too.
    EXPECT_TRUE(share->get_price_series().empty());
    EXPECT_TRUE(share->get_open_series().empty());
}

TEST_F(CtaChartWindow, ZoomHistoryAndResetWithTheMouse)
{
    TCTAChart* window = open();
    QWidget* client = window->client();
    // A copy, since the view changes with each zoom below.
    const rectangle initial = window->core().view();
    // Three pixels across are no zoom, although the drag is 160 pixels high. The history stays at
    // 1, the initial view being its first entry.
    drag(client, QPoint(100, 40), QPoint(103, 200));  // too narrow
    EXPECT_EQ(window->core().zoom_history_size(), 1u);
    // 200 pixels across are enough: the history grows to 2 and the new view lies strictly inside
    // the initial one in x.
    drag(client, QPoint(100, 40), QPoint(300, 200));
    ASSERT_EQ(window->core().zoom_history_size(), 2u);
    const rectangle first = window->core().view();
    EXPECT_GT(first.left(), initial.left());
    EXPECT_LT(first.right(), initial.right());
    drag(client, QPoint(50, 50), QPoint(250, 150));
    EXPECT_EQ(window->core().zoom_history_size(), 3u);

    // Goes back one step, from the third view to the second. The reset after it drops the whole
    // history down to the initial view, whatever was left in it.
    window->menu_item(items::ZoomPreviousPositionPMI)->trigger();
    EXPECT_EQ(window->core().view().corner1, first.corner1);
    window->menu_item(items::ResetViewPMI)->trigger();
    EXPECT_EQ(window->core().view().corner1, initial.corner1);
    EXPECT_EQ(window->core().view().corner2, initial.corner2);
    EXPECT_EQ(window->core().zoom_history_size(), 1u);

    // A right click opens the pop-up menu.
    QTest::mouseClick(client, Qt::RightButton, {}, QPoint(60, 60));
    QApplication::processEvents();
    EXPECT_TRUE(window->popup_menu()->isVisible());
    window->popup_menu()->hide();
}

TEST_F(CtaChartWindow, MenusSwitchOverlaysAndSubWindows)
{
    TCTAChart* window = open();
    window->menu_item(items::MA20MI)->trigger();
    window->menu_item(items::BollingerMI)->trigger();
    window->menu_item(items::RSIMI)->trigger();
    window->menu_item(items::VolumeMI)->trigger();
    EXPECT_TRUE(window->menu_item(items::MA20MI)->isChecked());
    EXPECT_TRUE(window->core().overlay_shown(cta_overlay::ma20));
    EXPECT_TRUE(window->core().overlay_shown(cta_overlay::bollinger));
    // Slots are given in the order of switching on, RSI before volume here, and they index
    // panels(). They start at 1, so entry 0 belongs to no sub-window and two sub-windows make
    // three panels.
    EXPECT_EQ(window->core().sub_window_slots().at("RSI"), 1);
    EXPECT_EQ(window->core().sub_window_slots().at("VOLUME"), 2);
    EXPECT_EQ(window->core().panels().size(), 3u);
    // An overlay's item is a switch: the second trigger takes the average off again and clears its
    // mark.
    window->menu_item(items::MA20MI)->trigger();
    EXPECT_FALSE(window->core().overlay_shown(cta_overlay::ma20));
    EXPECT_FALSE(window->menu_item(items::MA20MI)->isChecked());
    // Bars are the style the window opened with. Triggering their item once more clears its mark
    // and sets the marks of both other styles.
    window->menu_item(items::BarMI)->trigger();
    EXPECT_TRUE(window->menu_item(items::LineMI)->isChecked());
    EXPECT_TRUE(window->menu_item(items::CandlestickMI)->isChecked());
    EXPECT_FALSE(window->menu_item(items::BarMI)->isChecked());
}

// With all five sub-windows on in the window's own size each panel is a few lines high, and
// its curve runs through the line of its title: the title stays on top, on its own box, so
// that no pixel of the curve shows where the title stands.
TEST_F(CtaChartWindow, EverySubWindowsTitleStaysOverItsCurve)
{
    TCTAChart* window = open();
    // The panels' heights follow from the window's size, so the test asks for the size it was
    // written for before it relies on cramped panels.
    ASSERT_EQ(window->size(), QSize(623, 424));
    for (const menu_item_name item :
         {items::VolumeMI, items::StochasticMI, items::RSIMI, items::WRMI, items::MACDMI})
        window->menu_item(item)->trigger();
    const QImage shown = window->client()->grab().toImage();
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shown.save(QString::fromLocal8Bit(dir) + "/cta_chart_five_sub_windows.png"));
    }
    const std::vector<rectangle>& panels = window->core().panels();
    // Five sub-windows and the panel at index 0.
    ASSERT_EQ(panels.size(), 6u);
    for (int which = 0; which < cta_sub_window_count; ++which) {
        const auto sub = static_cast<cta_sub_window>(which);
        const rectangle& panel =
            panels[static_cast<std::size_t>(window->core().sub_window_slots().at(cta_sub_window_name(sub)))];
        // The volume is drawn in a colour of its own, outside the colours that sub_window_colour
        // is asked for here.
        const platform::TColor curve =
            sub == cta_sub_window::volume ? cta_chart::volume_colour : cta_chart::sub_window_colour(sub);
        // The start of the title: within its box whatever the font.
        const int left = static_cast<int>(panel.left() + 0.01 * panel.width()) + 1;
        // The sample starts 1% of the panel's width and 2% of its height in, plus a pixel or two,
        // and covers 40 by 6 pixels. In a panel 600 wide and 50 high with its corner at (0, 300)
        // that is x from 7 to 46 and y from 303 to 308.
        const int top = static_cast<int>(panel.top() + 0.02 * panel.height()) + 2;
        int curve_pixels = 0;
        for (int y = top; y < top + 6; ++y)
            for (int x = left; x < left + 40; ++x) {
                const QRgb p = shown.pixel(x, y);
                // The comparison adds 1 for a pixel of exactly the curve's colour; a pixel blended
                // with another colour is not counted.
                curve_pixels += platform::rgb(qRed(p), qGreen(p), qBlue(p)) == curve;
            }
        EXPECT_EQ(curve_pixels, 0) << cta_sub_window_name(sub);
    }
}

TEST_F(CtaChartWindow, SavedPictureIsTheClientAreaWithoutTheStatusBar)
{
    TCTAChart* window = open();
    window->menu_item(items::MACDMI)->trigger();
    const std::string path = install.path("chart.bmp");
    // The answer has no extension, yet the file is looked for as chart.bmp: the window has to add
    // the ending itself.
    dialogs->file_answers.push_back(install.path("chart"));
    window->menu_item(items::SaveMI)->trigger();
    platform::bitmap saved;
    ASSERT_TRUE(saved.try_load_from_file(path));
    QWidget* client = window->client();
    ASSERT_EQ(saved.width(), client->width());
    ASSERT_EQ(saved.height(), client->height());
    // Shows that the client area excludes the menu bar and the status bar, so that equal sizes
    // above mean a picture without either.
    EXPECT_EQ(client->height(),
              window->height() - window->menuBar()->height() - window->status()->height());
    const QImage shown = client->grab().toImage();
    // Counts the pixels that differ instead of checking each one, so a wrong picture gives one
    // failure with a number and not thousands of messages.
    int differing = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            differing += saved.pixel(x, y) != platform::rgb(qRed(shown.pixel(x, y)),
                                                            qGreen(shown.pixel(x, y)),
                                                            qBlue(shown.pixel(x, y)));
    EXPECT_EQ(differing, 0);

    // Cancelled: nothing written.
    std::filesystem::remove(path);
    // The one queued answer was used by the first save, so this dialog gets none. The file was
    // removed first: if it exists afterwards, this second save wrote it.
    window->menu_item(items::SaveMI)->trigger();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CtaChartWindow, ExportProposesANewFileAndWritesThePrices)
{
    TCTAChart* window = open();
    const std::string chosen = install.path("export.csv");
    dialogs->file_answers.push_back(chosen);
    window->menu_item(items::ExportToFileMI)->trigger();
    ASSERT_EQ(dialogs->file_requests.size(), 1u);
    // Despite its name the field holds a whole proposed path, file name included, as the next
    // check shows.
    const std::string proposed = dialogs->file_requests[0].folder;
    EXPECT_EQ(std::filesystem::path(proposed).filename(), "ABC_LSE_cta.csv");
    EXPECT_EQ(proposed.find("data_archive"), std::string::npos);
    const std::string text = test_support::read_bytes(chosen);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(lines, window->core().price_series().size() + 1);  // and the title line
    EXPECT_GT(lines, 100u);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix
    // without scanning the text.
    EXPECT_EQ(text.rfind("Date,Price\n", 0), 0u);

    // A file chosen inside the data archive is refused in a message that says why.
    const std::string archived = install.path("data_archive/prices.csv");
    dialogs->file_answers.push_back(archived);
    window->menu_item(items::ExportToFileMI)->trigger();
    EXPECT_FALSE(std::filesystem::exists(archived));
    // One message in all: the refusal gave it, and the successful export before it gave none.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    EXPECT_EQ(dialogs->messages[0].text.rfind("The prices were not exported: " + archived, 0), 0u)
        << dialogs->messages[0].text;
}

// Ten weekdays before `now` and today up to 14:30 of JMP's ticks, as its day files give them
// back: a tick every 37 minutes or so (never within seconds of a half-hour sample), zigzags of
// up to 15 within a day, and every morning opening far from the last close.
std::vector<vector2D> write_jumping_ticks(const archive_location& archive,
                                         platform::TDateTime now)
{
    // Returns the ticks oldest first, which the binary search in the test below needs. Failures
    // here are EXPECTs, since googletest's ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    const platform::TDateTime today = std::floor(now);
    std::vector<platform::TDateTime> days;
    // Walks back from yesterday and inserts at the front, so the days end up in ascending order.
    // Day 1 is Sunday and 7 Saturday. From Wednesday 13 March 2024 the ten run from 28 February to
    // 12 March, and today becomes the eleventh.
    for (platform::TDateTime d = today - 1; days.size() < 10; d -= 1)
        if (platform::DayOfWeek(d) != 1 && platform::DayOfWeek(d) != 7)
            days.insert(days.begin(), d);
    days.push_back(today);
    const std::string folder = instrument_archive_folder(archive, "JMP", "LSE", "FTSE_100");
    EXPECT_TRUE(platform::force_folders(folder));
    std::vector<vector2D> ticks;
    for (std::size_t d = 0; d < days.size(); ++d) {
        // The openings for d = 0 to 5 are 255, 360, 375, 300, 315 and 420, so neighbouring days
        // lie at least 15 apart.
        const double opening = 300.0 + 60.0 * static_cast<double>(d % 3) - 45.0 * (d % 2 == 0);
        std::string rows;
        for (int k = 0;; ++k) {
            // Minutes after 08:00. For k = 0, 1, 2, 3 the ticks stand at 08:07:00, 08:48:13,
            // 09:29:13 and 09:58:13: the 13 seconds keep the later ones off the full minute, and
            // so off the half-hour samples.
            const double minutes = 7 + 37.0 * k + (k % 3) * 4 + (k > 0 ? 13 / 60.0 : 0);
            const double t = days[d] + (8 * 60 + minutes) / (24 * 60);
            // The loop's only way out: 16:54 on each day, and for today also 28.8 minutes before
            // `now`, which is 14:31:12 when `now` is 15:00.
            if (t > days[d] + 16.9 / 24 || t > now - 0.02)
                break;
            // Multiplying by 7 modulo 11 makes the price jump about between -7.5 and 7.5 around
            // the opening, with up to 0.75 on top. On the first day, opening at 255, the prices
            // begin 247.5, 258.25, 252.5.
            const double price = opening + 1.5 * ((k * 7) % 11 - 5) + 0.25 * (k % 4);
            append_day_file_row(rows, t, price, 100);
            // Kept as the day file rounds them, not as computed, so that they can be compared with
            // prices that went through the file.
            ticks.emplace_back(day_file_time(t), day_file_number(price));
        }
        EXPECT_TRUE(
            append_day_file_rows(folder + intraday_file_name("JMP", days[d]), "JMP", "LSE", rows));
    }
    return ticks;
}

// One line of an exported file, its time read to the second.
struct exported_row {
    platform::TDateTime time;
    double price;
};

// Reads the export by fixed columns after passing over the title line. In "2024-03-12
// 08:30:00,258.25" the space is at 10, the comma at 19, and the price starts at 20.
std::vector<exported_row> exported_rows(const std::string& text)
{
    std::vector<exported_row> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        EXPECT_TRUE(line.size() > 20 && line[10] == ' ' && line[19] == ',') << line;
        // The EXPECT above reports a short line but goes on, so the line is left out here before
        // the columns past its end are read.
        if (line.size() <= 20)
            continue;
        const auto number = [&](std::size_t at, std::size_t n) {
            return std::stoi(line.substr(at, n));
        };
        rows.push_back({platform::EncodeDate(number(0, 4), number(5, 2), number(8, 2)) +
                            platform::EncodeTime(number(11, 2), number(14, 2), number(17, 2), 0),
                        std::stod(line.substr(20))});
    }
    return rows;
}

// The chart and its export show the stored prices: the same file on every opening, each value
// a stored price or on the line between the two around its time.
TEST_F(CtaChartWindow, ExportsTheSameStoredPricesOnEveryOpening)
{
    const std::vector<vector2D> ticks = write_jumping_ticks(archive(), now);
    equity jumping(archive(), "JMP", "LSE", "FTSE_100", "UK", "Jmp Plc", "JMP.L", "JMP.L", "JMP",
                   "JMP", "JMP");
    const data_selection selection(now - 20, now, "30_MINUTE", &jumping, market_region::uk);
    std::vector<std::string> texts;
    // Each round builds a new window over the same share, so the second export cannot come from
    // anything the first window kept.
    for (const char* name : {"first.csv", "second.csv"}) {
        QPointer<TCTAChart> window = new TCTAChart(nullptr, "JMP LSE", selection);
        window->show();
        QApplication::processEvents();
        dialogs->file_answers.push_back(install.path(name));
        window->menu_item(items::ExportToFileMI)->trigger();
        window->close();
        // Closing only posts the deletion, which is delivered here at once. The window must be
        // gone before `jumping`, a local of this test, and the null pointer afterwards proves that
        // it is.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
        texts.push_back(test_support::read_bytes(install.path(name)));
    }
    const std::vector<exported_row> first = exported_rows(texts[0]);
    const std::vector<exported_row> second = exported_rows(texts[1]);
    ASSERT_GT(first.size(), 150u);
    ASSERT_EQ(second.size(), first.size());
    int differing = 0;
    // Compared exactly, without a tolerance. Counting the differing rows tells how far two exports
    // are apart before the texts are compared as a whole.
    for (std::size_t i = 0; i < first.size(); ++i)
        differing += first[i].time != second[i].time || first[i].price != second[i].price;
    EXPECT_EQ(differing, 0) << "rows differ, of " << first.size();
    EXPECT_TRUE(texts[0] == texts[1]);

    // Rows stand to the second and prices to four decimals; no tick lies within seconds of a
    // sample unless the sample took it.
    const double second_of_day = 1.0 / 86400;
    int outside = 0;
    std::string examples;
    for (const exported_row& row : first) {
        // Finds the first tick no more than 1.5 seconds before the row, the slack covering times
        // rounded to the second.
        const auto after = std::lower_bound(ticks.begin(), ticks.end(),
                                            vector2D(row.time - 1.5 * second_of_day, 0));
        ASSERT_NE(after, ticks.end());
        const bool taken = after->x < row.time + 1.5 * second_of_day;
        // A row at a tick's own time is held to that tick alone, any other row to the ticks on
        // both sides. A row at 08:30:00 on 28 February falls between 08:07:00 and 08:48:13, so its
        // price must lie in 247.5 .. 258.25.
        const vector2D before = taken || after == ticks.begin() ? *after : *(after - 1);
        // The tolerance is half a unit of the fourth decimal, the most that rounding can move an
        // exported price.
        if (row.price < std::min(before.y, after->y) - 5e-5 ||
            row.price > std::max(before.y, after->y) + 5e-5) {
            // Every row outside is counted, but only the first three are spelled out in the
            // message.
            if (++outside <= 3)
                examples += " " + platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", row.time) +
                            " = " + std::to_string(row.price) + " not in " +
                            std::to_string(before.y) + " .. " + std::to_string(after->y) + ";";
        }
    }
    EXPECT_EQ(outside, 0) << "rows outside their neighbours, of " << first.size() << ":"
                          << examples;
}

// A day priced by a market and by the demo: its daily bar is made of the market's ticks alone,
// while the price line still draws the demo's. A day the demo alone priced keeps its ticks.
TEST_F(CtaChartWindow, ADaysBarLeavesOutTheDemosTicksOfADayAMarketPriced)
{
    const platform::TDateTime today = std::floor(now);
    const platform::TDateTime mixed = today - 1;   // Tuesday: the demo's ticks and a market's
    const platform::TDateTime demo_only = today - 2;  // Monday: the demo's alone
    const std::string folder = instrument_archive_folder(archive(), "MIX", "LSE", "FTSE_100");
    ASSERT_TRUE(platform::force_folders(folder));
    const auto at = [](platform::TDateTime day, int minutes) { return day + minutes / 1440.0; };
    // Writes one day's ticks to its day file, and the demo's a second time to the file of
    // simulated ticks. In the day file the demo's rows carry volume -1 and the market's 100. The
    // demo's rows are put first, so a mixed day's rows are not handed over in order of time.
    const auto write_day = [&](platform::TDateTime day, const std::vector<vector2D>& real,
                               const std::vector<vector2D>& demo) {
        std::string rows;
        for (const vector2D& p : demo)
            append_day_file_row(rows, p.x, p.y, -1);
        for (const vector2D& p : real)
            append_day_file_row(rows, p.x, p.y, 100);
        ASSERT_TRUE(append_day_file_rows(folder + intraday_file_name("MIX", day), "MIX", "LSE",
                                         rows));
        if (!demo.empty()) {
            ASSERT_TRUE(
                append_simulated_ticks(folder + simulated_ticks_file_name("MIX", day), demo));
        }
    };
    // The market's ticks stay within 100 .. 110; the demo's stand at 400 from 11:00 to 14:00.
    std::vector<vector2D> simulated;
    // Nineteen ticks in the gap the market leaves between 09:00 and 16:00. One of them in the bar
    // would lift its high far above 110.
    for (int minutes = 11 * 60; minutes <= 14 * 60; minutes += 10)
        simulated.emplace_back(at(mixed, minutes), 400.0);
    write_day(mixed,
              {{at(mixed, 8 * 60), 105.0}, {at(mixed, 9 * 60), 107.0},
               {at(mixed, 16 * 60), 100.0}, {at(mixed, 17 * 60), 110.0}},
              simulated);
    std::vector<vector2D> demo;
    // A low of 90 at 12:00 among ticks of 95 makes the expected bar 95, 95, 90, 95. The ticks
    // stand on the half hours, where the samples are taken, so these figures can be compared
    // exactly.
    for (int minutes = 8 * 60; minutes <= 17 * 60; minutes += 30)
        demo.emplace_back(at(demo_only, minutes), minutes == 12 * 60 ? 90.0 : 95.0);
    write_day(demo_only, {}, demo);
    write_day(today, {{at(today, 8 * 60), 104.0}, {at(today, 14 * 60), 105.0}}, {});

    equity mix(archive(), "MIX", "LSE", "FTSE_100", "UK", "Mix Plc", "MIX.L", "MIX.L", "MIX",
               "MIX", "MIX");
    const data_selection selection(now - 10, now, "30_MINUTE", &mix, market_region::uk);
    auto* window = new TCTAChart(nullptr, "MIX LSE", selection);
    window->show();
    QApplication::processEvents();
    const cta_chart& chart = window->core();
    // Gathers a day's open, high, low and close, in that order, from the four series. A bar's x is
    // the day itself, without a time. A figure that is not found stays -1, which fails the checks
    // below.
    const auto bar_of = [&](platform::TDateTime day) {
        std::array<double, 4> bar{-1, -1, -1, -1};
        const time_series* series[] = {&chart.open_series(), &chart.high_series(),
                                       &chart.low_series(), &chart.close_series()};
        for (int i = 0; i < 4; ++i)
            for (const vector2D& p : *series[i])
                if (p.x == day)
                    bar[static_cast<std::size_t>(i)] = p.y;
        return bar;
    };
    // Open, high, low, close: each on the market's line, whose samples lie between its ticks.
    for (const double figure : bar_of(mixed)) {
        EXPECT_GE(figure, 100.0);
        EXPECT_LE(figure, 110.0);
    }
    EXPECT_NEAR(bar_of(mixed)[3], 110.0, 1e-6);
    EXPECT_EQ(bar_of(demo_only), (std::array<double, 4>{95.0, 95.0, 90.0, 95.0}));
    // The line draws every tick, the demo's among them.
    double highest = 0.0;
    for (const vector2D& p : chart.price_series())
        highest = std::max(highest, p.y);
    EXPECT_EQ(highest, 400.0);
}

// ADM is priced by the demo alone until 08:00 and its chart's Update End-of-Day writes the day's
// row of the demo's ticks (2379.64 .. 2390.01); then a page gives 2000.00 at 08:00:01, the day's
// only real price. The indicator chart draws that day of the real price alone, its bar, its
// volume and every indicator, in the run and after a restart: the picture is that of TWN, the
// same share whose day no demo priced (its row made of the real price). The day's bar used to be
// the demo's row, as its point stands at 08:00:57.6, behind the latest price, where it was not
// seen to give way; and the indicators took the demo's ticks.
TEST_F(CtaChartWindow, ADayARealPriceCameToIsDrawnOfTheRealPriceAloneOverTheDemosRow)
{
    const platform::TDateTime today = std::floor(now);
    // The fixture's clock reads this member, so the program's time moves to 08:05 too, shortly
    // after the real price of 08:00:01.
    now = today + platform::EncodeTime(8, 5, 0, 0);
    load_share_list(
        "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax,"
        "Teletext,Videotext\n"
        "ADM,LSE,FTSE_100,UK,Adm Plc,ADM.LSE,ADM.L,ADM.L,ADM,ADM,ADM\n"
        "TWN,LSE,FTSE_100,UK,Twn Plc,TWN.LSE,TWN.L,TWN.L,TWN,TWN,TWN\n");
    const auto at = [&](int hour, int minute, int second) {
        return today + platform::EncodeTime(hour, minute, second, 0);
    };
    // Thirty weekdays of real ticks, hourly, between 1700 and 2540, each with its volume.
    const auto make_share = [&](const std::string& symbol) {
        const std::string folder = instrument_archive_folder(archive(), symbol, "LSE", "FTSE_100");
        EXPECT_TRUE(platform::force_folders(folder));
        int weekdays = 0;
        for (platform::TDateTime day = today - 1; weekdays < 30; day -= 1) {
            if (platform::DayOfWeek(day) == 1 || platform::DayOfWeek(day) == 7)
                continue;
            ++weekdays;
            std::string rows;
            // The remainder runs from 0 to 12, which gives the range 1700 to 2540. For the first
            // weekday back at 08:00 it is (7 + 24) % 13 = 5, so the price is 2050 and the volume
            // 9000.
            for (int hour = 8; hour <= 16; ++hour)
                append_day_file_row(rows, day + hour / 24.0,
                                    1700.0 + 70.0 * ((weekdays * 7 + hour * 3) % 13),
                                    1000.0 * (hour + weekdays % 5));
            EXPECT_TRUE(append_day_file_rows(folder + intraday_file_name(symbol, day), symbol,
                                             "LSE", rows));
        }
        return std::make_unique<equity>(archive(), symbol, "LSE", "FTSE_100", "UK",
                                        symbol + " Plc", symbol + ".L", symbol + ".L", symbol,
                                        symbol, symbol);
    };
    // The share is locked while it is offered a price. The expected outcome makes sure that each
    // price was taken as a new one, since the comparison means nothing if a tick was turned away.
    const auto offer = [&](equity& share, platform::TDateTime time, double price,
                           price_origin origin) {
        std::lock_guard hold(share);
        ASSERT_EQ(share.offer_price(time, price, -1, origin), tick_outcome::fresh);
    };
    const auto save = [](equity& share) {
        std::lock_guard hold(share);
        ASSERT_TRUE(share.save_intraday());
    };

    std::unique_ptr<equity> adm = make_share("ADM");
    for (const auto& [time, price] : {std::pair{at(7, 58, 0), 2379.64}, {at(7, 59, 0), 2384.20},
                                      {at(8, 0, 0), 2390.01}})
        offer(*adm, time, price, price_origin::simulated);
    // The order of these steps is the case under test: the demo's ticks are saved and the day's
    // row is made of them before the real price arrives. That price is not saved yet, so at first
    // only the share in memory has it.
    save(*adm);
    ASSERT_GT(update_visible_end_of_day(*adm, today - 1, today + 1), 0);
    offer(*adm, at(8, 0, 1), 2000.0, price_origin::real);
    // The twin gets the real price before its row is made, and no demo price at all, so its
    // picture is the one to compare with.
    std::unique_ptr<equity> twin = make_share("TWN");
    offer(*twin, at(8, 0, 1), 2000.0, price_origin::real);
    save(*twin);
    ASSERT_GT(update_visible_end_of_day(*twin, today - 1, today + 1), 0);

    // What the window shows of the share: the last bar, the export's last line and the
    // picture of the candles with every overlay and sub-window.
    struct shown {
        // Stays all zeros when the chart has no bars, which cannot equal the expected bar.
        std::array<double, 5> last_bar{};  // its day, open, high, low, close
        std::string export_end;
        QImage picture;
    };
    // Numbers the export files, so that each showing reads its own.
    int exports = 0;
    // Opens a window with the same title and size for either share, so pictures can be compared
    // pixel by pixel. The bar and the export are taken before the style and the overlays are
    // switched.
    const auto show = [&](equity& share) {
        const data_selection selection(now - 40, now, "30_MINUTE", &share, market_region::uk);
        QPointer<TCTAChart> window = new TCTAChart(nullptr, "LSE", selection);
        window->resize(900, 640);
        window->show();
        QApplication::processEvents();
        shown seen;
        const cta_chart& chart = window->core();
        if (!chart.open_series().empty())
            seen.last_bar = {chart.open_series().back().x, chart.open_series().back().y,
                             chart.high_series().back().y, chart.low_series().back().y,
                             chart.close_series().back().y};
        const std::string path = install.path("export_" + std::to_string(++exports) + ".csv");
        dialogs->file_answers.push_back(path);
        window->menu_item(items::ExportToFileMI)->trigger();
        const std::string text = test_support::read_bytes(path);
        // The search starts before the final line end, so it finds the one that closes the last
        // line but one; what follows it is the last line.
        const std::size_t last_line = text.rfind('\n', text.size() - 2);
        seen.export_end = last_line == std::string::npos ? text : text.substr(last_line + 1);
        window->menu_item(items::CandlestickMI)->trigger();
        for (const menu_item_name item :
             {items::MA10MI, items::EMA20MI, items::BollingerMI, items::ParabolicSARMI,
              items::VolumeMI, items::StochasticMI, items::RSIMI, items::WRMI, items::MACDMI})
            window->menu_item(item)->trigger();
        seen.picture = window->client()->grab().toImage();
        // The window is deleted before this returns, because the restart below replaces the share
        // that its selection points to.
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        return seen;
    };
    const shown real_alone = show(*twin);
    // A single tick of 2000 is the day's open, high, low and close at once.
    EXPECT_EQ(real_alone.last_bar, (std::array<double, 5>{today, 2000, 2000, 2000, 2000}));
    const std::string export_end = platform::FormatDateTime("yyyy-mm-dd", today) + " 08:00:01,2000\n";
    EXPECT_EQ(real_alone.export_end, export_end);
    // First the share that has lived through the offers, then one built anew from the archive
    // after a save, which knows only what the files tell it.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the run");
        if (restart) {
            save(*adm);
            adm = std::make_unique<equity>(archive(), "ADM", "LSE", "FTSE_100", "UK", "ADM Plc",
                                           "ADM.L", "ADM.L", "ADM", "ADM", "ADM");
        }
        const shown seen = show(*adm);
        EXPECT_EQ(seen.last_bar, real_alone.last_bar);
        EXPECT_EQ(seen.export_end, export_end);
        EXPECT_TRUE(seen.picture == real_alone.picture) << "the chart draws another day";
    }
}

TEST_F(CtaChartWindow, PrintsThePlotArea)
{
    TCTAChart* window = open();
    platform::printer& printer = platform::shared_printer();
    const std::string pdf = install.path("print/cta.pdf");
    // Printing goes to a file instead of a device, and the bytes a PDF file begins with show that
    // a document was written.
    printer.set_output_file(pdf);
    window->menu_item(items::PrintMI)->trigger();
    // The printer is shared, so the file set for this test is not left in place for later
    // printing.
    printer.set_output_file("");
    const std::string bytes = test_support::read_bytes(pdf);
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

// As the stock chart opens it: in the bottom right corner of the available area, its whole
// frame (title bar included) on the screen.
TEST_F(CtaChartWindow, OpensInTheBottomRightCornerWithItsWholeFrameOnTheScreen)
{
    QWidget main_window;
    main_window.show();
    const data_selection selection(now - 60, now, "30_MINUTE", share.get(), market_region::uk);
    auto* window = new TCTAChart(&main_window, "ABC LSE", selection);
    show_window_in_corner(*window, screen_corner::bottom_right);
    const QRect area = window->screen()->availableGeometry();
    // Asks for both: a frame can lie inside the area without touching its corner, and one that
    // touches the corner can be too large for the area.
    const auto in_corner = [&] {
        const QRect frame = window->frameGeometry();
        return area.contains(frame) && frame.bottomRight() == area.bottomRight();
    };
    // The window system may place and frame a window some time after show, so events are run until
    // the frame is in the corner, for 5 seconds at most.
    EXPECT_TRUE(test_support::run_events_until(in_corner, std::chrono::seconds(5)));
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(in_corner()) << "frame " << frame.x() << "," << frame.y() << " "
                             << frame.width() << "x" << frame.height() << " in the area "
                             << area.x() << "," << area.y() << " " << area.width() << "x"
                             << area.height();
    // Deleted by hand while the main window it was given as parent still exists.
    delete window;
}

// Pictures for a person to look at: written only when VELMORA_SCREENSHOT_DIR names a folder.
TEST_F(CtaChartWindow, Screenshots)
{
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
    TCTAChart* window = open();
    window->resize(900, 640);
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(dir) + "/cta_chart.png");
    // What is switched on here stays on for the last picture too, where stochastic and WR bring
    // the sub-windows to five.
    for (const menu_item_name item : {items::MA20MI, items::EMA50MI, items::BollingerMI,
                                      items::ParabolicSARMI, items::VolumeMI, items::RSIMI,
                                      items::MACDMI})
        window->menu_item(item)->trigger();
    window->menu_item(items::CandlestickMI)->trigger();
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(dir) + "/cta_chart_indicators.png");
    window->menu_item(items::LineMI)->trigger();
    window->menu_item(items::StochasticMI)->trigger();
    window->menu_item(items::WRMI)->trigger();
    window->menu_item(items::ShowInspectorLineMI)->trigger();
    // Calls the handler directly with no button held, which puts the inspector line at a known
    // place without moving the real pointer.
    window->FormMouseMove(Qt::NoButton, 450, 100);
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(dir) + "/cta_chart_all.png");
}

} // namespace

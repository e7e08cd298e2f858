#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTextEdit>
#include <QToolTip>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <mutex>
#include <thread>

#include "chart_fixture.h"
#include "support/argument_recorder.h"
#include "support/event_wait.h"
#include "support/paint_counter.h"
#include "plotting/colour_schemes.h"
#include "charts/stock_chart_render.h"
#include "equity/data_selection.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/process.h"
#include "platform/time_units.h"
#include "runtime/page_opener.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/common/frame_placement.h"
#include "ui/common/printer.h"
#include "ui/common/qt_dialogs.h"

namespace {

using namespace stock_chart_item;

namespace fs = std::filesystem;
using chart_test::chart_fixture;
using chart_test::message_texts;

class StockChart : public chart_fixture {
protected:
    // Two trading days of ticks a minute apart: 100 on the first, 120 on the second.
    void write_two_days()
    {
        std::vector<std::pair<double, double>> first, second;
        for (int i = 0; i <= 480; ++i) {
            first.push_back({today - 2 + 9.0 / 24 + i / 1440.0, 100});
            second.push_back({today - 1 + 9.0 / 24 + i / 1440.0, 120});
        }
        write_day_file(first);
        write_day_file(second);
    }

    // The pixel of a data point in the chart's plotting area.
    QPoint pixel_of(const TStockChart& chart, double t, double p) const
    {
        const vector2D v =
            map_point(chart.core().get_view(), chart.core().get_screen(), vector2D(t, p));
        return QPoint(to_pixel(v.x), to_pixel(v.y));
    }

    void drag(TStockChart& chart, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(chart.client(), button, {}, from);
        QTest::mouseMove(chart.client(), (from + to) / 2);
        QTest::mouseMove(chart.client(), to);
        QTest::mouseRelease(chart.client(), button, {}, to);
    }
};

// Day files keep 12 digits of a time: frames built from them agree to about a second.
void expect_same_frame(const rectangle& a, const rectangle& b)
{
    EXPECT_NEAR(a.left(), b.left(), 1e-5);
    EXPECT_NEAR(a.right(), b.right(), 1e-5);
    EXPECT_NEAR(a.top(), b.top(), 1e-9);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1e-9);
}

TEST_F(StockChart, OpensOnTheFittedPrices)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    EXPECT_EQ(chart->windowTitle(), "ABC LSE");
    EXPECT_EQ(chart->core().get_key(), "ABC.LSE");
    EXPECT_EQ(chart->core().get_region(), market_region::uk);
    const rectangle extent(120, 100, today - 2 + 9.0 / 24, today - 1 + 17.0 / 24);
    expect_same_frame(chart->core().get_view(), fitted_chart_view(extent, now));
    rectangle limits = extent;
    limits.zoom(2);
    expect_same_frame(chart->core().get_zoom_limits(), limits);
    EXPECT_EQ(chart->core().zoom_history_size(), 1u);
    EXPECT_EQ(chart->status_text(0), "DISPLAY");
    EXPECT_EQ(chart->status_text(2), "BOX ZOOM");
    EXPECT_EQ(chart->status_text(3), "NO DATA SELECTED");
    chart->client()->grab();
    EXPECT_EQ(chart->status_text(1), QString::number(chart->core().get_points_in_view()));
    EXPECT_GT(chart->core().get_points_in_view(), 900);
    const auto log = test_support::log_messages(activity_lines());
    EXPECT_NE(std::find(log.begin(), log.end(), "Stock Chart created : ABC LSE"), log.end());
    // Zoom Previous right after opening stays on the opening view.
    chart->menu_item(ZoomOutMI)->trigger();
    expect_same_frame(chart->core().get_view(), fitted_chart_view(extent, now));
}

TEST_F(StockChart, AShareWithoutPricesOpensOnTheDefaultFrame)
{
    auto share = make_share();
    auto* chart = new TStockChart(owner.get(), context(), chart_owner, share.get());
    expect_same_frame(chart->core().get_view(), default_chart_frame(now));
    EXPECT_EQ(chart->status_text(1), "CHART");  // until the first paint
    EXPECT_EQ(chart->core().get_colours(), red_blue_scheme);
    EXPECT_EQ(chart->core().get_drawing_algorithm(), drawing_sampling);
    EXPECT_TRUE(chart->core().get_box_zoom() && chart->core().get_box_style());
    EXPECT_TRUE(chart->core().get_show_iso_contours());
    EXPECT_FALSE(chart->core().get_show_heatmap() || chart->core().get_percentage_axis());
    // Reset keeps a view it cannot fit but empties the history down to it.
    chart->menu_item(ZoomTodayMI)->trigger();
    EXPECT_EQ(chart->core().zoom_history_size(), 2u);
    const rectangle today_view = chart->core().get_view();
    chart->menu_item(ResetViewPMI)->trigger();
    EXPECT_EQ(chart->core().zoom_history_size(), 1u);
    expect_same_frame(chart->core().get_view(), today_view);
    EXPECT_THROW(TStockChart(owner.get(), context(), chart_owner, nullptr), std::invalid_argument);
}

TEST_F(StockChart, BoxZoomWithTheMouseAndZoomPrevious)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const rectangle opened = chart->core().get_view();

    drag(*chart, {100, 100}, {104, 300});  // not 5 pixels to the right: ignored
    expect_same_frame(chart->core().get_view(), opened);
    EXPECT_EQ(chart->core().zoom_history_size(), 1u);
    drag(*chart, {300, 300}, {100, 100});  // up and to the left: ignored
    expect_same_frame(chart->core().get_view(), opened);

    drag(*chart, {100, 100}, {300, 300});
    const rectangle first = chart->core().get_view();
    EXPECT_EQ(chart->core().zoom_history_size(), 2u);
    EXPECT_DOUBLE_EQ(first.left(), map_point(chart->core().get_screen(), opened, {100, 100}).x);
    EXPECT_DOUBLE_EQ(first.bottom(), map_point(chart->core().get_screen(), opened, {300, 300}).y);
    EXPECT_EQ(chart->status_text(0), "DISPLAY");

    drag(*chart, {50, 50}, {400, 200});
    EXPECT_EQ(chart->core().zoom_history_size(), 3u);
    chart->menu_item(ZoomOutMI)->trigger();
    expect_same_frame(chart->core().get_view(), first);
    chart->menu_item(ZoomOutMI)->trigger();
    expect_same_frame(chart->core().get_view(), opened);
    chart->menu_item(ZoomOutMI)->trigger();
    expect_same_frame(chart->core().get_view(), opened);

    drag(*chart, {100, 100}, {300, 300});
    chart->menu_item(ResetViewPMI)->trigger();
    EXPECT_EQ(chart->core().zoom_history_size(), 1u);
    expect_same_frame(chart->core().get_view(), opened);
}

TEST_F(StockChart, PointZoomShrinksToOneSecond)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(PointZoomMI)->trigger();
    EXPECT_EQ(chart->status_text(2), "POINT ZOOM");
    const double width = chart->core().view_width();
    const vector2D target = map_point(chart->core().get_screen(), chart->core().get_view(), {200,
                                      150});
    QTest::mouseClick(chart->client(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_NEAR(chart->core().view_width(), 0.8 * width, 1e-9);
    EXPECT_NEAR(chart->core().get_view().centre().x, target.x, 1e-9);
    EXPECT_EQ(chart->core().zoom_history_size(), 2u);
    for (int i = 0; i < 80; ++i)
        chart->FormMouseUp(Qt::LeftButton, Qt::NoButton, 200, 150);
    EXPECT_NEAR(chart->core().view_width(), ONE_SECOND, 1e-9);
    EXPECT_NEAR(chart->core().get_view().height(), 0.0001 * 20, 1e-12);
    chart->menu_item(BoxZoomMI)->trigger();
    EXPECT_EQ(chart->status_text(2), "BOX ZOOM");
}

TEST_F(StockChart, DraggingRightToLeftSelectsTheSamePeriod)
{
    write_two_days();
    auto share = make_share();
    std::string simple_caption;
    services.open_simple_chart = [&](QWidget*, data_selection& s, const std::string& c,
                                             const colour_scheme&) {
        simple_caption = c;
        EXPECT_LT(s.start, s.end);
    };
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(SelectDataMI)->trigger();
    EXPECT_EQ(chart->core().get_mouse_mode(), mouse_select_data);
    EXPECT_EQ(chart->status_text(0), "SELECT DATA");
    const rectangle view = chart->core().get_view();
    drag(*chart, {400, 200}, {100, 220});
    const data_selection* s = chart->core().get_selection();
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->start, map_point(chart->core().get_screen(), view, {100, 0}).x);
    EXPECT_DOUBLE_EQ(s->end, map_point(chart->core().get_screen(), view, {400, 0}).x);
    EXPECT_EQ(s->detail_level, "DAILY");
    EXPECT_EQ(s->equity, share.get());
    EXPECT_EQ(s->region, market_region::uk);
    EXPECT_EQ(simple_caption, "Selected Data - ABC LSE");
    EXPECT_EQ(chart->status_text(3), "DATA SELECTED");
    EXPECT_EQ(chart->status_text(0), "DISPLAY");
    EXPECT_EQ(chart->core().get_mouse_mode(), mouse_zoom);
    expect_same_frame(chart->core().get_view(), view);  // selecting does not zoom

    // A cancelled dialog leaves no selection; a right-button release selects too.
    services.create_data_selection = [](QWidget*, data_selection&) { return false; };
    chart->menu_item(SelectData_MI)->trigger();
    QTest::mouseClick(chart->client(), Qt::RightButton, {}, QPoint(200, 200));
    EXPECT_EQ(chart->core().get_selection(), nullptr);
    EXPECT_EQ(chart->status_text(3), "NO SELECTION");
}

TEST_F(StockChart, SavedPictureIsTheChartArea)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const std::string path = install.path("chart.bmp");
    install.write_file("chart.bmp", "old");
    chart->SaveImage(path);
    platform::bitmap saved;
    saved.load_from_file(path);
    EXPECT_EQ(saved.width(), chart->client()->width());
    EXPECT_EQ(saved.height(),
              chart->client()->height() - static_cast<int>(chart->core().get_bottom_margin()));
    EXPECT_GT(chart->core().get_bottom_margin(), 10);
    // The price line where it climbs from the first day's price to the second's, background
    // at 105 on the first day's noon.
    const QPoint line = pixel_of(*chart, today - 1 + 9.0 / 24, 110);
    EXPECT_EQ(saved.pixel(line.x(), line.y()), red_blue_scheme.line_colour);
    const QPoint empty = pixel_of(*chart, today - 2 + 0.5, 105);
    EXPECT_EQ(saved.pixel(empty.x(), empty.y()), red_blue_scheme.background_colour);

    // A hidden window saves the same picture.
    chart->hide();
    const std::string hidden = install.path("hidden.bmp");
    chart->SaveImage(hidden);
    EXPECT_EQ(test_support::read_bytes(hidden), test_support::read_bytes(path));
    EXPECT_THROW(chart->SaveImage(install.path("no/such/folder/x.bmp")), platform::bitmap_error);
}

TEST_F(StockChart, SaveImageProposesAFileNamedAfterTheShareAndTheImageNamesIt)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(SaveImageMI)->trigger();  // cancelled
    ASSERT_EQ(dialogs->file_requests.size(), 1u);
    EXPECT_TRUE(dialogs->file_requests[0].save);
    EXPECT_EQ(dialogs->file_requests[0].folder,
              platform::user_documents_folder() + "/ABC_LSE_2024-03-13.bmp");
    EXPECT_TRUE(fs::is_empty(install.path("temp")));
    dialogs->file_answers.push_back(install.path("temp/picture"));
    chart->menu_item(SaveImageMI)->trigger();
    EXPECT_TRUE(fs::exists(install.path("temp/picture.bmp")));
    // The next proposal starts where the last image went.
    chart->menu_item(SaveImageMI)->trigger();
    EXPECT_EQ(dialogs->file_requests[2].folder, install.path("temp/ABC_LSE_2024-03-13.bmp"));

    // The image names the share, its name and when it was taken, over its top left corner.
    platform::bitmap saved;
    saved.load_from_file(install.path("temp/picture.bmp"));
    platform::bitmap reference(saved.width(), saved.height());
    reference.fill(red_blue_scheme.background_colour);
    {
        platform::canvas c(reference);
        c.set_font_bold(true);
        c.set_font_colour(red_blue_scheme.text_colour);
        c.text_out(20, 3, "ABC LSE - Abc Plc - 13 Mar 2024 13:00");
    }
    int text_pixels = 0;
    for (int y = 3; y < 16; ++y)
        for (int x = 20; x < 300; ++x) {
            ASSERT_EQ(saved.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
            text_pixels += reference.pixel(x, y) != red_blue_scheme.background_colour;
        }
    EXPECT_GT(text_pixels, 100);

    // An index's symbol keeps only the characters a file name takes.
    auto index = make_share("^FTSE");
    TStockChart* index_chart = open_chart(index.get());
    index_chart->menu_item(SaveImageMI)->trigger();
    EXPECT_EQ(dialogs->file_requests.back().folder,
              platform::user_documents_folder() + "/FTSE_LSE_2024-03-13.bmp");

    dialogs->file_answers.push_back(install.path("no/such/folder/p.bmp"));
    chart->menu_item(SaveImageMI)->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    // The message names the file and why.
    EXPECT_EQ(dialogs->messages[0].text, "The picture could not be saved to " +
                                             install.path("no/such/folder/p.bmp") +
                                             ": No such file or directory");
}

TEST_F(StockChart, ZoomTodayOnASaturdaySaysThereAreNoPricesToday)
{
    // Monday to Friday of the week before, then Saturday noon.
    for (int day = 0; day < 5; ++day) {
        std::vector<std::pair<double, double>> ticks;
        for (int i = 0; i <= 480; ++i)
            ticks.push_back({today - 2 + day + 8.0 / 24 + i / 1440.0, 100.0 + day});
        write_day_file(ticks);
    }
    now = today + 3.5;
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    // Dark pixels of black text in the middle of the data's area, left of the price axis and
    // above the time axis: the price line is navy, the grid silver, the present moment red.
    const auto note_pixels = [chart] {
        const auto picture = chart->TakePicture();
        const rectangle& screen = chart->core().get_screen();
        int n = 0;
        for (int y = to_pixel(0.4 * screen.bottom()); y < to_pixel(0.6 * screen.bottom()); ++y)
            for (int x = 10; x < to_pixel(screen.right()) - 10; ++x) {
                const platform::TColor c = picture->pixel(x, y);
                n += (c & 0xff) < 100 && ((c >> 8) & 0xff) < 100 && ((c >> 16) & 0xff) < 100;
            }
        return n;
    };
    EXPECT_EQ(note_pixels(), 0);
    chart->menu_item(ZoomTodayMI)->trigger();
    EXPECT_NEAR(chart->core().get_view().left(), now - 8.0 / 24, 1e-9);
    EXPECT_GT(note_pixels(), 100);
    const rectangle view = chart->core().get_view();
    std::lock_guard guard(*share);
    EXPECT_EQ(empty_view_note(view, share->get_price_series(), now),
              (std::vector<std::string>{
                  "No prices today, Saturday 16 Mar 2024",
                  "The latest price is of Friday 15 Mar 2024 16:00: Zoom - last Week shows it"}));
}

TEST_F(StockChart, PrintsOnePageToAPdfFile)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    platform::printer& printer = platform::shared_printer();
    const std::string pdf = install.path("print/chart.pdf");
    printer.set_output_file(pdf);
    chart->menu_item(PrintChartMI)->trigger();
    printer.set_output_file("");
    EXPECT_EQ(printer.orientation(), platform::print_orientation::landscape);
    const std::string bytes = test_support::read_bytes(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StockChart, ClosingTrimsTheSharesPrices)
{
    write_two_days();
    std::vector<std::pair<double, double>> old_day;
    for (int i = 0; i < 20; ++i)
        old_day.push_back({today - 30 + 0.4 + i / 1440.0, 90});
    write_day_file(old_day);
    auto share = make_share();
    QPointer<TStockChart> first = open_chart(share.get());
    QPointer<TStockChart> second = open_chart(share.get());
    second->menu_item(ZoomTodayMI)->trigger();
    const rectangle second_view = second->core().get_view();
    {
        std::lock_guard guard(*share);
        EXPECT_GT(share->get_price_count(), 980);
    }
    first->menu_item(CloseMI)->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    {
        std::lock_guard guard(*share);
        // The latest price put back, then the day files of the last three days.
        EXPECT_EQ(share->get_price_count(), 1 + 962);
        EXPECT_DOUBLE_EQ(share->get_last_price(), 120);
    }
    expect_same_frame(second->core().get_view(), second_view);
    const auto log = test_support::log_messages(activity_lines());
    EXPECT_NE(std::find(log.begin(), log.end(), "Stock Chart destroyed : ABC LSE"), log.end());
}

TEST_F(StockChart, ClosingTheChartOfAShareWithoutPricesAddsNoPoint)
{
    auto share = make_share();
    open_chart(share.get())->close();
    std::lock_guard guard(*share);
    EXPECT_EQ(share->get_price_count(), 0);
    EXPECT_EQ(share->get_unsaved_count(), 0);
}

// The chart's minute timer goes off, as it does once a minute.
void minute_timer_fires(TStockChart& chart)
{
    auto* timer = chart.findChild<QTimer*>(QStringLiteral("RedrawTimer"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
}

TEST_F(StockChart, TimerFollowsAnIntradayViewAndViewWindow)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    // Prices 0 .. 1000 narrow to 5 % about the latest price, 120.
    chart->menu_item(ZoomTodayMI)->trigger();
    chart->SetViewWindow(today + 9.0 / 24, today + 15.0 / 24);
    EXPECT_NEAR(chart->core().get_view().top(), 121, 1e-9);  // the fitted 99 .. 121 only narrows
    EXPECT_NEAR(chart->core().get_view().bottom(), 114, 1e-9);
    now = today + 14.0 / 24;
    minute_timer_fires(*chart);
    EXPECT_NEAR(chart->core().get_view().left(), today + 6.0 / 24, 1e-9);
    EXPECT_NEAR(chart->core().get_view().right(), today + 16.5 / 24, 1e-9);
    chart->menu_item(ZoomthisWeekMI)->trigger();
    const rectangle week = chart->core().get_view();
    now += 1.0 / 24;
    minute_timer_fires(*chart);
    expect_same_frame(chart->core().get_view(), week);
}

TEST_F(StockChart, DisplaySettings)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(GreenBlackMI)->trigger();
    EXPECT_EQ(chart->core().get_colours(), green_black_scheme);
    EXPECT_TRUE(chart->menu_item(GreenBlackMI)->isChecked());
    EXPECT_FALSE(chart->menu_item(RedBlueMI)->isChecked());
    chart->menu_item(HiVisibilityMI)->trigger();
    EXPECT_EQ(chart->core().get_colours(), hi_visibility_scheme);
    EXPECT_FALSE(chart->menu_item(PastelMI)->isVisible());

    chart->menu_item(PercentageAxisMI)->trigger();
    EXPECT_TRUE(chart->core().get_percentage_axis());
    // The mark follows the setting, not the item's own turn: put out of step before the
    // choice, it is set right by it.
    chart->menu_item(PercentageAxisMI)->setChecked(false);
    chart->menu_item(PercentageAxisMI)->trigger();
    EXPECT_FALSE(chart->core().get_percentage_axis());
    EXPECT_FALSE(chart->menu_item(PercentageAxisMI)->isChecked());

    chart->menu_item(Inspector1MI)->trigger();
    EXPECT_TRUE(chart->core().get_inspector());
    EXPECT_EQ(chart->client()->cursor().shape(), Qt::CrossCursor);
    chart->menu_item(Inspector1MI)->trigger();
    EXPECT_EQ(chart->client()->cursor().shape(), Qt::ArrowCursor);

    chart->menu_item(CrossesOnlyMI)->trigger();
    EXPECT_EQ(chart->core().get_drawing_algorithm(), drawing_crosses);
    EXPECT_FALSE(chart->menu_item(SamplingMI)->isChecked());
    chart->menu_item(SimpleMI)->trigger();
    EXPECT_EQ(chart->core().get_drawing_algorithm(), drawing_simple);
    chart->menu_item(PointtoPointMI)->trigger();
    EXPECT_FALSE(chart->core().get_box_style());
}

TEST_F(StockChart, TheTooltipLeavesTheInspectorReadoutInSight)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(Inspector1MI)->trigger();
    QWidget* client = chart->client();
    // The window's bottom on the screen's: low in the client, a tip placed by the cursor
    // would go above it.
    const QRect screen = client->screen()->geometry();
    chart->move(screen.left(), screen.bottom() - chart->frameGeometry().height() + 1);
    QApplication::processEvents();
    const QPoint middle(client->width() / 2, client->height() / 2);
    const QPoint low(client->width() / 3, client->height() - 40);
    const QPoint right(client->width() - 20, client->height() / 2);
    for (const QPoint& at : {middle, low, right}) {
        QTest::mouseMove(client, at);
        const label_box box = chart->core().inspector_readout();
        ASSERT_TRUE(box.shown);
        const QRect readout(client->mapToGlobal(QPoint(box.left, box.top)),
                            client->mapToGlobal(QPoint(box.right - 1, box.bottom - 1)));
        ASSERT_TRUE(readout.contains(client->mapToGlobal(at + QPoint(-20, -15))));

        QHelpEvent hover(QEvent::ToolTip, at, client->mapToGlobal(at));
        QApplication::sendEvent(client, &hover);
        QWidget* tip = nullptr;
        ASSERT_TRUE(test_support::run_events_until([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = w;
            return tip != nullptr;
        }));
        EXPECT_EQ(QToolTip::text(), "The graph of the share price");
        EXPECT_FALSE(tip->frameGeometry().intersects(readout))
            << at.x() << "," << at.y() << " tip " << tip->geometry().x() << ","
            << tip->geometry().y() << " " << tip->width() << "x" << tip->height();
        EXPECT_TRUE(screen.contains(tip->frameGeometry()))
            << at.x() << "," << at.y() << " tip " << tip->geometry().x() << ","
            << tip->geometry().y() << " " << tip->width() << "x" << tip->height() << " screen "
            << screen.width() << "x" << screen.height() << " readout " << readout.x() << ","
            << readout.y() << " " << readout.width() << "x" << readout.height() << " cursor "
            << client->mapToGlobal(at).x() << "," << client->mapToGlobal(at).y();
        QToolTip::hideText();
        ASSERT_TRUE(test_support::run_events_until([] { return !QToolTip::isVisible(); }));
    }
}

TEST_F(StockChart, ProbabilityDisplaysAndAlarmRegions)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    QAction* regions = chart->menu_item(ShowRegionsMI);
    EXPECT_FALSE(regions->isEnabled());
    // On a fresh window the heatmap item is checked while the heatmap is off; a click on
    // the chart copies the marks into the flags.
    EXPECT_TRUE(chart->menu_item(ShowHistogramMI)->isChecked());
    QTest::mouseClick(chart->client(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(chart->core().get_show_heatmap());

    chart->ShowRegionsMIClick();  // as the main window calls it
    EXPECT_TRUE(regions->isChecked());
    EXPECT_FALSE(chart->menu_item(ShowIsoContourMI)->isChecked());
    EXPECT_FALSE(chart->menu_item(ShowHistogramMI)->isChecked());
    EXPECT_FALSE(chart->core().get_show_iso_contours() || chart->core().get_show_heatmap());

    chart->menu_item(ShowHistogramMI)->trigger();
    EXPECT_TRUE(chart->core().get_show_heatmap());
    EXPECT_FALSE(regions->isChecked());
    EXPECT_FALSE(chart->menu_item(ShowIsoContourMI)->isChecked());

    chart->ShowRegionsMIClick();
    chart->ShowRegionsMIClick();
    EXPECT_FALSE(regions->isChecked());
    EXPECT_FALSE(chart->core().get_show_iso_contours() || chart->core().get_show_heatmap());

    chart->menu_item(ExpiryDatesMI)->trigger();
    EXPECT_TRUE(chart->core().get_show_expiry_dates());
}

TEST_F(StockChart, OverlaysOnlyForChartsOfTheMainWindow)
{
    write_two_days();
    auto share = make_share();
    int painted = 0;
    chart_overlay_request seen;
    services.paint_overlays = [&](platform::canvas&, const chart_overlay_request& r) {
        ++painted;
        seen = r;
        throw std::runtime_error("an analyser that fails is left out");
    };
    TStockChart* chart = open_chart(share.get());
    chart->client()->grab();
    EXPECT_EQ(painted, 0);
    services.is_main_window = [this](const QWidget* w) { return w == owner.get(); };
    chart->client()->grab();
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(seen.key, "ABC.LSE");
    EXPECT_TRUE(seen.trading_time_only);
    EXPECT_EQ(seen.contour_colour, red_blue_scheme.frame_colour);
    chart->menu_item(ZoomTodayMI)->trigger();  // 10.5 hours: no overlays
    chart->client()->grab();
    EXPECT_EQ(painted, 1);
}

TEST_F(StockChart, AnalysisCommandsNeedASelection)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(HistogramMI)->trigger();
    chart->menu_item(ScatterChartMI)->trigger();
    chart->menu_item(MultiChartMI)->trigger();
    chart->menu_item(StochasticMI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              (std::vector<std::string>{
                  "You need to select some data before using the Histogram Chart",
                  "You need to select some data before using the ScatterChart",
                  "You need to select some data before using the MultiChart",
                  "To use this function - 1) open a portfolio and 2) select data"}));
    dialogs->messages.clear();

    chart->menu_item(SelectDataMI)->trigger();
    drag(*chart, {100, 200}, {300, 200});
    ASSERT_NE(chart->core().get_selection(), nullptr);
    chart->menu_item(HistogramMI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              std::vector<std::string>{"Histogram of Movements : not available in this version"});

    std::string histogram_caption;
    services.open_histogram_chart = [&](QWidget* c, data_selection& s,
                                                const std::string& caption,
                                                const colour_scheme&) {
        EXPECT_EQ(&s, chart->core().get_selection());
        EXPECT_EQ(c, chart);
        histogram_caption = caption;
    };
    chart->menu_item(HistogramMI)->trigger();
    EXPECT_EQ(histogram_caption, "Price Movements - ABC LSE");

    services.start_random_walk = [](QWidget*, data_selection&) { return false; };
    dialogs->messages.clear();
    chart->menu_item(StochasticMI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              std::vector<std::string>{
                  "To use this function - 1) open a portfolio and 2) select data"});

    // The technical analysis covers the visible period at half-hour detail.
    data_selection seen;
    QWidget* seen_owner = nullptr;
    services.open_technical_analysis = [&](QWidget* o, const std::string& caption,
                                                   data_selection& s) {
        seen = s;
        seen_owner = o;
        EXPECT_EQ(caption, "ABC LSE");
    };
    chart->menu_item(ClassicalTAMI)->trigger();
    EXPECT_DOUBLE_EQ(seen.start, chart->core().get_view().left());
    EXPECT_DOUBLE_EQ(seen.end, chart->core().get_view().right());
    EXPECT_EQ(seen.detail_level, "30_MINUTE");
    EXPECT_EQ(seen_owner, owner.get());
}

TEST_F(StockChart, DerivativePagesOnlyAsWebAddresses)
{
    install.write_file("data_archive/option.info", "<equity>\nABC LSE ABCX\n</equity>\n");
    install.write_file("data_archive/cfd.info", "ABC LSE https://broker.example.com/cfd?s=ABC 1\n");
    install.write_file("data_archive/spreadbet.info", "ABC LSE ABC.DFB\n");
    load_share_list(test_support::read_bytes(install.path("stockslist.csv")));
    const std::string opener = test_support::write_argument_recorder(install.root() + "/opener");
    platform::set_document_opener(opener);
    std::vector<std::uint32_t> children;
    services.add_child_process = [&](std::uint32_t pid) { children.push_back(pid); };

    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(CFD_MI)->trigger();
    EXPECT_EQ(test_support::recorded_arguments(opener), "1\nhttps://broker.example.com/cfd?s=ABC\n");
    EXPECT_EQ(children.size(), 1u);

    chart->menu_item(SpreadBetMI)->trigger();  // a bare code is no page
    chart->menu_item(LiffePrices1MI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              (std::vector<std::string>{"SpreadBets are not available for this stock",
                                        "Option prices are not available for this stock"}));
    // From the main window, a bare option code goes to the option price pages.
    services.is_main_window = [](const QWidget*) { return true; };
    std::string asked;
    services.open_option_price_page = [&](const std::string& s, const std::string& m,
                                                  const std::string& g, const std::string& r) {
        asked = s + " " + m + " " + g + " " + r;
        return true;
    };
    dialogs->messages.clear();
    chart->menu_item(LiffePrices1MI)->trigger();
    EXPECT_EQ(asked, "ABC LSE FTSE_100 UK");
    EXPECT_TRUE(dialogs->messages.empty());
    platform::set_document_opener({});
}

TEST_F(StockChart, AutomaticQueryFromTheMainWindowsCharts)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    std::vector<std::string> queries;
    services.web_search = [&](const std::string& q, int count, bool random) {
        queries.push_back(q + " " + std::to_string(count) + (random ? " random" : ""));
    };
    chart->menu_item(AutoQueryMI)->trigger();
    EXPECT_TRUE(queries.empty());
    services.is_main_window = [](const QWidget*) { return true; };
    chart->menu_item(AutoQueryMI)->trigger();
    EXPECT_EQ(queries, std::vector<std::string>{"Abc Plc 2"});
    services.web_search = nullptr;
    chart->menu_item(AutoQueryMI)->trigger();
    EXPECT_EQ(message_texts(*dialogs),
              std::vector<std::string>{"Automatic Query : not available in this version"});
}

TEST_F(StockChart, ExplanationsOpenInTextViewers)
{
    install.write_file("doc/what_is/chart_whatis.txt", "The chart of a share.\n");
    install.write_file("benchmark.info", "<benchmark> 42 </benchmark>\n");
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    auto viewers = [chart](const QString& caption) {
        QList<QWidget*> found;
        for (QWidget* w : chart->findChildren<QWidget*>())
            if (w->isWindow() && w->windowTitle() == caption)
                found.push_back(w);
        return found;
    };
    chart->menu_item(WhatisthisMI)->trigger();
    chart->menu_item(WhatisthisMI)->trigger();
    const auto what = viewers("Stock Chart");
    ASSERT_EQ(what.size(), 2);
    for (QWidget* v : what) {
        EXPECT_EQ(v->size(), QSize(340, 220));
        EXPECT_EQ(v->pos(), QPoint(0, 0));
        EXPECT_EQ(v->findChild<QTextEdit*>()->toPlainText(), "The chart of a share.\n");
    }
    chart->menu_item(BenchmarkMI)->trigger();
    const auto bench = viewers("Performance");
    ASSERT_EQ(bench.size(), 1);
    // Right of the chart from its middle down, moved in where that would pass the screen's edge.
    const QRect next_to = chart->frameGeometry();
    EXPECT_EQ(bench[0]->frameGeometry(),
              fit_frame_in(QRect(QPoint(next_to.right() + 2, next_to.top() + next_to.height() / 2),
                                 bench[0]->frameGeometry().size()),
                           chart->screen()->availableGeometry()));
    chart->menu_item(HowtoUseMI)->trigger();  // no such document: nothing opens, nothing is said
    EXPECT_TRUE(viewers("Stock Chart Controls").empty());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StockChart, HelpPagesOpenThroughTheDesktopOpener)
{
    install.write_file("doc/how_to_trade.html", "<html></html>");
    const std::string opener = test_support::write_argument_recorder(install.root() + "/opener");
    platform::set_document_opener(opener);
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(DerivTutorialMI)->trigger();
    EXPECT_EQ(test_support::recorded_arguments(opener),
              "1\n" + install.path("doc/how_to_trade.html") + "\n");
    platform::set_document_opener({});
}

// A desktop without a web browser: the opener starts and gives up (xdg-open ends with 3). Both
// help pages are then said with their file for the user to open by hand, and logged, as the
// main window's help pages are.
TEST_F(StockChart, HelpPagesNoBrowserShowsAreSaidWithTheirFile)
{
    install.write_file("doc/how_to_analyze_chart_data.html", "<html></html>");
    install.write_file("doc/how_to_trade.html", "<html></html>");
    const std::string script = install.root() + "/no_browser.sh";
    test_support::write_bytes(script, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);
    auto share = make_share();
    // The installation folder as a start file names it, with a "/" at its end: each page is
    // named with one "/" before "doc" all the same.
    program_context slashed(install.install_dir() + "/", context().temp_folder(),
                            market_region::uk, context().market());
    std::unique_ptr<TStockChart> chart(new TStockChart(owner.get(), slashed, chart_owner, share.get()));
    chart->show();
    for (const auto& [item, file] : {std::pair{HowToMI, "doc/how_to_analyze_chart_data.html"},
                                     std::pair{DerivTutorialMI, "doc/how_to_trade.html"}}) {
        SCOPED_TRACE(item);
        dialogs->messages.clear();
        chart->menu_item(item)->trigger();
        ASSERT_TRUE(test_support::run_events_until([&] { return !dialogs->messages.empty(); }));
        EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
        EXPECT_EQ(dialogs->messages[0].text, page_not_opened_text(install.path(file)));
        const auto errors = test_support::log_messages(error_lines());
        EXPECT_NE(std::find(errors.begin(), errors.end(),
                            "web page : could not open " + install.path(file) +
                                " : the opener ended with code 3"),
                  errors.end());
    }
    platform::set_document_opener({});
}

TEST_F(StockChart, MenusAsTheFormHasThem)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    for (const menu_item_name hidden : {PastelMI, ShowEndOfDayMI, AutoRangingMI, SimpleMI,
                               AutocorrelationMI, ARMAMI, BuildNewsStatsMI, SymbolsMI})
        EXPECT_FALSE(chart->menu_item(hidden)->isVisible()) << hidden;
    for (const menu_item_name disabled : {SearchBotMI, BuildNewsArchiveMI, NewsEventAnalysisMI,
                                 MLFFMI, RecurrentMI, SOMMI, BayesianMI,
                                 AdvancedFilteringMI, ShowRegionsMI, SelectNewsMI,
                                 ShowNewsPositionMI, ShowEventStreamMI})
        EXPECT_FALSE(chart->menu_item(disabled)->isEnabled()) << disabled;
    for (const menu_item_name checked : {RedBlueMI, SamplingMI, BoxMI, BoxZoomMI, ManualLoadMI,
                                ShowIsoContourMI, ShowHistogramMI, TTOnlyMI})
        EXPECT_TRUE(chart->menu_item(checked)->isChecked()) << checked;
    EXPECT_EQ(chart->menu_item(Inspector1MI)->text(), "Inspector ");
    // The pop-up menu opens on the right button over the chart.
    QTest::mouseClick(chart->client(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_TRUE(chart->popup_menu()->isVisible());
    chart->popup_menu()->hide();
}

using test_support::run_events_until;

TEST_F(StockChart, RepaintsWhenCaptureRecordsATickAtMostAFewTimesASecond)
{
    write_two_days();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    test_support::paint_counter recorder(chart->client());
    chart->client()->update();
    ASSERT_TRUE(run_events_until([&] { return recorder.paints > 0; }));
    // Nothing asks for a paint while no tick arrives.
    QApplication::processEvents();
    const int settled = recorder.paints;

    // A capture thread records one tick, as extraction does, under the share's lock.
    std::thread capture([&] {
        std::lock_guard guard(*share);
        share->add_price_point(price_record{today + 12.0 / 24, 121, 10});
    });
    capture.join();
    ASSERT_TRUE(run_events_until([&] { return recorder.paints > settled; }))
        << "the chart was not repainted after a new tick";

    // A burst of ticks costs a few repaints, not one each.
    QApplication::processEvents();
    const int before_burst = recorder.paints;
    QElapsedTimer burst_clock;
    burst_clock.start();
    std::thread burst([&] {
        for (int i = 0; i < 500; ++i) {
            std::lock_guard guard(*share);
            share->add_price_point(price_record{today + 12.0 / 24 + (i + 1) / 86400.0, 121, 10});
        }
    });
    burst.join();
    ASSERT_TRUE(run_events_until([&] { return recorder.paints > before_burst; }));
    test_support::run_events_for(std::chrono::milliseconds(600));
    const double elapsed_ms = static_cast<double>(burst_clock.elapsed());
    EXPECT_LE(recorder.paints - before_burst, elapsed_ms / 250.0 + 2);

    // Closed, the chart no longer listens: a tick after the close reaches no freed window.
    chart->close();
    QApplication::processEvents();
    std::lock_guard guard(*share);
    share->add_price_point(price_record{today + 12.5 / 24, 122, 10});
}

} // namespace

// Pictures of the stock chart over demo prices, for a person to look at: written only when
// VELMORA_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <cstdlib>
#include <iostream>

#include "archive_upkeep/demo_archive.h"
#include "chart_fixture.h"
#include "charts/stock_chart_data.h"
#include "support/event_wait.h"
#include "plotting/colour_schemes.h"
#include "charts/chart_creators.h"
#include "equity/data_selection.h"
#include "ui/charts/chart_creator_dialogs.h"
#include "ui/charts/histogram_chart_window.h"
#include "ui/charts/multi_chart_window.h"
#include "ui/charts/scatter_chart_window.h"
#include "ui/charts/simple_chart_window.h"
#include "ui/charts/stock_chart_menu_items.h"

namespace {

using namespace stock_chart_item;

using chart_test::chart_fixture;

// Each test fills the temporary archive with demo prices, makes its shares, opens windows over
// them and saves what the widgets draw as PNG files. The pictures themselves are compared with
// nothing: the assertions only check that the steps leading to them worked. Menu commands change
// one open chart in turn, so a picture shows the effect of the commands before it as well as its
// own. Queued events are run before most grabs, so that a window has handled its changes by then.
class ChartScreenshot : public chart_fixture {};

TEST_F(ChartScreenshot, DemoPrices)
{
    // GTEST_SKIP returns from the test body, so nothing below meets a null folder. The folder has
    // to exist already, because Qt's save does not create one.
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
    demo_archive_settings demo;
    // The demo takes the fixture's fixed clock, Wednesday 13:00, not the machine's date.
    demo.now = now;
    demo.archive = archive();
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", demo));
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart.png");
    chart->menu_item(ZoomthisWeekMI)->trigger();
    // Nothing later in the test switches the percentage axis back.
    chart->menu_item(PercentageAxisMI)->trigger();
    QApplication::processEvents();
    chart->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_week.png");
    chart->menu_item(ZoomTodayMI)->trigger();
    chart->menu_item(GreenBlackMI)->trigger();
    chart->menu_item(Inspector1MI)->trigger();
    // The handler is called directly, with no button held, because no real pointer moves over the
    // chart here.
    chart->FormMouseMove(Qt::NoButton, 300, 200);
    QApplication::processEvents();
    chart->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_today.png");
    // The explanation viewer, the pop-up menu and the Display menu.
    install.write_file("doc/what_is/chart_whatis.txt",
                       test_support::read_bytes(VELMORA_SOURCE_DIR "/default_install/doc/what_is/chart_whatis.txt"));
    chart->menu_item(WhatisthisMI)->trigger();
    QApplication::processEvents();
    // The viewer is picked out among the chart's descendants as a top-level window with this
    // title; if none matches, no picture is written and the test goes on.
    for (QWidget* w : chart->findChildren<QWidget*>())
        if (w->isWindow() && w->windowTitle() == "Stock Chart")
            w->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_whatis.png");
    // popup() returns at once, where exec() would wait for a person to close the menu.
    chart->popup_menu()->popup(QPoint(100, 100));
    QApplication::processEvents();
    chart->popup_menu()->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_popup.png");
    chart->popup_menu()->hide();
    QMenu* display = chart->findChild<QMenu*>(DisplayMI.qt());
    display->popup(QPoint(0, 0));
    QApplication::processEvents();
    display->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_display_menu.png");
    display->hide();
    // The chart was given a bare pointer to the share, so it is closed before the share is
    // destroyed at the end of the test.
    chart->close();
    QApplication::processEvents();
}

// A Saturday: Zoom - Today, then Clean Visible Data and Save Image with what they say, and the
// saved image.
TEST_F(ChartScreenshot, ZoomTodayOnASaturdayCleanAndSaveImage)
{
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
    const QString folder = QString::fromLocal8Bit(dir) + "/";
    // Wednesday midnight plus 3.5 days is Saturday 12:00. The clock is moved before the demo
    // prices are written and the chart is opened.
    now = today + 3.5;
    demo_archive_settings demo;
    demo.now = now;
    demo.archive = archive();
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", demo));
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(ZoomTodayMI)->trigger();
    QApplication::processEvents();
    chart->grab().save(folder + "stock_chart_saturday_today.png");
    // What a message box of the program shows, with the text the command gave.
    const auto grab_message = [&](const QString& name) {
        // A failure here leaves only the lambda, and the test carries on after the call.
        ASSERT_FALSE(dialogs->messages.empty());
        // The recording dialogs keep the text of a message, so a box is built here to picture it.
        // It takes the latest message, so the call belongs right after the command.
        QMessageBox box(QMessageBox::Information, QStringLiteral("VelmoraFree"),
                        QString::fromStdString(dialogs->messages.back().text), QMessageBox::Ok,
                        chart);
        box.show();
        QApplication::processEvents();
        box.grab().save(folder + name);
    };
    chart->menu_item(ZoomthisWeekMI)->trigger();
    chart->menu_item(CleanDataMI)->trigger();
    // Cleaning may go on after the menu item returns, so events are run until the chart's data is
    // idle.
    ASSERT_TRUE(test_support::run_events_until([&] { return !chart->core().data()->busy(); }));
    QApplication::processEvents();
    chart->grab().save(folder + "stock_chart_saturday_cleaned.png");
    grab_message("stock_chart_clean_message.png");
    // The answer is queued before Save Image asks for a file. It has no extension; the picture is
    // read back below from chart.bmp.
    dialogs->file_answers.push_back(install.path("temp/chart"));
    chart->menu_item(SaveImageMI)->trigger();
    ASSERT_FALSE(dialogs->file_requests.empty());
    std::cout << "Save Image proposed " << dialogs->file_requests.back().folder << "\n";
    // QImage chooses the format from the file name, so this turns the bitmap into a PNG.
    QImage(QString::fromStdString(install.path("temp/chart.bmp"))).save(folder + "stock_chart_saved_image.png");
    chart->close();
    QApplication::processEvents();
}

// The windows a chart opens on a selection, and their creator dialogs.
TEST_F(ChartScreenshot, AnalysisWindows)
{
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
    const QString folder = QString::fromLocal8Bit(dir) + "/";
    demo_archive_settings demo;
    demo.now = now;
    demo.archive = archive();
    ASSERT_TRUE(write_demo_prices("ABC", "LSE", demo));
    ASSERT_TRUE(write_demo_prices("^FTSE", "LSE", demo));
    auto share = make_share();
    auto index = make_share("^FTSE");
    // Runs from 22 February 13:00 to 13 March 13:00. It holds a bare pointer to the share, which
    // is declared earlier and so outlives it.
    const data_selection selection(now - 20, now, "HOUR", share.get(), market_region::uk);
    const colour_scheme& k = red_blue_scheme;
    const auto save = [&](QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        w.grab().save(folder + name);
    };
    // The windows live on the stack although they have a parent. Each is destroyed before the
    // fixture's owner and leaves its parent's list of children, so it is not deleted twice.
    TSimpleChart simple(owner.get(), k.frame_colour, k.line_colour, k.background_colour,
                        &selection, "Selected Data - ABC LSE");
    save(simple, "simple_chart.png");
    THistogramChart histogram(owner.get(), 40, "Price Movements - ABC LSE", selection,
                              {k.background_colour, k.line_colour, k.frame_colour});
    save(histogram, "histogram_chart.png");
    auto second = std::make_unique<data_selection>(selection);
    // The copy keeps the range and interval, and only the share is replaced by the index.
    second->equity = index.get();
    // The scatter chart gets a copy of its own, because the multi chart below takes the original
    // by move and leaves it null.
    TScatterChart scatter(owner.get(), "ABC LSE - ^FTSE LSE", selection,
                          std::make_unique<data_selection>(*second),
                          {k.background_colour, k.line_colour, k.frame_colour, k.expiry_colour});
    save(scatter, "scatter_chart.png");
    TMultiChart multi(owner.get(), "ABC LSE - ^FTSE LSE", selection, std::move(second),
                      {k.background_colour, k.line_colour, k.frame_colour});
    save(multi, "multi_chart.png");

    // The dialogs are shown but not answered, so none of these values is read afterwards. They are
    // declared ahead of the dialogs that are given them and so outlive them.
    bool accepted = false;
    data_selection chosen = selection;
    TCreateDataSelection select(owner.get(), selection.start, selection.end, accepted, chosen);
    save(select, "create_data_selection.png");
    int bins = 100;
    TCreateHistoChart histo(owner.get(), accepted, bins);
    save(histo, "create_histo_chart.png");
    std::string symbol, market = "LSE";
    TCreateScatterChart scatter_dialog(owner.get(), symbol, market, accepted);
    save(scatter_dialog, "create_scatter_chart.png");
    TCreateMultiChart multi_dialog(owner.get(), symbol, market, accepted);
    save(multi_dialog, "create_multi_chart.png");
}

} // namespace

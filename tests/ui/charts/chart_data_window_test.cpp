// The stock chart's data commands through its menus, and the Delete Bad Data dialog through
// its controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/time_series_file.h"
#include "chart_fixture.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_view.h"
#include "equity/history_loads.h"
#include "equity/share_prices.h"
#include "platform/bitmap.h"
#include "platform/registry.h"
#include "runtime/program_settings.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/ftp_server.h"
#include "support/lock_holder.h"
#include "support/paint_counter.h"
#include "support/step_gate.h"
#include "support/temp_install.h"
#include "ui/archive/data_import_window.h"
#include "ui/charts/delete_data_form.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/common/job_progress.h"
#include "ui/common/status_line_label.h"
#include "ui/common/qt_dialogs.h"
#include "ui/app/termination_request.h"

namespace {

using namespace stock_chart_item;

using chart_test::answer_next_dialog;
using chart_test::chart_fixture;
using chart_test::message_texts;

// Holds a load on its thread at the n-th look it takes for a stop in one phase, until the
// test lets it go (or, when given, until `until` answers true, looked at every few
// milliseconds); every other look passes. It must outlive the load it holds.
class phase_gate : public test_support::step_gate<load_phase> {
public:
    phase_gate(load_phase phase, int nth = 1, std::function<bool()> until = {})
        : step_gate(phase, nth, std::move(until))
    {
        set_load_phase_hook([this](load_phase now) { seen(now); });
    }
    ~phase_gate()
    {
        release();
        set_load_phase_hook({});
    }
};

using test_support::folder_bytes;

class DeleteDataForm : public chart_fixture {};

TEST_F(DeleteDataForm, ConfirmStoresANumberAndTheDirectionOtherwiseStaysOpen)
{
    struct row {
        const char* what;
        const char* text;
        bool click_above;
        bool confirmed;
        double threshold;
        bool above;
    };
    const std::vector<row> rows = {
        {"a number, below as it starts", "12.5", false, true, 12.5, false},
        {"a number, above chosen", "0", true, true, 0.0, true},
        {"a negative number", "-3", false, true, -3.0, false},
        {"letters", "abc", true, false, 7.0, false},
        {"nothing", "", false, false, 7.0, false},
        {"a comma decimal", "1,5", false, false, 7.0, false},
    };
    for (const auto& r : rows) {
        double threshold = 7.0;
        bool above = false;
        bool confirmed = false;
        TDeleteDataForm form(owner.get(), threshold, above, confirmed);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Delete Bad Data");
        EXPECT_EQ(form.StatusText->text(), "Remove corrupted data from our files");
        EXPECT_TRUE(form.BelowButton->isChecked());
        EXPECT_FALSE(form.AboveButton->isChecked());
        if (r.click_above)
            QTest::mouseClick(form.AboveButton, Qt::LeftButton);
        EXPECT_EQ(form.AboveButton->isChecked(), r.click_above) << r.what;
        QTest::keyClicks(form.ValueEdit, r.text);
        QTest::mouseClick(form.DeleteBtn, Qt::LeftButton);
        EXPECT_EQ(confirmed, r.confirmed) << r.what;
        EXPECT_EQ(threshold, r.threshold) << r.what;
        EXPECT_EQ(above, r.above) << r.what;
        EXPECT_EQ(form.isVisible(), !r.confirmed) << r.what;
        if (form.isVisible()) {
            QTest::mouseClick(form.QuitBtn, Qt::LeftButton);
            EXPECT_FALSE(form.isVisible()) << r.what;
            EXPECT_FALSE(confirmed) << r.what;
        }
    }
}

TEST_F(DeleteDataForm, RadioButtonsExcludeEachOther)
{
    double threshold = 0;
    bool above = false, confirmed = false;
    TDeleteDataForm form(owner.get(), threshold, above, confirmed);
    form.show();
    form.AboveButtonClick();
    EXPECT_TRUE(form.AboveButton->isChecked());
    EXPECT_FALSE(form.BelowButton->isChecked());
    form.BelowButtonClick();
    EXPECT_TRUE(form.BelowButton->isChecked());
    EXPECT_FALSE(form.AboveButton->isChecked());
}

class ChartDataCommands : public chart_fixture {
protected:
    // Monday 11 March: ticks at 10:00 (100), 11:00 (400) and 12:00 (101).
    platform::TDateTime monday = platform::EncodeDate(2024, 3, 11);
    void write_monday()
    {
        write_day_file({{monday + 10.0 / 24, 100}, {monday + 11.0 / 24, 400},
                        {monday + 12.0 / 24, 101}});
    }
    std::vector<double> monday_prices() const
    {
        std::vector<vector2D> prices, volumes;
        read_day_file_ticks(share_folder() + intraday_file_name("ABC", monday), prices, volumes);
        std::vector<double> out;
        for (const auto& p : prices)
            out.push_back(p.y);
        return out;
    }
    bool wait_idle(TStockChart* chart)
    {
        return test_support::run_events_until([chart] {
            return !chart->core().data()->busy() && chart->data_progress() == nullptr;
        });
    }
};

TEST_F(ChartDataCommands, MakeDeletionsConfirmedDeletesAndQuitDeletesNothing)
{
    write_monday();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->SetViewWindow(monday + 9.0 / 24, monday + 13.0 / 24);

    answer_next_dialog([](QWidget* dialog) {
        auto* form = qobject_cast<TDeleteDataForm*>(dialog);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    });
    chart->menu_item(MakeDeletionsMI)->trigger();
    EXPECT_FALSE(chart->core().data()->busy());
    EXPECT_EQ(monday_prices(), (std::vector<double>{100, 400, 101}));
    EXPECT_TRUE(message_texts(*dialogs).empty());

    answer_next_dialog([](QWidget* dialog) {
        auto* form = qobject_cast<TDeleteDataForm*>(dialog);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->AboveButton, Qt::LeftButton);
        QTest::keyClicks(form->ValueEdit, "300");
        QTest::mouseClick(form->DeleteBtn, Qt::LeftButton);
    });
    chart->menu_item(MakeDeletionsMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(monday_prices(), (std::vector<double>{100, 101}));
    EXPECT_EQ(message_texts(*dialogs), std::vector<std::string>{"Deletions made : 1"});
    std::lock_guard guard(*share);
    for (const auto& p : share->get_price_series())
        EXPECT_NE(p.y, 400);
}

TEST_F(ChartDataCommands, ACommandOverEarlierDaysKeepsTheSharesLastStoredPrice)
{
    // The last tick is Tuesday 16:30; the end-of-day row of Tuesday opens at 2487.53. Each
    // command reloads Monday only, which must not make that open the share's last price.
    const double tuesday = monday + 1;
    const menu_item_name items[] = {MakeDeletionsMI, CleanDataMI, UpdateEODMI, LoadMorePricesMI};
    for (const menu_item_name item : items) {
        write_monday();
        write_day_file({{tuesday + 10.0 / 24, 2490.0}, {tuesday + 16.5 / 24, 2446.23}});
        write_eod_file({{monday, 99, 401, 99, 101, 1000}, {tuesday, 2487.53, 2500, 2440, 2446.23, 900}});
        auto share = make_share();
        QPointer<TStockChart> chart = open_chart(share.get());
        chart->SetViewWindow(monday + 9.0 / 24, monday + 13.0 / 24);
        if (item == MakeDeletionsMI)
            answer_next_dialog([](QWidget* dialog) {
                auto* form = qobject_cast<TDeleteDataForm*>(dialog);
                ASSERT_NE(form, nullptr);
                QTest::keyClicks(form->ValueEdit, "1");
                QTest::mouseClick(form->DeleteBtn, Qt::LeftButton);
            });
        chart->menu_item(item)->trigger();
        ASSERT_TRUE(wait_idle(chart)) << item;
        {
            std::lock_guard guard(*share);
            EXPECT_EQ(share->get_last_price(), 2446.23) << item;
            EXPECT_NEAR(share->get_last_price_point().x, tuesday + 16.5 / 24, 1e-6) << item;
        }
        chart->close();
        ASSERT_TRUE(test_support::run_events_until([&] { return chart.isNull(); })) << item;
        std::lock_guard guard(*share);
        EXPECT_EQ(share->get_last_price(), 2446.23) << item;
    }
}

TEST_F(ChartDataCommands, CleanVisibleDataSaysWhatItRemovedOrThatThereWasNothingToClean)
{
    // A spike at 11:00 between steady prices.
    write_day_file({{monday + 9.0 / 24, 100}, {monday + 10.0 / 24, 101}, {monday + 11.0 / 24, 900},
                    {monday + 12.0 / 24, 101}, {monday + 13.0 / 24, 100}});
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->SetViewWindow(monday + 8.0 / 24, monday + 14.0 / 24);
    chart->menu_item(CleanDataMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    const std::vector<double> cleaned{100, 101, 101, 100};
    EXPECT_EQ(monday_prices(), cleaned);
    EXPECT_EQ(message_texts(*dialogs), std::vector<std::string>{"Deletions made : 1"});

    chart->menu_item(CleanDataMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(monday_prices(), cleaned);
    EXPECT_EQ(message_texts(*dialogs),
              (std::vector<std::string>{
                  "Deletions made : 1",
                  "Clean Visible Data : nothing to clean, no bad prices in the day files or "
                  "the time-series file from 08:00 to 14:00 on 11 Mar 2024"}));
}

TEST_F(ChartDataCommands, WhileACommandRunsTheDataItemsWaitAndItsProgressShows)
{
    write_monday();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const menu_item_name items[] = {LoadMorePricesMI, LoadAllPricesMI, CleanDataMI, MakeDeletionsMI,
                           UpdateEODMI,      ExportPricesMI,  DownloadIntradayMI,
                           ResetTSFileMI};
    {
        // The share held: the load waits at its first step.
        std::lock_guard guard(*share);
        chart->menu_item(LoadAllPricesMI)->trigger();
        ASSERT_NE(chart->data_progress(), nullptr);
        EXPECT_TRUE(chart->data_progress()->isVisible());
        EXPECT_TRUE(chart->data_progress()->CancelButton->isEnabled());
        for (const menu_item_name item : items)
            EXPECT_FALSE(chart->menu_item(item)->isEnabled()) << item;
        // The import of another window stays available.
        EXPECT_TRUE(chart->menu_item(ImportCSVMI)->isEnabled());
    }
    ASSERT_TRUE(wait_idle(chart));
    for (const menu_item_name item : items)
        EXPECT_TRUE(chart->menu_item(item)->isEnabled()) << item;
    std::vector<vector2D> written;
    read_time_series_file(share_folder() + "ABC_LSE.ts", written);
    EXPECT_EQ(written.size(), 3u);
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

// A chart that opened without a load job gets its first progress row while it stands: the
// row (bar, status line and Cancel) stands at its full height, and the status bar goes back
// to its panels' height when the command ends.
TEST_F(ChartDataCommands, ACommandsProgressRowIsWholeInAChartOpenedWithoutALoad)
{
    write_monday();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    ASSERT_EQ(chart->data_progress(), nullptr);
    QStatusBar* bar = chart->status();
    const int panels_height = bar->height();
    {
        // The share held: the command waits at its first step, its row on show.
        std::lock_guard guard(*share);
        chart->menu_item(CleanDataMI)->trigger();
        job_progress* row = chart->data_progress();
        ASSERT_NE(row, nullptr);
        QApplication::processEvents();
        EXPECT_GE(bar->height(), bar->sizeHint().height());
        EXPECT_EQ(bar->geometry().bottom(), chart->client()->height() - 1);
        for (const QWidget* part : {static_cast<QWidget*>(row), static_cast<QWidget*>(row->CancelButton),
                                    static_cast<QWidget*>(row->StatusLine)})
            EXPECT_GE(part->height(), part->sizeHint().height()) << part->metaObject()->className();
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(
                chart->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_clean_progress.png"));
        }
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(bar->height(), panels_height);
}

TEST_F(ChartDataCommands, ClosingTheChartCancelsItsCommandAndWaits)
{
    for (int i = 0; i < 30; ++i)
        write_day_file({{monday - 40 + i + 0.5, 100.0 + i}});
    auto share = make_share();
    QPointer<TStockChart> chart = open_chart(share.get());
    {
        std::lock_guard guard(*share);
        chart->menu_item(LoadAllPricesMI)->trigger();
        chart->data_progress()->CancelButtonClick();
    }
    chart->close();
    EXPECT_FALSE(std::filesystem::exists(share_folder() + "ABC_LSE.ts"));
    EXPECT_TRUE(context().jobs().list().empty());
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

TEST_F(ChartDataCommands, ClosingTheChartWhileItsCommandWaitsForAnotherOnTheShareEndsAtOnce)
{
    write_monday();
    auto share = make_share();
    QPointer<TStockChart> chart = open_chart(share.get());
    // Another command rebuilds the share (another chart's Load All, a refresh) for as long as
    // the test holds its turn.
    test_support::lock_holder other_command(share->rebuild_turn(), {}, std::chrono::seconds(30));
    chart->menu_item(LoadMorePricesMI)->trigger();
    ASSERT_NE(chart->data_progress(), nullptr);
    ASSERT_TRUE(test_support::run_events_until([&] {
        return chart->data_progress()->StatusLine->text() ==
               "Loading intra-day prices for window ... please wait";
    }));
    chart->close();
    EXPECT_FALSE(other_command.timed_out());
    EXPECT_TRUE(context().jobs().list().empty());
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

TEST_F(ChartDataCommands, CancelDuringLoadAllKeepsTheChartsHistoryAndItsFile)
{
    for (int i = 0; i < 30; ++i)
        write_day_file({{monday - 40 + i + 0.5, 100.0 + i}});
    const double old_point = monday - 200 + 0.5;
    write_ts_file({{old_point, 70}});
    const std::string before = install.read_file("data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts");
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    {
        // The share held: the load, under way, waits for it before its first file.
        std::lock_guard guard(*share);
        chart->menu_item(LoadAllPricesMI)->trigger();
        ASSERT_NE(chart->data_progress(), nullptr);
        ASSERT_TRUE(test_support::run_events_until([&] {
            return chart->data_progress()->StatusLine->text() ==
                   "Loading all available data ... please wait";
        }));
        QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(install.read_file("data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts"), before);
    EXPECT_TRUE(chart->menu_item(LoadAllPricesMI)->isEnabled());
    EXPECT_TRUE(message_texts(*dialogs).empty());
    // The chart still holds the history it showed.
    std::lock_guard guard(*share);
    const auto& prices = share->get_price_series();
    EXPECT_TRUE(std::any_of(prices.begin(), prices.end(),
                            [&](const vector2D& p) { return p.x == old_point && p.y == 70; }));
}

TEST_F(ChartDataCommands, CancelOnceLoadAllHasReadEverythingStillWritesNothing)
{
    // A repeated point: the file the load would write differs from this one.
    write_ts_file({{monday - 30 + 0.5, 70}, {monday - 30 + 0.5, 70}, {monday - 20 + 0.5, 80}});
    const std::string path = "data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts";
    const std::string before = install.read_file(path);
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    {
        // The folder held as a save holds it: the load reads all there is, then waits to
        // write. Cancel comes after the reading began, before or during the merge and the
        // write. No event is handled meanwhile: the load holds the share, which a repaint
        // would wait for.
        std::lock_guard folder(instrument_folder_lock(share_folder()));
        chart->menu_item(LoadAllPricesMI)->trigger();
        ASSERT_NE(chart->data_progress(), nullptr);
        const auto reading = [this] {
            for (const job_info& info : context().jobs().list())
                if (info.state == job_state::running &&
                    info.status == "Loading all available data ... please wait")
                    return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!reading() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(reading());
        chart->data_progress()->CancelButtonClick();
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(install.read_file(path), before);
    EXPECT_TRUE(message_texts(*dialogs).empty());
    EXPECT_TRUE(chart->menu_item(LoadAllPricesMI)->isEnabled());
}

TEST_F(ChartDataCommands, WhileAJobHoldsTheShareTheChartShowsItsLastPictureAndAnswers)
{
    write_monday();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->SetViewWindow(monday + 9.0 / 24, monday + 13.0 / 24);
    chart->client()->repaint();
    const QImage shown = chart->client()->grab().toImage();
    test_support::paint_counter counter(chart->client());
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        chart->client()->update();
    });
    timer.start();
    {
        test_support::lock_holder gate(*share, {}, std::chrono::seconds(60));
        const int ticks_before = ticks;
        const int paints_before = counter.paints;
        ASSERT_TRUE(test_support::run_events_until([&] {
            return ticks >= ticks_before + 20 && counter.paints >= paints_before + 10;
        }));
        EXPECT_EQ(chart->client()->grab().toImage(), shown);
        // The view commands work on what the chart last read of the share.
        chart->menu_item(ZoomTodayMI)->trigger();
        chart->menu_item(ResetViewPMI)->trigger();
        EXPECT_EQ(chart->core().zoom_history_size(), 1u);
        EXPECT_FALSE(gate.timed_out());
    }
}

class LoadAllWhileTheWindowRuns : public ChartDataCommands {
protected:
    void SetUp() override
    {
        ChartDataCommands::SetUp();
        // No day file: the load goes straight to the time-series file. A repeated point: the
        // file a finished load writes differs from this one.
        std::vector<std::pair<double, double>> history;
        for (int i = 0; i < 2000; ++i)
            history.emplace_back(monday - 30 + i * 0.01, 100.0 + i % 7);
        history.push_back(history.back());
        write_ts_file(history);
        before = install.read_file(ts_path);
    }
    bool load_all_waiting(TStockChart* chart)
    {
        return test_support::run_events_until([chart] {
            return chart->data_progress() != nullptr &&
                   chart->data_progress()->StatusLine->text() ==
                       "Loading all available data ... please wait";
        });
    }
    // The program ends (its jobs first, then its windows) while the load is held once it has
    // read the time-series file, where it holds no lock: the file stays as it was.
    void end_program_during_load_all(bool by_signal)
    {
        auto share = make_share();
        QPointer<TStockChart> chart = open_chart(share.get());
        int id = 0;
        {
            test_support::lock_holder gate(instrument_folder_lock(share_folder()), {},
                                           std::chrono::seconds(60));
            chart->menu_item(LoadAllPricesMI)->trigger();
            ASSERT_TRUE(load_all_waiting(chart));
            id = chart->data_progress()->job_id();
            ASSERT_TRUE(context().jobs().pause(id));
        }
        ASSERT_TRUE(test_support::run_events_until([&] {
            const job* load = context().jobs().find(id);
            return load && load->held();
        }));
        const auto end_program = [&] {
            context().jobs().shutdown();
            delete chart.data();
        };
        if (by_signal) {
            termination_request request(end_program, 0);
            ASSERT_TRUE(request.route_terminate_signals());
            ::raise(SIGTERM);
            const bool ended = test_support::run_events_until([&] { return request.done(); });
            if (!ended)
                end_program();
            ASSERT_TRUE(ended);
        } else {
            end_program();
        }
        EXPECT_TRUE(chart.isNull());
        EXPECT_TRUE(context().jobs().list().empty());
        EXPECT_EQ(install.read_file(ts_path), before);
        EXPECT_TRUE(message_texts(*dialogs).empty());
    }
    const std::string ts_path = "data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts";
    std::string before;
};

TEST_F(LoadAllWhileTheWindowRuns, TheChartPaintsAndATimerRunsWhileItWorksAndCancelWritesNothing)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    test_support::paint_counter counter(chart->client());
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        chart->client()->update();
    });
    timer.start();
    {
        test_support::lock_holder gate(instrument_folder_lock(share_folder()), {},
                                       std::chrono::seconds(60));
        chart->menu_item(LoadAllPricesMI)->trigger();
        ASSERT_TRUE(load_all_waiting(chart));
        const int ticks_before = ticks;
        const int paints_before = counter.paints;
        ASSERT_TRUE(test_support::run_events_until([&] {
            return ticks >= ticks_before + 20 && counter.paints >= paints_before + 10;
        }));
        EXPECT_TRUE(chart->data_progress()->isVisible());
        EXPECT_TRUE(chart->data_progress()->ProgressBar->isVisible());
        QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
        EXPECT_FALSE(gate.timed_out());
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(install.read_file(ts_path), before);
    EXPECT_TRUE(message_texts(*dialogs).empty());
    EXPECT_TRUE(chart->menu_item(LoadAllPricesMI)->isEnabled());
}

TEST_F(LoadAllWhileTheWindowRuns, ShutdownOnceTheFileIsReadWritesNothing)
{
    end_program_during_load_all(false);
}

TEST_F(LoadAllWhileTheWindowRuns, SigtermOnceTheFileIsReadWritesNothing)
{
    // The signal is routed once a process, as in the program.
    if (termination_request::signal_received())
        GTEST_SKIP() << "a terminate signal came earlier in this process";
    end_program_during_load_all(true);
}

// Load All builds the share's history aside: until it ends the chart shows, counts and exports
// what it showed before, and a Cancel at any moment leaves it so.
class LoadAllBesideTheChart : public ChartDataCommands {
protected:
    void SetUp() override
    {
        ChartDataCommands::SetUp();
        // Twenty older days that the chart's own load leaves out, Monday's three ticks, and a
        // time-series file of five hundred points before them.
        for (int i = 0; i < 20; ++i)
            write_day_file({{monday - 20 + i + 0.5, 100.0 + i}});
        write_monday();
        std::vector<std::pair<double, double>> history;
        for (int i = 0; i < 500; ++i)
            history.emplace_back(monday - 60 + i * 0.05 + 0.013, 90.0 + i % 11);
        write_ts_file(history);
    }
    struct seen {
        QString count;
        QImage picture;  // the chart's picture at one size and margin, whatever rows the window shows
        QImage screen;   // the window's client area, when idle
        std::string exported;
    };
    // What the window shows of the whole history, and what Export writes.
    seen look(TStockChart* chart, bool idle)
    {
        chart->menu_item(ResetViewPMI)->trigger();
        chart->client()->repaint();
        // The bottom margin follows the status bar, which a command's progress row heightens:
        // the picture is taken at one margin so that it shows the series alone.
        stock_chart& core = chart->core();
        const double right = core.get_right_margin(), bottom = core.get_bottom_margin();
        core.set_margins(0, 20);
        seen now{chart->status_text(1), core.picture(640, 400)->image(), {}, {}};
        core.set_margins(right, bottom);
        if (idle) {
            // Above the status bar, which says what a stopped command left.
            now.screen =
                chart->client()->grab(QRect(0, 0, chart->client()->width(), chart->status()->y()))
                    .toImage();
            const std::string path = install.path("temp/export.txt");
            dialogs->file_answers.push_back(path);
            chart->menu_item(ExportPricesMI)->trigger();
            now.exported = test_support::read_bytes(path);
        }
        return now;
    }
    void expect_as_before(const seen& before, const seen& now, const char* when)
    {
        EXPECT_EQ(now.count.toStdString(), before.count.toStdString()) << when;
        EXPECT_TRUE(now.picture == before.picture) << when;
        if (!now.exported.empty()) {
            // A stopped command's note takes a row over the panels: the chart's area is then
            // lower, and its picture above says the rest.
            if (now.screen.size() == before.screen.size()) {
                EXPECT_TRUE(now.screen == before.screen) << when;
            }
            EXPECT_TRUE(now.exported == before.exported) << when;
        }
    }
};

TEST_F(LoadAllBesideTheChart, TheChartShowsItsSeriesUntilTheLoadEndsAndACancelLeavesIt)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const seen before = look(chart, true);
    // The points in view, as many as Export writes.
    ASSERT_EQ(before.count.toStdString(), "504");
    ASSERT_EQ(std::count(before.exported.begin(), before.exported.end(), '\n'), 504);

    enum class moment { at_its_start, reading_a_day_file, in_the_day_files };
    for (const moment at :
         {moment::at_its_start, moment::reading_a_day_file, moment::in_the_day_files}) {
        const char* when = at == moment::at_its_start         ? "at its start"
                           : at == moment::reading_a_day_file ? "reading a day file"
                                                              : "in the day files";
        {
            // The share held, the load waits at its start; the share's folder held, it waits
            // in its first day file; paused, it holds after a day file.
            std::unique_lock share_gate(*share, std::defer_lock);
            std::unique_lock folder_gate(instrument_folder_lock(share_folder()), std::defer_lock);
            if (at == moment::reading_a_day_file)
                folder_gate.lock();
            else
                share_gate.lock();
            chart->menu_item(LoadAllPricesMI)->trigger();
            ASSERT_NE(chart->data_progress(), nullptr) << when;
            const int id = chart->data_progress()->job_id();
            if (at == moment::in_the_day_files) {
                ASSERT_TRUE(context().jobs().pause(id));
                share_gate.unlock();
                ASSERT_TRUE(test_support::run_events_until([&] {
                    const job* load = context().jobs().find(id);
                    return load && load->held();
                })) << when;
            }
            // Meanwhile the chart shows what it showed.
            expect_as_before(before, look(chart, false), when);
            QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
        }
        ASSERT_TRUE(wait_idle(chart)) << when;
        expect_as_before(before, look(chart, true), when);
        EXPECT_EQ(chart->command_note().toStdString(),
                  "Load All Prices stopped : the chart and the share's files are as they were")
            << when;
    }

    // A load that ends shows the whole history.
    chart->menu_item(LoadAllPricesMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_TRUE(chart->command_note().isEmpty());
    const seen after = look(chart, true);
    EXPECT_EQ(after.count.toStdString(), "523");
    EXPECT_FALSE(after.picture == before.picture);
    EXPECT_FALSE(after.screen == before.screen);
    EXPECT_FALSE(after.exported == before.exported);
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

// Cancel in each phase of Load All and of Reset default TS file, held there on its thread (the
// reset's last once the old file is kept aside, just before the new one takes its place): the
// chart shows, counts and exports what it showed, the folder keeps every file byte for byte (no
// copy kept aside, no temporary copy left), and the status bar says, whole, what the stopped
// command left. Run to its end, the reset's chart shows what the new file holds.
TEST_F(LoadAllBesideTheChart, ACancelInEveryPhasePutsNothingInPlaceAndLeavesTheFiles)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const seen before = look(chart, true);
    const auto files_before = folder_bytes(share_folder());
    struct row {
        menu_item_name item;
        const char* what;
        load_phase phase;
        int nth;
    };
    const row rows[] = {
        {LoadAllPricesMI, "reading the day files", load_phase::day_files, 1},
        {LoadAllPricesMI, "reading the time-series file", load_phase::time_series_file, 1},
        {LoadAllPricesMI, "merging", load_phase::merge, 1},
        {LoadAllPricesMI, "writing the new file's text and copy", load_phase::write, 1},
        {LoadAllPricesMI, "with the copy whole on the disk", load_phase::copy_written, 1},
        {ResetTSFileMI, "reset: reading the day files", load_phase::day_files, 1},
        {ResetTSFileMI, "reset: merging", load_phase::merge, 1},
        {ResetTSFileMI, "reset: writing the new file's text and copy", load_phase::write, 1},
        {ResetTSFileMI, "reset: with the copy whole on the disk", load_phase::copy_written, 1},
        {ResetTSFileMI, "reset: with the old file kept aside", load_phase::copy_written, 2}};
    for (const row& r : rows) {
        {
            phase_gate gate(r.phase, r.nth);
            chart->menu_item(r.item)->trigger();
            ASSERT_NE(chart->data_progress(), nullptr) << r.what;
            ASSERT_TRUE(test_support::run_events_until([&] { return gate.reached(); }))
                << r.what;
            QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
            // The gate outlives the load, which may look at it again on its way out.
            gate.release();
            ASSERT_TRUE(wait_idle(chart)) << r.what;
        }
        expect_as_before(before, look(chart, true), r.what);
        EXPECT_TRUE(folder_bytes(share_folder()) == files_before) << r.what;
        EXPECT_EQ(chart->command_note().toStdString(),
                  std::string(r.item == LoadAllPricesMI ? "Load All Prices"
                                                        : "Reset default TS file") +
                      " stopped : the chart and the share's files are as they were")
            << r.what;
        // Whole at the window's designed size, within the status bar.
        const auto* note = chart->findChild<QLabel*>(QStringLiteral("CommandNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()),
                  note->contentsRect().width())
            << r.what;
        EXPECT_TRUE(chart->status()->rect().contains(
            note->geometry().translated(note->parentWidget()->pos())))
            << r.what;
        EXPECT_TRUE(message_texts(*dialogs).empty()) << r.what;
    }
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(
            chart->grab().save(QString::fromLocal8Bit(dir) + "/stock_chart_stopped_note.png"));
    }

    chart->menu_item(ResetTSFileMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(look(chart, true).exported, test_support::read_bytes(share_folder() + "ABC_LSE.ts"));
}

// Display > Reset default TS file makes the file afresh from the day files, keeps the old one
// aside first and says what it did; stopped with the new copy whole, it leaves every file.
TEST_F(LoadAllBesideTheChart, ResetKeepsTheOldFileAsideAndSaysWhatEachHolds)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const std::string ts = share_folder() + "ABC_LSE.ts";
    const std::string old_file = test_support::read_bytes(ts);
    const auto files_before = folder_bytes(share_folder());
    {
        phase_gate gate(load_phase::copy_written);
        chart->menu_item(ResetTSFileMI)->trigger();
        ASSERT_TRUE(test_support::run_events_until([&] { return gate.reached(); }));
        QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
        gate.release();
        ASSERT_TRUE(wait_idle(chart));
    }
    EXPECT_TRUE(folder_bytes(share_folder()) == files_before);
    EXPECT_TRUE(message_texts(*dialogs).empty());
    EXPECT_EQ(chart->command_note().toStdString(),
              "Reset default TS file stopped : the chart and the share's files are as they were");

    chart->menu_item(ResetTSFileMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    std::vector<vector2D> now;
    read_time_series_file(ts, now);
    // The twenty older days and Monday's three ticks: none of the old file's points.
    EXPECT_EQ(now.size(), 23u);
    EXPECT_EQ(test_support::read_bytes(ts + ".bak"), old_file);
    EXPECT_EQ(message_texts(*dialogs),
              std::vector<std::string>{
                  "Reset default TS file : the new time-series file holds 23 points where the "
                  "old one held 500; the old file is kept as " +
                  ts + ".bak"});
    EXPECT_TRUE(chart->command_note().isEmpty());
}

// Clean Visible Data and Make Deletions over five visible days, each day file with a spike, and
// a time-series file that holds the same ticks after a longer history.
class StopInTheDayFiles : public ChartDataCommands {
protected:
    void SetUp() override
    {
        ChartDataCommands::SetUp();
        std::vector<std::pair<double, double>> history;
        for (int i = 0; i < 300; ++i)
            history.emplace_back(first_day - 30 + i * 0.05 + 0.013, 100.0 + i % 3);
        for (int day = 0; day < 5; ++day) {
            const double d = first_day + day;
            const std::vector<std::pair<double, double>> ticks = {
                {d + 9.0 / 24, 100}, {d + 10.0 / 24, 101}, {d + 11.0 / 24, 900},
                {d + 12.0 / 24, 101}, {d + 13.0 / 24, 100}};
            write_day_file(ticks);
            history.insert(history.end(), ticks.begin(), ticks.end());
        }
        write_ts_file(history);
        files_before = folder_bytes(share_folder());
    }
    // Starts the command over the five days; Make Deletions takes the prices at or above 300.
    void start(TStockChart* chart, menu_item_name item)
    {
        chart->SetViewWindow(first_day + 8.0 / 24, first_day + 4 + 14.0 / 24);
        if (item == MakeDeletionsMI)
            answer_next_dialog([](QWidget* dialog) {
                auto* form = qobject_cast<TDeleteDataForm*>(dialog);
                ASSERT_NE(form, nullptr);
                QTest::mouseClick(form->AboveButton, Qt::LeftButton);
                QTest::keyClicks(form->ValueEdit, "300");
                QTest::mouseClick(form->DeleteBtn, Qt::LeftButton);
            });
        chart->menu_item(item)->trigger();
        ASSERT_TRUE(test_support::run_events_until(
            [chart] { return chart->data_progress() != nullptr; }));
    }
    // The prices the chart holds, as Export writes them.
    std::string exported(TStockChart* chart)
    {
        const std::string path = install.path("temp/export.txt");
        dialogs->file_answers.push_back(path);
        chart->menu_item(ExportPricesMI)->trigger();
        return test_support::read_bytes(path);
    }
    const double first_day = platform::EncodeDate(2024, 3, 4);
    std::map<std::string, std::string> files_before;
};

// Stopped in each phase, held there on its thread: the time-series file read, its new copy
// written, the day files, and the copies whole just before they take their places. Every file
// keeps its bytes and the chart what it held; run to its end, the chart holds what the
// time-series file does, without the spikes.
TEST_F(StopInTheDayFiles, ACancelInEveryPhaseLeavesEveryFileAndTheChart)
{
    struct row {
        const char* what;
        load_phase phase;
    };
    const row rows[] = {{"reading the time-series file", load_phase::time_series_file},
                        {"writing its new copy", load_phase::write},
                        {"in the day files", load_phase::day_files},
                        {"with the copies whole", load_phase::copy_written}};
    for (const menu_item_name item : {CleanDataMI, MakeDeletionsMI}) {
        const std::string name = item == CleanDataMI ? "Clean Visible Data" : "Make Deletions";
        auto share = make_share();
        QPointer<TStockChart> chart = open_chart(share.get());
        const std::string held = exported(chart);
        for (const row& r : rows) {
            {
                phase_gate gate(r.phase);
                start(chart, item);
                ASSERT_TRUE(test_support::run_events_until([&] { return gate.reached(); }))
                    << name << " " << r.what;
                QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
                gate.release();
                ASSERT_TRUE(wait_idle(chart)) << name << " " << r.what;
            }
            EXPECT_TRUE(folder_bytes(share_folder()) == files_before) << name << " " << r.what;
            EXPECT_EQ(exported(chart), held) << name << " " << r.what;
            EXPECT_EQ(chart->command_note().toStdString(),
                      name + " stopped : the chart and the share's files are as they were")
                << r.what;
            EXPECT_TRUE(message_texts(*dialogs).empty()) << name << " " << r.what;
        }
        start(chart, item);
        ASSERT_TRUE(wait_idle(chart)) << name;
        const std::string ts = test_support::read_bytes(share_folder() + "ABC_LSE.ts");
        EXPECT_EQ(ts.find("900"), std::string::npos) << name;
        EXPECT_EQ(exported(chart), ts) << name;
        EXPECT_EQ(message_texts(*dialogs), std::vector<std::string>{"Deletions made : 10"})
            << name;
        dialogs->messages.clear();
        chart->close();
        for (const auto& [file, bytes] : files_before)
            install.write_file("data_archive/LSE/FTSE_100/ABC/" + file, bytes);
    }
}

TEST_F(StopInTheDayFiles, ShutdownInTheDayFilesLeavesEveryFile)
{
    auto share = make_share();
    QPointer<TStockChart> chart = open_chart(share.get());
    std::atomic<const job*> command{nullptr};
    {
        // Held until the shutdown asks it to stop.
        phase_gate gate(load_phase::day_files, 1, [&command] {
            const job* held = command.load();
            return held != nullptr && held->stop_requested();
        });
        start(chart, CleanDataMI);
        command = context().jobs().find(chart->data_progress()->job_id());
        ASSERT_TRUE(test_support::run_events_until([&] { return gate.reached(); }));
        context().jobs().shutdown();
    }
    EXPECT_TRUE(context().jobs().list().empty());
    delete chart.data();
    EXPECT_TRUE(folder_bytes(share_folder()) == files_before);
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

TEST_F(StopInTheDayFiles, CancelWhileUpdateEndOfDayReadsTheDaysLeavesTheFileAsItWas)
{
    write_eod_file({{first_day - 7, 90, 95, 89, 94, 1000}});
    const std::string eod = "data_archive/LSE/FTSE_100/ABC/" + eod_file_name("ABC");
    const std::string eod_before = install.read_file(eod);
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->SetViewWindow(first_day + 8.0 / 24, first_day + 4 + 14.0 / 24);
    {
        // The folder held: the command waits to read the days, and Cancel comes first.
        test_support::lock_holder gate(instrument_folder_lock(share_folder()), {},
                                       std::chrono::seconds(60));
        chart->menu_item(UpdateEODMI)->trigger();
        ASSERT_TRUE(test_support::run_events_until([chart] {
            return chart->data_progress() != nullptr &&
                   chart->data_progress()->StatusLine->text() ==
                       "Updating End-of-Day files ... please wait";
        }));
        QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(install.read_file(eod), eod_before);
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

// A time-series file long enough that the chart loads it as a job: 450,000 points a minute
// apart, ending 100 days before the fixed today.
class LongHistoryChart : public ChartDataCommands {
protected:
    static constexpr int points = 450000;
    void SetUp() override
    {
        ChartDataCommands::SetUp();
        std::vector<std::pair<double, double>> history;
        history.reserve(points);
        for (int i = 0; i < points; ++i)
            history.emplace_back(first + i * step, 100.0 + (i % 1000) * 0.01);
        write_ts_file(history);
        ASSERT_GE(std::filesystem::file_size(share_folder() + "ABC_LSE.ts"),
                  chart_background_load_bytes);
    }
    int share_points(equity& share)
    {
        std::lock_guard guard(share);
        return share.get_price_count();
    }
    const double step = 1.0 / 1440;
    const double first = today - 100 - points * step;
};

TEST_F(LongHistoryChart, TheWindowAnswersWhileItLoadsAndCancelLeavesTheChartAsItWas)
{
    auto share = make_share();
    int timer_ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&timer_ticks] { ++timer_ticks; });
    timer.start();
    TStockChart* chart = nullptr;
    {
        // The folder held as a save holds it: the load waits before it reads the file.
        std::lock_guard folder(instrument_folder_lock(share_folder()));
        chart = open_chart(share.get());
        ASSERT_NE(chart->data_progress(), nullptr);
        EXPECT_TRUE(chart->data_progress()->CancelButton->isEnabled());
        EXPECT_FALSE(chart->menu_item(LoadAllPricesMI)->isEnabled());
        const int ticks_at_open = timer_ticks;
        ASSERT_TRUE(test_support::run_events_until([&] {
            return timer_ticks >= ticks_at_open + 3 &&
                   chart->data_progress()->StatusLine->text() ==
                       "Loading the chart's prices ... please wait";
        }));
        QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
    }
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_TRUE(chart->isVisible());
    EXPECT_TRUE(chart->core().is_open());
    EXPECT_EQ(share_points(*share), 0);
    EXPECT_TRUE(message_texts(*dialogs).empty());
    EXPECT_TRUE(chart->menu_item(LoadAllPricesMI)->isEnabled());
    EXPECT_TRUE(context().jobs().list().empty());
}

// Cancel in each phase of the chart's own load, held there on its thread: nothing goes into
// the share, the file keeps its bytes, and the status bar says so.
TEST_F(LongHistoryChart, ACancelInEveryPhaseOfTheLoadPutsNothingInPlace)
{
    const std::string before = test_support::read_bytes(share_folder() + "ABC_LSE.ts");
    struct row {
        const char* what;
        load_phase phase;
        int nth;
    };
    const row rows[] = {{"reading the file", load_phase::time_series_file, 2},
                        {"before the merge", load_phase::merge, 1},
                        {"reading the recent day files", load_phase::day_files, 1},
                        {"with the merge whole", load_phase::merge, 2}};
    for (const row& r : rows) {
        auto share = make_share();
        QPointer<TStockChart> chart;
        {
            phase_gate gate(r.phase, r.nth);
            chart = open_chart(share.get());
            ASSERT_NE(chart->data_progress(), nullptr) << r.what;
            ASSERT_TRUE(test_support::run_events_until([&] { return gate.reached(); }))
                << r.what;
            QTest::mouseClick(chart->data_progress()->CancelButton, Qt::LeftButton);
            gate.release();
            ASSERT_TRUE(wait_idle(chart)) << r.what;
        }
        EXPECT_EQ(share_points(*share), 0) << r.what;
        EXPECT_EQ(test_support::read_bytes(share_folder() + "ABC_LSE.ts"), before) << r.what;
        EXPECT_EQ(chart->command_note().toStdString(),
                  "Load Chart Prices stopped : the chart and the share's files are as they were")
            << r.what;
        EXPECT_TRUE(message_texts(*dialogs).empty()) << r.what;
        chart->close();
    }
}

TEST_F(LongHistoryChart, AFinishedLoadShowsTheHistoryOnTheFittedView)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    ASSERT_NE(chart->data_progress(), nullptr);
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(share_points(*share), points);
    rectangle extent;
    {
        std::lock_guard guard(*share);
        extent = get_price_extent(*share);
    }
    EXPECT_NEAR(extent.left(), first, 1e-6);
    const rectangle fitted = fitted_chart_view(extent, platform::Now());
    const rectangle& view = chart->core().get_view();
    EXPECT_EQ(view.left(), fitted.left());
    EXPECT_EQ(view.right(), fitted.right());
    EXPECT_EQ(view.top(), fitted.top());
    EXPECT_EQ(view.bottom(), fitted.bottom());
    EXPECT_EQ(chart->core().zoom_history_size(), 1u);
    EXPECT_TRUE(message_texts(*dialogs).empty());
    EXPECT_TRUE(context().jobs().list().empty());
}

TEST_F(LongHistoryChart, ClosingTheChartOrShuttingDownWhileItLoadsStopsTheLoadFirst)
{
    for (const bool shut_down : {false, true}) {
        auto share = make_share();
        QPointer<TStockChart> chart;
        int id = 0;
        {
            std::lock_guard folder(instrument_folder_lock(share_folder()));
            chart = open_chart(share.get());
            ASSERT_NE(chart->data_progress(), nullptr);
            id = chart->data_progress()->job_id();
            // Held at a pause point, at its start or once it has read the file: no lock held.
            ASSERT_TRUE(context().jobs().pause(id));
        }
        ASSERT_TRUE(test_support::run_events_until([&] {
            const job* load = context().jobs().find(id);
            return load && load->held();
        }));
        if (shut_down) {
            // The program's end: the jobs first, then the windows.
            context().jobs().shutdown();
            EXPECT_TRUE(context().jobs().list().empty());
            delete chart.data();
            EXPECT_TRUE(chart.isNull());
        } else {
            chart->close();
            EXPECT_TRUE(context().jobs().list().empty());
        }
        EXPECT_EQ(share_points(*share), 0) << shut_down;
        EXPECT_TRUE(message_texts(*dialogs).empty()) << shut_down;
    }
}

// Load All's bar moves with its work through the time-series file: read, then written, after
// the day files, never standing full while work remains nor going back.
TEST_F(ChartDataCommands, LoadAllsBarMovesThroughTheTimeSeriesFile)
{
    write_monday();
    // A long history: its reading and its writing take a while.
    std::vector<std::pair<double, double>> history;
    for (int i = 0; i < 600000; ++i)
        history.emplace_back(monday - 400 + i * (1.0 / 2000) + 0.0001, 90.0 + i % 11);
    write_ts_file(history);
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    ASSERT_TRUE(wait_idle(chart));  // its own load of the long file, as a job
    // Held at its third look into the file, the second having told its points: the bar is
    // seen reading the file however busy the machine.
    phase_gate reading(load_phase::time_series_file, 3);
    chart->menu_item(LoadAllPricesMI)->trigger();
    ASSERT_NE(chart->data_progress(), nullptr);
    const int id = chart->data_progress()->job_id();

    std::vector<std::pair<double, std::string>> seen;
    std::vector<std::string> cut;
    bool paused = false;
    const bool ended = test_support::run_events_until([&] {
        const std::vector<job_info> jobs = context().jobs().list();
        const auto load = std::find_if(jobs.begin(), jobs.end(),
                                       [id](const job_info& info) { return info.id == id; });
        if (load == jobs.end() || (load->state != job_state::queued && load->state != job_state::running))
            return true;
        if (seen.empty() || seen.back() != std::pair(load->progress, load->status))
            seen.emplace_back(load->progress, load->status);
        // At the window's designed size the line shows its text whole.
        if (const job_progress* row = chart->data_progress()) {
            const auto* line = dynamic_cast<const status_line_label*>(row->StatusLine);
            if (line != nullptr && line->shown_text() != line->text())
                cut.push_back(line->text().toStdString());
        }
        // Seen reading the file, it is held once the file is read, where the bar must stand
        // between the read and the written.
        if (!paused && load->status.starts_with("Reading the time-series file")) {
            paused = context().jobs().pause(id);
            reading.release();
        } else if (paused && load->paused) {
            const job* held = context().jobs().find(id);
            if (held && held->held()) {
                seen.emplace_back(load->progress, load->status);
                paused = false;
                context().jobs().resume(id);
            }
        }
        return false;
    }, std::chrono::seconds(120));
    ASSERT_TRUE(ended);
    ASSERT_TRUE(wait_idle(chart));
    const auto shown = [&seen](const std::string& words) {
        return std::any_of(seen.begin(), seen.end(), [&words](const auto& s) {
            return s.second.starts_with(words) && s.first > 0 && s.first < 100;
        });
    };
    EXPECT_TRUE(shown("Reading the time-series file: "));
    EXPECT_TRUE(shown("Writing the time-series file: "));
    EXPECT_TRUE(cut.empty()) << cut.front();
    // Each figure counts what it names: the points read, the points of the new file's text of
    // all it holds, the megabytes of its copy written of all.
    std::vector<vector2D> written;
    read_time_series_file(share_folder() + "ABC_LSE.ts", written);
    const std::size_t file_bytes = test_support::read_bytes(share_folder() + "ABC_LSE.ts").size();
    const std::size_t tenths = (file_bytes * 10 + (1u << 19)) >> 20;
    const std::string file_megabytes =
        std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    int points_seen = 0, bytes_seen = 0;
    for (const auto& [percent, status] : seen) {
        long long done = 0, all = 0;
        double mb_done = 0, mb_all = 0;
        if (std::sscanf(status.c_str(), "Reading the time-series file: %lld points", &done) == 1) {
            EXPECT_LE(done, static_cast<long long>(history.size())) << status;
        } else if (std::sscanf(status.c_str(), "Writing the time-series file: %lld of %lld points",
                               &done, &all) == 2) {
            ++points_seen;
            EXPECT_EQ(all, static_cast<long long>(written.size())) << status;
            EXPECT_LE(done, all) << status;
        } else if (std::sscanf(status.c_str(), "Writing the time-series file: %lf of %lf MB",
                               &mb_done, &mb_all) == 2) {
            ++bytes_seen;
            EXPECT_TRUE(status.ends_with(" of " + file_megabytes)) << status;
            EXPECT_LE(mb_done, mb_all) << status;
        }
    }
    EXPECT_GT(points_seen, 0);
    EXPECT_GT(bytes_seen, 0);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].first, seen[i - 1].first) << seen[i].second;
    for (const auto& [percent, status] : seen) {
        if (status.starts_with("Loading Price Data")) {
            EXPECT_LT(percent, 50) << "the day files are a small part of the work";
        }
    }
    EXPECT_EQ(written.size(), history.size() + 3);
}

// Two charts of one share: what a Load All or a Load More in one of them puts in place, the
// other draws at its next paint, and each chart's point readout counts what its Export writes.
TEST_F(ChartDataCommands, TwoChartsOfOneShareShowTheSeriesTheShareHolds)
{
    write_monday();
    // Days a chart does not load on opening (it loads the last 3 days and the time-series
    // file), all within the view it opens on.
    for (int back = 3; back <= 9; ++back)
        write_day_file({{monday - back + 10.0 / 24, 150}, {monday - back + 11.0 / 24, 160}});
    std::vector<std::pair<double, double>> history;
    for (int i = 0; i < 10; ++i)
        history.emplace_back(monday - 20 + i * 0.5, 120 + i);
    write_ts_file(history);
    auto share = make_share();
    TStockChart* first = open_chart(share.get());
    TStockChart* second = open_chart(share.get());

    const std::string exported = install.path("temp/exported.txt");
    const auto export_lines = [&](TStockChart* chart) {
        std::filesystem::remove(exported);
        dialogs->file_answers.push_back(exported);
        chart->menu_item(ExportPricesMI)->trigger();
        std::vector<vector2D> written;
        read_time_series_file(exported, written);
        return written.size();
    };
    const auto readout_becomes = [](TStockChart* chart, std::size_t count) {
        chart->client()->update();
        return test_support::run_events_until(
            [&] { return chart->status_text(1) == QString::number(count); });
    };

    const std::size_t opened = export_lines(first);
    ASSERT_EQ(opened, 10u + 3u);
    EXPECT_TRUE(readout_becomes(first, opened)) << first->status_text(1).toStdString();
    EXPECT_TRUE(readout_becomes(second, opened)) << second->status_text(1).toStdString();

    first->menu_item(LoadAllPricesMI)->trigger();
    ASSERT_TRUE(wait_idle(first));
    const std::size_t all = export_lines(first);
    EXPECT_EQ(all, opened + 14);
    // The second chart is told of the change and draws it: no tick, no command of its own.
    EXPECT_TRUE(test_support::run_events_until(
        [&] { return second->status_text(1) == QString::number(all); }))
        << second->status_text(1).toStdString();
    EXPECT_EQ(export_lines(second), all);
    EXPECT_TRUE(readout_becomes(first, all)) << first->status_text(1).toStdString();

    // The other way round: Load More in the second reloads the visible day files alone.
    second->menu_item(LoadMorePricesMI)->trigger();
    ASSERT_TRUE(wait_idle(second));
    const std::size_t more = export_lines(second);
    EXPECT_EQ(more, 3u + 14u);
    EXPECT_TRUE(test_support::run_events_until(
        [&] { return first->status_text(1) == QString::number(more); }))
        << first->status_text(1).toStdString();
    EXPECT_EQ(export_lines(first), more);
    EXPECT_TRUE(readout_becomes(second, more)) << second->status_text(1).toStdString();
    EXPECT_TRUE(message_texts(*dialogs).empty());
}

TEST_F(ChartDataCommands, ExportWritesTheChosenFileAndACancelWritesNothing)
{
    write_monday();
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    const std::string chosen = install.path("temp/prices.txt");

    // The proposal lies where the user keeps files, not over the share's time-series file.
    dialogs->file_answers.push_back("");
    chart->menu_item(ExportPricesMI)->trigger();
    ASSERT_EQ(dialogs->file_requests.size(), 1u);
    EXPECT_EQ(dialogs->file_requests[0].folder, platform::user_documents_folder() + "/ABC_LSE.ts");
    EXPECT_FALSE(std::filesystem::exists(chosen));

    dialogs->file_answers.push_back(chosen);
    chart->menu_item(ExportPricesMI)->trigger();
    std::vector<vector2D> written;
    EXPECT_EQ(read_time_series_file(chosen, written), 3);
    EXPECT_TRUE(message_texts(*dialogs).empty());

    // The next proposal is in the folder of that export.
    dialogs->file_answers.push_back("");
    chart->menu_item(ExportPricesMI)->trigger();
    EXPECT_EQ(dialogs->file_requests.back().folder, install.path("temp") + "/ABC_LSE.ts");

    // A file of the archive, however it is written, is refused and left as it was.
    write_ts_file({{monday - 30, 70}});
    const std::string archive_ts = share_folder() + "ABC_LSE.ts";
    const std::string ts_before = test_support::read_bytes(archive_ts);
    for (const std::string& target :
         {archive_ts, install.path("temp/../data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts"),
          install.path("data_archive/LSE/FTSE_100/ABC/other.ts")}) {
        SCOPED_TRACE(target);
        dialogs->messages.clear();
        dialogs->file_answers.push_back(target);
        chart->menu_item(ExportPricesMI)->trigger();
        ASSERT_EQ(message_texts(*dialogs).size(), 1u);
        EXPECT_NE(message_texts(*dialogs)[0].find("is in the data archive"), std::string::npos);
    }
    EXPECT_EQ(test_support::read_bytes(archive_ts), ts_before);
    EXPECT_FALSE(std::filesystem::exists(share_folder() + "other.ts"));
    EXPECT_EQ(dialogs->file_requests.back().folder, install.path("temp") + "/ABC_LSE.ts");

    dialogs->messages.clear();
    dialogs->file_answers.push_back(install.path("no/such/folder/prices.txt"));
    chart->menu_item(ExportPricesMI)->trigger();
    ASSERT_EQ(message_texts(*dialogs).size(), 1u);
    EXPECT_NE(message_texts(*dialogs)[0].find("no/such/folder/prices.txt"), std::string::npos);
}

TEST_F(ChartDataCommands, DownloadWithoutAConfiguredServerSaysSoAndStartsNothing)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(DownloadIntradayMI)->trigger();
    ASSERT_EQ(message_texts(*dialogs).size(), 1u);
    EXPECT_NE(message_texts(*dialogs)[0].find("no price server is configured"), std::string::npos);
    EXPECT_FALSE(chart->core().data()->busy());
    EXPECT_EQ(chart->data_progress(), nullptr);
}

// The progress row follows the file as it comes in from the price server (a real one on
// 127.0.0.1, whose line stops halfway until the test has seen the row), not "Connecting to
// Server ..." at 0 % for the whole transfer.
TEST_F(ChartDataCommands, DownloadShowsTheBytesThatCameInAndMergesTheFile)
{
    test_support::ftp_server ftp{"feed_user", "feed_pass_7"};
    std::vector<vector2D> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back({monday + 0.4 + i / 100000.0, 100.0 + i % 9});
    const std::string file = time_series_text(points);
    ftp.set_file("data/ABC_LSE.ts", file);
    ftp.hold_after(file.size() / 2);
    const std::pair<const char*, std::string> settings[] = {
        {"Price Server", "127.0.0.1"},
        {"Price Server Port", std::to_string(ftp.port())},
        {"Price Server User", "feed_user"},
        {"Price Server Password", "feed_pass_7"},
    };
    for (const auto& [name, value] : settings)
        ASSERT_TRUE(platform::write_registry_string(settings_registry_key, name, value));
    // The local file may hold more than the server's: it is kept aside, and the new file
    // keeps its mode.
    const std::string local = share_folder() + "ABC_LSE.ts";
    const std::string old_file = time_series_text({{monday - 3, 90}, {monday - 2, 91}});
    install.write_file("data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts", old_file);
    std::filesystem::permissions(local, std::filesystem::perms(0640));
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    ASSERT_TRUE(wait_idle(chart));

    chart->menu_item(DownloadIntradayMI)->trigger();
    const std::string of_size = " of " + std::to_string(file.size()) + " bytes";
    ASSERT_TRUE(test_support::run_events_until([&] {
        job_progress* row = chart->data_progress();
        return row != nullptr && row->ProgressBar->value() > 0 &&
               row->StatusLine->text().toStdString().find(of_size) != std::string::npos;
    })) << (chart->data_progress() ? chart->data_progress()->StatusLine->text().toStdString()
                                   : std::string("no progress row"));
    job_progress* row = chart->data_progress();
    EXPECT_LE(row->ProgressBar->value(), 50);
    EXPECT_EQ(row->StatusLine->text().toStdString().rfind("Downloaded ", 0), 0u)
        << row->StatusLine->text().toStdString();
    EXPECT_TRUE(row->ProgressBar->isVisible());

    ftp.release();
    ASSERT_TRUE(wait_idle(chart));
    EXPECT_EQ(message_texts(*dialogs),
              std::vector<std::string>{"Download Success : the server's time-series file replaced "
                                       "the local one, which is kept as " + local + ".bak"});
    EXPECT_EQ(test_support::read_bytes(local + ".bak"), old_file);
    EXPECT_EQ(test_support::read_bytes(local), file);
    EXPECT_EQ(std::filesystem::status(local).permissions(), std::filesystem::perms(0640));
    std::lock_guard guard(*share);
    EXPECT_EQ(share->get_price_series().size(), points.size() + 2);
}

TEST_F(ChartDataCommands, ImportFromAChartWhoseOwnerServesNoHistoryOpensFilesButDownloadsNothing)
{
    auto share = make_share();
    TStockChart* chart = open_chart(share.get());
    chart->menu_item(ImportCSVMI)->trigger();
    const auto imports = owner->findChildren<TDataImport*>();
    ASSERT_EQ(imports.size(), 1u);
    TDataImport& import = *imports.front();
    EXPECT_EQ(import.SymbolEdit->text(), "ABC");
    import.DownloadCSVBtn->click();
    // No address: nothing started, the controls stay as they were, and the user is told why.
    EXPECT_TRUE(context().jobs().list().empty());
    EXPECT_FALSE(import.core().busy());
    EXPECT_TRUE(import.DownloadCSVBtn->isEnabled());
    EXPECT_EQ(import.core().current_file(), "NONE");
    ASSERT_EQ(message_texts(*dialogs).size(), 1u);
    EXPECT_EQ(message_texts(*dialogs)[0].rfind("No download address can be built for ABC", 0), 0u)
        << message_texts(*dialogs)[0];
}

} // namespace

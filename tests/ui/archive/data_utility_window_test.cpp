// The Data Utilities window driven through its controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>

#include "archive/archive_folder.h"
#include "archive/share_turn.h"
#include "archive_window_fixture.h"
#include "file_write_gate.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "support/event_wait.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"
#include "support/whole_cell_text.h"
#include "text/text_tables.h"
#include "ui/common/job_progress.h"
#include "ui/archive/archive_window_parts.h"
#include "ui/archive/data_utility_window.h"

namespace {

using test_support::read_bytes;
using test_support::run_events_until;
using test_support::write_bytes;

const char* const eod_header =
    "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n";

class DataUtilityWindow : public archive_window_test::archive_window_fixture {
protected:
    void SetUp() override
    {
        archive_window_fixture::SetUp();
        window = keep(new TDataUtility(nullptr, context()));
        QObject::connect(window, &TDataUtility::OperationEnded, window, [this] { ++ended; });
    }

    std::string folder(const std::string& symbol = "ABC") const
    {
        const std::string f = install.path("data_archive/LSE/FTSE_100/" + symbol + "/");
        std::filesystem::create_directories(f);
        return f;
    }

    // Day files with two ticks for today and the two days before, an end-of-day file, an
    // empty day file of long ago.
    void write_share(const std::string& symbol = "ABC")
    {
        const double today = platform::Date();
        for (int d = 0; d < 3; ++d) {
            const double day = today - d;
            std::string text = "<intra_day>\n<symbol> " + symbol +
                               " </symbol>\n<market> LSE </market>\n</intra_day>\n";
            text += platform::format_g12(day + 0.4) + " 100 10\n" +
                    platform::format_g12(day + 0.5) + " 101 20\n";
            write_bytes(folder(symbol) + symbol + "_" +
                            platform::FormatDateTime("dd-mm-yyyy", day) + ".intra",
                        text);
        }
        write_bytes(folder(symbol) + symbol + ".eod", eod_header);
    }
    std::size_t eod_rows(const std::string& symbol = "ABC") const
    {
        const auto rows = read_string_matrix(folder(symbol) + symbol + ".eod");
        return rows && rows->size() > 4 ? rows->size() - 4 : 0;
    }

    // Clicks the button and waits for the operation's end.
    bool run(QPushButton* button)
    {
        const int before = ended;
        button->click();
        return run_events_until([&] { return ended > before; });
    }

    TDataUtility* window = nullptr;
    int ended = 0;
};

TEST_F(DataUtilityWindow, OpensIdleWithItsInputs)
{
    EXPECT_EQ(window->windowTitle(), "Data Utilities");
    EXPECT_EQ(window->SingleMultiListBox->selectedItems().front()->text(), "SINGLE");
    EXPECT_EQ(window->MarketListBox->selectedItems().front()->text(), "LSE");
    EXPECT_EQ(window->NumDaysEdit->text(), "1");
    EXPECT_EQ(window->SymbolEdit->text(), "");
    EXPECT_EQ(window->StatusText->text(), "Utilities help maintain the quality of our data");
    EXPECT_TRUE(window->FilterBtn->hasFocus() || !window->isActiveWindow());
}

TEST_F(DataUtilityWindow, EveryMarketOfTheShareListCanBeChosen)
{
    load_share_list(std::string(archive_window_test::share_list) +
                    "SOLB,BRU,EUROSTOXX_50,EU,Solvay,SOLB.BRU,SOLB.BR,SOLB.BR,S,S,S\n"
                    "NOKIA,HEL,EUROSTOXX_50,EU,Nokia,NOKIA.HEL,NOKIA.HE,NOKIA.HE,N,N,N\n");
    auto* other = keep(new TDataUtility(nullptr, context()));
    QStringList markets;
    for (int i = 0; i < other->MarketListBox->count(); ++i)
        markets << other->MarketListBox->item(i)->text();
    EXPECT_EQ(markets, (QStringList{"LSE", "NYS", "NAS", "GER", "PAR", "AEX", "MIL", "MAD",
                                    "FRA", "BRU", "HEL"}));

    const std::string share = install.path("data_archive/BRU/EUROSTOXX_50/SOLB/");
    std::filesystem::create_directories(share);
    const double today = platform::Date();
    write_bytes(share + "SOLB_" + platform::FormatDateTime("dd-mm-yyyy", today) + ".intra",
                "<intra_day>\n<symbol> SOLB </symbol>\n<market> BRU </market>\n</intra_day>\n" +
                    platform::format_g12(today + 0.4) + " 100 10\n");
    other->MarketListBox->setCurrentRow(9);
    other->SymbolEdit->setText("SOLB");
    other->NumDaysEdit->setText("0");
    int done = 0;
    QObject::connect(other, &TDataUtility::OperationEnded, other, [&] { ++done; });
    other->UpdateBtn->click();
    ASSERT_TRUE(run_events_until([&] { return done > 0; }));
    EXPECT_EQ(other->LastSummary(), "1 end-of-day rows written, 1 share");
}

TEST_F(DataUtilityWindow, ABadNumberOfDaysTouchesNothingAndLeavesTheButtonsOn)
{
    write_share();
    write_bytes(folder() + "ABC_01-01-2001.intra",
                "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
    const std::string before = read_bytes(folder() + "ABC.eod");
    window->SymbolEdit->setText("abc");
    for (const char* days : {"", "two", "1.5"}) {
        window->NumDaysEdit->setText(days);
        for (QPushButton* b : {window->FilterBtn, window->UpdateBtn, window->RemoveBtn}) {
            ASSERT_TRUE(run(b)) << days;
            EXPECT_TRUE(b->isEnabled());
            EXPECT_EQ(window->windowTitle(), "Data Utilities");
            EXPECT_FALSE(window->Busy());
        }
    }
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_EQ(read_bytes(folder() + "ABC.eod"), before);
    EXPECT_TRUE(std::filesystem::exists(folder() + "ABC_01-01-2001.intra"));
}

// One share needs its symbol, one the share list holds: otherwise the window says so and no
// operation runs (it used to report "0 end-of-day rows written, 1 share").
TEST_F(DataUtilityWindow, ASingleShareWithoutASymbolItCanFindSaysWhyAndRunsNothing)
{
    write_share();
    const std::string empty_day = folder() + "ABC_01-01-2001.intra";
    write_bytes(empty_day,
                "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
    const std::string before = read_bytes(folder() + "ABC.eod");
    const std::pair<const char*, const char*> rows[] = {
        {"", "Type the share's symbol in Symbol (or choose a stock group in place of SINGLE)"},
        {"   ", "Type the share's symbol in Symbol (or choose a stock group in place of SINGLE)"},
        {"nope", "The share list has no share NOPE on LSE: check the symbol and the market"},
    };
    for (const auto& [symbol, says] : rows) {
        window->SymbolEdit->setText(symbol);
        for (QPushButton* b : {window->FilterBtn, window->UpdateBtn, window->RemoveBtn}) {
            ASSERT_TRUE(run(b)) << symbol;
            EXPECT_EQ(window->StatusText->text().toStdString(), says);
            EXPECT_TRUE(b->isEnabled());
            EXPECT_FALSE(window->Busy());
            EXPECT_EQ(window->LastSummary(), "");
        }
    }
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_EQ(read_bytes(folder() + "ABC.eod"), before);
    EXPECT_TRUE(std::filesystem::exists(empty_day));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DataUtilityWindow, UpdateRunsAsAJobAndTheButtonsComeBack)
{
    write_share();
    window->SymbolEdit->setText("abc");  // used in upper case
    window->NumDaysEdit->setText("1");
    const int before = ended;
    window->UpdateBtn->click();
    // Busy until the job's end comes back to the window.
    EXPECT_EQ(window->windowTitle(), "Updating End of Day files ... please wait");
    EXPECT_FALSE(window->FilterBtn->isEnabled());
    EXPECT_FALSE(window->DeleteOldLogBtn->isEnabled());
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(run_events_until([&] { return ended > before; }));
    EXPECT_EQ(window->windowTitle(), "Data Utilities");
    EXPECT_TRUE(window->FilterBtn->isEnabled());
    EXPECT_EQ(eod_rows(), 2u);  // yesterday and today
    EXPECT_EQ(window->LastSummary(), "2 end-of-day rows written, 1 share");
    EXPECT_EQ(window->StatusText->text(), "2 end-of-day rows written, 1 share");
    EXPECT_TRUE(jobs.list().empty());
}

TEST_F(DataUtilityWindow, FilesThatCouldNotBeWrittenAreShownWithTheirReasons)
{
    write_share();
    window->SymbolEdit->setText("ABC");
    window->NumDaysEdit->setText("1");
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    {
        const test_support::unwritable_folder read_only(folder());
        ASSERT_TRUE(run(window->UpdateBtn));
    }
    const std::string summary =
        "0 end-of-day rows written, 1 share; 1 file could not be written and is as it was: " +
        folder() + "ABC.eod (" + reason + ")";
    EXPECT_EQ(window->StatusText->text().toStdString(), summary);
    // Nothing was written: the progress says it failed, not "Finished".
    EXPECT_EQ(window->Progress->StatusLine->text().toStdString(), "Failed : " + summary);
    // At the window's opening width both lines show it whole, the path broken where it must
    // be, and so do the texts above them: the window grows taller for the lines.
    const int opening_width = window->width();
    window->show();
    const auto every_text_whole = [&] {
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                if (const auto whole = test_support::label_text_whole(*label); !whole)
                    return whole;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(run_events_until([&] { return bool(every_text_whole()); })) << every_text_whole().message();
    EXPECT_EQ(window->Progress->StatusLine->text().toStdString(), "Failed : " + summary);
    EXPECT_EQ(window->width(), opening_width);
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
        window->grab().save(QString::fromLocal8Bit(dir) + "/DataUtility_Failed.png");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    EXPECT_EQ(messages()[0], summary);

    // Two day files with a bad tick each: the message lists each with its reason.
    const double today = platform::Date();
    for (const double day : {today - 1, today}) {
        std::string text =
            "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n";
        for (int i = 1; i <= 5; ++i)
            text += platform::format_g12(day + 0.1 * i) + (i == 3 ? " 900 1\n" : " 100 1\n");
        write_bytes(folder() + "ABC_" + platform::FormatDateTime("dd-mm-yyyy", day) + ".intra",
                    text);
    }
    {
        const test_support::unwritable_folder read_only(folder());
        ASSERT_TRUE(run(window->FilterBtn));
    }
    ASSERT_EQ(messages().size(), 2u);
    for (const double day : {today - 1, today})
        EXPECT_NE(messages()[1].find("\n" + folder() + "ABC_" +
                                     platform::FormatDateTime("dd-mm-yyyy", day) +
                                     ".intra: " + reason),
                  std::string::npos)
            << messages()[1];

    ASSERT_TRUE(run(window->UpdateBtn));  // written: nothing more to say
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(DataUtilityWindow, AGroupIgnoresTheSymbolBox)
{
    write_share("ABC");
    write_share("XYZ");
    window->SymbolEdit->setText("NOPE");
    window->NumDaysEdit->setText("0");
    window->SingleMultiListBox->setCurrentRow(1);  // FTSE_100
    ASSERT_TRUE(run(window->UpdateBtn));
    EXPECT_EQ(eod_rows("ABC"), 1u);
    EXPECT_EQ(eod_rows("XYZ"), 1u);
}

// The list shows one row: the row its arrows bring into view is the one the command uses, and
// a Ctrl+click cannot leave the row on view unchosen.
TEST_F(DataUtilityWindow, TheOneRowListsUseTheRowTheyShow)
{
    write_share("ABC");
    write_share("XYZ");
    window->show();  // the scroll bars take their ranges from the laid-out lists
    QCoreApplication::processEvents();
    window->NumDaysEdit->setText("0");
    QListWidget* groups = window->SingleMultiListBox;
    groups->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(groups->verticalScrollBar()->value(), 1);
    ASSERT_EQ(groups->selectedItems().size(), 1);
    EXPECT_EQ(groups->selectedItems().front()->text(), "FTSE_100");
    ASSERT_TRUE(run(window->UpdateBtn));  // no symbol asked for: the group runs
    EXPECT_EQ(window->LastSummary(), "2 end-of-day rows written, 2 shares");

    QListWidget* markets = window->MarketListBox;
    markets->verticalScrollBar()->setValue(3);
    EXPECT_EQ(archive_windows::selected_item(markets), "GER");
    markets->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(archive_windows::selected_item(markets), "NAS");
    markets->selectionModel()->select(markets->currentIndex(), QItemSelectionModel::Deselect);
    EXPECT_EQ(archive_windows::selected_item(markets), "NAS");
}

TEST_F(DataUtilityWindow, RemoveAndDeleteClearWhatTheyShould)
{
    const std::string empty_day = folder() + "ABC_01-01-2001.intra";
    write_bytes(empty_day,
                "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(run(window->RemoveBtn));
    EXPECT_FALSE(std::filesystem::exists(empty_day));

    install.write_file("log/error_01-01-2020.log", "x\n");
    install.write_file("log/keep.txt", "x\n");
    window->NumDaysEdit->setText("not read by Delete");
    ASSERT_TRUE(run(window->DeleteOldLogBtn));
    EXPECT_FALSE(std::filesystem::exists(install.path("log/error_01-01-2020.log")));
    EXPECT_TRUE(std::filesystem::exists(install.path("log/keep.txt")));
    EXPECT_EQ(window->StatusText->text().toStdString().find("log files deleted") != std::string::npos,
              true);
}

TEST_F(DataUtilityWindow, ExitClosesTheIdleWindow)
{
    QPointer<TDataUtility> watched(window);
    window->ExitMI->trigger();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
}

// Four days of each share of FTSE_100 with one bad tick a day.
class GroupFilter : public DataUtilityWindow {
protected:
    void SetUp() override
    {
        DataUtilityWindow::SetUp();
        for (const std::string symbol : {"ABC", "XYZ"})
            for (int d = 0; d < 4; ++d) {
                std::string text = "<intra_day>\n<symbol> " + symbol +
                                   " </symbol>\n<market> LSE </market>\n</intra_day>\n";
                for (int t = 0; t < 5; ++t)
                    text += platform::format_g12(today - d + 0.4 + t / 100.0) +
                            (t == 2 ? " 900 10\n" : " 100 10\n");
                write_bytes(day_path(symbol, d), text);
            }
        abc_before = archive_window_test::folder_bytes(folder("ABC"));
        xyz_before = archive_window_test::folder_bytes(folder("XYZ"));
        window->SingleMultiListBox->setCurrentRow(1);  // FTSE_100: ABC, then XYZ
        window->NumDaysEdit->setText("3");
    }
    std::string day_path(const std::string& symbol, int days_ago) const
    {
        return folder(symbol) + symbol + "_" +
               platform::FormatDateTime("dd-mm-yyyy", today - days_ago) + ".intra";
    }
    std::size_t tick_count(const std::string& symbol, int days_ago) const
    {
        const auto rows = read_string_matrix(day_path(symbol, days_ago));
        return rows && rows->size() > 4 ? rows->size() - 4 : 0;
    }
    // The files of both shares back as they were written.
    void restore()
    {
        for (const auto& [name, bytes] : abc_before)
            write_bytes(folder("ABC") + name, bytes);
        for (const auto& [name, bytes] : xyz_before)
            write_bytes(folder("XYZ") + name, bytes);
    }

    const double today = platform::Date();
    std::map<std::string, std::string> abc_before;
    std::map<std::string, std::string> xyz_before;
};

TEST_F(GroupFilter, ShowsItsProgressAndCancelLeavesTheShareInHandAsItWas)
{
    const int before = ended;
    {
        // XYZ's folder held: the run does ABC, then waits at XYZ.
        std::lock_guard hold(
            instrument_folder_lock(instrument_archive_folder(archive(), "XYZ", "LSE")));
        window->FilterBtn->click();
        ASSERT_TRUE(run_events_until([&] {
            const int shown = window->Progress->ProgressBar->value();
            return shown >= 50 && shown < 100;
        }));
        ASSERT_TRUE(window->Progress->CancelButton->isEnabled());
        window->Progress->CancelButton->click();
    }
    ASSERT_TRUE(run_events_until([&] { return ended > before; }));

    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(tick_count("ABC", d), 4u) << d;
    // The share in hand when Cancel came is left whole as it was.
    EXPECT_TRUE(archive_window_test::folder_bytes(folder("XYZ")) == xyz_before);
    EXPECT_EQ(window->Progress->StatusLine->text(), "Cancelled");
    EXPECT_LT(window->Progress->ProgressBar->value(), 100);
    EXPECT_TRUE(window->StatusText->text().startsWith("Cancelled: "));
    EXPECT_TRUE(window->FilterBtn->isEnabled());
}

// Cancel in each phase of a share, the run held there on its thread: waiting for the share's
// turn, before its first copy, with a day's copy written, and with every copy whole just
// before they take their places. The share in hand keeps every file byte for byte (no copy
// left beside them), the shares after it are not begun, and those before keep what was done.
TEST_F(GroupFilter, ACancelInEveryPhaseLeavesEveryFileOfTheShareInHand)
{
    using archive_window_test::file_write_gate;
    using archive_window_test::folder_bytes;
    struct row {
        const char* what;
        file_write_look look;
        int nth;
        bool abc_done;
    };
    // Each share writes a copy of a day file, then looks again once the day is read, four
    // times, then commits.
    const row rows[] = {{"ABC: before its first copy", file_write_look::copy, 1, false},
                        {"ABC: with a day's copy written", file_write_look::text, 1, false},
                        {"ABC: with every copy whole", file_write_look::commit, 1, false},
                        {"XYZ: with a day's copy written", file_write_look::text, 5, true},
                        {"XYZ: with every copy whole", file_write_look::commit, 2, true}};
    for (const row& r : rows) {
        const int before = ended;
        {
            file_write_gate gate(r.look, r.nth);
            window->FilterBtn->click();
            ASSERT_TRUE(run_events_until([&] { return gate.reached(); })) << r.what;
            window->Progress->CancelButton->click();
            gate.release();
            ASSERT_TRUE(run_events_until([&] { return ended > before; })) << r.what;
        }
        if (r.abc_done)
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ(tick_count("ABC", d), 4u) << r.what << " " << d;
        else
            EXPECT_TRUE(folder_bytes(folder("ABC")) == abc_before) << r.what;
        EXPECT_TRUE(folder_bytes(folder("XYZ")) == xyz_before) << r.what;
        EXPECT_EQ(window->Progress->StatusLine->text(), "Cancelled") << r.what;
        EXPECT_TRUE(window->FilterBtn->isEnabled()) << r.what;
        restore();
    }

    // Waiting for ABC's turn, which another command holds.
    const int before = ended;
    {
        std::unique_lock turn(
            share_files_turn(instrument_archive_folder(archive(), "ABC", "LSE")));
        window->FilterBtn->click();
        ASSERT_TRUE(run_events_until(
            [&] { return window->Progress->StatusLine->text() == "ABC.LSE"; }));
        window->Progress->CancelButton->click();
        ASSERT_TRUE(run_events_until([&] { return ended > before; }));
    }
    EXPECT_TRUE(folder_bytes(folder("ABC")) == abc_before);
    EXPECT_TRUE(folder_bytes(folder("XYZ")) == xyz_before);

    // Run to its end, it cleans both.
    ASSERT_TRUE(run(window->FilterBtn));
    for (const std::string symbol : {"ABC", "XYZ"})
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(tick_count(symbol, d), 4u) << symbol << " " << d;
}

// The program's end while a share's copies are being written stops the run there: the share
// keeps every file as it was.
TEST_F(GroupFilter, ShutdownWhileACopyIsWrittenLeavesEveryFile)
{
    using archive_window_test::folder_bytes;
    std::atomic<const job*> command{nullptr};
    {
        // Held until the shutdown asks the run to stop.
        archive_window_test::file_write_gate gate(file_write_look::text, 1, [&command] {
            const job* held = command.load();
            return held != nullptr && held->stop_requested();
        });
        window->FilterBtn->click();
        ASSERT_TRUE(run_events_until([&] { return gate.reached(); }));
        const auto listed = jobs.list();
        ASSERT_EQ(listed.size(), 1u);
        command = jobs.find(listed.front().id);
        jobs.shutdown();
    }
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_TRUE(folder_bytes(folder("ABC")) == abc_before);
    EXPECT_TRUE(folder_bytes(folder("XYZ")) == xyz_before);
}

} // namespace

// The Task Processor window offscreen: its grid, the order and colours of its rows, the
// pop-up commands, the completion poll and closing by hand.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <filesystem>

#include "analysis/analysis_fixture.h"
#include "analysis/fake_task.h"
#include "analysis/task_colours.h"
#include "platform/datetime.h"
#include "platform/time_units.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "trades/trade_cell_text.h"
#include "ui/analysis/create_stoch_an.h"
#include "ui/analysis/task_processor_window.h"
#include "analysis/stochastic_analyzer.h"

namespace {

using analysis_test::fake_task;
using analysis_test::fake_task_log;

// Tests a real TTaskProcessor, first with fake jobs under a fixed clock and then with real
// random-walk analysers. A job passes by unique_ptr into the window through AddTask, and one that
// ends well is moved on to the recording owner, which keeps it for the test to look at. Commands
// are given by a click on a row followed by a trigger of the menu action, the order a user would
// follow. Jobs can be destroyed on the way, so tests read a shared log or the window's text
// afterwards and not the job itself. Each fixture destroys its window before the base fixture is
// torn down.
class recording_owner : public task_processor_owner {
public:
    void set_processing_on() override { processing = "Processing : ON"; }
    void set_processing_off() override { processing = "Processing : OFF"; }
    // Moving from the reference leaves the caller's pointer null. The job then lives as long as
    // this owner, so a test can still read its identifier after the window has dropped it from its
    // list.
    std::string add_analyzer_to_portfolio(std::unique_ptr<task>& job) override
    {
        returned.push_back(std::move(job));
        return {};
    }
    std::string filing_refusal(const std::string&) override { return {}; }
    std::string processing = "Processing : OFF";
    std::vector<std::unique_ptr<task>> returned;
};

// A TColor holds red in its lowest byte, then green, then blue, while QColor takes them as
// separate arguments. For example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, that is
// QColor(0, 128, 255).
QColor colour_of(platform::TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

class TaskProcessorWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The clock is set before the base SetUp so that whatever is built there already sees the
        // test's time. The lambda reads the member on each call, so a change to now would move the
        // clock at once.
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
        window = std::make_unique<TTaskProcessor>(nullptr, context(), owner,
                                                  task_processor_timing{});
    }
    void TearDown() override
    {
        // The window was built on the base fixture's context and has to go while that context
        // still exists.
        window.reset();
        installation_fixture::TearDown();
    }

    // Returns a plain pointer to a job that the window now owns. It dangles once the job is killed
    // or fails, so a test that goes that far passes its own log, which is shared and outlives the
    // job. The default log is made afresh for each call, so two jobs don't share one by accident.
    fake_task* add(const std::string& id, double finish, double percent = 10,
                   std::shared_ptr<fake_task_log> log = std::make_shared<fake_task_log>())
    {
        auto job = std::make_unique<fake_task>(id, finish, log);
        job->percent = percent;
        // Taken before the move, after which job is null.
        fake_task* kept = job.get();
        window->AddTask(std::move(job));
        return kept;
    }

    // An identifier as the grid writes it.
    static QString shown(const char* id)
    {
        return QString::fromStdString(readable_analyzer_id(id));
    }

    // A missing item and an item without text both read as an empty string, so callers needn't
    // know which of the two the grid uses for a blank cell.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = window->JobGrid->item(row, column);
        return item ? item->text() : QString();
    }

    // The colour painted near the right edge of a cell, away from its text.
    QColor painted_colour(int row, int column)
    {
        // Pending layout and selection changes have to be handled first, or the rectangle and the
        // picture could show an earlier state. The viewport is grabbed, not the whole grid,
        // because visualRect answers in viewport coordinates; with the headings in the picture the
        // pixel would be off by their height.
        QApplication::processEvents();
        const QImage picture = window->JobGrid->viewport()->grab().toImage();
        const QRect r = window->JobGrid->visualRect(window->JobGrid->model()->index(row, column));
        return picture.pixelColor(r.right() - 3, r.center().y());
    }

    // Calls the window's mouse handler directly with the centre of the row's first cell, so no
    // mouse event is sent. Rows count from 0 in the order shown, not in the order the jobs were
    // added.
    void click_row(int row)
    {
        const QRect r = window->JobGrid->visualRect(window->JobGrid->model()->index(row, 0));
        window->JobGridMouseUp(r.center());
    }

    // The order of these members matters: now is worked out from today, giving 08:00 on 12 March
    // 2024, and owner is declared before window so that it is destroyed after it.
    double today = platform::EncodeDate(2024, 3, 12);
    double now = today + 8.0 / 24;
    recording_owner owner;
    std::unique_ptr<TTaskProcessor> window;
};

TEST_F(TaskProcessorWindow, EmptyListShowsTheHeadingsOverOneEmptyRow)
{
    EXPECT_EQ(window->windowTitle(), "Task Processor");
    EXPECT_EQ(window->width(), 546);
    EXPECT_FALSE(window->isVisible());
    QStringList headings;
    for (int c = 0; c < window->JobGrid->columnCount(); ++c)
        headings << window->JobGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"ID", "Owner", "Start Time", "Percent Complete",
                                     "Finish Time"}));
    // The empty list still has one blank row, so a row count of 1 doesn't tell no jobs from one
    // job. Tests that need to know ask core().size() or read the cells.
    EXPECT_EQ(window->JobGrid->rowCount(), 1);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(cell(0, c).isEmpty());
        EXPECT_EQ(window->JobGrid->columnWidth(c), 105);
    }
    EXPECT_EQ(window->statusBar()->currentMessage(), "Pending : 0   Completed : 0");
    EXPECT_EQ(window->ActionMI->title(), "Action");
    EXPECT_FALSE(window->PreviewPMI->isEnabled());
}

TEST_F(TaskProcessorWindow, JobsAreShownSoonestFirstAndPauseActsOnTheRowShown)
{
    auto nine = std::make_shared<fake_task_log>();
    // Added as 10, 9 and 11 o'clock and expected as 9, 10, 11. Neither the order of adding nor the
    // order of the identifiers as text (ST10, ST11, ST9) would give that, so only sorting by
    // finish time passes.
    add("ST10", today + 10.0 / 24);
    add("ST9", today + 9.0 / 24, 12.5, nine);
    add("ST11", today + 11.0 / 24);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(owner.processing, "Processing : ON");
    ASSERT_EQ(window->JobGrid->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), shown("ST9"));
    EXPECT_EQ(cell(1, 0), shown("ST10"));
    EXPECT_EQ(cell(2, 0), shown("ST11"));
    EXPECT_EQ(cell(0, 1), "alice");
    EXPECT_EQ(cell(0, 3), "12.50");
    EXPECT_EQ(cell(0, 4), "09:00:00");  // the 24-hour clock of the rest of the program
    EXPECT_EQ(window->JobGrid->columnWidth(0), 125);
    EXPECT_EQ(window->JobGrid->columnWidth(1), 95);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Pending : 3   Completed : 0");

    // The row must be clicked first, since the menu commands act on the selected job. The log
    // belongs to ST9, which was added second, so a count of 1 shows that the row was matched to
    // the job shown there and not to the second place in the list.
    click_row(0);
    EXPECT_EQ(window->selected_row(), 0);
    window->StopJobMI->trigger();
    EXPECT_EQ(nine->pauses, 1);
    window->StartJobMI->trigger();
    EXPECT_EQ(nine->resumes, 1);
}

// Two jobs at once: the one clicked is overtaken by the other before the menu's command is
// chosen (a refresh comes with every change of progress); the command still acts on the job
// the user clicked, whose row stays selected.
TEST_F(TaskProcessorWindow, TheCommandsFollowTheClickedJobWhenARefreshReordersTheRows)
{
    auto first_log = std::make_shared<fake_task_log>();
    auto second_log = std::make_shared<fake_task_log>();
    fake_task* first = add("ST1", today + 9.0 / 24, 10, first_log);
    add("ST2", today + 10.0 / 24, 20, second_log);
    ASSERT_EQ(cell(0, 0), shown("ST1"));
    click_row(0);

    first->set_finish(today + 11.0 / 24);  // ST1 slows down: ST2 now finishes first
    // Changing the finish time doesn't redraw anything by itself. This refresh sorts again: ST2 at
    // 10:00 moves to row 0 and ST1 at 11:00 to row 1, so the selected row has to go from 0 to 1.
    window->UpdateDisplay();
    ASSERT_EQ(cell(0, 0), shown("ST2"));
    EXPECT_EQ(window->selected_row(), 1);
    // The grid's own selection is checked besides selected_row(), because the two could disagree
    // after the rows are rewritten, and the user sees the grid's.
    const auto selected = window->JobGrid->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);

    window->StopJobMI->trigger();
    EXPECT_EQ(first_log->pauses, 1);
    EXPECT_EQ(second_log->pauses, 0);
    window->StartJobMI->trigger();
    EXPECT_EQ(first_log->resumes, 1);
    EXPECT_EQ(second_log->resumes, 0);
    // The job behind first is destroyed here, so from now on only its log may be read.
    window->KillJobMI->trigger();
    EXPECT_TRUE(first_log->destroyed);
    EXPECT_FALSE(second_log->destroyed);
    ASSERT_EQ(window->core().size(), 1u);
    EXPECT_EQ(window->selected_row(), -1);
}

TEST_F(TaskProcessorWindow, RowColoursFollowKindAndTimeLeft)
{
    add("ST1", now + 6 * ONE_HOUR);
    add("QQ2", now + ONE_HOUR);
    add("ST3", now + ONE_MINUTE);
    // Sorted: ST3 (1 minute), QQ2 (1 hour), ST1 (6 hours).
    ASSERT_EQ(cell(0, 0), shown("ST3"));
    EXPECT_EQ(painted_colour(0, 4), QColor(Qt::green));  // lime
    // The expected shade comes from the same function and the same now, so this checks that the
    // grid paints that colour in the right row, not which shade an hour should have. The two ends,
    // one minute and six hours, are checked against fixed colours.
    EXPECT_EQ(painted_colour(1, 4), colour_of(finish_time_colour(now + ONE_HOUR, now)));
    EXPECT_EQ(painted_colour(2, 4), QColor(Qt::red));
    EXPECT_EQ(painted_colour(0, 1), QColor(234, 247, 255));  // "ST"
    EXPECT_EQ(painted_colour(1, 1), QColor(Qt::white));      // no such kind
    // A selected row is navy.
    click_row(2);
    EXPECT_EQ(painted_colour(2, 1), QColor(0, 0, 128));
}

TEST_F(TaskProcessorWindow, DeleteJobRemovesEvenAJobAtZeroPercent)
{
    auto zero = std::make_shared<fake_task_log>();
    add("ST1", today + 9.0 / 24, 0, zero);
    add("ST2", today + 10.0 / 24, 12.5);
    click_row(0);
    // Makes sure that the clicked row really is the job at zero before it is deleted; ST1 finishes
    // first and so stands in row 0.
    ASSERT_EQ(cell(0, 3), "0.00");
    window->KillJobMI->trigger();
    EXPECT_TRUE(zero->killed);
    EXPECT_TRUE(zero->destroyed);
    EXPECT_EQ(window->JobGrid->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), shown("ST2"));
    EXPECT_EQ(window->selected_row(), -1);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Pending : 1   Completed : 0");
    // Nothing selected: nothing deleted.
    window->KillJobMI->trigger();
    EXPECT_EQ(window->core().size(), 1u);
}

TEST_F(TaskProcessorWindow, CompletionPollHandsBackAndDestroys)
{
    // Reset on its own line so that the old window is gone before the new one is made. With the
    // assignment alone, both would exist for a moment on the same context and owner.
    window.reset();
    window = std::make_unique<TTaskProcessor>(
        nullptr, context(), owner,
        task_processor_timing{std::chrono::milliseconds(2000), std::chrono::milliseconds(20)});
    auto failed_log = std::make_shared<fake_task_log>();
    fake_task* ok = add("ST1", today + 9.0 / 24);
    fake_task* failed = add("ST2", today + 10.0 / 24, 10, failed_log);
    // Both jobs are marked finished before any events run, so the poll finds them together.
    // Neither ok nor failed may be used after the wait: the first has moved to the owner and the
    // second is destroyed.
    ok->state = task_done_ok;
    ok->finished = true;
    failed->state = task_done_fail;
    failed->finished = true;
    ASSERT_TRUE(test_support::run_events_until([&] { return window->core().size() == 0; }));
    ASSERT_EQ(owner.returned.size(), 1u);
    EXPECT_EQ(owner.returned[0]->get_unique_id(), "ST1");
    EXPECT_TRUE(failed_log->destroyed);
    EXPECT_EQ(owner.processing, "Processing : OFF");
    // Only the job handed back counts as completed; the failed one leaves the pending count
    // without adding to it.
    EXPECT_EQ(window->statusBar()->currentMessage(), "Pending : 0   Completed : 1");
}

// At the size it opens with, a result not filed is said whole below the grid, the file it is
// kept in and how to bring it back in sight, and not as a failure; the grid keeps its headings.
TEST_F(TaskProcessorWindow, AResultNotFiledIsSaidWholeAtTheOpeningSize)
{
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(546, 216));
    const std::string folder = install.install_dir() + "/analysers_not_filed";
    const std::string kept = folder + "/ST45363.3402777778.anl";
    // The last field is the path the result was kept at. With a path the entry is worded "Not
    // filed", and with an empty one "Failed", as the second call below shows.
    window->show_failures(
        {{"ST45363.3402777778", "VOD.LSE",
          "finished but not filed in the portfolio of alice: " + install.install_dir() +
              "/portfolio/alice.pfl cannot be rewritten: it is read-only; kept as " + kept +
              " with its pictures beside it, which Import Analyzer takes once the portfolio can "
              "be changed",
          kept}});
    QApplication::processEvents();
    const QTextEdit& said = *window->FailureText;
    ASSERT_TRUE(said.isVisible());
    const std::string text = said.toPlainText().toStdString();
    // Checking the start and the end shows that the message isn't cut short, without spelling out
    // the installation folder in the middle, and that a single entry gets no count after it.
    EXPECT_TRUE(text.starts_with("Not filed : " + readable_analyzer_id("ST45363.3402777778") +
                                 " (VOD.LSE) : "))
        << text;
    EXPECT_TRUE(text.ends_with("which Import Analyzer takes once the portfolio can be changed"));
    // Within the window above its status line, every line in sight.
    const QRect box(said.mapTo(window.get(), QPoint(0, 0)), said.size());
    EXPECT_LE(box.bottom(), window->statusBar()->geometry().top());
    EXPECT_LE(said.document()->size().height(), said.viewport()->height());
    EXPECT_LE(said.document()->idealWidth(), said.viewport()->width());
    EXPECT_GE(window->JobGrid->viewport()->height(), window->JobGrid->rowHeight(0));

    // A job that failed is said so, and the count tells the two apart.
    window->show_failures({{"ST1", "", "", kept}, {"ST2", "ABC.LSE", "no prices in the selection", ""}});
    EXPECT_EQ(said.toPlainText().toStdString(),
              "Failed : " + readable_analyzer_id("ST2") +
                  " (ABC.LSE) : no prices in the selection  (1 job failed, 1 result kept, not "
                  "filed)");
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
        window->grab().save(QString::fromLocal8Bit(dir) + "/task_processor_not_filed.png");
}

TEST_F(TaskProcessorWindow, ClosingByHandOnlyHides)
{
    auto log = std::make_shared<fake_task_log>();
    add("ST1", today + 9.0 / 24, 10, log);
    ASSERT_TRUE(window->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The log shows that the job wasn't killed, and the list still holds it, so closing the window
    // doesn't end the work.
    EXPECT_FALSE(log->killed);
    EXPECT_EQ(window->core().size(), 1u);
}

TEST_F(TaskProcessorWindow, RandomWalkDialogSetsTheAnalyser)
{
    const data_selection selection(today - 5, today, "30_MINUTE", nullptr, market_region::uk);
    stochastic_analyzer analysis(selection, "alice");
    TCreateStochAn dialog(nullptr, analysis);
    EXPECT_EQ(dialog.NumBinsListBox->currentItem()->text(), "65");
    EXPECT_EQ(dialog.NumRunListBox->currentItem()->text(), "2500");
    EXPECT_TRUE(dialog.DetrendBox->isChecked());
    // The last entry of the list is the 10000000 checked below. The number of bins isn't touched,
    // so its 65 shows that a default also reaches the analyser when Create is clicked.
    dialog.NumRunListBox->setCurrentRow(dialog.NumRunListBox->count() - 1);
    dialog.DetrendBox->setChecked(false);
    dialog.CreateBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(analysis.get_num_bins(), 65);
    EXPECT_EQ(analysis.get_num_runs(), 10000000);
    EXPECT_FALSE(analysis.get_detrend());
}

TEST_F(TaskProcessorWindow, Screenshot)
{
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
    // The creation times are set after AddTask has taken the jobs, so the grid needs the
    // UpdateDisplay below to show them. All times are relative to the fixed now, which keeps the
    // picture's times the same from run to run.
    add("ST45363.3402777778", now + 2 * ONE_MINUTE, 97.5)->created = now - 20 * ONE_MINUTE;
    add("ST45363.3409722222", now + 40 * ONE_MINUTE, 35.25)->created = now - 19 * ONE_MINUTE;
    add("ST45363.3416666667", now + 7 * ONE_HOUR, 0.5)->created = now - 2 * ONE_MINUTE;
    window->UpdateDisplay();
    click_row(1);
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(dir) + "/task_processor.png");
    const data_selection selection(today - 5, today, "30_MINUTE", nullptr, market_region::uk);
    stochastic_analyzer analysis(selection, "alice");
    TCreateStochAn dialog(window.get(), analysis);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromLocal8Bit(dir) + "/random_walk_dialog.png");
}

// A real random-walk analyser, as the chart queues it.
class TaskProcessorRealRun : public analysis_test::analysis_fixture {
protected:
    void SetUp() override
    {
        // The base comes first here because context() is needed to make the window, and this
        // fixture sets no clock of its own.
        analysis_fixture::SetUp();
        window = std::make_unique<TTaskProcessor>(nullptr, context(), owner,
                                                  task_processor_timing{});
    }
    void TearDown() override
    {
        window.reset();
        analysis_fixture::TearDown();
    }

    recording_owner owner;
    std::unique_ptr<TTaskProcessor> window;
};

TEST_F(TaskProcessorRealRun, PercentCompleteMovesAndDeleteJobEndsTheRun)
{
    write_ticks(5);
    auto analysis = std::make_unique<stochastic_analyzer>(selection(), "alice");
    // So many runs keep the job busy long enough to be caught between 0 and 100 percent and then
    // deleted while it is still working.
    analysis->set_num_runs(10000000);
    // Read before the move, which leaves analysis null.
    const std::string id = analysis->get_unique_id();
    window->AddTask(std::move(analysis));

    const auto percent_shown = [&] {
        const QTableWidgetItem* item = window->JobGrid->item(0, 3);
        return item ? item->text().toDouble() : 0.0;
    };
    // Waits for a value strictly between the ends: 0 could also be a missing cell, and 100 would
    // mean that the run was over before Delete Job could stop it.
    ASSERT_TRUE(test_support::run_events_until([&] {
        const double shown = percent_shown();
        return shown > 0 && shown < 100;
    }));
    EXPECT_EQ(window->JobGrid->item(0, 0)->text().toStdString(), readable_analyzer_id(id));

    // Delete Job from the row's pop-up menu.
    const QRect row = window->JobGrid->visualRect(window->JobGrid->model()->index(0, 0));
    window->JobGridMouseUp(row.center());
    window->KillJobMI->trigger();
    // No events are run between the command and these checks, so the job must be gone from both
    // the window's list and the context's jobs by the time trigger() returns.
    EXPECT_EQ(window->core().size(), 0u);
    EXPECT_TRUE(context().jobs().list().empty());
    EXPECT_EQ(window->JobGrid->item(0, 0) ? window->JobGrid->item(0, 0)->text() : QString(),
              QString());
    EXPECT_EQ(window->statusBar()->currentMessage(), "Pending : 0   Completed : 0");
    // A deleted run must leave no picture behind in the installation, and nothing may reach the
    // owner.
    EXPECT_FALSE(std::filesystem::exists(
        stochastic_analyzer::calendar_picture_path(install.install_dir(), id)));
    EXPECT_TRUE(owner.returned.empty());
}

// A job that fails leaves the list, and the window says which one and why: a selection
// without a price, and pictures that neither the portfolio folder nor the folder of unfiled
// results can take.
TEST_F(TaskProcessorRealRun, AFailedJobSaysWhyItLeftTheList)
{
    window.reset();
    window = std::make_unique<TTaskProcessor>(
        nullptr, context(), owner,
        task_processor_timing{std::chrono::milliseconds(2000), std::chrono::milliseconds(20)});
    write_ticks(5);
    struct failing_case {
        const char* name;
        data_selection selection;
        const char* reason;
    };
    // Five days after the fixture's Monday. The first case runs from there to the following
    // Monday, day 5 to day 7.
    const double saturday = monday + 5;
    const failing_case cases[] = {
        {"a weekend without prices",
         data_selection(saturday, saturday + 2, "30_MINUTE", share.get(), market_region::uk),
         "no prices in the selection"},
        {"a portfolio folder and a folder of unfiled results that are files", selection(),
         "could not save"},
    };
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reason is turned into a std::string because comparing two char pointers would
        // compare addresses. Plain files take the place of both folders, so nothing can be written
        // inside them. This case stands last because the installation is shared and stays that
        // way.
        if (std::string(c.reason) == "could not save") {
            for (const char* folder : {"portfolio", "analysers_not_filed"}) {
                std::filesystem::remove_all(install.path(folder));
                install.write_file(folder, "not a folder");
            }
        }
        auto analysis = std::make_unique<stochastic_analyzer>(c.selection, "alice");
        analysis->set_num_runs(1000);
        const std::string id = analysis->get_unique_id();
        // Hidden before each case so that the window can't pass the visibility check merely by
        // still being open from the case before.
        window->hide();
        window->AddTask(std::move(analysis));
        ASSERT_TRUE(test_support::run_events_until([&] { return window->core().size() == 0; }));
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(window->FailureText->isVisibleTo(window.get()));
        const std::string said = window->FailureText->toPlainText().toStdString();
        EXPECT_NE(said.find("Failed : " + readable_analyzer_id(id) + " (ABC.LSE)"),
                  std::string::npos)
            << said;
        // The window is reused, but each case expects a different reason, so text left from the
        // first case can't satisfy the second.
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_TRUE(owner.returned.empty());
    }
}

} // namespace

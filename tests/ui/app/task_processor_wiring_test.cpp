// The Task Processor in the main window: made at start and shown by its menu item, the Random
// Walk's analyser handed to it, its end reported in the status bar, and the shutdown that
// collects finished analyses before it ends the rest.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTextEdit>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include <unistd.h>

#include "analysis/stochastic_analyzer.h"
#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "support/event_wait.h"
#include "trades/trade_cell_text.h"
#include "ui/analysis/task_processor_window.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "support/write_protection.h"
#include "trades/broker_account.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/app/main_menu_items.h"

namespace {

const std::string task_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

const double monday = platform::EncodeDate(2024, 3, 4);

// Makes the portfolio of the user, loaded at start, current; null when the map has none.
portfolio* make_current(portfolio_services& portfolios, const std::string& user)
{
    EXPECT_TRUE(test_support::run_events_until([&] {
        return portfolios.with_map([](held_portfolio_map& map) { return map.loaded(); });
    }));
    return portfolios.with_map([&](held_portfolio_map& map) {
        portfolio* entry = map.find(user);
        map.set_current(entry);
        return entry;
    });
}

std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    return std::string(buf, r.ptr);
}

class TaskProcessorInMain : public test_support::main_window_fixture {
protected:
    // The user's portfolio file with one broker account; `damage` edits its text first.
    std::string write_portfolio(const std::string& user,
                                const std::function<void(std::string&)>& damage = {})
    {
        portfolio made;
        made.set_user_name(user);
        made.set_email(user + "@example.org");
        made.add_broker_account(std::make_unique<broker_account>());
        std::string text = portfolio_file::to_text(made);
        if (damage)
            damage(text);
        const std::string path = "portfolio/" + user + ".pfl";
        install.write_file(path, text);
        return install.path(path);
    }
    bool error_has(const std::string& part) const
    {
        const auto lines = test_support::log_messages(error_lines());
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    // Load User for alice in the portfolio window, then Import Analyzer on the result kept as
    // `kept`: alice then holds `imported` analysers, the last the one kept, and her file names it.
    void import_kept_result(TPortfolioForm& form, portfolio& alice, const std::string& kept,
                            const std::string& id, const std::string& file, std::size_t imported)
    {
        form.CheckForPortfolioTimerTimer();
        const auto items = form.PfolioListBox->findItems(QStringLiteral("alice"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
        form.LoadPortfolioBtn->click();
        dialogs->file_answers = {kept};
        form.ImportAnalyzerMI->trigger();
        ASSERT_EQ(alice.get_analyzers().size(), imported);
        EXPECT_EQ(alice.get_analyzers().back()->get_unique_id(), id);
        EXPECT_NE(test_support::read_bytes(file).find(id), std::string::npos);
    }

    // Half-hourly ticks over Monday to Wednesday.
    void write_ticks()
    {
        for (int d = 0; d < 3; ++d) {
            std::string ticks = intraday_header("VOD", "LSE");
            for (int half = 16; half <= 33; ++half)
                ticks += number(monday + d + half / 48.0) + " " +
                         number(100 + d + ((half * 7) % 11) * 0.2) + " -1\n";
            install.write_file("data_archive/LSE/FTSE_100/VOD/" +
                                   intraday_file_name("VOD", monday + d),
                               ticks);
        }
    }

    data_selection selection()
    {
        traded_entity* share = core->shares().find("VOD", "LSE");
        return data_selection(monday, monday + 7, "30_MINUTE", dynamic_cast<equity*>(share),
                              market_region::uk);
    }

    // Confirms the Random Walk dialog with `runs` runs.
    static std::function<bool(stochastic_analyzer&)> confirm(int runs)
    {
        return [runs](stochastic_analyzer& analysis) {
            analysis.set_num_runs(runs);
            return true;
        };
    }

    bool activity_has(const std::string& part) const
    {
        const auto lines = test_support::log_messages(activity_lines());
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
};

TEST_F(TaskProcessorInMain, MadeAtStartAndShownByItsMenuItem)
{
    TMain& main = start(task_shares);
    ASSERT_NE(main.windows().task_processor, nullptr);
    EXPECT_TRUE(part(main, main_menu_item::TaskProcessorMI)->isEnabled());
    main.windows().task_processor->HideMIClick();
    EXPECT_FALSE(main.windows().task_processor->isVisible());
    part(main, main_menu_item::TaskProcessorMI)->trigger();
    EXPECT_TRUE(main.windows().task_processor->isVisible());
}

TEST_F(TaskProcessorInMain, RandomWalkGoesToTheTaskProcessorAndComesBack)
{
    write_ticks();
    const std::string file = write_portfolio("alice");
    TMain& main = start(task_shares);
    data_selection chosen = selection();
    // No portfolio open: the chart tells the user.
    EXPECT_FALSE(main.charts().start_random_walk(nullptr, chosen));
    EXPECT_EQ(main.windows().task_processor->core().size(), 0u);

    portfolio* alice = make_current(core->portfolios(), "alice");
    ASSERT_NE(alice, nullptr);
    main.charts().random_walk_dialog = [](stochastic_analyzer&) { return false; };  // Quit
    EXPECT_TRUE(main.charts().start_random_walk(nullptr, chosen));
    EXPECT_EQ(main.windows().task_processor->core().size(), 0u);

    main.charts().random_walk_dialog = confirm(100);
    EXPECT_TRUE(main.charts().start_random_walk(nullptr, chosen));
    task_processor& core = main.windows().task_processor->core();
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(this->core->run().status_text(1), "Processing : ON");
    EXPECT_TRUE(main.windows().task_processor->isVisible());
    task* job = core.job_at(0);
    EXPECT_EQ(job->get_owner_name(), "alice");
    EXPECT_EQ(job->get_target(), "VOD.LSE");
    ASSERT_TRUE(test_support::run_events_until([&] { return job->is_finished(); }));
    EXPECT_EQ(job->get_state(), "DONE_OK");
    const std::string id = job->get_unique_id();
    main.windows().task_processor->CheckCompletedTasks();
    EXPECT_EQ(core.size(), 0u);
    EXPECT_EQ(core.completed_count(), 1);
    ASSERT_EQ(alice->get_analyzers().size(), 1u);
    EXPECT_EQ(alice->get_analyzers()[0]->get_unique_id(), id);
    EXPECT_NE(test_support::read_bytes(file).find(id), std::string::npos);
    EXPECT_EQ(this->core->run().status_text(1), "Processing : OFF");
}

TEST_F(TaskProcessorInMain, ShutdownHandsBackFinishedAnalysesBeforeEndingTheRest)
{
    write_ticks();
    write_portfolio("alice");
    TMain& main = start(task_shares);
    ASSERT_NE(make_current(core->portfolios(), "alice"), nullptr);
    data_selection chosen = selection();
    main.charts().random_walk_dialog = confirm(100);
    ASSERT_TRUE(main.charts().start_random_walk(nullptr, chosen));
    task* done = main.windows().task_processor->core().job_at(0);
    const std::string done_id = done->get_unique_id();
    ASSERT_TRUE(test_support::run_events_until([&] { return done->is_finished(); }));
    main.charts().random_walk_dialog = confirm(10000000);
    ASSERT_TRUE(main.charts().start_random_walk(nullptr, chosen));
    ASSERT_EQ(main.windows().task_processor->core().size(), 2u);

    main.close();
    EXPECT_EQ(main.windows().task_processor, nullptr);
    // The finished one was handed back; the running one was ended and destroyed.
    EXPECT_NE(test_support::read_bytes(install.path("portfolio/alice.pfl")).find(done_id),
              std::string::npos);
    EXPECT_TRUE(activity_has("Destroying Task"));
    EXPECT_TRUE(core->jobs().list().empty());
}

// A user whose file cannot be rewritten (its e-mail line cut short): the Random Walk is
// refused before its dialog, saying why, and nothing runs.
TEST_F(TaskProcessorInMain, ARunWhoseResultCouldNotBeFiledIsRefusedBeforeItStarts)
{
    write_ticks();
    const std::string file = write_portfolio("nohead", [](std::string& text) {
        const std::string whole = " <email> nohead@example.org </email>";
        ASSERT_NE(text.find(whole), std::string::npos);
        text.replace(text.find(whole), whole.size(), " <email> nohead@example.org");
    });
    TMain& main = start(task_shares);
    portfolio* nohead = make_current(core->portfolios(), "nohead");
    ASSERT_NE(nohead, nullptr);
    ASSERT_FALSE(nohead->file_rewritable());
    bool asked = false;
    main.charts().random_walk_dialog = [&](stochastic_analyzer&) { return asked = true; };
    data_selection chosen = selection();
    EXPECT_TRUE(main.charts().start_random_walk(nullptr, chosen));
    EXPECT_FALSE(asked);
    EXPECT_EQ(main.windows().task_processor->core().size(), 0u);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.starts_with(
        "Random Walk is not started: its result could not be filed, since " + file +
        " cannot be rewritten"))
        << dialogs->messages[0].text;
}

// The user's file or folder can no longer be written when a run ends (protected after the
// run began): the result is kept in a file of its own, which the Task Processor names and
// counts as not filed, the log says why, the portfolio's file is left as it was, and Import
// Analyzer takes the result once the protection is gone. The immutable folder needs root and a
// file system with the attribute; elsewhere it is passed over, said so.
TEST_F(TaskProcessorInMain, AResultThatCannotBeFiledAtItsEndIsKeptCountedAndImportable)
{
    write_ticks();
    const std::string file = write_portfolio("alice");
    const std::string folder = install.path("portfolio");
    using protection = test_support::write_protection;
    const struct {
        const char* name;
        std::string protected_path;
        protection::kind how;
        std::string why;
    } cases[] = {
        {"read-only file", file, protection::kind::read_only, "it is read-only"},
        {"read-only folder", folder, protection::kind::read_only,
         "its folder " + folder + " is read-only"},
        {"immutable folder", folder, protection::kind::immutable,
         "no file can be made in its folder " + folder + ": Operation not permitted"},
    };
    TMain& main = start(task_shares);
    portfolio* alice = make_current(core->portfolios(), "alice");
    ASSERT_NE(alice, nullptr);
    TTaskProcessor& window = *main.windows().task_processor;
    TPortfolioForm& form = *main.windows().portfolio;
    int not_filed = 0;
    int completed = 0;
    std::size_t imported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.charts().random_walk_dialog = confirm(100);
        data_selection chosen = selection();
        ASSERT_TRUE(main.charts().start_random_walk(nullptr, chosen));
        task* job = window.core().job_at(0);
        ASSERT_NE(job, nullptr);
        const std::string id = job->get_unique_id();
        ASSERT_TRUE(test_support::run_events_until([&] { return job->is_finished(); }));

        const std::string kept = install.path("analysers_not_filed/" + id + ".anl");
        {
            protection guard(c.protected_path, c.how);
            if (!guard.on()) {
                std::cout << "[ PASSED OVER ] " << c.name << ": the protection cannot be set here\n";
                window.CheckCompletedTasks();
                ++completed;
                imported = alice->get_analyzers().size();
                continue;
            }
            const std::string bytes = test_support::read_bytes(file);
            window.CheckCompletedTasks();
            EXPECT_EQ(window.core().size(), 0u);
            ++not_filed;
            EXPECT_EQ(window.core().status_text(),
                      "Pending : 0   Completed : " + std::to_string(completed) +
                          "   Not filed : " + std::to_string(not_filed));
            EXPECT_EQ(alice->get_analyzers().size(), imported);
            EXPECT_TRUE(std::filesystem::is_regular_file(kept));
            const std::string said = window.FailureText->toPlainText().toStdString();
            // Kept whole: no failure.
            EXPECT_TRUE(said.starts_with("Not filed : " + readable_analyzer_id(id) + " (")) << said;
            EXPECT_NE(said.find("not filed in the portfolio of alice"), std::string::npos) << said;
            EXPECT_NE(said.find("kept as " + kept), std::string::npos) << said;
            EXPECT_TRUE(error_has("Task Proc : " + id + " finished but not filed in the portfolio "
                                  "of alice: " + file + " cannot be rewritten: " + c.why))
                << said;
            EXPECT_FALSE(activity_has("no portfolio of alice"));
            EXPECT_EQ(test_support::read_bytes(file), bytes);
        }

        // Mended: Import Analyzer takes the kept result.
        ASSERT_NO_FATAL_FAILURE(import_kept_result(form, *alice, kept, id, file, ++imported));
    }
}

// Holds a job's own lock on the window thread until released or destroyed: its worker waits at
// its first step meanwhile.
class held_job {
public:
    held_job() = default;
    held_job(const held_job&) = delete;
    held_job& operator=(const held_job&) = delete;
    ~held_job() { release(); }
    void hold(task& job)
    {
        job.lock();
        held_ = &job;
    }
    void release()
    {
        if (held_ != nullptr)
            std::exchange(held_, nullptr)->unlock();
    }

private:
    task* held_ = nullptr;
};

// The portfolio folder is protected while the walks run, so the pictures cannot be written
// there: the result is not lost but kept whole, its pictures beside it in the folder of
// unfiled results; the Task Processor counts it "Not filed" and says why and where, and Import
// Analyzer takes it with its pictures once the folder is freed. The immutable folder needs root
// and a file system with the attribute; elsewhere it is passed over, said so.
TEST_F(TaskProcessorInMain, AnAnalysisWhosePicturesCannotBeWrittenIsKeptWithThemAndImportable)
{
    write_ticks();
    const std::string file = write_portfolio("alice");
    const std::string folder = install.path("portfolio");
    const std::string aside = install.path("analysers_not_filed");
    using protection = test_support::write_protection;
    const struct {
        const char* name;
        protection::kind how;
        std::string why;
    } cases[] = {
        {"read-only folder", protection::kind::read_only,
         "its folder " + folder + " is read-only"},
        {"immutable folder", protection::kind::immutable,
         "no file can be made in its folder " + folder + ": Operation not permitted"},
    };
    TMain& main = start(task_shares);
    portfolio* alice = make_current(core->portfolios(), "alice");
    ASSERT_NE(alice, nullptr);
    TTaskProcessor& window = *main.windows().task_processor;
    TPortfolioForm& form = *main.windows().portfolio;
    std::size_t imported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (protection tried(folder, c.how); !tried.on()) {
            std::cout << "[ PASSED OVER ] " << c.name << ": the protection cannot be set here\n";
            continue;
        }
        // The job is held at its start until its folder is protected.
        held_job held;
        main.charts().random_walk_dialog = [&held](stochastic_analyzer& analysis) {
            analysis.set_num_runs(100);
            held.hold(analysis);
            return true;
        };
        data_selection chosen = selection();
        ASSERT_TRUE(main.charts().start_random_walk(nullptr, chosen));
        task* job = window.core().job_at(0);
        ASSERT_NE(job, nullptr);
        const std::string id = job->get_unique_id();
        const std::string kept = aside + "/" + id + ".anl";
        const std::string pictures[] = {id + ".bmp", "tt_" + id + ".bmp"};
        {
            protection guard(folder, c.how);
            ASSERT_TRUE(guard.on());
            const std::string bytes = test_support::read_bytes(file);
            held.release();
            ASSERT_TRUE(test_support::run_events_until([&] { return job->is_finished(); }));
            EXPECT_EQ(job->get_state(), "DONE_OK") << job->get_failure();
            window.CheckCompletedTasks();
            EXPECT_EQ(window.core().size(), 0u);
            EXPECT_EQ(window.core().completed_count(), 0);
            EXPECT_EQ(window.core().not_filed_count(), static_cast<int>(imported) + 1);
            EXPECT_EQ(alice->get_analyzers().size(), imported);
            EXPECT_TRUE(std::filesystem::is_regular_file(kept));
            for (const std::string& picture : pictures) {
                EXPECT_TRUE(std::filesystem::is_regular_file(aside + "/" + picture)) << picture;
                EXPECT_FALSE(std::filesystem::exists(folder + "/" + picture)) << picture;
            }
            const std::string said = window.FailureText->toPlainText().toStdString();
            // Kept whole: no failure.
            EXPECT_TRUE(said.starts_with("Not filed : " + readable_analyzer_id(id) + " (")) << said;
            EXPECT_NE(said.find("not filed in the portfolio of alice"), std::string::npos) << said;
            EXPECT_NE(said.find(c.why), std::string::npos) << said;
            EXPECT_NE(said.find("kept as " + kept + " with its pictures beside it"),
                      std::string::npos)
                << said;
            EXPECT_EQ(test_support::read_bytes(file), bytes);
        }

        // Freed: Import Analyzer takes the result, and its pictures join the portfolio folder.
        ASSERT_NO_FATAL_FAILURE(import_kept_result(form, *alice, kept, id, file, ++imported));
        for (const std::string& picture : pictures)
            EXPECT_EQ(test_support::read_bytes(folder + "/" + picture),
                      test_support::read_bytes(aside + "/" + picture))
                << picture;
        EXPECT_EQ(alice->get_analyzer_icons("VOD", "LSE").size(), imported);
        EXPECT_EQ(alice->get_trading_time_icons("VOD", "LSE").size(), imported);
    }
}

} // namespace

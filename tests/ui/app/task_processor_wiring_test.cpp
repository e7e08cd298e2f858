// The Task Processor in the main window: made at start and shown by its menu item, the Random
// Walk's analyser handed to it, its end reported in the status bar, and the shutdown that
// collects finished analyses before it ends the rest.
#include <QAction>
#include <algorithm>
#include <charconv>

#include "analysis/stochastic_analyzer.h"
#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "support/event_wait.h"
#include "ui/analysis/task_processor_window.h"
#include "portfolio/portfolio.h"
#include "ui/app/main_menu_items.h"

namespace {

const std::string task_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

const double monday = platform::EncodeDate(2024, 3, 4);

// Makes a portfolio current that the portfolio map does not keep: the Random Walk runs for
// its user, and her finished analysers find no portfolio to go to.
void make_current(portfolio_services& portfolios, portfolio* entry)
{
    portfolios.with_map([entry](held_portfolio_map& map) { map.set_current(entry); });
}

std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    return std::string(buf, r.ptr);
}

class TaskProcessorInMain : public test_support::main_window_fixture {
protected:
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
    TMain& main = start(task_shares);
    data_selection chosen = selection();
    // No portfolio open: the chart tells the user.
    EXPECT_FALSE(main.charts().start_random_walk(nullptr, chosen));
    EXPECT_EQ(main.windows().task_processor->core().size(), 0u);

    portfolio alice;
    alice.set_user_name("alice");
    make_current(core->portfolios(), &alice);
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
    EXPECT_TRUE(activity_has("Analyzer " + id + " finished : no portfolio of alice"));
    EXPECT_EQ(this->core->run().status_text(1), "Processing : OFF");
    make_current(this->core->portfolios(), nullptr);
}

TEST_F(TaskProcessorInMain, ShutdownHandsBackFinishedAnalysesBeforeEndingTheRest)
{
    write_ticks();
    TMain& main = start(task_shares);
    portfolio alice;
    alice.set_user_name("alice");
    make_current(core->portfolios(), &alice);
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
    EXPECT_TRUE(activity_has("Analyzer " + done_id + " finished"));
    EXPECT_TRUE(activity_has("Destroying Task"));
    EXPECT_TRUE(core->jobs().list().empty());
}

} // namespace

// The Task Processor's core: starting jobs, their order, the completion check, deletion and
// the shutdown that keeps finished analyses.
#include "analysis/task_processor.h"
#include "trades/trade_cell_text.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/stochastic_analyzer.h"
#include "analysis_fixture.h"
#include "fake_task.h"
#include "support/event_wait.h"

namespace {

using analysis_test::fake_task;
using analysis_test::fake_task_log;

class recording_owner : public task_processor_owner {
public:
    void set_processing_on() override { processing.push_back("ON"); }
    void set_processing_off() override { processing.push_back("OFF"); }
    std::string add_analyzer_to_portfolio(std::unique_ptr<task>& job) override
    {
        if (refuse)
            throw std::runtime_error("no portfolio");
        returned.push_back(std::move(job));
        return {};
    }
    std::string filing_refusal(const std::string&) override { return refusal; }
    std::vector<std::string> processing;
    std::string refusal;
    std::vector<std::unique_ptr<task>> returned;
    bool refuse = false;
};

class TaskProcessor : public analysis_test::analysis_fixture {
protected:
    fake_task* add(task_processor& core, const std::string& id, double finish,
                   std::shared_ptr<fake_task_log> log = std::make_shared<fake_task_log>())
    {
        auto job = std::make_unique<fake_task>(id, finish, log);
        fake_task* kept = job.get();
        core.add_task(std::move(job));
        return kept;
    }
    recording_owner owner;
};

TEST_F(TaskProcessor, JobsStartAndAreListedByFinishTime)
{
    task_processor core(*jobs, install.install_dir(), &owner);
    EXPECT_EQ(core.status_text(), "Pending : 0   Completed : 0");
    core.add_task(nullptr);
    EXPECT_TRUE(owner.processing.empty());

    auto nine = std::make_shared<fake_task_log>();
    add(core, "ST10", 10.0 / 24);
    add(core, "ST9", 9.0 / 24, nine);
    add(core, "ST11", 11.0 / 24);
    EXPECT_TRUE(nine->started);
    EXPECT_EQ(owner.processing, std::vector<std::string>(3, "ON"));
    EXPECT_EQ(core.status_text(), "Pending : 3   Completed : 0");

    const auto rows = core.refresh();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "ST9");
    EXPECT_EQ(rows[1].id, "ST10");
    EXPECT_EQ(rows[2].id, "ST11");
    EXPECT_EQ(rows[0].owner, "alice");
    EXPECT_DOUBLE_EQ(rows[0].percent, 10);
    core.pause_task(0);
    core.resume_task(0);
    EXPECT_EQ(nine->pauses, 1);
    EXPECT_EQ(nine->resumes, 1);
    core.pause_task(3);  // past the end: nothing
    core.delete_task(7);
    EXPECT_EQ(core.size(), 3u);
}

TEST_F(TaskProcessor, CompletionCheckHandsBackAndDestroys)
{
    task_processor core(*jobs, install.install_dir(), &owner);
    auto ok_log = std::make_shared<fake_task_log>();
    auto fail_log = std::make_shared<fake_task_log>();
    auto killed_log = std::make_shared<fake_task_log>();
    fake_task* ok = add(core, "ST1", 1, ok_log);
    fake_task* fail = add(core, "ST2", 2, fail_log);
    fake_task* killed = add(core, "ST3", 3, killed_log);
    add(core, "ST4", 4);
    ok->state = task_done_ok;
    ok->finished = true;
    fail->state = task_done_fail;
    fail->finished = true;
    killed->state = task_done_fail;  // killed, not ended by its worker: not collected

    core.check_completed_tasks();
    ASSERT_EQ(owner.returned.size(), 1u);
    EXPECT_EQ(owner.returned[0]->get_unique_id(), "ST1");
    EXPECT_TRUE(fail_log->destroyed);
    EXPECT_FALSE(killed_log->destroyed);
    EXPECT_EQ(core.size(), 2u);
    EXPECT_EQ(core.status_text(), "Pending : 2   Completed : 1");
    EXPECT_EQ(owner.processing.back(), "ON");

    core.delete_task(0);
    core.delete_task(0);
    EXPECT_TRUE(killed_log->killed);
    EXPECT_TRUE(killed_log->destroyed);
    EXPECT_EQ(core.status_text(), "Pending : 0   Completed : 1");
    core.check_completed_tasks();
    EXPECT_EQ(owner.processing.back(), "OFF");
}

TEST_F(TaskProcessor, DeleteRuleTakesAnyPercentageFromZero)
{
    struct row {
        const char* text;
        bool allowed;
    };
    for (const row& r : {row{"0.00", true}, row{"12.50", true}, row{"100.00", true},
                         row{"", false}, row{"abc", false}, row{"-1.00", false}})
        EXPECT_EQ(task_processor::may_delete(r.text), r.allowed) << r.text;
}

// A finished job its owner does not file is counted as not filed, not completed, and named
// with the owner's reason; a job whose result could not be filed is not started at all.
TEST_F(TaskProcessor, AResultThatIsNotFiledIsCountedAndNamedWithTheReason)
{
    owner.refuse = true;
    task_processor core(*jobs, install.install_dir(), &owner);
    auto log = std::make_shared<fake_task_log>();
    fake_task* ok = add(core, "ST1", 1, log);
    ok->state = task_done_ok;
    ok->finished = true;
    core.check_completed_tasks();
    EXPECT_TRUE(log->destroyed);  // no analyser: nothing of it can be kept
    EXPECT_EQ(core.size(), 0u);
    EXPECT_EQ(core.completed_count(), 0);
    EXPECT_EQ(core.status_text(), "Pending : 0   Completed : 0   Not filed : 1");
    const std::string reason = "finished but not filed in the portfolio of alice: it could not "
                               "be handed over: no portfolio; it could not be kept either: it "
                               "is no analyser";
    const auto lines = errors();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Task Proc : ST1 " + reason), lines.end());
    auto failures = core.take_failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].reason, reason);
    // Lost, not kept: a failure.
    EXPECT_EQ(failures[0].kept, "");
    EXPECT_EQ(task_failures_text(failures),
              "Failed : " + readable_analyzer_id("ST1") + " (ABC.LSE) : " + reason);

    owner.refusal = "alice.pfl cannot be rewritten: it is read-only";
    auto refused_log = std::make_shared<fake_task_log>();
    EXPECT_FALSE(core.add_task(std::make_unique<fake_task>("ST2", 1, refused_log)));
    EXPECT_FALSE(refused_log->started);
    EXPECT_TRUE(refused_log->destroyed);
    EXPECT_EQ(core.size(), 0u);
    EXPECT_EQ(core.status_text(), "Pending : 0   Completed : 0   Not filed : 1");
    failures = core.take_failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].reason, "not started: its result could not be filed: " + owner.refusal);
}

TEST_F(TaskProcessor, ShutdownKeepsFinishedJobsAndKillsTheRest)
{
    auto ok_log = std::make_shared<fake_task_log>();
    auto running_log = std::make_shared<fake_task_log>();
    {
        task_processor core(*jobs, install.install_dir(), &owner);
        fake_task* ok = add(core, "ST1", 1, ok_log);
        add(core, "ST2", 2, running_log);
        add(core, "ST3", 3)->finishes_while_killed = true;
        ok->state = task_done_ok;
        ok->finished = true;
        core.shutdown();
        EXPECT_EQ(core.size(), 0u);
    }
    // An analysis whose worker finished it while the kill waited is kept too.
    ASSERT_EQ(owner.returned.size(), 2u);
    EXPECT_EQ(owner.returned[0]->get_unique_id(), "ST1");
    EXPECT_EQ(owner.returned[1]->get_unique_id(), "ST3");
    EXPECT_FALSE(ok_log->killed);
    EXPECT_TRUE(running_log->killed);
    EXPECT_TRUE(running_log->destroyed);
    const auto lines = test_support::log_messages(activity_lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Destroying Task"), lines.end());
}

TEST_F(TaskProcessor, ARealAnalysisIsHandedBackWithoutItsWorker)
{
    write_ticks(5);
    task_processor core(*jobs, install.install_dir(), &owner);
    auto job = std::make_unique<stochastic_analyzer>(selection(), "alice");
    job->set_num_runs(100);
    stochastic_analyzer* kept = job.get();
    core.add_task(std::move(job));
    ASSERT_TRUE(test_support::run_events_until([&] { return kept->is_finished(); }));
    core.check_completed_tasks();
    ASSERT_EQ(owner.returned.size(), 1u);
    EXPECT_EQ(owner.returned[0]->get_state(), "DONE_OK");
    EXPECT_EQ(kept->worker_id(), 0);
    EXPECT_TRUE(jobs->list().empty());
    EXPECT_EQ(owner.processing.back(), "OFF");
}

} // namespace

// The Monte-Carlo run as a job of the job owner: the whole run with its pictures, pause, kill,
// destruction of a running job, pictures kept beside the unfiled results, and the failures
// that end a job "DONE_FAIL".
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "analysis/stochastic_analyzer.h"
#include "analysis_fixture.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/random_numbers.h"
#include "support/event_wait.h"
#include "support/temp_install.h"

namespace {

using test_support::run_events_until;

class StochasticRun : public analysis_test::analysis_fixture {
protected:
    // A new job made at a time of its own, so that two jobs of one test differ in name.
    std::unique_ptr<stochastic_analyzer> make_job(int runs, const data_selection& from)
    {
        made_at += 1.0 / 86400;
        platform::set_clock([at = made_at] { return at; });
        auto made = std::make_unique<stochastic_analyzer>(from, "alice");
        platform::set_clock({});
        made->set_num_runs(runs);
        made->set_num_bins(20);
        made->set_detrend(true);
        return made;
    }
    std::unique_ptr<stochastic_analyzer> make_job(int runs) { return make_job(runs, selection()); }

    bool picture_exists(const stochastic_analyzer& job, bool trading = false) const
    {
        const std::string dir = install.install_dir();
        return std::filesystem::exists(
            trading ? stochastic_analyzer::trading_picture_path(dir, job.get_unique_id())
                    : stochastic_analyzer::calendar_picture_path(dir, job.get_unique_id()));
    }

    static std::string output_text(const stochastic_analyzer& job)
    {
        std::ostringstream out;
        job.get_output()->write(out);
        return out.str();
    }

    double made_at = platform::EncodeDate(2024, 3, 9) + 0.5;
};

TEST_F(StochasticRun, SeededJobEndsDoneOkWithBothPictures)
{
    write_ticks(5);
    random_source::reseed(1234);
    auto job = make_job(200);
    job->start(*jobs, install.install_dir());
    ASSERT_NE(job->worker_id(), 0);
    ASSERT_TRUE(run_events_until([&] { return job->is_finished(); }));
    EXPECT_EQ(job->get_state(), "DONE_OK");
    EXPECT_EQ(job->get_runs_done(), 200);
    EXPECT_DOUBLE_EQ(job->get_percent_complete(), 100);
    EXPECT_GE(job->get_num_steps(), 2);
    EXPECT_GT(job->get_start_pt().y, 90);

    const histo2D& fan = *job->get_output();
    EXPECT_EQ(fan.num_slices, job->get_num_steps() - 1);
    platform::bitmap calendar;
    calendar.load_from_file(
        stochastic_analyzer::calendar_picture_path(install.install_dir(), job->get_unique_id()));
    EXPECT_EQ(calendar.width(), fan.num_slices);
    EXPECT_EQ(calendar.height(), fan.highest_occupied_bin() - fan.lowest_occupied_bin() + 1);
    platform::bitmap trading;
    trading.load_from_file(
        stochastic_analyzer::trading_picture_path(install.install_dir(), job->get_unique_id()));
    const auto expected = fan.new_market_time_density_bitmap(market_region::uk);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(trading.width(), expected->width());
    EXPECT_EQ(trading.height(), expected->height());

    // The job's worker is let go; the analyser keeps its result.
    job->release_worker();
    EXPECT_EQ(job->worker_id(), 0);
    EXPECT_TRUE(jobs->list().empty());

    // The same seed draws the same walks.
    random_source::reseed(1234);
    auto again = make_job(200);
    again->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return again->is_finished(); }));
    EXPECT_EQ(output_text(*again), output_text(*job));
}

TEST_F(StochasticRun, KillEndsDoneFailWithoutPictures)
{
    write_ticks(5);
    auto job = make_job(10000000);
    job->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return job->get_runs_done() > 0; }));
    EXPECT_EQ(job->get_state(), "RUNNING");
    job->kill();
    EXPECT_EQ(job->get_state(), "DONE_FAIL");
    EXPECT_FALSE(job->is_finished());
    EXPECT_EQ(job->worker_id(), 0);
    EXPECT_TRUE(jobs->list().empty());
    EXPECT_FALSE(picture_exists(*job));
    EXPECT_FALSE(picture_exists(*job, true));
    // Nothing acts on it any more.
    job->pause();
    EXPECT_EQ(job->get_state(), "DONE_FAIL");
}

TEST_F(StochasticRun, PauseFreezesTheRunCount)
{
    write_ticks(5);
    auto job = make_job(10000000);
    job->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return job->get_runs_done() > 0; }));
    job->pause();
    EXPECT_EQ(job->get_state(), "STOPPED");
    ASSERT_TRUE(run_events_until([&] { return job->worker_held(); }));
    const int frozen = job->get_runs_done();
    test_support::run_events_for(std::chrono::milliseconds(200));
    EXPECT_EQ(job->get_runs_done(), frozen);
    job->resume();
    EXPECT_EQ(job->get_state(), "RUNNING");
    ASSERT_TRUE(run_events_until([&] { return job->get_runs_done() > frozen; }));
    job->kill();
    EXPECT_EQ(job->get_state(), "DONE_FAIL");
}

TEST_F(StochasticRun, UnusableSelectionsEndDoneFail)
{
    write_ticks(5);
    // No share; one day at daily detail (one value); the five days at daily detail (5).
    const data_selection none(monday, last_day, "30_MINUTE", nullptr, market_region::uk);
    const data_selection one_day(monday, monday + 1, "DAY", share.get(), market_region::uk);
    const data_selection week(monday, last_day, "DAY", share.get(), market_region::uk);
    for (const data_selection* from : {&none, &one_day, &week}) {
        auto job = make_job(100, *from);
        job->start(*jobs, install.install_dir());
        ASSERT_TRUE(run_events_until([&] { return job->is_finished(); }));
        EXPECT_EQ(job->get_state(), "DONE_FAIL");
        EXPECT_EQ(job->get_percent_complete(), 0);
        EXPECT_FALSE(picture_exists(*job));
    }
}

// Pictures the portfolio folder cannot take go, both, to the folder of unfiled results, and
// the job ends "DONE_OK", saying that it is not to be filed and why: its result is kept whole
// there beside them. Only where neither folder takes them does the job end "DONE_FAIL".
TEST_F(StochasticRun, PicturesThePortfolioFolderCannotTakeGoBesideTheUnfiledResults)
{
    write_ticks(5);
    const std::string aside = install.path("analysers_not_filed");
    std::filesystem::remove_all(install.path("portfolio"));
    auto job = make_job(50);
    job->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return job->is_finished(); }));
    EXPECT_EQ(job->get_state(), "DONE_OK") << job->get_failure();
    EXPECT_FALSE(picture_exists(*job));
    const std::string id = job->get_unique_id();
    EXPECT_TRUE(std::filesystem::is_regular_file(
        stochastic_analyzer::calendar_picture_path_in(aside, id)));
    EXPECT_TRUE(std::filesystem::is_regular_file(
        stochastic_analyzer::trading_picture_path_in(aside, id)));
    EXPECT_NE(job->get_unfiled_reason().find("could not be written into the portfolio folder"),
              std::string::npos)
        << job->get_unfiled_reason();

    // Neither folder takes a file.
    std::filesystem::remove_all(aside);
    test_support::write_bytes(aside, "not a folder");
    auto lost = make_job(50);
    lost->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return lost->is_finished(); }));
    EXPECT_EQ(lost->get_state(), "DONE_FAIL");
    EXPECT_TRUE(lost->get_unfiled_reason().empty());
    const auto log = errors();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Stochastic Analyzer : could not save") != std::string::npos;
    }));
    // The job's lock is free for another thread.
    bool taken = false;
    std::thread other([&] {
        taken = lost->try_lock();
        if (taken)
            lost->unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST_F(StochasticRun, DestroyingOrEndingARunningJobJoinsItsWorker)
{
    write_ticks(5);
    auto job = make_job(10000000);
    job->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return job->get_runs_done() > 0; }));
    job.reset();
    EXPECT_TRUE(jobs->list().empty());

    auto ended = make_job(10000000);
    ended->start(*jobs, install.install_dir());
    ASSERT_TRUE(run_events_until([&] { return ended->get_runs_done() > 0; }));
    ended->set_state("DONE_FAIL");
    EXPECT_TRUE(ended->is_finished());
    EXPECT_EQ(ended->worker_id(), 0);
    EXPECT_TRUE(jobs->list().empty());
    const int runs = ended->get_runs_done();
    test_support::run_events_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ended->get_runs_done(), runs);
}

TEST_F(StochasticRun, PauseResumeKillAndDestroyInALoop)
{
    write_ticks(5);
    for (int round = 0; round < 6; ++round) {
        auto job = make_job(10000000);
        job->start(*jobs, install.install_dir());
        // Some rounds act before the worker's first step, some after.
        if (round % 2 == 1) {
            ASSERT_TRUE(run_events_until([&] { return job->get_runs_done() > 0; }));
        }
        job->pause();
        job->resume();
        job->pause();
        if (round % 3 == 0) {
            job->kill();
            EXPECT_EQ(job->get_state(), "DONE_FAIL") << round;
        }
        job.reset();
        EXPECT_TRUE(jobs->list().empty()) << round;
    }
}

} // namespace

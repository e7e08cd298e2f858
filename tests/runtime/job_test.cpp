// Jobs under their owner: what the window thread sees of progress and state, cancel, pause,
// failures, the finished notice, the list, the pool's bounds and queue, and a shutdown while
// workers are busy or blocked on the window thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/thread.h"
#include "runtime/job.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"
#include "support/event_wait.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_for;
using test_support::run_events_until;

// Waits on a worker's flag without running anything of the window thread.
bool wait_for_flag(const std::atomic<bool>& flag, std::chrono::milliseconds budget = 10s)
{
    // The flag is tested before the deadline, so one that is already set gives true even with no
    // budget left. Because no events are processed here, a worker blocked on a call to the window
    // thread stays blocked while the test waits.
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A gate a job waits at until the test (or the job's stop) opens it.
class gate {
public:
    // Opening is final: the flag is never cleared, so a second open() changes nothing and a wait()
    // that comes later returns at once. A test and a stop hook may therefore both open the same
    // gate, in either order.
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers a gate opened before the wait began, whose notification nobody
        // heard, and wakeups that come without an opening.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// What outlives a job: whether its run returned and whether it was destroyed.
struct probe {
    // The worker writes these while the test thread reads them, hence atomics. Job and test share
    // the probe through a shared_ptr, so it can still be read once the owner has destroyed the
    // job.
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> destroyed{false};
};

// Turns a plain function into a job. The using declarations below make the base's calls public
// here, because the bodies are lambdas outside the class and could not reach protected members.
class test_job : public job {
public:
    using body = std::function<void(test_job&)>;

    // A caller that does not care about the probe gets a fresh one, so run() and the destructor
    // can use seen_ without a null check.
    test_job(std::string title, body work, std::shared_ptr<probe> seen = std::make_shared<probe>(),
             std::function<void()> stop_hook = {}, job_length length = job_length::bounded)
        : job(std::move(title), length), work_(std::move(work)), seen_(std::move(seen)),
          stop_hook_(std::move(stop_hook))
    {
    }
    ~test_job() override { seen_->destroyed = true; }

    using job::pause_point;
    using job::set_progress;
    using job::set_status;
    using job::sleep_for;

protected:
    void run() override
    {
        seen_->started = true;
        // A guard rather than a line after the call: its destructor also runs when the body
        // throws, so returned becomes true on a normal end and on a failure alike.
        struct mark_returned {
            probe& p;
            ~mark_returned() { p.returned = true; }
        } mark{*seen_};
        work_(*this);
    }
    void on_stop() override
    {
        // Most jobs here pass no hook, and calling an empty std::function would throw
        // std::bad_function_call.
        if (stop_hook_)
            stop_hook_();
    }

private:
    body work_;
    std::shared_ptr<probe> seen_;
    std::function<void()> stop_hook_;
};

// Runs until asked to stop.
void until_stopped(test_job& self)
{
    // The loop ends at the first false from sleep_for, which is how a stop reaches this body; it
    // needs no hook of its own.
    while (self.sleep_for(5ms)) {
    }
}

class JobOwnerTest : public test_support::installation_fixture {
protected:
    bool errors_hold(const std::string& message) const
    {
        for (const auto& m : test_support::log_messages(error_lines()))
            if (m == message)
                return true;
        return false;
    }
};

TEST_F(JobOwnerTest, ProgressAndStatusReachTheWindowThread)
{
    job_owner jobs(20ms);
    gate release;
    gate end;
    std::vector<std::pair<double, std::string>> seen;
    bool off_window_thread = false;
    int id = 0;
    // The listener is added before the job exists, so it reads id by reference and picks up the
    // value start() assigns later. Calls for which info() finds no job add nothing to seen.
    jobs.add_listener([&] {
        off_window_thread |= !platform::is_main_thread();
        job_info now;
        if (jobs.info(id, now))
            seen.emplace_back(now.progress, now.status);
    });
    id = jobs.start(std::make_unique<test_job>("Loading prices", [&](test_job& self) {
        self.set_status("Quarter");
        self.set_progress(25);
        // Holding here keeps 25 and "Quarter" in place until the window thread has seen them.
        // Without the gate the next two updates could replace them first, and the wait for that
        // pair would time out.
        release.wait();
        self.set_progress(250);
        self.set_status("Beyond");
        end.wait();
    }));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(run_events_until([&] {
        return !seen.empty() && seen.back() == std::make_pair(25.0, std::string("Quarter"));
    }));
    job_info running;
    ASSERT_TRUE(jobs.info(id, running));
    EXPECT_EQ(running.title, "Loading prices");
    EXPECT_EQ(running.state, job_state::running);

    release.open();
    // The worker sets the progress before the status, so once "Beyond" is seen the 250 has been
    // handed over as well; it reads 100.0.
    ASSERT_TRUE(run_events_until([&] { return seen.back().second == "Beyond"; }));
    EXPECT_EQ(seen.back().first, 100.0);  // held inside the range
    end.open();
    ASSERT_TRUE(jobs.wait(id, 10s));
    EXPECT_FALSE(off_window_thread);
    // An ended job stays in the owner until it is removed, so find() still returns it after the
    // wait.
    EXPECT_EQ(jobs.find(id)->state(), job_state::finished);
}

TEST_F(JobOwnerTest, TheFinishedNoticeRunsOnceOnTheWindowThread)
{
    job_owner jobs;
    // A plain int is enough, since the notice runs on the same thread that polls it below;
    // on_window_thread checks just that.
    int notices = 0;
    bool on_window_thread = false;
    std::string title;
    job_state state = job_state::queued;
    const int id = jobs.start(std::make_unique<test_job>("Quick", [](test_job& self) {
                                  self.set_progress(40);
                              }),
                              [&](job& ended) {
                                  ++notices;
                                  on_window_thread = platform::is_main_thread();
                                  title = ended.title();
                                  state = ended.state();
                              });
    ASSERT_TRUE(run_events_until([&] { return notices > 0; }));
    EXPECT_TRUE(on_window_thread);
    EXPECT_EQ(title, "Quick");
    EXPECT_EQ(state, job_state::finished);
    // Later events bring no second notice; the job stays listed until it is removed.
    jobs.start(std::make_unique<test_job>("Another", [](test_job&) {}), [&](job&) { ++notices; });
    ASSERT_TRUE(run_events_until([&] { return notices == 2; }));
    // One more round of events gives a repeated notice the chance to show. The total of 2 is one
    // for "Quick" and one for "Another".
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2);
    job_info info;
    ASSERT_TRUE(jobs.info(id, info));
    EXPECT_EQ(info.state, job_state::finished);
    // The body left the progress at 40, and finishing raised it to 100. A job that fails keeps its
    // last figure instead, as the exception test checks with 30.
    EXPECT_EQ(info.progress, 100.0);
}

TEST_F(JobOwnerTest, CancelEndsTheWorkCancelled)
{
    // Declared before the owner: its jobs' hooks use them until the owner has gone.
    gate fetch;  // stands for a call no flag reaches: only the stop hook ends it
    std::vector<job_state> notices;
    job_owner jobs;
    auto polling = std::make_shared<probe>();
    auto blocked = std::make_shared<probe>();
    // The two jobs end by different routes. "Polling" notices the stop itself when sleep_for
    // returns false. "Fetching" looks at no flag: cancel leads to on_stop, which calls the hook,
    // which opens the gate its body waits at.
    const int poll_id = jobs.start(std::make_unique<test_job>("Polling", until_stopped, polling),
                                   [&](job& ended) { notices.push_back(ended.state()); });
    const int fetch_id = jobs.start(
        std::make_unique<test_job>("Fetching", [&](test_job&) { fetch.wait(); }, blocked,
                                   [&] { fetch.open(); }),
        [&](job& ended) { notices.push_back(ended.state()); });
    // Both bodies must be running before the cancel. A job cancelled while still queued never
    // runs, and its returned flag would stay false.
    ASSERT_TRUE(wait_for_flag(polling->started));
    ASSERT_TRUE(wait_for_flag(blocked->started));

    // A waiter on another thread sees the end too.
    std::atomic<bool> seen_from_worker{false};
    std::thread waiter([&] { seen_from_worker = jobs.wait(poll_id, 10s); });
    EXPECT_TRUE(jobs.cancel(poll_id));
    EXPECT_TRUE(jobs.cancel(fetch_id));
    EXPECT_TRUE(jobs.wait(poll_id, 10s));
    EXPECT_TRUE(jobs.wait(fetch_id, 10s));
    waiter.join();
    EXPECT_TRUE(seen_from_worker);
    EXPECT_TRUE(polling->returned);
    EXPECT_TRUE(blocked->returned);
    EXPECT_EQ(jobs.find(poll_id)->state(), job_state::cancelled);
    EXPECT_EQ(jobs.find(fetch_id)->state(), job_state::cancelled);
    // The end of a job and its notice are separate steps: wait() shows only that the job has
    // ended, while the notice arrives through the window thread's events, which have to run here.
    ASSERT_TRUE(run_events_until([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices, (std::vector<job_state>{job_state::cancelled, job_state::cancelled}));
    // An id the owner does not know is answered with false.
    EXPECT_FALSE(jobs.cancel(12345));
}

TEST_F(JobOwnerTest, AnExceptionInRunFailsTheJobWithItsMessage)
{
    // Each row gives a label for the trace, the throw, and the error text expected from it. The
    // int in the second row carries no message, so a fixed text stands in for one.
    struct failure {
        const char* name;
        std::function<void()> raise;
        const char* error;
    };
    const failure failures[] = {
        {"standard", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"other", [] { throw 42; }, "unknown error"},
    };
    // One owner serves both rows, so the second also shows that a failed job does not keep the
    // next from running.
    job_owner jobs;
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        bool noticed = false;
        const int id = jobs.start(
            std::make_unique<test_job>(std::string("Rebuild ") + f.name, [&](test_job& self) {
                self.set_progress(30);
                f.raise();
            }),
            [&](job&) { noticed = true; });
        ASSERT_TRUE(run_events_until([&] { return noticed; }));
        job_info info;
        ASSERT_TRUE(jobs.info(id, info));
        EXPECT_EQ(info.state, job_state::failed);
        EXPECT_EQ(info.error, f.error);
        EXPECT_EQ(info.progress, 30.0);
        // The whole line must match, for example "Job failed : Rebuild standard : disk full".
        EXPECT_TRUE(errors_hold(std::string("Job failed : Rebuild ") + f.name + " : " + f.error));
    }
}

TEST_F(JobOwnerTest, PauseHoldsTheWorkAndResumeContinues)
{
    job_owner jobs;
    std::atomic<int> steps{0};
    const int id = jobs.start(std::make_unique<test_job>("Simulation", [&](test_job& self) {
        while (self.pause_point()) {
            ++steps;
            // The remainder keeps the value between 0 and 99 and changes it at each step, so a
            // figure that stands still later on shows that the work is really held.
            self.set_progress(steps % 100);
            std::this_thread::yield();
        }
    }));
    ASSERT_TRUE(run_events_until([&] { return steps > 10; }));
    ASSERT_TRUE(jobs.pause(id));
    job* simulation = jobs.find(id);
    // pause() is only a request; the worker may take further steps until it reaches pause_point().
    // The counts below are fair to compare only if they are taken after held() is true.
    ASSERT_TRUE(run_events_until([&] { return simulation->held(); }));
    const int held_at = steps;
    const double progress = simulation->progress();
    job_info info;
    ASSERT_TRUE(run_events_until([&] { return jobs.info(id, info) && info.paused; }));
    // Being paused is a flag beside the state, not a state of its own: a held job still counts as
    // running, and a queued one can be paused too.
    EXPECT_EQ(info.state, job_state::running);
    EXPECT_EQ(steps, held_at);
    EXPECT_EQ(simulation->progress(), progress);

    ASSERT_TRUE(jobs.resume(id));
    ASSERT_TRUE(run_events_until([&] { return steps > held_at + 10; }));
    EXPECT_FALSE(simulation->paused());

    // A stop reaches a held job.
    jobs.pause(id);
    ASSERT_TRUE(run_events_until([&] { return simulation->held(); }));
    // The job is cancelled without being resumed. pause_point() then returns false instead of
    // holding on, and the loop in the body ends.
    jobs.cancel(id);
    EXPECT_TRUE(jobs.wait(id, 10s));
    EXPECT_EQ(simulation->state(), job_state::cancelled);
}

TEST_F(JobOwnerTest, ListShowsEveryJobAndRemoveCollectsEndedOnes)
{
    job_owner jobs;
    std::atomic<bool> calling{false};
    auto done_probe = std::make_shared<probe>();
    int notices = 0;
    const int done = jobs.start(std::make_unique<test_job>("Done", [](test_job&) {}, done_probe),
                                [&](job&) { ++notices; });
    // Calls the window thread over and over: discard must serve those calls while it waits.
    const int busy = jobs.start(std::make_unique<test_job>("Busy", [&](test_job& self) {
                                    while (!self.stop_requested()) {
                                        // Set just before the call, so the test can tell that the
                                        // worker is about to block on the window thread or already
                                        // does.
                                        calling = true;
                                        platform::run_on_main_thread([] {});
                                    }
                                }),
                                [&](job&) { ++notices; });
    ASSERT_TRUE(jobs.wait(done, 10s));
    ASSERT_TRUE(wait_for_flag(calling));

    const auto all = jobs.list();
    // The list follows the order of the starts, which the indexes below rely on.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, done);
    EXPECT_EQ(all[0].title, "Done");
    EXPECT_EQ(all[0].state, job_state::finished);
    EXPECT_EQ(all[1].id, busy);
    EXPECT_EQ(all[1].title, "Busy");
    EXPECT_EQ(all[1].state, job_state::running);

    EXPECT_FALSE(jobs.remove(busy));  // still running
    // Removed before its notice came: the notice is dropped with it.
    EXPECT_TRUE(jobs.remove(done));
    EXPECT_TRUE(done_probe->destroyed);
    EXPECT_EQ(jobs.find(done), nullptr);
    EXPECT_FALSE(jobs.remove(done));

    jobs.discard(busy);
    EXPECT_TRUE(jobs.list().empty());
    jobs.discard(busy);  // nothing left to discard
    // The predicate is never true, so events run for the full 100 ms. Both jobs have ended by now,
    // and a notice that had outlived its job would be counted in that time.
    run_events_until([] { return false; }, 100ms);
    EXPECT_EQ(notices, 0);
}

TEST_F(JobOwnerTest, ShutdownJoinsEveryWorkerAndDeliversNothingAfter)
{
    // Held by pointer so that the test can call shutdown() itself, look at the result, and destroy
    // the owner at a moment of its choosing.
    auto jobs = std::make_unique<job_owner>(10ms);
    auto sleeping = std::make_shared<probe>();
    auto calling = std::make_shared<probe>();
    auto held = std::make_shared<probe>();
    auto fetching = std::make_shared<probe>();
    std::atomic<bool> in_call{false};
    gate fetch;
    int notices = 0;
    int told = 0;
    jobs->add_listener([&] { ++told; });
    auto count = [&](job&) { ++notices; };

    // The four jobs cover different ways a worker can be occupied when the shutdown comes:
    // sleeping in short turns, blocked in a call to the window thread, held by a pause, and stuck
    // in a wait that only its stop hook ends.
    jobs->start(std::make_unique<test_job>("Sleeping", until_stopped, sleeping), count);
    // Blocked on the window thread, which is not serving its calls until the shutdown does.
    jobs->start(std::make_unique<test_job>("Calling",
                                           [&](test_job& self) {
                                               while (!self.stop_requested()) {
                                                   in_call = true;
                                                   platform::run_on_main_thread([] {});
                                               }
                                           },
                                           calling),
                count);
    const int held_id = jobs->start(std::make_unique<test_job>("Held",
                                                               [](test_job& self) {
                                                                   while (self.pause_point())
                                                                       self.sleep_for(1ms);
                                                               },
                                                               held),
                                    count);
    jobs->pause(held_id);
    jobs->start(std::make_unique<test_job>("Fetching", [&](test_job&) { fetch.wait(); }, fetching,
                                           [&] { fetch.open(); }),
                count);
    ASSERT_TRUE(wait_for_flag(sleeping->started));
    ASSERT_TRUE(wait_for_flag(in_call));
    ASSERT_TRUE(wait_for_flag(fetching->started));
    ASSERT_TRUE(wait_for_flag(held->started));

    // Taken right before the shutdown, so calls the listener received earlier do not count against
    // it.
    const int told_before = told;
    jobs->shutdown();
    for (const auto& p : {sleeping, calling, held, fetching}) {
        EXPECT_TRUE(p->returned);
        EXPECT_TRUE(p->destroyed);  // joined, then destroyed by the owner
    }
    EXPECT_TRUE(jobs->list().empty());
    EXPECT_TRUE(jobs->shut_down());
    auto late = std::make_shared<probe>();
    // After a shutdown start() returns 0, which is no job's id, and the job handed over is
    // destroyed without having run.
    EXPECT_EQ(jobs->start(std::make_unique<test_job>("Late", [](test_job&) {}, late), count), 0);
    EXPECT_TRUE(late->destroyed);
    EXPECT_FALSE(late->started);

    run_events_until([] { return false; }, 100ms);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(told, told_before);
    jobs.reset();  // a second shutdown finds nothing to do
}

// A job held at a gate until the test opens it, as the pool tests start them.
struct gated {
    gate release;
    std::shared_ptr<probe> seen = std::make_shared<probe>();
    int id = 0;

    int start(job_owner& jobs, const std::string& title, job_length length = job_length::bounded)
    {
        // The job's lambdas keep a pointer to this object, so it must outlive the owner. Its stop
        // hook opens the same gate, so a cancel ends the job even if the test never releases it.
        id = jobs.start(std::make_unique<test_job>(
            title, [this](test_job&) { release.wait(); }, seen, [this] { release.open(); },
            length));
        return id;
    }
};

job_state state_of(const job_owner& jobs, int id)
{
    job_info info;
    // An unknown id reads as failed. None of the tests expects that state from here, so a job
    // missing from the owner fails the comparison instead of passing unnoticed.
    return jobs.info(id, info) ? info.state : job_state::failed;
}

TEST_F(JobOwnerTest, BeyondTheBoundJobsQueueAndStartInTurn)
{
    // Declared before the owner: its jobs' hooks use them until the owner has gone.
    gated commands[4];
    gated feeds[2];
    // Each job length has its own bound. With two workers for bounded jobs and one for long ones,
    // "Load 0", "Load 1" and "Feed 0" start, while "Load 2", "Load 3" and "Feed 1" queue, although
    // the starts are interleaved.
    job_owner jobs(10ms, {.workers = 2, .long_running = 1});
    commands[0].start(jobs, "Load 0");
    feeds[0].start(jobs, "Feed 0", job_length::long_running);
    commands[1].start(jobs, "Load 1");
    feeds[1].start(jobs, "Feed 1", job_length::long_running);
    commands[2].start(jobs, "Load 2");
    commands[3].start(jobs, "Load 3");
    // The window thread runs its events, as it does in the program: a worker is free for the
    // next job once the window thread has taken the end of the last.
    const auto started = [](const gated& job) {
        return run_events_until([&job] { return job.seen->started.load(); });
    };
    // The endless feed runs beside the commands and takes none of their workers.
    ASSERT_TRUE(started(commands[0]));
    ASSERT_TRUE(started(commands[1]));
    ASSERT_TRUE(started(feeds[0]));
    for (const gated* waiting : {&commands[2], &commands[3], &feeds[1]}) {
        EXPECT_EQ(state_of(jobs, waiting->id), job_state::queued);
        EXPECT_FALSE(waiting->seen->started);
    }

    // Oldest first: a free worker takes the next command, the one behind it waits on.
    commands[1].release.open();
    ASSERT_TRUE(started(commands[2]));
    // "Load 0" still occupies the other worker, so the one freed by "Load 1" is the only one to
    // hand out, and "Load 2" has taken it.
    EXPECT_EQ(state_of(jobs, commands[3].id), job_state::queued);
    commands[0].release.open();
    ASSERT_TRUE(started(commands[3]));
    // Two bounded jobs have ended by now, yet the second feed still waits: only the end of the
    // first feed makes room for it.
    EXPECT_EQ(state_of(jobs, feeds[1].id), job_state::queued);
    jobs.cancel(feeds[0].id);
    ASSERT_TRUE(started(feeds[1]));

    commands[2].release.open();
    commands[3].release.open();
    feeds[1].release.open();
    for (const gated& ended : commands)
        EXPECT_TRUE(jobs.wait(ended.id, 10s));
    EXPECT_TRUE(jobs.wait(feeds[1].id, 10s));
    // Later jobs reuse the workers there are.
    std::vector<int> quick;
    for (int i = 0; i < 20; ++i)
        quick.push_back(jobs.start(std::make_unique<test_job>("Quick", [](test_job&) {})));
    for (int id : quick)
        EXPECT_TRUE(jobs.wait(id, 10s));
    // Two bounded workers and one long-running one make 3, however many jobs have passed through.
    EXPECT_LE(jobs.worker_count(), 3);
}

TEST_F(JobOwnerTest, QueuedJobsCancelPauseAndShutDownUnstarted)
{
    gated busy;
    // With a single worker for bounded jobs, "Busy" holds up all those started after it until its
    // gate opens, which keeps them queued for the checks below.
    auto jobs = std::make_unique<job_owner>(10ms, job_pool_limits{.workers = 1, .long_running = 1});
    busy.start(*jobs, "Busy");
    ASSERT_TRUE(wait_for_flag(busy.seen->started));

    std::vector<std::pair<std::string, job_state>> notices;
    bool notices_on_window_thread = true;
    const auto note = [&](job& ended) {
        // The &= makes one call on a wrong thread stick, even if later notices come on the right
        // one.
        notices_on_window_thread &= platform::is_main_thread();
        notices.emplace_back(ended.title(), ended.state());
    };
    auto cancelled = std::make_shared<probe>();
    const int cancelled_id =
        jobs->start(std::make_unique<test_job>("Cancelled", [](test_job&) {}, cancelled), note);
    std::atomic<bool> worked{false};
    auto paused = std::make_shared<probe>();
    const int paused_id = jobs->start(std::make_unique<test_job>("Paused",
                                                                  [&](test_job& self) {
                                                                      // worked is set only after the first pause point
                                                                      // lets the job through, so it tells a job that has
                                                                      // started and is held from one that has been
                                                                      // resumed. A stop while held leaves it false.
                                                                      if (!self.pause_point())
                                                                          return;
                                                                      worked = true;
                                                                      until_stopped(self);
                                                                  },
                                                                  paused),
                                      note);
    auto unstarted = std::make_shared<probe>();
    const int unstarted_id =
        jobs->start(std::make_unique<test_job>("Unstarted", [](test_job&) {}, unstarted), note);

    // A cancel ends a queued job at once, without a worker and without running it.
    EXPECT_TRUE(jobs->cancel(cancelled_id));
    EXPECT_EQ(state_of(*jobs, cancelled_id), job_state::cancelled);
    // No time is allowed because none is needed: the job had already ended when cancel() returned,
    // although "Busy" still occupies the only worker.
    EXPECT_TRUE(jobs->wait(cancelled_id, 0ms));
    // A job that never ran still gets its notice, with the cancelled state.
    ASSERT_TRUE(run_events_until([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices[0], std::make_pair(std::string("Cancelled"), job_state::cancelled));
    EXPECT_FALSE(cancelled->started);
    EXPECT_TRUE(jobs->remove(cancelled_id));
    EXPECT_TRUE(cancelled->destroyed);

    // A job paused while queued starts in its turn and holds at its first pause point.
    EXPECT_TRUE(jobs->pause(paused_id));
    job_info info;
    ASSERT_TRUE(jobs->info(paused_id, info));
    EXPECT_EQ(info.state, job_state::queued);
    EXPECT_TRUE(info.paused);
    // A queued job has not ended, so remove() refuses it just as it refuses a running one.
    EXPECT_FALSE(jobs->remove(paused_id));
    busy.release.open();
    job* held = jobs->find(paused_id);
    ASSERT_TRUE(run_events_until([&] { return held->held(); }));
    EXPECT_FALSE(worked);
    jobs->resume(paused_id);
    ASSERT_TRUE(wait_for_flag(worked));
    // "Paused" now runs until it is stopped and keeps the only worker, so this job is certain to
    // be still queued when the shutdown comes.
    EXPECT_EQ(state_of(*jobs, unstarted_id), job_state::queued);

    // The shutdown stops the running job and destroys the queued one unstarted.
    jobs->shutdown();
    EXPECT_TRUE(paused->returned);
    EXPECT_TRUE(paused->destroyed);
    EXPECT_TRUE(unstarted->destroyed);
    EXPECT_FALSE(unstarted->started);
    run_events_for(100ms);
    // Only the notice of the earlier cancel is there. The jobs that the shutdown stopped or
    // dropped add none, though both were started with the same callback.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices_on_window_thread);
}

} // namespace

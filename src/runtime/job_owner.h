#pragma once
// The program's one owner of long work. It runs the jobs (runtime/job.h) on a pool of workers
// of its own, lists the jobs, cancels, pauses and resumes them, tells listeners of changes on
// the window thread a few times a second at most, delivers each job's finished notice on the
// window thread once, and at shutdown stops and joins every worker before anything the jobs
// use goes. A job stays listed after it ends until it is removed.
//
// The pool. Jobs wait in one queue, oldest first, and each starts once a worker of its kind is
// free; until then it is listed as "Queued", which is what every window showing the job says.
// Bounded jobs (the user's commands: loads, rebuilds, downloads, searches, the update check,
// the start-up loads) share `workers` workers, by default as many as the hardware has threads
// and at least four. Long-running jobs (the headline feed, which runs until it is stopped, and
// the analysers, which run for minutes) do not take those: up to `long_running` of them run
// on workers beside the pool, a hard cap, beyond which they queue among themselves. So a
// command never waits behind endless work, only behind other commands. Workers are made as
// the queue first needs them and serve one job after another until shutdown; a worker takes
// its next job once the window thread has taken the end of the last (below), so the queue
// moves as the window thread runs its events.
//
// A queued job that is paused starts when its turn comes and holds at its first pause point.
// Cancelling a queued job ends it at once, cancelled, without running it, and its finished
// notice comes as for any other job. Shutdown destroys queued jobs unstarted.
//
// A job that waits for another job of the same owner could wait for ever behind itself when
// the pool is full: jobs do not wait for jobs.
//
// Made, shut down and destroyed on the window thread. The members marked "window thread"
// must be called there; the rest from any thread. A job pointer from find() stays valid until
// remove(), discard() or shutdown() of that job.
//
// Without a Qt application object there is no window thread: listeners are told at once on
// the thread of the change, and finished notices are not delivered.
//
// A worker may wait for the window thread (platform::run_on_main_thread), and every worker
// does after each job, to hand its end over: wait(), remove(), discard() and shutdown() run
// such calls while they wait on the window thread, so neither side waits for the other for
// ever.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/job.h"

class QObject;
class QTimer;

namespace platform {
class coalesced_notice;
}

// One line of the owner's list.
struct job_info {
    int id = 0;
    std::string title;
    job_state state = job_state::queued;
    double progress = 0;
    std::string status;
    bool paused = false;
    bool stop_requested = false;
    std::string error;
};

// The bounded jobs' workers by default: the hardware's threads, at least four.
int default_job_workers();

// How many jobs run at once.
struct job_pool_limits {
    int workers = default_job_workers();  // bounded jobs
    int long_running = 16;                // long-running jobs, beside those
};

class job_owner {
public:
    // Runs on the window thread once the job has ended (finished, failed or cancelled).
    using finished_notice = std::function<void(job& ended)>;
    using listener = std::function<void()>;

    // Limits below one count as one.
    explicit job_owner(std::chrono::milliseconds notice_interval = std::chrono::milliseconds(100),
                       job_pool_limits limits = {});
    // shutdown(), then the notices go.
    ~job_owner();
    job_owner(const job_owner&) = delete;
    job_owner& operator=(const job_owner&) = delete;

    // Queues the job, which starts at once when a worker of its kind is free; its id (from 1
    // up). After shutdown() the job is destroyed unstarted and the answer is 0.
    int start(std::unique_ptr<job> work, finished_notice on_finished = {});

    // The worker threads made so far; never more than the two limits together.
    int worker_count() const;

    std::vector<job_info> list() const;
    // False for an id not (or no longer) listed.
    bool info(int id, job_info& out) const;
    // Null for an id not listed.
    job* find(int id) const;

    // False for an id not listed. A queued job that is cancelled ends cancelled at once.
    bool cancel(int id);
    bool pause(int id);
    bool resume(int id);

    // Waits until the job has ended, up to the time-out; true when it has (or is not listed).
    // On the window thread the wait lasts until its worker has handed the end over too.
    bool wait(int id, std::chrono::milliseconds timeout);

    // Window thread. Destroys an ended job (once its worker has let go of it); a finished
    // notice not yet delivered is dropped. False for a job still queued or running, or an id
    // not listed.
    bool remove(int id);
    // Window thread. Cancels the job, waits for it (asking it to stop again every 50 ms) and
    // removes it: nothing of it runs or is delivered afterwards. Nothing for an id not listed.
    void discard(int id);

    // Window thread. Told after changes: a job added, removed, or changed in state, progress,
    // status or pause. Coalesced; never after shutdown(). The id for remove_listener.
    int add_listener(listener on_change);
    void remove_listener(int listener_id);

    // Window thread. Asks every running job to stop, joins every worker and destroys the jobs,
    // the queued ones unstarted. No notice or listener call is delivered afterwards, and
    // start() refuses new jobs.
    void shutdown();
    bool shut_down() const;

private:
    class worker;
    struct entry;

    // Worker: takes one queued job after another until shutdown.
    void serve();
    // Under the lock: the oldest queued job whose kind has a free worker, taken off the
    // queue; null when there is none.
    entry* take_next_locked();
    // Under the lock: makes the workers that the jobs able to start now need.
    void dispatch_locked();
    // Cancels a job taken off the queue before it started: it ends without running.
    void end_unstarted(entry& stopped);
    // The jobs on workers (or being cancelled) that have not ended.
    std::vector<job*> running_jobs() const;
    // True once the job is gone, or ended and let go of.
    bool released(int id) const;

    // Any thread: notes a change, which the window thread's poll passes on.
    void job_changed();
    // Window thread: the poll runs while some job may still change.
    void watch_changes();
    void poll_changes();
    // The thread that ran (or cancelled) the job hands its end to the window thread, which
    // queues the notice.
    void hand_over_end(int id);
    void ended_on_window_thread(int id);
    void deliver_finished(int id);
    void tell_listeners();

    const job_pool_limits limits_;
    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<entry>> jobs_;
    // Queued jobs, oldest first.
    std::deque<entry*> queue_;
    // Made only under the lock, and no more once shut down.
    std::vector<std::unique_ptr<worker>> workers_;
    // Workers without a job, and jobs on workers, bounded and long-running.
    int idle_ = 0;
    int running_bounded_ = 0;
    int running_long_ = 0;
    // Wakes idle workers when a job may start or the owner shuts down.
    std::condition_variable work_ready_;
    int next_id_ = 1;
    bool shut_down_ = false;
    std::atomic<bool> change_pending_{false};

    // Window thread only.
    std::map<int, std::shared_ptr<listener>> listeners_;
    int next_listener_ = 1;

    std::unique_ptr<platform::coalesced_notice> notice_;
    // Lives on the window thread: the poll's parent and the receiver of queued notices. The
    // workers never queue calls of their own to it: they note changes in the flag and hand
    // their end over through a synchronised call, so what they wrote is seen under a lock.
    std::unique_ptr<QObject> context_;
    QTimer* poll_ = nullptr;  // child of context_
};

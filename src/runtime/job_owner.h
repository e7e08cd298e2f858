#pragma once
// The program's one owner of long work. It runs each job (runtime/job.h) on a worker of its
// own, lists the jobs, cancels, pauses and resumes them, tells listeners of changes on the
// window thread a few times a second at most, delivers each job's finished notice on the
// window thread once, and at shutdown stops and joins every worker before anything the jobs
// use goes. A job stays listed after it ends until it is removed.
//
// Made, shut down and destroyed on the window thread. The members marked "window thread"
// must be called there; the rest from any thread. A job pointer from find() stays valid until
// remove(), discard() or shutdown() of that job.
//
// Without a Qt application object there is no window thread: listeners are told at once on
// the thread of the change, and finished notices are not delivered.
//
// A worker may wait for the window thread (platform::run_on_main_thread), and every worker
// does at its very end, to hand its end over: wait(), discard() and shutdown() run such calls
// while they wait on the window thread, so neither side waits for the other for ever.
#include <atomic>
#include <chrono>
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

class job_owner {
public:
    // Runs on the window thread once the job has ended (finished, failed or cancelled).
    using finished_notice = std::function<void(job& ended)>;
    using listener = std::function<void()>;

    explicit job_owner(std::chrono::milliseconds notice_interval = std::chrono::milliseconds(100));
    // shutdown(), then the notices go.
    ~job_owner();
    job_owner(const job_owner&) = delete;
    job_owner& operator=(const job_owner&) = delete;

    // Runs the job on a new worker at once; its id (from 1 up). After shutdown() the job is
    // destroyed unstarted and the answer is 0.
    int start(std::unique_ptr<job> work, finished_notice on_finished = {});

    std::vector<job_info> list() const;
    // False for an id not (or no longer) listed.
    bool info(int id, job_info& out) const;
    // Null for an id not listed.
    job* find(int id) const;

    // False for an id not listed.
    bool cancel(int id);
    bool pause(int id);
    bool resume(int id);

    // Waits until the job has ended, up to the time-out; true when it has (or is not listed).
    bool wait(int id, std::chrono::milliseconds timeout);

    // Window thread. Destroys an ended job; a finished notice not yet delivered is dropped.
    // False for a job still queued or running, or an id not listed.
    bool remove(int id);
    // Window thread. Cancels the job, waits for it (asking it to stop again every 50 ms) and
    // removes it: nothing of it runs or is delivered afterwards. Nothing for an id not listed.
    void discard(int id);

    // Window thread. Told after changes: a job added, removed, or changed in state, progress,
    // status or pause. Coalesced; never after shutdown(). The id for remove_listener.
    int add_listener(listener on_change);
    void remove_listener(int listener_id);

    // Window thread. Asks every job to stop, joins every worker and destroys the jobs. No
    // notice or listener call is delivered afterwards, and start() refuses new jobs.
    void shutdown();
    bool shut_down() const;

private:
    class worker;
    struct entry;

    // Any thread: notes a change, which the window thread's poll passes on.
    void job_changed();
    // Window thread: the poll runs while some job may still change.
    void watch_changes();
    void poll_changes();
    // Worker's last step: hands the end to the window thread, which queues the notice.
    void job_ended_on_worker(int id);
    void ended_on_window_thread(int id);
    void deliver_finished(int id);
    void tell_listeners();

    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<entry>> jobs_;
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

#include "runtime/job_owner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>

#include "platform/coalesced_notice.h"
#include "platform/parallel_for.h"
#include "platform/thread.h"

int default_job_workers()
{
    return static_cast<int>(std::max(4u, platform::hardware_lanes()));
}

// A worker of the pool. platform::thread brings the join that runs the window thread's
// synchronised calls while it waits.
class job_owner::worker : public platform::thread {
public:
    explicit worker(job_owner& owner) : owner_(owner) {}
    // The owner has joined it already; this is the last resort.
    ~worker() override { wait_for(); }

protected:
    void execute() override { owner_.serve(); }

private:
    job_owner& owner_;
};

struct job_owner::entry {
    int id = 0;
    std::unique_ptr<job> work;
    finished_notice on_finished;
    bool notice_done = false;
    // Off the queue and in the hands of a worker (or of a cancel ending it unstarted), which
    // uses the job until it lets go; the job may be destroyed only after that.
    bool taken = false;
    bool let_go = false;
};

job_owner::job_owner(std::chrono::milliseconds notice_interval, job_pool_limits limits)
    : limits_{std::max(1, limits.workers), std::max(1, limits.long_running)},
      notice_(std::make_unique<platform::coalesced_notice>(notice_interval,
                                                           [this] { tell_listeners(); })),
      context_(std::make_unique<QObject>())
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (context_->thread() != app->thread())
            context_->moveToThread(app->thread());
    }
    poll_ = new QTimer(context_.get());
    poll_->setInterval(notice_interval);
    QObject::connect(poll_, &QTimer::timeout, context_.get(), [this] { poll_changes(); });
}

job_owner::~job_owner()
{
    shutdown();
    // A delivery still queued is dropped with its receiver.
    context_.reset();
    notice_.reset();
}

int job_owner::start(std::unique_ptr<job> work, finished_notice on_finished)
{
    if (!work)
        return 0;
    int id = 0;
    {
        std::unique_lock lock(mutex_);
        if (shut_down_) {
            lock.unlock();
            work.reset();
            return 0;
        }
        id = next_id_++;
        auto added = std::make_unique<entry>();
        added->id = id;
        added->work = std::move(work);
        added->on_finished = std::move(on_finished);
        added->work->set_change_notice([this] { job_changed(); });
        queue_.push_back(added.get());
        jobs_.emplace(id, std::move(added));
        dispatch_locked();
    }
    job_changed();
    // The poll must run while the job may change; a worker starting a job has it started.
    if (!platform::is_main_thread())
        platform::run_on_main_thread([this] { watch_changes(); });
    return id;
}

int job_owner::worker_count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

job_owner::entry* job_owner::take_next_locked()
{
    bool bounded_free = running_bounded_ < limits_.workers;
    bool long_free = running_long_ < limits_.long_running;
    for (auto at = queue_.begin(); at != queue_.end() && (bounded_free || long_free); ++at) {
        entry* next = *at;
        const bool long_running = next->work->length() == job_length::long_running;
        if (!(long_running ? long_free : bounded_free))
            continue;
        queue_.erase(at);
        next->taken = true;
        ++(long_running ? running_long_ : running_bounded_);
        return next;
    }
    return nullptr;
}

void job_owner::dispatch_locked()
{
    if (shut_down_)
        return;
    // The jobs that may start now, as the workers will take them.
    int bounded_room = limits_.workers - running_bounded_;
    int long_room = limits_.long_running - running_long_;
    int startable = 0;
    for (const entry* queued : queue_) {
        int& room = queued->work->length() == job_length::long_running ? long_room : bounded_room;
        if (room > 0) {
            --room;
            ++startable;
        }
    }
    if (startable == 0)
        return;
    // The jobs on workers are within the limits, so this never makes more workers than the
    // two limits together.
    while (idle_ < startable) {
        auto added = std::make_unique<worker>(*this);
        // Started under the lock: a shutdown never finds a worker that is about to start.
        added->start();
        workers_.push_back(std::move(added));
        ++idle_;
    }
    work_ready_.notify_all();
}

void job_owner::serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        entry* next = shut_down_ ? nullptr : take_next_locked();
        if (next == nullptr) {
            if (shut_down_)
                return;
            work_ready_.wait(lock);
            continue;
        }
        --idle_;
        lock.unlock();
        next->work->execute();
        hand_over_end(next->id);
        lock.lock();
        // Idle again before the job's room is given out, so that no worker is made for a job
        // this one takes next.
        ++idle_;
        --(next->work->length() == job_length::long_running ? running_long_ : running_bounded_);
        next->let_go = true;
        dispatch_locked();
        lock.unlock();
        // Waiters on the window thread look again: the job may be removed now.
        platform::wake_waiting_threads();
        lock.lock();
    }
}

void job_owner::end_unstarted(entry& stopped)
{
    // Its stop is requested: execute() ends it cancelled without running it.
    stopped.work->execute();
    hand_over_end(stopped.id);
    {
        std::lock_guard lock(mutex_);
        stopped.let_go = true;
    }
    platform::wake_waiting_threads();
}

namespace {

job_info info_of(int id, const job& work)
{
    job_info info;
    info.id = id;
    info.title = work.title();
    info.state = work.state();
    info.progress = work.progress();
    info.status = work.status();
    info.paused = work.paused();
    info.stop_requested = work.stop_requested();
    info.error = work.error();
    return info;
}

} // namespace

std::vector<job_info> job_owner::list() const
{
    std::lock_guard lock(mutex_);
    std::vector<job_info> all;
    all.reserve(jobs_.size());
    for (const auto& [id, listed] : jobs_)
        all.push_back(info_of(id, *listed->work));
    return all;
}

bool job_owner::info(int id, job_info& out) const
{
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return false;
    out = info_of(id, *found->second->work);
    return true;
}

job* job_owner::find(int id) const
{
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    return found == jobs_.end() ? nullptr : found->second->work.get();
}

bool job_owner::cancel(int id)
{
    entry* unstarted = nullptr;
    {
        // Under the lock, so that a job cannot be removed or taken by a worker while it is
        // told.
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end())
            return false;
        entry& cancelled = *found->second;
        cancelled.work->request_stop();
        const auto queued = std::find(queue_.begin(), queue_.end(), &cancelled);
        if (queued != queue_.end()) {
            queue_.erase(queued);
            cancelled.taken = true;
            unstarted = &cancelled;
        }
    }
    // A queued job ends now rather than when a worker comes free for it.
    if (unstarted != nullptr)
        end_unstarted(*unstarted);
    return true;
}

bool job_owner::pause(int id)
{
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return false;
    found->second->work->pause();
    return true;
}

bool job_owner::resume(int id)
{
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return false;
    found->second->work->resume();
    return true;
}

bool job_owner::released(int id) const
{
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    return found == jobs_.end() || found->second->let_go;
}

bool job_owner::wait(int id, std::chrono::milliseconds timeout)
{
    // Only the window thread removes jobs, so there the job is looked up again and again;
    // the wait there also runs the calls a worker waits on, its end's handover among them.
    if (platform::is_main_thread())
        return platform::wait_serving_calls([this, id] { return released(id); }, timeout);
    job* work = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end())
            return true;
        work = found->second->work.get();
    }
    return work->wait_ended(timeout);
}

bool job_owner::remove(int id)
{
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end() || !job_ended(found->second->work->state()))
            return false;
    }
    // Its worker may still be handing the end over, which takes this thread. The job has
    // ended, so the wait is short.
    platform::wait_serving_calls([this, id] { return released(id); });
    std::unique_ptr<entry> gone;
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end())
            return false;
        gone = std::move(found->second);
        jobs_.erase(found);
    }
    gone.reset();
    job_changed();
    return true;
}

void job_owner::discard(int id)
{
    if (!cancel(id))
        return;
    while (!wait(id, std::chrono::milliseconds(50)))
        cancel(id);
    remove(id);
}

int job_owner::add_listener(listener on_change)
{
    const int id = next_listener_++;
    listeners_.emplace(id, std::make_shared<listener>(std::move(on_change)));
    return id;
}

void job_owner::remove_listener(int listener_id)
{
    listeners_.erase(listener_id);
}

void job_owner::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (shut_down_)
            return;
        shut_down_ = true;
        // Queued jobs never start; they go with the others below.
        queue_.clear();
        work_ready_.notify_all();
    }
    listeners_.clear();
    poll_->stop();
    // Only this thread destroys jobs, so the ones found stay while they are told, unlocked:
    // a stop hook may take its time, and a change notice may look at the owner.
    const auto ask_to_stop = [this] {
        for (job* running : running_jobs())
            running->request_stop();
    };
    ask_to_stop();
    // No worker is made after the shutdown began, so the list stands still.
    for (auto& pooled : workers_) {
        // A stop hook can miss a blocking call that began just after it: ask again.
        while (!pooled->wait_for(std::chrono::milliseconds(50)))
            ask_to_stop();
    }
    workers_.clear();
    // A cancel on another thread may still be ending a job that never started.
    platform::wait_serving_calls([this] {
        std::lock_guard lock(mutex_);
        return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& listed) {
            return !listed.second->taken || listed.second->let_go;
        });
    });
    std::map<int, std::unique_ptr<entry>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(jobs_);
    }
    all.clear();
}

std::vector<job*> job_owner::running_jobs() const
{
    // A job that has ended is not asked to stop: its stop hook may reach what its run used.
    std::lock_guard lock(mutex_);
    std::vector<job*> running;
    for (const auto& [id, listed] : jobs_)
        if (listed->taken && !listed->let_go && !job_ended(listed->work->state()))
            running.push_back(listed->work.get());
    return running;
}

bool job_owner::shut_down() const
{
    std::lock_guard lock(mutex_);
    return shut_down_;
}

void job_owner::job_changed()
{
    if (QCoreApplication::instance() == nullptr) {
        notice_->notify();
        return;
    }
    change_pending_.store(true);
    if (platform::is_main_thread())
        watch_changes();
}

void job_owner::watch_changes()
{
    // Takes no lock: a change noted under the owner's lock (a cancel) comes here.
    if (QCoreApplication::instance() != nullptr && !poll_->isActive())
        poll_->start();
}

void job_owner::poll_changes()
{
    if (shut_down()) {
        poll_->stop();
        return;
    }
    if (change_pending_.exchange(false))
        notice_->notify();
    bool active = false;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, listed] : jobs_)
            active = active || !job_ended(listed->work->state());
    }
    // Nothing left to change: the poll stops until a job starts, ends or goes.
    if (!active && !change_pending_.load())
        poll_->stop();
}

void job_owner::hand_over_end(int id)
{
    // Without a Qt application object there is no window thread to tell.
    if (QCoreApplication::instance() == nullptr)
        return;
    // A handshake rather than a queued call: the worker waits until the window thread has
    // taken its end, so everything the worker did is seen there, and the worker's earlier
    // queued calls stay ahead of the notice.
    platform::run_on_main_thread([this, id] { ended_on_window_thread(id); });
}

void job_owner::ended_on_window_thread(int id)
{
    {
        std::lock_guard lock(mutex_);
        if (shut_down_ || jobs_.find(id) == jobs_.end())
            return;
    }
    watch_changes();
    // Delivered from the event loop, never inside a wait that happens to run this call.
    QMetaObject::invokeMethod(context_.get(), [this, id] { deliver_finished(id); },
                              Qt::QueuedConnection);
}

void job_owner::deliver_finished(int id)
{
    finished_notice callback;
    job* work = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (shut_down_)
            return;
        const auto found = jobs_.find(id);
        if (found == jobs_.end() || found->second->notice_done)
            return;
        found->second->notice_done = true;
        callback = found->second->on_finished;
        work = found->second->work.get();
    }
    // Unlocked: the notice may remove the job, start another or read the list.
    if (callback)
        callback(*work);
}

void job_owner::tell_listeners()
{
    if (shut_down())
        return;
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& [id, call] : listeners_)
        ids.push_back(id);
    // A listener may remove itself or another one: each is looked up again before its call.
    for (int id : ids) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end())
            continue;
        const std::shared_ptr<listener> keep = found->second;
        if (*keep)
            (*keep)();
    }
}

#include "runtime/job_owner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include "platform/coalesced_notice.h"
#include "platform/thread.h"

// The worker of one job. platform::thread brings the join that runs the window thread's
// synchronised calls while it waits.
class job_owner::worker : public platform::thread {
public:
    worker(job_owner& owner, int id, job& work) : owner_(owner), id_(id), work_(work) {}
    // The owner has joined it already; this is the last resort.
    ~worker() override
    {
        work_.request_stop();
        wait_for();
    }

protected:
    void execute() override
    {
        work_.execute();
        owner_.job_ended_on_worker(id_);
    }

private:
    job_owner& owner_;
    const int id_;
    job& work_;
};

struct job_owner::entry {
    std::unique_ptr<job> work;
    // Declared after the job: destroyed (joined) before it.
    std::unique_ptr<worker> thread;
    finished_notice on_finished;
    bool notice_done = false;
};

job_owner::job_owner(std::chrono::milliseconds notice_interval)
    : notice_(std::make_unique<platform::coalesced_notice>(notice_interval,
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
        added->work = std::move(work);
        added->on_finished = std::move(on_finished);
        added->work->set_change_notice([this] { job_changed(); });
        added->thread = std::make_unique<worker>(*this, id, *added->work);
        // Started under the lock: a shutdown never finds a worker that is about to start.
        added->thread->start();
        jobs_.emplace(id, std::move(added));
    }
    job_changed();
    // The poll must run while the job may change; a worker starting a job has it started.
    if (!platform::is_main_thread())
        platform::run_on_main_thread([this] { watch_changes(); });
    return id;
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
    // Under the lock, so that a job cannot be removed while it is told.
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return false;
    found->second->work->request_stop();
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

bool job_owner::wait(int id, std::chrono::milliseconds timeout)
{
    worker* thread = nullptr;
    job* work = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end())
            return true;
        thread = found->second->thread.get();
        work = found->second->work.get();
    }
    // Only the window thread removes jobs, so on it the worker stays while it is waited for;
    // there the wait also runs the calls a blocked worker waits on.
    if (platform::is_main_thread())
        return thread->wait_for(timeout);
    return work->wait_ended(timeout);
}

bool job_owner::remove(int id)
{
    std::unique_ptr<entry> gone;
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end() || !job_ended(found->second->work->state()))
            return false;
        gone = std::move(found->second);
        jobs_.erase(found);
    }
    // Joined outside the lock: the worker's last step takes it. Its job has ended, so the
    // join is short.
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
    std::map<int, std::unique_ptr<entry>> all;
    {
        std::lock_guard lock(mutex_);
        if (shut_down_)
            return;
        shut_down_ = true;
        all.swap(jobs_);
    }
    listeners_.clear();
    poll_->stop();
    // A job that has ended is not asked to stop: its stop hook may reach what its run used.
    for (auto& [id, stopping] : all)
        if (!stopping->thread->finished())
            stopping->work->request_stop();
    for (auto& [id, stopping] : all) {
        // A stop hook can miss a blocking call that began just after it: ask again.
        while (!stopping->thread->wait_for(std::chrono::milliseconds(50)))
            stopping->work->request_stop();
    }
    all.clear();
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

void job_owner::job_ended_on_worker(int id)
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

#include "platform/thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/signal_stack.h"

namespace platform {

namespace {

struct pending_call {
    const std::function<void()>* fn = nullptr;
    bool done = false;
    std::exception_ptr error;
};

// The calls waiting for the window thread. The same condition variable wakes the window
// thread when a call arrives or a worker ends, and a worker when its call has run.
struct main_queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<pending_call>> calls;
    // Counts the wakes, so that a waiter whose condition turned true between its look and
    // its wait does not sleep through the wake.
    std::uint64_t wakes = 0;
    std::recursive_mutex no_app_lock;
};

main_queue& queue()
{
    // Never destroyed: workers may still finish during static tear-down.
    static main_queue* q = new main_queue;
    return *q;
}

std::thread::id fallback_main_id()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

} // namespace

bool is_main_thread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == fallback_main_id();
}

void run_on_main_thread(const std::function<void()>& fn)
{
    if (!fn)
        return;
    if (is_main_thread()) {
        fn();
        return;
    }
    auto& q = queue();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        std::lock_guard lock(q.no_app_lock);
        fn();
        return;
    }
    auto call = std::make_shared<pending_call>();
    call->fn = &fn;
    {
        std::lock_guard lock(q.mutex);
        q.calls.push_back(call);
        q.changed.notify_all();
    }
    // Wakes the event loop; a window thread blocked in wait_for is woken by the notify above.
    QMetaObject::invokeMethod(app, [] { process_synchronised_calls(); }, Qt::QueuedConnection);
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

int process_synchronised_calls()
{
    auto& q = queue();
    int count = 0;
    for (;;) {
        std::shared_ptr<pending_call> call;
        {
            std::lock_guard lock(q.mutex);
            if (q.calls.empty())
                return count;
            call = std::move(q.calls.front());
            q.calls.pop_front();
        }
        try {
            (*call->fn)();
        } catch (...) {
            call->error = std::current_exception();
        }
        ++count;
        std::lock_guard lock(q.mutex);
        call->done = true;
        // The waiting worker owns the call from here, and so frees an exception it carries on
        // its own thread, after it has read it.
        call.reset();
        q.changed.notify_all();
    }
}

void wake_waiting_threads()
{
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    ++q.wakes;
    q.changed.notify_all();
}

namespace {

bool wait_serving_calls_until(const std::function<bool()>& done,
                              std::optional<std::chrono::steady_clock::time_point> deadline)
{
    auto& q = queue();
    const bool pump = is_main_thread();
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(q.mutex);
            seen = q.wakes;
        }
        if (pump)
            process_synchronised_calls();
        if (done())
            return true;
        std::unique_lock lock(q.mutex);
        const auto woken = [&] { return q.wakes != seen || (pump && !q.calls.empty()); };
        if (!deadline)
            q.changed.wait(lock, woken);
        else if (!q.changed.wait_until(lock, *deadline, woken)) {
            lock.unlock();
            return done();
        }
    }
}

} // namespace

bool wait_serving_calls(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return wait_serving_calls_until(done, std::chrono::steady_clock::now() + timeout);
}

void wait_serving_calls(const std::function<bool()>& done)
{
    wait_serving_calls_until(done, std::nullopt);
}

thread::thread() = default;

thread::~thread()
{
    terminate();
    if (worker_.joinable() && worker_.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own execute(): nothing can wait for it any more.
        worker_.detach();
        return;
    }
    join_worker();
}

void thread::start()
{
    std::lock_guard lock(mutex_);
    if (started_)
        return;
    started_ = true;
    worker_ = std::thread([this] {
        const thread_signal_stack signal_stack;
        run();
    });
}

void thread::resume()
{
    if (!started_) {
        start();
        return;
    }
    std::lock_guard lock(mutex_);
    paused_ = false;
    gate_.notify_all();
}

void thread::suspend()
{
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void thread::terminate()
{
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
        paused_ = false;
        gate_.notify_all();
    }
    // Whoever waits for this thread to be told to end asks again.
    wake_waiting_threads();
}

bool thread::suspended() const
{
    std::lock_guard lock(mutex_);
    return paused_ || !started_;
}

bool thread::pause_point()
{
    std::unique_lock lock(mutex_);
    waiting_ = true;
    gate_.wait(lock, [this] { return !paused_ || terminated_; });
    waiting_ = false;
    return !terminated_;
}

bool thread::waiting_at_gate() const
{
    std::lock_guard lock(mutex_);
    return waiting_ && paused_;
}

bool thread::sleep_for(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    gate_.wait_for(lock, duration, [this] { return terminated_.load(); });
    return !terminated_;
}

std::string thread::fatal_error() const
{
    std::lock_guard lock(mutex_);
    return fatal_error_;
}

void thread::set_on_terminate(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    on_terminate_ = std::move(handler);
}

void thread::run()
{
    // Nothing may escape a thread: it would end the program.
    try {
        execute();
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        fatal_error_ = e.what();
    } catch (...) {
        std::lock_guard lock(mutex_);
        fatal_error_ = "unknown exception";
    }
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = on_terminate_;
    }
    if (handler) {
        try {
            run_on_main_thread(handler);
        } catch (...) {
        }
    }
    finished_ = true;
    wake_waiting_threads();
}

void thread::join_worker()
{
    if (!worker_.joinable())
        return;
    if (worker_.get_id() == std::this_thread::get_id())
        throw std::logic_error("a thread cannot wait for itself");
    if (is_main_thread()) {
        auto& q = queue();
        for (;;) {
            process_synchronised_calls();
            std::unique_lock lock(q.mutex);
            if (finished_)
                break;
            q.changed.wait(lock, [&] { return finished_ || !q.calls.empty(); });
        }
    }
    worker_.join();
}

int thread::wait_for()
{
    join_worker();
    return return_value_;
}

bool thread::wait_for(std::chrono::milliseconds timeout)
{
    if (!started_)
        return true;
    if (worker_.joinable() && worker_.get_id() == std::this_thread::get_id())
        throw std::logic_error("a thread cannot wait for itself");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto& q = queue();
    const bool pump = is_main_thread();
    for (;;) {
        if (pump)
            process_synchronised_calls();
        std::unique_lock lock(q.mutex);
        if (finished_)
            break;
        if (!q.changed.wait_until(lock, deadline, [&] { return finished_ || (pump && !q.calls.empty()); }))
            return false;
    }
    join_worker();
    return true;
}

} // namespace platform

#pragma once
// Worker threads and calls onto the window thread.
//
// A thread object is created suspended: execute() runs once start() (or resume()) is called.
// There is no forced suspension: suspend() closes a pause gate that execute() passes through
// at its pause_point() calls, and terminate() only sets a flag the loop reads. The owner stops
// and waits for a thread before it destroys it or anything execute() uses; a thread never
// frees itself.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// True on the window thread: the thread of the Qt application object, or, before one exists,
// the thread that first asked.
bool is_main_thread();

// Runs fn on the window thread and returns once it has run; an exception fn raises comes back
// to the caller. On the window thread fn runs at once. Without a Qt application object the
// call runs on the calling thread, one call at a time.
//
// The window thread runs these calls from its event loop and also while it waits for a
// worker (thread::wait_for), so a worker blocked here and a window thread waiting for that
// worker to end never deadlock.
void run_on_main_thread(const std::function<void()>& fn);

// Runs the calls waiting for the window thread; the number run. Only on the window thread.
int process_synchronised_calls();

// Waits until done() holds, up to the time-out; true when it does. On the window thread it
// runs the synchronised calls meanwhile, as thread::wait_for does, so a worker that must reach
// the window thread before it can make done() true is served. done() is asked again after
// every wake_waiting_threads() (and whenever a thread ends), so whoever changes what it reads
// calls that afterwards. done() runs without any lock of this layer held.
bool wait_serving_calls(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// The same without a time-out.
void wait_serving_calls(const std::function<bool()>& done);
// Any thread: the waiters of wait_serving_calls ask their conditions again.
void wake_waiting_threads();

class thread {
public:
    thread();
    // A last resort: stops the thread and waits for it. Derived classes must do this in their
    // own destructor, since execute() may use their members.
    virtual ~thread();
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;

    // Runs execute() on a new thread; does nothing after the first time.
    void start();
    // Starts the thread the first time, later opens the pause gate.
    void resume();
    // Closes the pause gate: execute() waits at its next pause_point() until resumed.
    void suspend();
    // Asks execute() to end: sets the flag and opens the gate so a paused loop sees it.
    void terminate();

    bool started() const { return started_; }
    bool suspended() const;
    bool terminated() const { return terminated_; }
    bool finished() const { return finished_; }
    // True while execute() waits at a pause_point() behind the closed gate.
    bool waiting_at_gate() const;

    // Blocks until execute() has returned and gives the return value. Returns at once for a
    // thread never started. On the window thread it runs synchronised calls while it waits.
    int wait_for();
    // The same with a time-out; false when the thread is still running.
    bool wait_for(std::chrono::milliseconds timeout);

    int return_value() const { return return_value_; }
    // The message of an exception that escaped execute(), "" when none did.
    std::string fatal_error() const;

    // Runs on the window thread after execute() has returned (before wait_for returns).
    void set_on_terminate(std::function<void()> handler);

protected:
    virtual void execute() = 0;

    // Runs fn on the window thread and waits for it.
    void synchronize(const std::function<void()>& fn) { run_on_main_thread(fn); }
    // Waits while the thread is suspended; false once it should end.
    bool pause_point();
    // Sleeps up to the given time, waking early on terminate; false once it should end.
    bool sleep_for(std::chrono::milliseconds duration);
    void set_return_value(int value) { return_value_ = value; }

private:
    void run();
    void join_worker();

    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool paused_ = false;
    bool waiting_ = false;  // inside pause_point()
    std::atomic<int> return_value_{0};
    std::string fatal_error_;
    std::function<void()> on_terminate_;
};

} // namespace platform

#pragma once
// Critical sections are re-entrant: one thread may enter the same section twice.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class critical_section {
public:
    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }
    bool try_enter() { return mutex_.try_lock(); }
    // BasicLockable, so std::lock_guard / std::scoped_lock work.
    void lock() { enter(); }
    void unlock() { leave(); }
    bool try_lock() { return try_enter(); }

private:
    std::recursive_mutex mutex_;
};

// A manual- or auto-reset event with a timed wait.
class event {
public:
    explicit event(bool manual_reset = true, bool initially_set = false);
    void set();
    void reset();
    // True when the event was set within the time-out (or was already set).
    bool wait_for(std::chrono::milliseconds timeout);
    void wait();
    bool is_set() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool manual_reset_;
    bool set_;
};

} // namespace platform

#include "platform/locks.h"

namespace platform {

event::event(bool manual_reset, bool initially_set) : manual_reset_(manual_reset), set_(initially_set) {}

void event::set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    if (manual_reset_)
        cond_.notify_all();
    else
        cond_.notify_one();
}

void event::reset()
{
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool event::wait_for(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!cond_.wait_for(lock, timeout, [this] { return set_; }))
        return false;
    if (!manual_reset_)
        set_ = false;  // an auto-reset event releases one waiter
    return true;
}

void event::wait()
{
    std::unique_lock lock(mutex_);
    cond_.wait(lock, [this] { return set_; });
    if (!manual_reset_)
        set_ = false;
}

bool event::is_set() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

} // namespace platform

#pragma once
// A lock held by a thread of its own, as a job holds a share while it works: taken on
// construction (the constructor returns once it is held, after `while_held` has run on that
// thread under it) and let go by open() or the destructor. Should nobody open it, it lets go
// by itself after `bound`, and timed_out() says so: a window thread that waited for the lock
// is then seen as answering late rather than never.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace test_support {

template <class Lockable>
class lock_holder {
public:
    explicit lock_holder(Lockable& lockable, std::function<void()> while_held = {},
                         std::chrono::seconds bound = std::chrono::seconds(30))
        : thread_([this, &lockable, while_held = std::move(while_held), bound] {
              std::lock_guard hold(lockable);
              if (while_held)
                  while_held();
              std::unique_lock wait(mutex_);
              held_ = true;
              changed_.notify_all();
              timed_out_ = !changed_.wait_for(wait, bound, [this] { return open_; });
          })
    {
        std::unique_lock wait(mutex_);
        changed_.wait(wait, [this] { return held_; });
    }
    ~lock_holder() { open(); }
    lock_holder(const lock_holder&) = delete;
    lock_holder& operator=(const lock_holder&) = delete;

    void open()
    {
        {
            std::lock_guard guard(mutex_);
            open_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    bool timed_out()
    {
        std::lock_guard guard(mutex_);
        return timed_out_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
    bool timed_out_ = false;
    std::thread thread_;
};

} // namespace test_support

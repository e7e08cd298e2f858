#pragma once
// A count of calls made on another thread (a capture hand-over), waited for by the test on the
// count itself without running the window thread's events: to see that work goes on while the
// window thread is busy.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test_support {

class call_count {
public:
    void add()
    {
        {
            std::lock_guard guard(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    int value() const
    {
        std::lock_guard guard(mutex_);
        return count_;
    }
    // True once at least `n` calls were made; false when the budget ran out first.
    bool wait_for_at_least(int n, std::chrono::milliseconds budget = std::chrono::seconds(20))
    {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, budget, [&] { return count_ >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

} // namespace test_support

#pragma once
// Turns change notices from any thread into calls on the window thread, coalesced: however
// many notices arrive, at most one call is pending, and two calls are never closer together
// than the interval. A view that shows a share repaints through one of these, so a capture
// thread recording hundreds of ticks a second costs the window a few repaints.
//
// Made and destroyed on the window thread. Destroying it drops a call not yet run; whoever
// sends notices stops doing so first. Without a Qt application object notify() calls at
// once, on the calling thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QTimer;

namespace platform {

class coalesced_notice {
public:
    coalesced_notice(std::chrono::milliseconds interval, std::function<void()> on_window_thread);
    ~coalesced_notice();
    coalesced_notice(const coalesced_notice&) = delete;
    coalesced_notice& operator=(const coalesced_notice&) = delete;

    // Any thread; cheap when a call is pending already.
    void notify();
    // Window thread: runs the pending call now, if there is one (for shutdown and tests).
    void flush();

private:
    void schedule();
    void fire();

    std::chrono::milliseconds interval_;
    std::function<void()> call_;
    std::atomic<bool> pending_{false};
    std::chrono::steady_clock::time_point last_call_{};
    std::unique_ptr<QObject> context_;
    QTimer* timer_ = nullptr;  // child of context_
};

} // namespace platform

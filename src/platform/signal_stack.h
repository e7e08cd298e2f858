#pragma once
// A stack of its own for the signal handlers of the calling thread, for as long as the object
// lives: a thread that overflows its stack has none left for a handler, so without one a
// crash there writes no report. The threads that have one: the window thread (the crash
// report's, runtime/fatal_signal_report.h), platform::thread's workers (the job owner's pool
// and every capture, feed and loading thread), parallel_for's workers and the thread that
// waits for a child nobody else waits for. Threads that other libraries start themselves
// have none: Qt's own pools and libcurl's resolver threads; a stack overflow there ends the
// program without a report. When it goes, the stack the thread had before is put back, if
// this one is still the one set, and its memory freed.
#include <csignal>

namespace platform {

class thread_signal_stack {
public:
    thread_signal_stack();
    ~thread_signal_stack();
    thread_signal_stack(const thread_signal_stack&) = delete;
    thread_signal_stack& operator=(const thread_signal_stack&) = delete;

    // False when the system refused it (the thread then runs without one).
    bool set() const { return set_; }

private:
    void* memory_ = nullptr;
    bool set_ = false;
    stack_t previous_{};
};

} // namespace platform

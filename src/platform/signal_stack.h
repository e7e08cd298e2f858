#pragma once
// A stack of its own for the signal handlers of the calling thread, for as long as the object
// lives: a thread that overflows its stack has none left for a handler, so without one a
// crash there writes no report. Every thread the program starts makes one first thing (the
// window thread's is the crash report's own). When it goes, the stack is taken back only if
// it is still the one set, and freed.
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
};

} // namespace platform

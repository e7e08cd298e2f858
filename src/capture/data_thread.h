#pragma once
// The capture thread. Each pass looks at the head of the Data Capture window's source list,
// updates it when it is due (outside the sources lock), copies its text, identifier, kind and
// market subgroups, sorts the list so the most overdue source leads the next pass, hands a
// non-empty text to the main window's dispatch with the update-in-progress flag raised
// (lowered only while the receiver pauses between items at the pause handed over with the
// text), and runs the window's status refresh on the window thread, waiting for it.
//
// The "IsReading" event is set from the start of a pass's selection until the sources lock
// is released at its end, so the window's Stop can tell a thread that is choosing or
// updating a source (Stop then gives up) from one that is past that point. While the window
// thread runs Stop, a thread past its selection waits at its status call and cannot begin
// another; a thread that the gate closes on while it waits for the sources lock lets the lock
// go again without choosing anything.
//
// The return value tells where the loop ended: 1 terminated at the top of a pass, 2 after
// the selection, 3 after the hand-over, 4 after the status call, 5 directly after a source's
// update (the pass ends at once, leaving the event set); 0 when terminated before a pass.
//
// An exception from a source's update or from the hand-over is logged and the thread goes on
// with the next pass; the source that threw has its schedule moved on, so it does not hold
// the head of the list.
#include <atomic>
#include <chrono>
#include <string>

#include "capture/data_source.h"
#include "platform/thread.h"

class data_reader;

class DataThread : public platform::thread {
public:
    static constexpr std::chrono::milliseconds default_pause{10};

    // Created suspended; resume() starts it. Logs "datathread created".
    explicit DataThread(data_reader& reader);
    ~DataThread() override;

    // The pause between the steps of a pass (10 ms); tests and benchmarks set 0.
    void set_pause(std::chrono::milliseconds pause) { pause_ = pause; }

    // Passes begun so far (for the window's diagnostics and tests).
    long passes() const { return passes_; }


protected:
    void execute() override;

private:
    enum class pass_end { next_pass, leave, end_now };
    // One pass: next_pass, leave (the loop ends; return value set) or end_now (execute()
    // returns at once, return value 5).
    pass_end run_pass();
    void pause();
    // Chooses and updates the head of the list, copies its strings and sorts the list.
    // False when the thread was told to terminate during the update (return value 5).
    bool select_and_update();
    void pass_update();
    void show_status();

    data_reader& reader_;
    std::atomic<std::chrono::milliseconds> pause_{default_pause};
    std::atomic<long> passes_{0};
    // The source whose text this pass hands over, for noting what the text yielded.
    const data_source* updated_ = nullptr;
    std::string post_processing_;
    std::string text_;
    std::string identifier_;
    source_kind kind_ = source_kind::unknown;
    std::string market_subgroups_;
};

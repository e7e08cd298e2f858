#pragma once
// The capture thread. Each pass looks at the head of the Data Capture window's source list,
// updates it when it is due (outside the sources lock), copies its text, identifier, kind and
// market subgroups, sorts the list so the most overdue source leads the next pass, hands a
// non-empty text to the main window's dispatch with the update-in-progress flag raised
// (lowered only while the receiver pauses between items at the pause handed over with the
// text), and posts the window's status refresh to the window thread. It never waits for the
// window thread: a window busy for seconds (an export on it) holds up no share's reads.
// Before the hand-over, whatever the pass read, the receiver tries the work it put off at an
// earlier text.
//
// The "IsReading" event is set from the start of a pass's selection until the sources lock
// is released at its end, so the window's Stop can tell a thread that is choosing or
// updating a source (Stop then gives up) from one that is past that point. A thread past its
// selection when Stop closes the gate finishes its pass and waits at the gate at the top of
// the next; a thread that the gate closes on while it waits for the sources lock lets the lock
// go again without choosing anything.
//
// The return value tells where the loop ended: 1 terminated at the top of a pass, 2 after
// the selection, 3 after the hand-over, 4 after the status was posted, 5 directly after a source's
// update (the pass ends at once, leaving the event set); 0 when terminated before a pass.
//
// An exception from a source's update or from the hand-over is logged and the thread goes on
// with the next pass; the source that threw has its schedule moved on, so it does not hold
// the head of the list.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "capture/data_source.h"
#include "capture/source_update_handler.h"
#include "platform/locks.h"
#include "platform/thread.h"

// What the capture thread works on: the source list with its locks and events, and the
// hand-over of a captured text. The Data Capture window's core object (data_reader) is the one
// host; it owns the thread.
class capture_loop_host {
public:
    virtual platform::event& reading_event() = 0;
    virtual platform::critical_section& sources_lock() = 0;
    virtual source_list& sources() = 0;
    // Held around one source's update, so that the window never changes a source mid-read.
    virtual std::mutex& update_mutex() = 0;
    // The update-in-progress flag, raised around the hand-over.
    virtual void set_updating_flag() = 0;
    virtual void clear_updating_flag() = 0;
    virtual capture_yield pass_update_to_main(const captured_text& captured) = 0;
    // Work put off at an earlier text, tried at the start of every pass with the flag raised.
    virtual void make_put_off_work() = 0;
    virtual void note_update_yield(const data_source* source, const capture_yield& yield) = 0;
    // Any thread, without waiting: the window shows the latest status at its next turn.
    virtual void post_capture_status() = 0;

protected:
    ~capture_loop_host() = default;
};

class DataThread : public platform::thread {
public:
    static constexpr std::chrono::milliseconds default_pause{10};

    // Created suspended; resume() starts it. Logs "datathread created".
    explicit DataThread(capture_loop_host& reader);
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
    void post_status();
    void make_put_off_work();

    capture_loop_host& reader_;
    std::atomic<std::chrono::milliseconds> pause_{default_pause};
    std::atomic<long> passes_{0};
    // The source whose text this pass hands over, for noting what the text yielded.
    const data_source* updated_ = nullptr;
    // The source of updated_ read in this pass (its schedule moved), whatever its text.
    bool read_in_pass_ = false;
    std::string post_processing_;
    price_origin origin_ = price_origin::real;
    std::string text_;
    std::string identifier_;
    source_identity source_;
    std::string market_subgroups_;
};

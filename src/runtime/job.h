#pragma once
// A piece of long work that runs on a worker of the job owner (runtime/job_owner.h): loading
// prices, rebuilding files, reading feeds, analysers. A derived class does the work in run();
// the rest of the program sees its title, state, progress and status line, asks it to stop,
// pauses it and learns of its end on the window thread through the owner.
//
// Stopping and pausing are cooperative: run() looks at stop_requested() (or the answers of
// pause_point() and sleep_for()) wherever its work can stop, and passes pause_point() where
// it may be held. A job that is blocked where no flag reaches it (a network fetch) ends that
// call in on_stop(), which runs on the thread asking it to stop.
//
// Jobs never free themselves: the owner destroys a job once its worker has let go of it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

enum class job_state { queued, running, finished, failed, cancelled };

// How long a job holds its worker. A bounded job ends of itself once its work is done; a
// long-running one runs until it is stopped (a feed) or for minutes (an analyser), and the
// owner keeps such jobs from taking the workers that the user's commands wait for.
enum class job_length { bounded, long_running };

// "Queued", "Running", "Finished", "Failed", "Cancelled".
std::string_view job_state_name(job_state state);
// Finished, failed or cancelled: run() has returned (or never will run).
bool job_ended(job_state state);

class job {
public:
    explicit job(std::string title, job_length length = job_length::bounded);
    virtual ~job();
    job(const job&) = delete;
    job& operator=(const job&) = delete;

    const std::string& title() const { return title_; }
    job_length length() const { return length_; }

    // --- any thread ---------------------------------------------------------------------------
    // Asks run() to end where it can; opens the pause gate so a held job sees it. Every call
    // runs on_stop() again (a fetch that began just after the last one is ended by the next).
    void request_stop();
    bool stop_requested() const { return stop_.load(); }
    // Closes the pause gate: run() waits at its next pause_point() until resumed.
    void pause();
    void resume();
    bool paused() const;
    // True while run() waits at a pause point.
    bool held() const;

    // 0 to 100.
    double progress() const;
    std::string status() const;
    job_state state() const;
    // Why run() failed; "" unless the state is failed.
    std::string error() const;
    // Waits until the job has ended, up to the time-out; true when it has.
    bool wait_ended(std::chrono::milliseconds timeout) const;

    // Runs the job on the calling thread: queued -> running -> finished, failed or cancelled.
    // An exception from run() is caught here and logged. A job whose stop was requested
    // before it began never runs: it goes from queued to cancelled. Called once, by the
    // owner's worker, or by the owner when it cancels a job that is still queued.
    void execute();
    // Told of every change of state, progress, status or pause; set before execute().
    void set_change_notice(std::function<void()> notice) { change_notice_ = std::move(notice); }

protected:
    virtual void run() = 0;
    // On the thread that called request_stop(), after the flag is set. Must not block.
    virtual void on_stop() {}

    void set_progress(double percent);
    void set_status(std::string text);
    // Waits while paused; false once a stop is requested.
    bool pause_point();
    // Sleeps up to the duration, waking early on a stop request; false once one is.
    bool sleep_for(std::chrono::milliseconds duration);
    // The work did not do what it was for (a write refused, a download that brought no data):
    // once run() returns the job ends failed with that reason, not finished, so that no view
    // shows a full bar and "Finished" beside a failure. A stop requested meanwhile still ends
    // it cancelled.
    void set_failure(std::string why);

private:
    void set_state(job_state state, std::string error = {});
    void changed() const;

    const std::string title_;
    const job_length length_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    // Wakes a held or sleeping run() on a stop or resume, and waiters on the end.
    mutable std::condition_variable gate_;
    bool paused_ = false;
    bool held_ = false;
    double progress_ = 0;
    std::string status_;
    job_state state_ = job_state::queued;
    std::string error_;
    std::string failure_;
    std::function<void()> change_notice_;
};

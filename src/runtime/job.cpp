/*
 * Runs one piece of work through its states and lets other threads watch and steer it. execute()
 * drives run() on a worker and turns its outcome (a return, an exception, a stop or a recorded
 * failure) into the end state. One mutex guards the shared fields, and one condition variable
 * wakes held, sleeping and waiting threads alike, so each wait rechecks its own condition. Change
 * notices go out after the mutex is released, because the getters a listener calls lock it again.
 */
#include "runtime/job.h"

#include <algorithm>
#include <exception>

#include "runtime/logs.h"

std::string_view job_state_name(job_state state)
{
    switch (state) {
    case job_state::queued: return "Queued";
    case job_state::running: return "Running";
    case job_state::finished: return "Finished";
    case job_state::failed: return "Failed";
    case job_state::cancelled: return "Cancelled";
    }
    return "";
}

bool job_ended(job_state state)
{
    return state == job_state::finished || state == job_state::failed
           || state == job_state::cancelled;
}

job::job(std::string title, job_length length) : title_(std::move(title)), length_(length) {}

job::~job() = default;

void job::request_stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock although it is atomic: otherwise the store and the wake could both
        // fall between a waiter's check and its sleep, and the wake would be lost.
        stop_ = true;
        gate_.notify_all();
    }
    on_stop();
    changed();
}

void job::pause()
{
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
    }
    changed();
}

void job::resume()
{
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        gate_.notify_all();
    }
    changed();
}

bool job::paused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

bool job::held() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

double job::progress() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

std::string job::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

job_state job::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

std::string job::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

bool job::wait_ended(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return gate_.wait_for(lock, timeout, [this] { return job_ended(state_); });
}

void job::set_progress(double percent)
{
    // NaN compares false both ways and ends up as 0.
    const double clamped = percent > 100.0 ? 100.0 : percent >= 0.0 ? percent : 0.0;
    {
        std::lock_guard lock(mutex_);
        // A repeated value sends no notice: 140 after 100 clamps to 100 and ends here.
        if (progress_ == clamped)
            return;
        progress_ = clamped;
    }
    changed();
}

void job::set_status(std::string text)
{
    {
        std::lock_guard lock(mutex_);
        if (status_ == text)
            return;
        status_ = std::move(text);
    }
    changed();
}

bool job::pause_point()
{
    bool was_held = false;
    {
        std::unique_lock lock(mutex_);
        // A stop outranks a pause, so a job that is both does not hold.
        if (paused_ && !stop_) {
            held_ = was_held = true;
            // The change notice runs unlocked: a listener reads the job back.
            lock.unlock();
            changed();
            lock.lock();
            // A resume or stop that came while the lock was open is seen here, as the condition is
            // tested before sleeping.
            gate_.wait(lock, [this] { return !paused_ || stop_; });
            held_ = false;
        }
    }
    if (was_held)
        changed();
    return !stop_;
}

bool job::sleep_for(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    // A resume also wakes this wait, but with no stop requested it sleeps on for the time left.
    gate_.wait_for(lock, duration, [this] { return stop_.load(); });
    return !stop_;
}

void job::set_failure(std::string why)
{
    std::lock_guard lock(mutex_);
    // execute() takes an empty reason for success, so an empty one is replaced.
    failure_ = why.empty() ? std::string("failed") : std::move(why);
}

void job::set_state(job_state state, std::string error)
{
    {
        std::lock_guard lock(mutex_);
        state_ = state;
        error_ = std::move(error);
        // Written directly: set_progress() would lock the mutex already held here.
        if (state == job_state::finished)
            progress_ = 100.0;
        gate_.notify_all();
    }
    changed();
}

void job::changed() const
{
    if (change_notice_)
        change_notice_();
}

void job::execute()
{
    if (stop_requested()) {
        set_state(job_state::cancelled);
        return;
    }
    set_state(job_state::running);
    // Nothing may escape a worker: it would end the program.
    try {
        run();
    } catch (const std::exception& e) {
        log_error("Job failed : " + title_ + " : " + e.what());
        set_state(job_state::failed, e.what());
        return;
    } catch (...) {
        log_error("Job failed : " + title_ + " : unknown error");
        set_state(job_state::failed, "unknown error");
        return;
    }
    // Checked before the recorded failure, so a stopped job ends cancelled even if it also failed;
    // an exception has already ended it failed above.
    if (stop_requested()) {
        set_state(job_state::cancelled);
        return;
    }
    std::string failure;
    {
        // Copied out in its own scope, since set_state() takes the same lock.
        std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (!failure.empty())
        set_state(job_state::failed, std::move(failure));
    else
        set_state(job_state::finished);
}

#pragma once
// A job whose state, progress and estimate a test sets, and which notes what was asked of it.
#include <memory>
#include <mutex>
#include <string>

#include "analysis/task.h"

namespace analysis_test {

struct fake_task_log {
    bool started = false;
    bool killed = false;
    bool destroyed = false;
    int pauses = 0;
    int resumes = 0;
};

class fake_task : public task {
public:
    fake_task(std::string id, double finish, std::shared_ptr<fake_task_log> log)
        : id_(std::move(id)), finish_(finish), log_(std::move(log))
    {
    }
    ~fake_task() override { log_->destroyed = true; }

    platform::TColor get_colour() const override { return 0xFFF7EA; }
    void lock() override { lock_.lock(); }
    void unlock() override { lock_.unlock(); }
    void start(job_owner&, const std::string&) override { log_->started = true; }
    std::string get_unique_id() const override { return id_; }
    std::string get_type_name() const override { return "FAKE"; }
    std::string get_owner_name() const override { return "alice"; }
    double get_creation_time() const override { return created; }
    std::string get_target() const override { return "ABC.LSE"; }
    std::string get_state() const override { return state; }
    bool is_finished() const override { return finished; }
    double get_percent_complete() const override { return percent; }
    double get_estimated_finish_time() const override { return finish_; }
    void resume() override { ++log_->resumes; }
    void pause() override { ++log_->pauses; }
    void kill() override
    {
        log_->killed = true;
        if (finishes_while_killed) {
            // Its worker ended it while the kill waited for the worker.
            state = task_done_ok;
            finished = true;
            return;
        }
        state = task_done_fail;
    }
    void release_worker() override {}
    // The estimate moves as a job's rate changes.
    void set_finish(double finish) { finish_ = finish; }

    std::string state = task_running;
    bool finished = false;
    double percent = 10;
    double created = 0;
    bool finishes_while_killed = false;

private:
    std::string id_;
    double finish_;
    std::shared_ptr<fake_task_log> log_;
    std::recursive_mutex lock_;
};

} // namespace analysis_test

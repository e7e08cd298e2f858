#pragma once
// A background job as its holders see it: the Task Processor while it runs, the portfolio once
// it has been handed back. Holders never depend on a job's kind.
//
// A started job runs on a worker of the program's job owner (runtime/job_owner.h). The job
// keeps that worker's id and joins it: kill() and the destructor wait until the worker has
// ended, so nothing of a job runs after it is gone. kill() and the destructor must be called
// on the window thread and never while the caller holds the job's own lock, because the
// worker takes that lock after every run.
#include <string>

#include "platform/colour.h"

class job_owner;

// The states of a job's life, as the job and its record name them.
inline constexpr const char* task_not_started = "NOT_STARTED";
inline constexpr const char* task_running = "RUNNING";
inline constexpr const char* task_stopped = "STOPPED";
inline constexpr const char* task_done_ok = "DONE_OK";
inline constexpr const char* task_done_fail = "DONE_FAIL";

bool is_task_state(const std::string& text);

class task {
public:
    virtual ~task() = default;

    virtual platform::TColor get_colour() const = 0;
    // The job's own re-entrant lock.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Starts the job on a worker of `jobs` unless it is finished or started already; the
    // pictures and files it makes go under the installation folder.
    virtual void start(job_owner& jobs, const std::string& install_dir) = 0;

    virtual std::string get_unique_id() const = 0;
    virtual std::string get_type_name() const = 0;
    virtual std::string get_owner_name() const = 0;
    virtual double get_creation_time() const = 0;
    virtual std::string get_target() const = 0;
    virtual std::string get_state() const = 0;
    // Ended through its worker (DONE_OK or DONE_FAIL), or read back from a record.
    virtual bool is_finished() const = 0;
    virtual double get_percent_complete() const = 0;
    virtual double get_estimated_finish_time() const = 0;

    // Each does nothing while the job has no worker.
    virtual void resume() = 0;
    virtual void pause() = 0;
    // Ends the worker and waits for it: "DONE_FAIL", not finished.
    virtual void kill() = 0;

    // Lets a finished job's worker go from the job owner's list (the job keeps its result).
    // Nothing for a job without a worker.
    virtual void release_worker() = 0;

    // Why the job's worker ended it "DONE_FAIL", in words for the user; "" otherwise.
    virtual std::string get_failure() const { return {}; }
    // Why a job that ended "DONE_OK" is not filed where it belongs all the same: a part of its
    // result (a picture) could not be written there and lies in unfiled_results_folder, where
    // the result is then kept whole. "" when it can be filed.
    virtual std::string get_unfiled_reason() const { return {}; }

};

// The installation's folder of finished results that could not be filed in their portfolio,
// each beside what it needs, for Import Analyzer.
std::string unfiled_results_folder(const std::string& install_dir);

// Holders' sorts. Creation time strictly earlier; false when either is null.
bool task_created_earlier(const task* a, const task* b);
// Estimated finish strictly earlier; neither may be null.
bool task_finishes_earlier(const task* a, const task* b);

// Creation time plus one day at 0 %; otherwise the elapsed time since creation scaled up to
// 100 %.
double estimated_finish_time(double creation_time, double percent_complete, double now);

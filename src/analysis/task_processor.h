#pragma once
// The Task Processor's core: the background jobs the program holds until they are handed back
// to their portfolio. It starts each job on the program's job owner as it arrives, lists the
// jobs by estimated finish time, pauses, resumes and deletes them on request, collects the
// finished ones (handed back when "DONE_OK", destroyed when "DONE_FAIL") and at shutdown
// collects what has finished before it kills the rest. No widgets: TTaskProcessor
// (ui/analysis) shows it.
//
// Window thread only. Killing and handing back run outside the job-list lock, so a refresh
// that a wait lets in never finds a job half gone.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/task.h"

class job_owner;

// What the Task Processor asks of the rest of the program.
class task_processor_owner {
public:
    virtual ~task_processor_owner() = default;
    // The status bar's "Processing : ON" and "Processing : OFF".
    virtual void set_processing_on() = 0;
    virtual void set_processing_off() = 0;
    // Files a finished job in the portfolio of its owner: "" when filed (the pointer is left
    // null); otherwise why not, the job left with the caller. May throw.
    virtual std::string add_analyzer_to_portfolio(std::unique_ptr<task>& job) = 0;
    // Why the result of a job of this owner could not be filed now (no portfolio of that
    // name, one whose file cannot be rewritten); "" when it could.
    virtual std::string filing_refusal(const std::string& owner_name) = 0;
};

// One row of the job list as the window shows it.
struct task_row {
    std::string id;
    std::string owner;
    double created = 0;
    double percent = 0;
    double finish = 0;
    std::string state;
};

// A job that its worker ended "DONE_FAIL", one refused before it started, or a finished one
// that could not be filed in its portfolio.
struct task_failure {
    std::string id;
    std::string target;
    std::string reason;  // the job's own words; "" when it gave none
    // Where a finished result that could not be filed is kept for Import Analyzer; "" for a
    // job that failed or was refused, and for a result that could not be kept either.
    std::string kept;
};

// The line the window shows for the failures take_failures gave, the last one first: "Failed :
// <id> (<target>) : <reason>", or "Not filed : ..." for a finished result kept for Import
// Analyzer (no failure: the analysis is whole), and how many there were when more than one.
// "" for none.
std::string task_failures_text(const std::vector<task_failure>& failures);

class task_processor {
public:
    // `owner` may be null (nothing is handed back; finished jobs are destroyed).
    task_processor(job_owner& jobs, std::string install_dir, task_processor_owner* owner);
    // shutdown().
    ~task_processor();
    task_processor(const task_processor&) = delete;
    task_processor& operator=(const task_processor&) = delete;

    // Switches processing on, adds the job and starts it; true then. A job whose result its
    // owner could not file (task_processor_owner::filing_refusal) is not started: false, the
    // reason logged and given by take_failures. Null is ignored.
    bool add_task(std::unique_ptr<task> job);
    // Hands a finished job to the owner; true when its portfolio filed it. One it did not, or
    // one whose pictures could not be written beside the portfolios (task::get_unfiled_reason:
    // they lie in the same folder), is kept as an analyser file in the installation's
    // "analysers_not_filed" folder, which Import Analyzer reads, and given by take_failures
    // with the reason and that file.
    bool return_task(std::unique_ptr<task> job);

    // Sorts the jobs by estimated finish time (soonest first) and gives their rows in that
    // order: row i of the answer is the job at index i of the commands below.
    std::vector<task_row> refresh();
    std::size_t size() const;

    // An index at or past the end does nothing.
    void resume_task(std::size_t index);
    void pause_task(std::size_t index);
    // Kills, destroys and removes the job.
    void delete_task(std::size_t index);
    // "Delete Job" acts on a row whose Percent Complete text is a number of 0 or more: a job
    // still at 0 % (one whose set-up has not begun or has failed) can be deleted too.
    static bool may_delete(const std::string& percent_text);

    // Finished jobs leave the list: "DONE_OK" ones are handed back (counted completed when
    // filed, not filed otherwise), "DONE_FAIL" ones destroyed. With the list then empty,
    // processing is switched off.
    void check_completed_tasks();
    // The failed jobs the completion checks have destroyed, the finished ones that could not
    // be filed and the ones refused before they started, since the last call, oldest first.
    std::vector<task_failure> take_failures();
    void kill_all_tasks();
    // Collects what has finished, then kills and destroys the rest. Once only.
    void shutdown();

    int pending_count() const;
    int completed_count() const;
    int not_filed_count() const;
    // "Pending : <n>   Completed : <m>", then "   Not filed : <k>" once a result was not filed.
    std::string status_text() const;
    // The job at an index; null past the end.
    task* job_at(std::size_t index) const;

private:
    std::unique_ptr<task> take(std::size_t index);
    // Writes an analyser that could not be filed where Import Analyzer can take it; its path,
    // or "" (with the reason in `why`) when it could not be written.
    std::string keep_unfiled(const task& job, std::string& why) const;

    job_owner& jobs_;
    const std::string install_dir_;
    task_processor_owner* owner_;
    mutable std::recursive_mutex job_list_lock_;
    std::vector<std::unique_ptr<task>> job_list_;
    std::vector<task_failure> failures_;
    int pending_ = 0;
    int completed_ = 0;
    int not_filed_ = 0;
    bool shut_down_ = false;
};

/*
 * Runs the removal of leftover temporary files as one background job. The constructor hands the
 * folder list to the job owner and keeps the id it gets back; the job then goes through the
 * folders in turn and adds what it removed to an atomic counter that it shares with the object.
 * Waiting and destruction reach the job through that id, and an id of 0 means there is no job to
 * reach.
 */
#include "app/leftover_sweep.h"

#include <exception>
#include <utility>

#include "platform/files.h"
#include "runtime/job.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"

namespace {

class leftover_sweep_job : public job {
public:
    leftover_sweep_job(std::vector<leftover_sweep::folder> folders,
                       std::shared_ptr<std::atomic<std::size_t>> removed)
        : job("Sweep of leftover temporary files"),
          folders_(std::move(folders)),
          removed_(std::move(removed))
    {
    }

protected:
    void run() override
    {
        // One try stands around the whole loop: an exception from one folder is logged and ends
        // the sweep, so the folders after it are not looked through.
        try {
            for (const leftover_sweep::folder& f : folders_) {
                if (stop_.load() || f.path.empty())
                    continue;
                // The stop flag goes in by address, so that a stop can end the walk inside a large
                // folder and not only between two folders.
                const platform::leftover_sweep_result swept =
                    platform::remove_leftover_temporary_files(f.path, f.recursive, &stop_);
                *removed_ += swept.removed;
                if (swept.removed > 0)
                    log_activity("Velmora : Starting : removed " + std::to_string(swept.removed) +
                                 " temporary files left by a write cut short in " + f.path);
                for (const std::string& kept : swept.kept_aside)
                    log_error("Velmora : Starting : a write cut short left a file another "
                              "program wrote under a temporary name of the program's; it is "
                              "kept as " + kept + ", not removed: compare it with the file "
                              "beside it and copy back what you need");
            }
        } catch (const std::exception& error) {
            log_error(std::string("Velmora : Starting : sweep of temporary files : ") +
                      error.what());
        }
    }
    // The folder walk reads this flag between files.
    void on_stop() override { stop_ = true; }

private:
    const std::vector<leftover_sweep::folder> folders_;
    const std::shared_ptr<std::atomic<std::size_t>> removed_;
    std::atomic<bool> stop_{false};
};

} // namespace

leftover_sweep::leftover_sweep(job_owner& jobs, std::vector<folder> folders)
    : jobs_(jobs), removed_(std::make_shared<std::atomic<std::size_t>>(0))
{
    // The counter is copied, not moved: removed() reads the same one while the job adds to it.
    job_id_ = jobs_.start(std::make_unique<leftover_sweep_job>(std::move(folders), removed_));
}

leftover_sweep::~leftover_sweep()
{
    if (job_id_ != 0)
        jobs_.discard(job_id_);
}

bool leftover_sweep::wait(std::chrono::milliseconds budget)
{
    // Without a job the sweep counts as ended, so the caller goes on at once.
    return job_id_ == 0 || jobs_.wait(job_id_, budget);
}

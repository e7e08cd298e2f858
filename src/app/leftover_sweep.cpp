#include "app/leftover_sweep.h"

#include <exception>

#include "platform/files.h"
#include "runtime/logs.h"

leftover_sweep::leftover_sweep(std::vector<folder> folders)
    : thread_([this, folders = std::move(folders)] { run(folders); })
{
}

leftover_sweep::~leftover_sweep()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void leftover_sweep::run(const std::vector<folder>& folders)
{
    try {
        for (const folder& f : folders) {
            if (stop_.load() || f.path.empty())
                continue;
            const platform::leftover_sweep_result swept =
                platform::remove_leftover_temporary_files(f.path, f.recursive, &stop_);
            removed_ += swept.removed;
            folders_ += swept.folders;
            if (swept.removed > 0)
                log_activity("Velmora : Starting : removed " + std::to_string(swept.removed) +
                             " temporary files left by a write cut short in " + f.path);
        }
    } catch (const std::exception& error) {
        log_error(std::string("Velmora : Starting : sweep of temporary files : ") + error.what());
    }
    std::lock_guard guard(lock_);
    done_ = true;
    ended_.notify_all();
}

bool leftover_sweep::wait(std::chrono::milliseconds budget)
{
    std::unique_lock guard(lock_);
    return ended_.wait_for(guard, budget, [this] { return done_; });
}

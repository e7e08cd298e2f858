#pragma once
// The start's sweep of the temporary files a run of the program left behind when it ended in
// the middle of a write (a kill, a crash, a lost power): a replace writes beside the file and
// renames into place, and the temporary file of a write cut short stays. Only this program's
// own temporary files, by their names (platform::own_temporary_path), and only those whose
// writer no longer runs, are removed: the user's files, however alike their names, and the
// files a running page exporter or another copy sharing a folder is writing, stay. A file
// under such a name that holds another program's bytes (one a save's swap took out just
// before the write was cut) is kept as an outside copy beside its file and named in the log.
//
// The sweep looks through the installation folder with every folder below it (the archive,
// the portfolios, the temporary folder, the configuration of the share lists) and the
// configuration folder, as a job of the program's job owner, so that a large archive does not
// hold up the start. It is made after the installation folder's lock is taken: no other copy
// of the program writes there then. Its destruction stops the job, waits for it and removes
// it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class job_owner;

class leftover_sweep {
public:
    struct folder {
        std::string path;
        bool recursive = true;
    };
    // `jobs` outlives the object. Window thread.
    leftover_sweep(job_owner& jobs, std::vector<folder> folders);
    ~leftover_sweep();
    leftover_sweep(const leftover_sweep&) = delete;
    leftover_sweep& operator=(const leftover_sweep&) = delete;

    // Waits until the sweep has ended, at most `budget`; true when it has.
    bool wait(std::chrono::milliseconds budget);
    // The files the sweep has removed so far.
    std::size_t removed() const { return removed_->load(); }

private:
    job_owner& jobs_;
    // Shared with the job, which counts into it.
    std::shared_ptr<std::atomic<std::size_t>> removed_;
    int job_id_ = 0;  // 0 when the owner took no job (it was shutting down)
};

#pragma once
// The start's sweep of the temporary files a run of the program left behind when it ended in
// the middle of a write (a kill, a crash, a lost power): a replace writes beside the file and
// renames into place, and the temporary file of a write cut short stays. Only this program's
// own temporary files, by their names (platform::own_temporary_path), and only those whose
// writer no longer runs, are removed: the user's files, however alike their names, and the
// files a running page exporter or another copy sharing a folder is writing, stay.
//
// The sweep looks through the installation folder with every folder below it (the archive,
// the portfolios, the temporary folder, the configuration of the share lists) and the
// configuration folder, on a thread of its own, so that a large archive does not hold up the
// start. It is made after the installation folder's lock is taken: no other copy of the
// program writes there then. Its destruction stops it and waits for it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class leftover_sweep {
public:
    struct folder {
        std::string path;
        bool recursive = true;
    };
    explicit leftover_sweep(std::vector<folder> folders);
    ~leftover_sweep();
    leftover_sweep(const leftover_sweep&) = delete;
    leftover_sweep& operator=(const leftover_sweep&) = delete;

    // Waits until the sweep has ended, at most `budget`; true when it has.
    bool wait(std::chrono::milliseconds budget);
    // What the sweep has done so far.
    std::size_t removed() const { return removed_.load(); }
    std::size_t folders_looked_through() const { return folders_.load(); }

private:
    void run(const std::vector<folder>& folders);

    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> removed_{0};
    std::atomic<std::size_t> folders_{0};
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

#pragma once
// Holds a command on its own thread at the n-th time it reaches one kind of step (a phase of a
// load, a look for a stop while files are written), until the test lets it go or, when given,
// until `until` answers true (looked at every few milliseconds); every other step passes. The
// test meanwhile acts (Cancel, a shutdown) with the command standing in that step. The caller
// hands each step the command reaches to `seen`, from the hook the command offers, and the
// gate must outlive the command it holds. Also the names and bytes of a folder's files, to find
// any file a stopped command changed.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "support/temp_install.h"

namespace test_support {

template <class Step>
class step_gate {
public:
    step_gate(Step step, int nth, std::function<bool()> until = {})
        : step_(step), nth_(nth), until_(std::move(until))
    {
    }
    step_gate(const step_gate&) = delete;
    step_gate& operator=(const step_gate&) = delete;

    bool reached()
    {
        std::lock_guard guard(mutex_);
        return reached_;
    }
    void release()
    {
        {
            std::lock_guard guard(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    // Called on the command's thread at each step it reaches.
    void seen(Step now)
    {
        std::unique_lock guard(mutex_);
        if (now != step_ || ++count_ != nth_)
            return;
        reached_ = true;
        while (!changed_.wait_for(guard, std::chrono::milliseconds(5),
                                  [this] { return released_; }))
            if (until_ && until_())
                return;
    }

private:
    const Step step_;
    const int nth_;
    const std::function<bool()> until_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    bool reached_ = false;
    bool released_ = false;
};

// The names and bytes of every file of a folder.
inline std::map<std::string, std::string> folder_bytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = read_bytes(entry.path().string());
    return files;
}

} // namespace test_support

#pragma once
// Holds a command at its nth look for a stop of one kind (archive/share_file_writes.h), on the
// command's thread, until released or until `until` answers true: the test then acts (Cancel,
// a shutdown) with the command standing in that phase. Also the names and bytes of a folder's
// files, to find any file a stopped command changed.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "archive/share_file_writes.h"
#include "support/temp_install.h"

namespace archive_window_test {

class file_write_gate {
public:
    file_write_gate(file_write_look look, int nth, std::function<bool()> until = {})
        : look_(look), nth_(nth), until_(std::move(until))
    {
        share_file_writes::set_look_hook([this](const file_write_step& step) { seen(step); });
    }
    ~file_write_gate()
    {
        release();
        share_file_writes::set_look_hook({});
    }
    file_write_gate(const file_write_gate&) = delete;
    file_write_gate& operator=(const file_write_gate&) = delete;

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

private:
    void seen(const file_write_step& step)
    {
        std::unique_lock guard(mutex_);
        if (step.look != look_ || ++count_ != nth_)
            return;
        reached_ = true;
        while (!changed_.wait_for(guard, std::chrono::milliseconds(5),
                                  [this] { return released_; }))
            if (until_ && until_())
                return;
    }

    const file_write_look look_;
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
        files[entry.path().filename().string()] = test_support::read_bytes(entry.path().string());
    return files;
}

} // namespace archive_window_test

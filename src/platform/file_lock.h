#pragma once
// An exclusive advisory lock on a file, held by this process for as long as the object lives.
//
// The lock belongs to the open file, not to the file's name: the system drops it when the
// process ends in any way, so a killed process leaves no stale lock behind, and the lock file
// itself may stay on the disk. The descriptor is closed on exec, so programs this process
// starts do not keep the lock alive after it has gone.
#include <string>

namespace platform {

class file_lock {
public:
    enum class state {
        held,        // this object holds the lock
        in_use,      // another open of the file holds it (another process, as a rule)
        unavailable  // the file could neither be created nor opened (read-only folder...)
    };

    // Tries once, without waiting. On success the file's content becomes `owner_text`
    // (best effort: a full disk leaves the lock held and the text unwritten).
    file_lock(const std::string& path, const std::string& owner_text);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    state status() const { return status_; }
    bool held() const { return status_ == state::held; }
    // in_use: the text the holder wrote into the file ("" when it has not written it yet).
    const std::string& holder_text() const { return holder_text_; }
    // unavailable: why, as the system put it.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    state status_ = state::unavailable;
    std::string holder_text_;
    std::string error_;
};

// An exclusive advisory lock on a folder itself, held for as long as the object lives. It
// rests on the folder's open description, as file_lock does on a file's, and so lasts as long
// as the folder is there: removing a file in the folder cannot take it away. Closed on exec.
class folder_lock {
public:
    using state = file_lock::state;

    // Tries once, without waiting.
    explicit folder_lock(const std::string& folder);
    ~folder_lock();
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;

    state status() const { return status_; }
    bool held() const { return status_ == state::held; }
    // in_use: the process that holds the lock, as the system lists it; 0 when unknown.
    long holder_pid() const { return holder_pid_; }
    // unavailable: why, as the system put it.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    state status_ = state::unavailable;
    long holder_pid_ = 0;
    std::string error_;
};

} // namespace platform

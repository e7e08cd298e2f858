#pragma once
// One running copy of the program per installation folder.
//
// Two copies on one folder would each capture every source and store every tick twice, and
// the copy that saves a portfolio last would drop the other's changes. So the program locks
// the folder itself before it reads anything else there, and keeps the lock until it ends: a
// lock on the folder cannot be removed from under the running copy, as a lock file could be.
// It also takes the lock file "velmora.lock" in the folder, which records the holder's process
// id for the copy that is refused (and which a copy that locks only that file respects). The
// locks go with the process, however it ends (see platform/file_lock.h).
#include <memory>
#include <string>

namespace platform {
class file_lock;
class folder_lock;
}

class installation_lock {
public:
    static constexpr const char* file_name = "velmora.lock";

    explicit installation_lock(const std::string& install_dir);
    ~installation_lock();
    installation_lock(const installation_lock&) = delete;
    installation_lock& operator=(const installation_lock&) = delete;

    // Another process holds the folder: this copy must not work in it.
    bool in_use() const;
    // Neither the folder nor its lock file could be locked (a folder that cannot be opened):
    // the copy goes on without a lock, as nothing it could write there would be stored anyway.
    bool unavailable() const;
    // in_use: the holder's process id, 0 when it has not recorded it yet.
    long holder_pid() const { return holder_pid_; }

    const std::string& path() const { return path_; }
    // What the refused copy tells the user (in_use), or what the log says (unavailable).
    std::string in_use_message() const;
    std::string unavailable_message() const;

private:
    std::string folder_;
    std::string path_;
    std::unique_ptr<platform::folder_lock> folder_lock_;
    std::unique_ptr<platform::file_lock> lock_;
    long holder_pid_ = 0;
};

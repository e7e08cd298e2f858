#include "platform/file_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

namespace {

std::string read_from_start(int fd)
{
    std::string text;
    char buffer[256];
    off_t at = 0;
    while (text.size() < 4096) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// The process holding an exclusive flock on the file behind `fd`, from the system's list of
// locks ("1: FLOCK  ADVISORY  WRITE 4242 08:01:131075 0 EOF"); 0 when it is not listed.
long flock_holder(int fd)
{
    struct stat about {};
    if (::fstat(fd, &about) != 0)
        return 0;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, advisory, mode, device;
        long pid = 0;
        if (!(in >> number >> kind))
            continue;
        if (kind == "->")  // a waiter, listed under the lock it waits for
            continue;
        if (!(in >> advisory >> mode >> pid >> device) || kind != "FLOCK" || mode != "WRITE")
            continue;
        unsigned major_number = 0, minor_number = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3)
            continue;
        if (inode == about.st_ino && major_number == major(about.st_dev) &&
            minor_number == minor(about.st_dev))
            return pid;
    }
    return 0;
}

// An exclusive lock without waiting, tried again when a signal interrupts it: 0 or -1 with errno.
int lock_at_once(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

file_lock::file_lock(const std::string& path, const std::string& owner_text)
{
    bool writable = true;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // A folder the user may not write to can still hold a lock file made earlier; a
        // lock taken through a read-only open excludes others all the same.
        error_ = std::strerror(errno);
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        writable = false;
    }
    if (fd_ < 0)
        return;
    const int result = lock_at_once(fd_);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            status_ = state::in_use;
            holder_text_ = read_from_start(fd_);
            error_.clear();
        } else {
            error_ = std::strerror(errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    status_ = state::held;
    error_.clear();
    if (writable && ::ftruncate(fd_, 0) == 0)
        write_all(fd_, owner_text);
}

file_lock::~file_lock()
{
    if (fd_ >= 0) {
        // The text would name a process that no longer holds the lock.
        [[maybe_unused]] const int cleared = ::ftruncate(fd_, 0);
        ::close(fd_);
    }
}

folder_lock::folder_lock(const std::string& folder)
{
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    const int result = lock_at_once(fd_);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            status_ = state::in_use;
            holder_pid_ = flock_holder(fd_);
        } else {
            error_ = std::strerror(errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    status_ = state::held;
}

folder_lock::~folder_lock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform

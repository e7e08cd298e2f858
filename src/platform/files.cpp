#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool write_all(int fd, std::string_view content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}


bool append_to_file(const std::string& path, std::string_view content, unsigned mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        return false;
    const bool ok = write_all(fd, content);
    return (::close(fd) == 0) && ok;
}

replacement_file::replacement_file(std::string path) : path_(std::move(path))
{
    static std::atomic<unsigned> counter{0};
    temp_ = path_ + "." + std::to_string(::getpid()) + "." +
            std::to_string(counter.fetch_add(1)) + ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

replacement_file::~replacement_file()
{
    discard();
}

void replacement_file::discard()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    std::remove(temp_.c_str());
}

bool replacement_file::write(std::string_view piece)
{
    if (!ok())
        return false;
    if (!write_all(fd_, piece))
        failed_ = true;
    return !failed_;
}

bool replacement_file::commit()
{
    if (!ok()) {
        discard();
        return false;
    }
    // Flushed to the disk before the rename, so that a crash leaves the old file or the new
    // one, never an empty one.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (synced && closed && std::rename(temp_.c_str(), path_.c_str()) == 0)
        return true;
    std::remove(temp_.c_str());
    return false;
}

bool replace_file_contents(const std::string& path, std::string_view content)
{
    replacement_file file(path);
    return file.write(content) && file.commit();
}

} // namespace platform

#pragma once
// Protections a user puts on a file or folder, put on for as long as the object lives: the
// write permission bits taken away, or the immutable attribute set (root only, on a file
// system that has it; on() says whether it took).
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

class write_protection {
public:
    enum class kind { read_only, immutable };

    write_protection(std::string path, kind how) : path_(std::move(path)), how_(how)
    {
        if (how_ == kind::read_only) {
            struct stat status {};
            if (::stat(path_.c_str(), &status) != 0)
                return;
            mode_ = status.st_mode & 07777;
            on_ = ::chmod(path_.c_str(), mode_ & ~static_cast<mode_t>(0222)) == 0;
        } else {
            on_ = set_immutable(true);
        }
    }
    ~write_protection() { off(); }
    write_protection(const write_protection&) = delete;
    write_protection& operator=(const write_protection&) = delete;

    bool on() const { return on_; }
    // Takes the protection away again.
    void off()
    {
        if (!on_)
            return;
        if (how_ == kind::read_only)
            ::chmod(path_.c_str(), mode_);
        else
            set_immutable(false);
        on_ = false;
    }

private:
    bool set_immutable(bool immutable) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    kind how_;
    mode_t mode_ = 0;
    bool on_ = false;
};

} // namespace test_support

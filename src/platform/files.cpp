#include "platform/files.h"
#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps errno across cleanup calls (a close, an unlink) that may change it.
class errno_keeper {
public:
    errno_keeper() : saved_(errno) {}
    ~errno_keeper() { errno = saved_; }
    errno_keeper(const errno_keeper&) = delete;
    errno_keeper& operator=(const errno_keeper&) = delete;

private:
    int saved_;
};

} // namespace

std::string system_reason(int error)
{
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown reason");
}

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
    if (!write_all(fd, content)) {
        const errno_keeper write_error;
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0;
}

namespace {

constexpr std::string_view own_temporary_marker = ".velmora-";
constexpr std::string_view own_temporary_end = ".tmp";

bool all_digits_text(std::string_view text)
{
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string own_temporary_path(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + std::string(own_temporary_marker) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + std::string(own_temporary_end);
}

bool is_own_temporary_name(std::string_view name, long* process_id)
{
    if (!name.ends_with(own_temporary_end))
        return false;
    name.remove_suffix(own_temporary_end.size());
    const std::size_t marker = name.rfind(own_temporary_marker);
    // A name of its own before the marker: the file replaced.
    if (marker == std::string_view::npos || marker == 0)
        return false;
    const std::string_view numbers = name.substr(marker + own_temporary_marker.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !all_digits_text(numbers.substr(0, dash)) ||
        !all_digits_text(numbers.substr(dash + 1)))
        return false;
    if (process_id != nullptr)
        *process_id = std::stol(std::string(numbers.substr(0, dash)));
    return true;
}

leftover_sweep_result remove_leftover_temporary_files(const std::string& folder, bool recursive,
                                                      const std::atomic<bool>* stop)
{
    leftover_sweep_result result;
    std::vector<std::string> folders = {folder};
    while (!folders.empty()) {
        if (stop != nullptr && stop->load())
            break;
        const std::string at = std::move(folders.back());
        folders.pop_back();
        DIR* listing = ::opendir(at.c_str());
        if (listing == nullptr)
            continue;
        ++result.folders;
        // Names only: the kind of each entry comes with it on the usual file systems, so a
        // large archive costs one listing a folder and no look at any file.
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            unsigned char kind = entry->d_type;
            const std::string path = at + "/" + std::string(name);
            if (kind == DT_UNKNOWN) {
                struct stat status {};
                if (::lstat(path.c_str(), &status) != 0)
                    continue;
                kind = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
            }
            if (kind == DT_DIR) {
                if (recursive)
                    folders.push_back(path);
                continue;
            }
            long writer = 0;
            if (kind != DT_REG || !is_own_temporary_name(name, &writer))
                continue;
            if (writer == static_cast<long>(::getpid()) || process_exists(writer))
                continue;
            if (::unlink(path.c_str()) == 0)
                ++result.removed;
        }
        ::closedir(listing);
    }
    return result;
}

replacement_file::replacement_file(std::string path) : path_(std::move(path))
{
    // A device is written where it is: a rename would put a plain file in the device's place.
    // A pipe is replaced as a file is, since opening one to write waits for a reader.
    struct stat target {};
    if (::stat(path_.c_str(), &target) == 0 &&
        (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))) {
        in_place_ = true;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            error_ = errno;
        return;
    }
    temp_ = own_temporary_path(path_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // The replaced file's permissions stay as its user set them, not as the umask gives.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd_, old.st_mode & 07777) != 0) {
        failed_ = true;
        error_ = errno;
    }
}

replacement_file::~replacement_file()
{
    discard();
}

void replacement_file::discard()
{
    if (fd_ < 0 && !flushed_)
        return;
    const errno_keeper reason;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    flushed_ = false;
    if (!in_place_)
        std::remove(temp_.c_str());
}

bool replacement_file::write(std::string_view piece)
{
    if (!ok() || flushed_) {
        errno = error_;
        return false;
    }
    if (!write_all(fd_, piece)) {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

bool replacement_file::flush()
{
    if (flushed_)
        return true;
    if (!ok()) {
        discard();
        errno = error_;
        return false;
    }
    // Flushed to the disk before the rename, so that a crash leaves the old file or the new
    // one, never an empty one.
    if (error_ == 0 && ::fsync(fd_) != 0 && !(in_place_ && (errno == EINVAL || errno == EROFS)))
        error_ = errno;
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    flushed_ = true;
    if (error_ == 0)
        return true;
    failed_ = true;
    discard();
    errno = error_;
    return false;
}

bool replacement_file::commit()
{
    if (!flush())
        return false;
    if (in_place_) {
        flushed_ = false;
        return true;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) == 0) {
        flushed_ = false;
        return true;
    }
    error_ = errno;
    failed_ = true;
    discard();
    errno = error_;
    return false;
}

namespace {

// Whether the file holds exactly these bytes.
bool holds_bytes(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string held(bytes.size(), '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return in.gcount() == static_cast<std::streamsize>(held.size()) && held == bytes;
}

// "<file>.bak", else "<file>.<n>.bak": the first name that is free, or the first that holds
// `same` when it is given.
std::string aside_name(const std::string& path, const std::function<bool(const std::string&)>& same)
{
    std::error_code ec;
    std::string candidate = path + ".bak";
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        if (same && same(candidate))
            return candidate;
        candidate = path + "." + std::to_string(n) + ".bak";
    }
    return candidate;
}

// The mode a file made with 0666 has under this process's umask.
unsigned new_file_mode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return 0666U & ~static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 0644;
}

} // namespace

std::string keep_copy_aside(const std::string& path, std::string_view bytes)
{
    // A file read again as it was (at every start, while it stays damaged) has its copy
    // already: one more would pile up beside it at each read.
    const std::string candidate =
        aside_name(path, [bytes](const std::string& name) { return holds_bytes(name, bytes); });
    if (holds_bytes(candidate, bytes))
        return candidate;
    return replace_file_contents(candidate, bytes) ? candidate : std::string();
}

std::string newest_copy_aside(const std::string& path)
{
    std::error_code ec;
    std::string newest;
    std::string candidate = path + ".bak";
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        newest = candidate;
        candidate = path + "." + std::to_string(n) + ".bak";
    }
    return newest;
}

std::string replace_refusal(const std::string& path)
{
    constexpr mode_t any_write = S_IWUSR | S_IWGRP | S_IWOTH;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return "it cannot be found: " + system_reason(errno);
    if ((file.st_mode & any_write) == 0)
        return "it is read-only";
    if (::access(path.c_str(), W_OK) != 0)
        return "it cannot be written: " + system_reason(errno);
    return new_file_refusal(path);
}

std::string new_file_refusal(const std::string& path)
{
    constexpr mode_t any_write = S_IWUSR | S_IWGRP | S_IWOTH;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    struct stat place {};
    if (::stat(folder.c_str(), &place) != 0)
        return "its folder " + folder + " cannot be reached: " + system_reason(errno);
    if ((place.st_mode & any_write) == 0)
        return "its folder " + folder + " is read-only";
    // The replace makes its temporary file there and renames it over the file.
    const std::string probe = own_temporary_path(path);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return "no file can be made in its folder " + folder + ": " + system_reason(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string keep_file_aside(const std::string& path)
{
    const std::string candidate = aside_name(path, {});
    if (::link(path.c_str(), candidate.c_str()) == 0)
        return candidate;
    if (errno == ENOENT)
        return {};
    // A copy cut short by a full disk would stand as a kept file that is not the file.
    if (copy_file_whole(path, candidate))
        return candidate;
    return {};
}

bool copy_file_whole(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    replacement_file copy(to);
    std::vector<char> block(64 * 1024);
    bool read_failed = false;
    int read_error = 0;
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read_failed = true;
            read_error = errno;
            break;
        }
        if (got == 0 || !copy.write(std::string_view(block.data(), static_cast<std::size_t>(got))))
            break;
    }
    ::close(in);
    if (read_failed) {
        errno = read_error;
        return false;  // the temporary file goes with `copy`
    }
    return copy.commit();
}

namespace {

long long clock_ns(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The clocks a look at a file is timed by, read just before it.
struct look_clocks {
    long long now_ns = clock_ns(CLOCK_REALTIME);
    // The coarse clock, which moves in ticks: the one a local file system stamps files with
    // (a time newer than it, taken finer, only ever lies ahead of it).
    long long stamps_ns = clock_ns(CLOCK_REALTIME_COARSE);
};

// Well over the coarsest tick of a file system's clock that stamps in nanoseconds, and over the
// whole seconds of one that does not.
constexpr long long racy_span_ns = 2000000000LL;

// Whether the file system stamps its files with this machine's clock: a local one. A network
// file system (NFS, SMB, one in user space) stamps them with its server's, which may differ.
bool stamps_with_own_clock(const struct statfs& fs)
{
    constexpr unsigned long local[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0x858458F6,  // ramfs
        0xF2F52010,  // f2fs
        0x794C7630,  // overlay
        0x4D44,      // vfat, msdos
        0x2011BAB0,  // exfat
        0xCA451A4E,  // bcachefs
        0x2FC12FC1,  // zfs
        0x3153464A,  // jfs
        0x52654973,  // reiserfs
    };
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    return std::find(std::begin(local), std::end(local), type) != std::end(local);
}

// The file's state from its status; `fd`, else `path`, names it for the file system's kind.
// With neither, the file system's clock is not looked at.
file_state state_of(const struct stat& status, const look_clocks& clocks, int fd = -1,
                    const char* path = nullptr)
{
    file_state state;
    state.device = static_cast<unsigned long long>(status.st_dev);
    state.inode = static_cast<unsigned long long>(status.st_ino);
    state.size = static_cast<unsigned long long>(status.st_size);
    state.modified_ns =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    state.looked_ns = clocks.now_ns;
    // The file system's clock tells only of a file written shortly before the look.
    if ((fd >= 0 || path != nullptr) && state.modified_ns + racy_span_ns > clocks.now_ns) {
        struct statfs fs {};
        const int got = fd >= 0 ? ::fstatfs(fd, &fs) : ::statfs(path, &fs);
        if (got == 0 && stamps_with_own_clock(fs))
            state.stamp_clock_ns = clocks.stamps_ns;
    }
    return state;
}

// The step of a file system's stamps, as far as a stamp shows it: one in whole seconds may be
// of a file system that stamps seconds or two (FAT), one ending in zeros of one that stamps in
// tenths of a microsecond or in hundredths of a second; any other steps in nanoseconds.
long long stamp_step_ns(long long stamp)
{
    if (stamp % 1000000000LL == 0)
        return 2000000000LL;
    long long step = 1;
    while (stamp % (step * 10) == 0)
        step *= 10;
    return step;
}

// "<file>.outside.bak", else "<file>.outside.<n>.bak".
std::string outside_aside_name(const std::string& path, int n)
{
    return path + ".outside" + (n == 0 ? std::string() : "." + std::to_string(n)) + ".bak";
}

// Gives the file `from` the first free such name of `path`, never taking a name a file has;
// `from` keeps its own name when `keep_from`. The name given; "" (errno saying why) when none
// could be.
std::string name_aside(const std::string& from, const std::string& path, bool keep_from)
{
    for (int n = 0; n < 100000; ++n) {
        const std::string candidate = outside_aside_name(path, n);
        if (::link(from.c_str(), candidate.c_str()) == 0) {
            if (!keep_from)
                ::unlink(from.c_str());
            return candidate;
        }
        if (errno == EEXIST)
            continue;
        if (keep_from || (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS))
            return {};
        // A file system without links: a rename, only where no file is.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
        struct stat there {};
        if (::lstat(candidate.c_str(), &there) == 0)
            continue;
        return std::rename(from.c_str(), candidate.c_str()) == 0 ? candidate : std::string();
    }
    errno = EEXIST;
    return {};
}

// Whether the file at `path` holds bytes that `as_read` knows.
bool holds_as_read(const std::string& path,
                   const std::function<bool(std::string_view bytes)>& as_read)
{
    std::string bytes;
    file_state unused;
    return read_file_and_state(path, bytes, unused) && as_read(bytes);
}

// After the exchange: `temporary` holds the file that stood at `path`, which is removed when
// `as_read` knows it and kept aside when not. It is not put back: another program may have read
// the content in its place meanwhile and written its own edit of it.
void settle_exchange(const std::string& path, const std::string& temporary,
                     const std::function<bool(std::string_view bytes)>& as_read,
                     guarded_replace& result)
{
    result.written = true;
    if (holds_as_read(temporary, as_read)) {
        ::unlink(temporary.c_str());
        return;
    }
    const std::string kept = name_aside(temporary, path, false);
    // Left under its temporary name when even that fails; it is named all the same.
    result.kept_aside = kept.empty() ? temporary : kept;
}

// Without an exchange of names: the file is held by a second name while the content is renamed
// over it, and that name is looked at before and after. Only a file another program renames
// into the place in the moment between the two can be lost so.
void replace_holding(const std::string& path, const std::string& temporary,
                     const std::function<bool(std::string_view bytes)>& as_read,
                     guarded_replace& result)
{
    const std::string held = name_aside(path, path, true);
    if (held.empty() && errno == ENOENT) {
        ::unlink(temporary.c_str());
        result.changed = true;
        return;
    }
    const std::string look_at = held.empty() ? path : held;
    if (!holds_as_read(look_at, as_read)) {
        if (!held.empty())
            ::unlink(held.c_str());
        ::unlink(temporary.c_str());
        result.changed = true;
        return;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const errno_keeper reason;
        result.error = errno;
        ::unlink(temporary.c_str());
        if (!held.empty())
            ::unlink(held.c_str());
        return;
    }
    result.written = true;
    if (held.empty())
        return;
    if (holds_as_read(held, as_read))
        ::unlink(held.c_str());
    else
        result.kept_aside = held;
}

std::mutex& replace_moment_lock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(const std::string& path)>& replace_moment_hook()
{
    static std::function<void(const std::string& path)> hook;
    return hook;
}

void run_replace_moment_hook(const std::string& path)
{
    std::function<void(const std::string& path)> hook;
    {
        const std::lock_guard held(replace_moment_lock());
        hook = replace_moment_hook();
    }
    if (hook)
        hook(path);
}

} // namespace

void set_replace_moment_hook(std::function<void(const std::string& path)> hook)
{
    const std::lock_guard held(replace_moment_lock());
    replace_moment_hook() = std::move(hook);
}

bool file_state::racy() const
{
    // A write after the look is stamped with the file system's clock as it was then or later,
    // cut to its step: the file's time again only while that clock is within the step of it.
    if (stamp_clock_ns != 0)
        return stamp_clock_ns < modified_ns + stamp_step_ns(modified_ns);
    return modified_ns + racy_span_ns > looked_ns;
}

bool look_at_file(const std::string& path, file_state& state)
{
    struct stat status {};
    const look_clocks looked;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    state = state_of(status, looked);
    return true;
}

bool read_file_and_state(const std::string& path, std::string& bytes, file_state& state)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const look_clocks looked;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return false;
    }
    state = state_of(status, looked, fd, nullptr);
    std::size_t used = 0;
    bytes.resize(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096);
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 4096));
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const errno_keeper reason;
            ::close(fd);
            bytes.resize(got == 0 ? used : 0);
            return got == 0;
        }
        used += static_cast<std::size_t>(got);
    }
}

guarded_replace replace_file_as_read(const std::string& path, std::string_view content,
                                     const std::function<bool(std::string_view bytes)>& as_read)
{
    guarded_replace result;
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        result.error = errno;
        result.changed = errno == ENOENT || errno == ENOTDIR;
        return result;
    }
    if (!S_ISREG(target.st_mode)) {
        result.written = replace_file_contents(path, content);
        result.error = result.written ? 0 : errno;
        return result;
    }
    const std::string temporary = own_temporary_path(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // Whole and on the disk before it takes the file's place, with the file's permissions.
    struct stat made {};
    const look_clocks looked;
    bool whole = ::fchmod(fd, target.st_mode & 07777) == 0 && write_all(fd, content) &&
                 ::fsync(fd) == 0 && ::fstat(fd, &made) == 0;
    int error = whole ? 0 : errno;
    if (::close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        ::unlink(temporary.c_str());
        result.error = error;
        errno = error;
        return result;
    }
    result.state = state_of(made, looked, -1, path.c_str());
    // Looked at again now that the slow part is done: a write made meanwhile is seen here, and
    // the file left as it stands, rather than found in the file taken out and kept aside.
    if (!holds_as_read(path, as_read)) {
        const errno_keeper reason;
        result.changed = true;
        result.state = {};
        ::unlink(temporary.c_str());
        return result;
    }
    run_replace_moment_hook(path);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        settle_exchange(path, temporary, as_read, result);
    } else if (errno == ENOENT) {
        // Taken away since the look above.
        ::unlink(temporary.c_str());
        result.changed = true;
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        replace_holding(path, temporary, as_read, result);
    } else {
        const errno_keeper reason;
        result.error = errno;
        ::unlink(temporary.c_str());
    }
    if (!result.written)
        result.state = {};
    return result;
}

bool create_file_contents(const std::string& path, std::string_view content)
{
    const std::string temporary = own_temporary_path(path);
    // Made with 0666 under the umask, as any new file of the program.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool whole = write_all(fd, content) && ::fsync(fd) == 0;
    int error = whole ? 0 : errno;
    if (::close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    bool made = false;
    if (whole) {
        // A second name made only where none is: the link fails on a file made meanwhile.
        made = ::link(temporary.c_str(), path.c_str()) == 0;
        error = made ? 0 : errno;
        if (!made && (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)) {
            // A file system without links.
            if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
                            RENAME_NOREPLACE) == 0)
                return true;
            error = errno;
        }
    }
    ::unlink(temporary.c_str());
    errno = error;
    return made;
}

bool give_replaced_mode(const std::string& temporary, const std::string& path)
{
    struct stat old {};
    const unsigned mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : new_file_mode();
    return ::chmod(temporary.c_str(), mode) == 0;
}

bool replace_file_contents(const std::string& path, std::string_view content)
{
    replacement_file file(path);
    return file.write(content) && file.commit();
}

} // namespace platform

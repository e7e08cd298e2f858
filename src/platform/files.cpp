#include "platform/files.h"
#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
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

namespace {

// "<file>.velmora-<process id>-<n><tail>.tmp".
std::string temporary_path_with(const std::string& path, const std::string& tail)
{
    static std::atomic<unsigned> counter{0};
    return path + std::string(own_temporary_marker) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + tail + std::string(own_temporary_end);
}

std::string hex_text(unsigned long long value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

bool read_hex(std::string_view text, unsigned long long& value)
{
    if (text.size() != 16)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<unsigned long long>(digit);
    }
    return true;
}

// The name a replace's new file takes once its inode is known, so that a file found later
// under that name with another inode is known for the one an exchange took out.
std::string exchanged_temporary_path(const std::string& path, unsigned long long inode)
{
    return temporary_path_with(path, "-i" + std::to_string(inode));
}

// The name a file taken out waits under while another process holds it open to write.
std::string taken_out_path(const std::string& path, unsigned long long mark)
{
    return temporary_path_with(path, "-h" + hex_text(mark));
}

} // namespace

std::string own_temporary_path(const std::string& path)
{
    return temporary_path_with(path, {});
}

unsigned long long content_mark(std::string_view bytes)
{
    unsigned long long mark = 14695981039346656037ULL;
    for (const char c : bytes) {
        mark ^= static_cast<unsigned char>(c);
        mark *= 1099511628211ULL;
    }
    return mark;
}

bool read_own_temporary_name(std::string_view name, own_temporary_name& read)
{
    if (!name.ends_with(own_temporary_end))
        return false;
    name.remove_suffix(own_temporary_end.size());
    const std::size_t marker = name.rfind(own_temporary_marker);
    // A name of its own before the marker: the file replaced.
    if (marker == std::string_view::npos || marker == 0)
        return false;
    std::string_view numbers = name.substr(marker + own_temporary_marker.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !all_digits_text(numbers.substr(0, dash)))
        return false;
    own_temporary_name found;
    found.file = std::string(name.substr(0, marker));
    found.process_id = std::stol(std::string(numbers.substr(0, dash)));
    numbers.remove_prefix(dash + 1);
    const std::size_t tail = numbers.find('-');
    if (!all_digits_text(numbers.substr(0, tail)))
        return false;
    if (tail != std::string_view::npos) {
        const std::string_view mark = numbers.substr(tail + 1);
        if (mark.starts_with('i') && all_digits_text(mark.substr(1))) {
            found.form = own_temporary_name::kind::exchanged;
            found.inode = std::stoull(std::string(mark.substr(1)));
        } else if (mark.starts_with('h') && read_hex(mark.substr(1), found.mark)) {
            found.form = own_temporary_name::kind::taken_out;
        } else {
            return false;
        }
    }
    read = std::move(found);
    return true;
}

bool is_own_temporary_name(std::string_view name, long* process_id)
{
    own_temporary_name read;
    if (!read_own_temporary_name(name, read))
        return false;
    if (process_id != nullptr)
        *process_id = read.process_id;
    return true;
}

namespace {

std::string name_aside(const std::string& from, const std::string& path, bool keep_from);
bool open_to_write_at(const struct stat& file, std::string_view name);

// What a writer that ended left under one of its temporary names: its own bytes are removed,
// another program's are kept as an outside copy beside the file they stood for.
void settle_leftover(const std::string& folder, const std::string& path,
                     const own_temporary_name& own, leftover_sweep_result& result)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return;
    bool own_bytes = true;
    if (own.form == own_temporary_name::kind::exchanged) {
        own_bytes = static_cast<unsigned long long>(status.st_ino) == own.inode;
    } else if (own.form == own_temporary_name::kind::taken_out) {
        std::string bytes;
        file_state state;
        if (!read_file_and_state(path, bytes, state))
            return;
        own_bytes = content_mark(bytes) == own.mark;
        // Still written through a descriptor opened before it was taken out: a later start
        // looks again.
        if (own_bytes && open_to_write_at(status, std::filesystem::path(path).filename().string()))
            return;
    }
    if (own_bytes) {
        if (::unlink(path.c_str()) == 0)
            ++result.removed;
        return;
    }
    const std::string kept = name_aside(path, folder + "/" + own.file, false);
    if (!kept.empty())
        result.kept_aside.push_back(kept);
}

} // namespace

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
            own_temporary_name own;
            if (kind != DT_REG || !read_own_temporary_name(name, own))
                continue;
            if (own.process_id == static_cast<long>(::getpid()) || process_exists(own.process_id))
                continue;
            settle_leftover(at, path, own, result);
        }
        ::closedir(listing);
    }
    return result;
}

replacement_file::replacement_file(std::string path) : path_(written_path(path))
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

std::string keep_copy_aside(const std::string& named, std::string_view bytes)
{
    const std::string path = written_path(named);
    // A file read again as it was (at every start, while it stays damaged) has its copy
    // already: one more would pile up beside it at each read.
    const std::string candidate =
        aside_name(path, [bytes](const std::string& name) { return holds_bytes(name, bytes); });
    if (holds_bytes(candidate, bytes))
        return candidate;
    return replace_file_contents(candidate, bytes) ? candidate : std::string();
}

std::string newest_copy_aside(const std::string& named)
{
    const std::string path = written_path(named);
    std::error_code ec;
    std::string newest;
    std::string candidate = path + ".bak";
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        newest = candidate;
        candidate = path + "." + std::to_string(n) + ".bak";
    }
    return newest;
}

std::string replace_refusal(const std::string& named)
{
    const std::string path = written_path(named);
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

std::string keep_file_aside(const std::string& named)
{
    const std::string path = written_path(named);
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
    state.changed_ns =
        static_cast<long long>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec;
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
    // Moved rather than linked and unlinked where it can be: a descriptor a writer still holds
    // then names the file where it now lies (open_to_write finds it).
    bool moves = !keep_from;
    for (int n = 0; n < 100000; ++n) {
        const std::string candidate = outside_aside_name(path, n);
        if (moves) {
            if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(),
                            RENAME_NOREPLACE) == 0)
                return candidate;
            if (errno == EEXIST)
                continue;
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return {};
            moves = false;
        }
        if (::link(from.c_str(), candidate.c_str()) == 0) {
            if (!keep_from)
                ::unlink(from.c_str());
            return candidate;
        }
        if (errno == EEXIST)
            continue;
        if (keep_from || (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS))
            return {};
        // A file system with neither: a plain rename, only where no file is.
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

// The process ids of /proc, this one's among them.
std::vector<std::string> process_folders()
{
    std::vector<std::string> found;
    DIR* listing = ::opendir("/proc");
    if (listing == nullptr)
        return found;
    while (const dirent* entry = ::readdir(listing))
        if (all_digits_text(entry->d_name))
            found.push_back(std::string("/proc/") + entry->d_name);
    ::closedir(listing);
    return found;
}

// Whether the descriptor `fd` of the process whose /proc folder is `process` was opened to
// write, by its flags.
bool descriptor_writes(const std::string& process, const char* fd)
{
    std::ifstream info(process + "/fdinfo/" + fd);
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("flags:", 0) == 0) {
            const unsigned long flags = std::strtoul(line.c_str() + 6, nullptr, 8);
            return (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

// Whether a process holds the file `name` of that place open to write. Only descriptors whose
// path ends in the name, or whose name was removed (the file may live on under another), are
// looked at more closely: a look at every descriptor's file would wait on any network file a
// process holds whose server does not answer.
bool open_to_write_at(const struct stat& file, std::string_view name)
{
    const std::string ending = "/" + std::string(name);
    constexpr std::string_view removed = " (deleted)";
    for (const std::string& process : process_folders()) {
        const std::string folder = process + "/fd";
        DIR* listing = ::opendir(folder.c_str());
        if (listing == nullptr)
            continue;
        bool found = false;
        while (const dirent* entry = ::readdir(listing)) {
            if (!all_digits_text(entry->d_name))
                continue;
            char target[4096];
            const ssize_t length =
                ::readlinkat(::dirfd(listing), entry->d_name, target, sizeof target);
            const std::string_view link(target, length > 0 ? static_cast<std::size_t>(length) : 0);
            if (!link.ends_with(ending) && !link.ends_with(removed))
                continue;
            struct stat held {};
            if (::fstatat(::dirfd(listing), entry->d_name, &held, 0) == 0 &&
                held.st_dev == file.st_dev && held.st_ino == file.st_ino &&
                descriptor_writes(process, entry->d_name)) {
                found = true;
                break;
            }
        }
        ::closedir(listing);
        if (found)
            return true;
    }
    return false;
}

// What became of the file a replace took out of its file's place.
struct taken_out_look {
    std::string kept_aside;   // an outside copy made of it: written into since it was read
    bool kept_aside_open = false;
    bool held = false;        // it waits under a taken_out name, `held_at`
    std::string held_at;
    file_state state;
    unsigned long long mark = 0;
};

// Looks at `taken`, a file taken out of `path`'s place (or one such that waits), which
// `as_read` knows or not: an outside copy is made of one it does not know; one it knows is
// removed when no process holds it open to write and nothing touched it during that look,
// else it waits under a taken_out name (`held`).
taken_out_look look_at_taken_out(const std::string& path, const std::string& taken,
                                 const std::function<bool(std::string_view bytes)>& as_read,
                                 bool waits_already)
{
    taken_out_look look;
    std::string bytes;
    if (!read_file_and_state(taken, bytes, look.state)) {
        if (errno == ENOENT)
            return look;  // gone: whoever took it away has it
        bytes.clear();
    } else if (as_read(bytes)) {
        const std::string name = std::filesystem::path(taken).filename().string();
        struct stat status {};
        file_state after;
        if (::stat(taken.c_str(), &status) == 0 && !open_to_write_at(status, name) &&
            look_at_file(taken, after) && after.steady_with(look.state)) {
            ::unlink(taken.c_str());
            return look;
        }
        look.held = true;
        look.mark = content_mark(bytes);
        look.held_at = taken;
        if (!waits_already) {
            const std::string held = taken_out_path(path, look.mark);
            if (std::rename(taken.c_str(), held.c_str()) == 0)
                look.held_at = held;
        }
        return look;
    }
    const std::string kept = name_aside(taken, path, false);
    // Left under its own name when even that fails; it is named all the same.
    look.kept_aside = kept.empty() ? taken : kept;
    look.kept_aside_open = open_to_write(look.kept_aside);
    return look;
}

// After the swap: `taken` holds the file that stood at `path`, settled as look_at_taken_out
// says. It is never put back: another program may have read the content in its place meanwhile
// and written its own edit of it.
void settle_taken_out(const std::string& path, const std::string& taken,
                      const std::function<bool(std::string_view bytes)>& as_read,
                      taken_out_files& taken_out, guarded_replace& result)
{
    const taken_out_look look = look_at_taken_out(path, taken, as_read, false);
    result.kept_aside = look.kept_aside;
    result.kept_aside_open = look.kept_aside_open;
    if (look.held)
        taken_out.add(look.held_at, path, look.state, look.mark);
}

// Without an exchange of names: the file is held by a second name while the content is renamed
// over it, and that name is looked at before and after. Only a file another program renames
// into the place in the moment between the two can be lost so.
void replace_holding(const std::string& path, const std::string& temporary,
                     const std::function<bool(std::string_view bytes)>& as_read,
                     taken_out_files& taken_out, guarded_replace& result)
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
    if (!held.empty())
        settle_taken_out(path, held, as_read, taken_out, result);
}

// The file `from` at the path `at` names when `at` is relative.
std::string beside(const std::string& from, const std::string& at)
{
    if (!at.empty() && at.front() == '/')
        return at;
    const std::filesystem::path folder = std::filesystem::path(from).parent_path();
    return folder.empty() ? at : (folder / at).string();
}

// A file written moments before the look, in the sense of read_file_when_still.
constexpr long long quiet_span_ns = 1000000000LL;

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

bool file_state::changed_within(long long span_ns) const
{
    return std::max(modified_ns, changed_ns) + span_ns > looked_ns;
}

std::string written_path(const std::string& path)
{
    std::string at = path;
    // As the system follows a chain of links, and no further. The target's folder is named
    // without the links and steps back its way went through, as the user finds it.
    const auto found = [&] {
        if (at == path)
            return at;
        std::error_code ec;
        const std::filesystem::path where(at);
        const std::filesystem::path folder = std::filesystem::canonical(
            where.parent_path().empty() ? std::filesystem::path(".") : where.parent_path(), ec);
        return ec ? at : (folder / where.filename()).string();
    };
    for (int links = 0; links < 40; ++links) {
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return found();
        const auto size = static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096);
        std::string target(size + 1, '\0');
        const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return found();
        target.resize(static_cast<std::size_t>(length));
        at = beside(at, target);
    }
    return found();
}

bool open_to_write(const std::string& path)
{
    const std::string file = written_path(path);
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return false;
    return open_to_write_at(status, std::filesystem::path(file).filename().string());
}

still_reading read_file_when_still(const std::string& path, std::string& bytes,
                                   file_state& state,
                                   const std::function<bool(std::string_view bytes)>& whole)
{
    // The settle is far longer than the pause between two pieces of one write, and longer
    // than the tick of the clock that stamps files; the bound keeps a file that never rests
    // from holding its reader for long.
    constexpr long long settle_ns = 10000000LL;
    constexpr auto step = std::chrono::milliseconds(2);
    constexpr auto writer_step = std::chrono::milliseconds(25);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Still: nothing changed it for the settle, and no process holds it open to write unless
    // the last change is a while ago (an editor that keeps a damaged file open). The times the
    // system stamps on the file tell how long it has rested without waiting that long again.
    bool writer_seen = false;
    bool ever_seen = false;
    const auto still = [&](const file_state& now) {
        writer_seen = false;
        if (now.changed_within(settle_ns))
            return false;
        writer_seen = now.changed_within(quiet_span_ns) && open_to_write(path);
        ever_seen = ever_seen || writer_seen;
        return !writer_seen;
    };
    for (;;) {
        if (!read_file_and_state(path, bytes, state))
            return still_reading::failed;
        if (whole(bytes))
            return still_reading::whole;
        // Cut, unless it moved during the read or was written moments before.
        file_state last;
        if (!look_at_file(path, last))
            return still_reading::failed;
        if (last.steady_with(state) && still(last))
            return ever_seen ? still_reading::cut_while_open : still_reading::cut;
        for (;;) {
            if (std::chrono::steady_clock::now() >= bound)
                return still_reading::being_written;
            std::this_thread::sleep_for(writer_seen ? writer_step : step);
            file_state now;
            if (!look_at_file(path, now))
                return still_reading::failed;
            const bool steady = now.steady_with(last);
            last = now;
            if (steady && still(now))
                break;
        }
    }
}

void taken_out_files::add(std::string held, std::string file, const file_state& state,
                          unsigned long long mark)
{
    held_.push_back({std::move(held), std::move(file), state, mark});
}

std::vector<taken_out_files::kept> taken_out_files::look_again()
{
    std::vector<kept> made;
    std::vector<entry> waiting;
    for (entry& e : held_) {
        file_state now;
        if (!look_at_file(e.held, now)) {
            if (errno != ENOENT)
                waiting.push_back(std::move(e));
            continue;
        }
        if (now.steady_with(e.state)) {
            // Untouched since the last look: it goes once nobody holds it open to write.
            struct stat status {};
            file_state after;
            const std::string name = std::filesystem::path(e.held).filename().string();
            if (::stat(e.held.c_str(), &status) == 0 && !open_to_write_at(status, name) &&
                look_at_file(e.held, after) && after.steady_with(e.state))
                ::unlink(e.held.c_str());
            else
                waiting.push_back(std::move(e));
            continue;
        }
        const unsigned long long mark = e.mark;
        const taken_out_look look = look_at_taken_out(
            e.file, e.held, [mark](std::string_view bytes) { return content_mark(bytes) == mark; },
            true);
        if (!look.kept_aside.empty()) {
            made.push_back({look.kept_aside, look.kept_aside_open});
        } else if (look.held) {
            e.state = look.state;
            waiting.push_back(std::move(e));
        }
    }
    held_ = std::move(waiting);
    return made;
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
                                     const std::function<bool(std::string_view bytes)>& as_read,
                                     taken_out_files& taken_out)
{
    guarded_replace result;
    const std::string file = written_path(path);
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) {
        result.error = errno;
        result.changed = errno == ENOENT || errno == ENOTDIR;
        return result;
    }
    if (!S_ISREG(target.st_mode)) {
        result.written = replace_file_contents(file, content);
        result.error = result.written ? 0 : errno;
        return result;
    }
    const std::string made_as = own_temporary_path(file);
    const int fd = ::open(made_as.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    // Named by its inode before any exchange: a file found later under the name with another
    // inode is the one the exchange took out, not the program's.
    std::string temporary = made_as;
    if (whole) {
        temporary = exchanged_temporary_path(file, static_cast<unsigned long long>(made.st_ino));
        if (std::rename(made_as.c_str(), temporary.c_str()) != 0) {
            whole = false;
            error = errno;
            temporary = made_as;
        }
    }
    if (!whole) {
        ::unlink(temporary.c_str());
        result.error = error;
        errno = error;
        return result;
    }
    result.state = state_of(made, looked, -1, file.c_str());
    // Looked at again now that the slow part is done: a write made meanwhile is seen here, and
    // the file left as it stands, rather than found in the file taken out and kept aside.
    if (!holds_as_read(file, as_read)) {
        const errno_keeper reason;
        result.changed = true;
        result.state = {};
        ::unlink(temporary.c_str());
        return result;
    }
    run_replace_moment_hook(file);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        result.written = true;
        settle_taken_out(file, temporary, as_read, taken_out, result);
    } else if (errno == ENOENT) {
        // Taken away since the look above.
        ::unlink(temporary.c_str());
        result.changed = true;
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        replace_holding(file, temporary, as_read, taken_out, result);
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

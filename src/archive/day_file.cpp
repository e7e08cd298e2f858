#include "archive/day_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_folder.h"
#include "archive/archive_rows.h"
#include "archive/skipped_rows_log.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "runtime/logs.h"
#include "text/file_text.h"

namespace {

// yyyymmdd of a day file's name ("..._dd-mm-yyyy.intra"); files named otherwise sort last.
long day_file_date_key(const std::string& path)
{
    constexpr std::size_t date_length = 10;
    constexpr std::size_t extension_length = 6;  // ".intra"
    if (path.size() < date_length + extension_length)
        return std::numeric_limits<long>::max();
    const char* d = path.data() + path.size() - extension_length - date_length;
    long key = 0;
    for (const int i : {6, 7, 8, 9, 3, 4, 0, 1}) {
        if (d[i] < '0' || d[i] > '9')
            return std::numeric_limits<long>::max();
        key = key * 10 + (d[i] - '0');
    }
    if (d[2] != '-' || d[5] != '-')
        return std::numeric_limits<long>::max();
    return key;
}

// The times a row of a day file may carry: the file's own day, with a day either side for
// ticks saved across midnight and sources a few hours off; any real date-time when the name
// gives no day. A row glued to a cut one, or a time that lost its digits, lies far outside.
struct tick_times {
    double first = 1;
    double last = 2958466;  // 1 January 10000
};

tick_times times_of_day_file(const std::string& path)
{
    const long key = day_file_date_key(path);
    platform::TDateTime day = 0;
    if (key == std::numeric_limits<long>::max() ||
        !platform::TryEncodeDate(static_cast<int>(key / 10000), static_cast<int>(key / 100 % 100),
                                 static_cast<int>(key % 100), day))
        return {};
    return {day - 1, day + 2};
}

bool read_at(int fd, char* into, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// Where the file's last whole line ends (0 when no line is whole); -1 when it cannot be read.
off_t end_of_last_line(int fd, off_t size)
{
    char chunk[4096];
    off_t at = size;
    while (at > 0) {
        const off_t from = std::max<off_t>(0, at - static_cast<off_t>(sizeof chunk));
        const auto length = static_cast<std::size_t>(at - from);
        if (!read_at(fd, chunk, length, from))
            return -1;
        for (std::size_t i = length; i > 0; --i)
            if (chunk[i - 1] == '\n')
                return from + static_cast<off_t>(i);
        at = from;
    }
    return 0;
}

// True when the first `size` bytes hold the four header rows whole (rows, not blank lines).
bool holds_header(int fd, off_t size)
{
    char start[4096];
    // Longer than any header of a few short lines: a save, which comes with every tick, reads
    // nothing more of a day file that has grown past its first rows.
    if (size > static_cast<off_t>(sizeof start))
        return true;
    const auto length = static_cast<std::size_t>(size);
    if (!read_at(fd, start, length, 0))
        return true;  // leave a file that cannot be read as it is; the append reports it
    int rows = 0;
    bool cells = false;
    for (std::size_t i = 0; i < length && rows < 4; ++i) {
        if (start[i] == '\n') {
            rows += cells ? 1 : 0;
            cells = false;
        } else if (!is_archive_blank(start[i])) {
            cells = true;
        }
    }
    return rows >= 4;
}

// Makes the file end after a whole line before rows are appended. A write cut by a full disk
// or a crash leaves a part of a row; the next row would be glued onto it and read as a tick of
// the wrong price, so the part is dropped (its tick was never reported as written). A file
// whose header is not whole holds no tick and is started again. Returns the size the file
// then has, or -1 when it cannot be mended.
off_t mend_cut_end(int fd, off_t size, const std::string& path)
{
    if (size == 0)
        return 0;
    char last = '\n';
    if (!read_at(fd, &last, 1, size - 1))
        return -1;
    off_t keep = size;
    if (last != '\n') {
        keep = end_of_last_line(fd, size);
        if (keep < 0)
            return -1;
    }
    if (keep > 0 && !holds_header(fd, keep))
        keep = 0;
    if (keep == size)
        return size;
    if (::ftruncate(fd, keep) != 0)
        return -1;
    if (keep == 0)
        log_error("Data Saving : " + path + " : the header was cut; the file starts again (" +
                  std::to_string(size) + " bytes dropped)");
    else
        log_error("Data Saving : " + path + " ended in a cut row : its " +
                  std::to_string(size - keep) + " bytes dropped");
    return keep;
}

} // namespace

void append_day_file_row(std::string& rows, double time, double price, double volume)
{
    rows.append(platform::format_g12(time)).push_back(' ');
    rows.append(platform::format_g12(price)).push_back(' ');
    rows.append(platform::format_g12(volume)).push_back('\n');
}

namespace {

bool append_rows_to(int fd, const std::string& path, const std::string& symbol,
                    const std::string& market, const std::string& rows)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    const off_t size = mend_cut_end(fd, status.st_size, path);
    if (size < 0)
        return false;
    std::string content;
    if (size == 0)
        content = intraday_header(symbol, market);
    content += rows;
    // All or nothing: a part of the rows would be written again with the rest by the next
    // save, which offers every row of a failed one again.
    if (platform::write_all(fd, content))
        return true;
    if (::ftruncate(fd, size) != 0)
        log_error("Data Saving : " + path + " : a failed write could not be taken back");
    return false;
}

} // namespace

bool append_day_file_rows(const std::string& path, const std::string& symbol,
                          const std::string& market, const std::string& rows)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = append_rows_to(fd, path, symbol, market, rows);
    return ::close(fd) == 0 && written;
}

namespace {

// Calls use(time, price, volume) for every row of the file's bytes that is a whole tick row of
// its day; the others are logged.
template <typename Use>
void for_each_tick_row_of(const std::string& path, std::string_view bytes, Use&& use)
{
    const tick_times times = times_of_day_file(path);
    skipped_rows_log skipped(path);
    for_each_number_row<3>(
        bytes, 4, false,
        [&](const std::array<double, 3>& row, std::size_t line) {
            if (row[0] >= times.first && row[0] < times.last)
                use(whole_second_time(row[0]), row[1], row[2]);
            else
                skipped.note(line, "a time outside the file's day");
        },
        [&](std::size_t line, archive_row_fault fault) {
            skipped.note(line, archive_row_fault_text(fault));
        });
}

// The lines of the bytes, the most tick rows they can give.
std::size_t line_count(std::string_view bytes)
{
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

// As for_each_tick_row_of, on the file's bytes; before the rows, expect(lines) is told how
// many lines the file has.
template <typename Use, typename Expect>
void for_each_tick_row(const std::string& path, Use&& use, Expect&& expect)
{
    with_file_bytes(path, [&](std::string_view bytes) {
        expect(line_count(bytes));
        for_each_tick_row_of(path, bytes, use);
    });
}

// Room in `series` for `more` points beyond its size, growing at least as push_back grows it:
// a series read in several loads does not move to a new block at each one.
void make_room(std::vector<vector2D>& series, std::size_t more)
{
    const std::size_t needed = series.size() + more;
    if (needed > series.capacity())
        series.reserve(std::max(needed, 2 * series.capacity()));
}

void append_tick(std::vector<vector2D>& prices, std::vector<vector2D>& volumes, int& count,
                 double time, double price, double volume)
{
    if (!(price > 0))
        return;
    prices.emplace_back(time, price);
    ++count;
    if (volume != -1)
        volumes.emplace_back(time, volume);
}

// The bytes of the files of one batch, kept by the thread for its next batch up to this much:
// a thread that loads share after share reuses memory that is already mapped.
constexpr std::size_t batch_keep_limit = std::size_t{8} << 20;

} // namespace

int read_day_file_ticks(const std::string& path, std::vector<vector2D>& prices,
                        std::vector<vector2D>& volumes)
{
    int count = 0;
    for_each_tick_row(
        path,
        [&](double time, double price, double volume) {
            append_tick(prices, volumes, count, time, price, volume);
        },
        [&](std::size_t lines) {
            make_room(prices, lines);
            make_room(volumes, lines);
        });
    return count;
}

struct day_file_batch::buffers {
    std::vector<std::string> bytes;
    bool in_use = false;
};

day_file_batch::buffers& day_file_batch::thread_buffers()
{
    thread_local buffers kept;
    return kept;
}

day_file_batch::day_file_batch(std::vector<std::string> paths) : paths_(std::move(paths))
{
    buffers& kept = thread_buffers();
    if (!kept.in_use) {
        kept.in_use = true;
        bytes_ = &kept.bytes;
    } else {
        // A batch inside a batch on one thread: the thread's buffers are taken.
        own_ = std::make_unique<std::vector<std::string>>();
        bytes_ = own_.get();
    }
    try {
        if (bytes_->size() < paths_.size())
            bytes_->resize(paths_.size());
        read_.assign(paths_.size(), false);
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            std::string& into = (*bytes_)[i];
            // The buffer keeps its block for the next batch: only its length changes.
            read_[i] = load_file_bytes(paths_[i], into);
            if (read_[i])
                lines_ += line_count(into);
        }
    } catch (...) {
        if (!own_)
            kept.in_use = false;
        throw;
    }
}

day_file_batch::~day_file_batch()
{
    if (own_)
        return;
    buffers& kept = thread_buffers();
    std::size_t held = 0;
    for (const std::string& bytes : kept.bytes)
        held += bytes.capacity();
    if (held > batch_keep_limit)
        std::vector<std::string>().swap(kept.bytes);
    kept.in_use = false;
}

void day_file_batch::make_room(std::vector<vector2D>& prices, std::vector<vector2D>& volumes) const
{
    ::make_room(prices, lines_);
    ::make_room(volumes, lines_);
}

int day_file_batch::append_ticks(std::size_t file, std::vector<vector2D>& prices,
                                 std::vector<vector2D>& volumes) const
{
    if (file >= paths_.size() || !read_[file])
        return 0;
    int count = 0;
    for_each_tick_row_of(paths_[file], (*bytes_)[file],
                         [&](double time, double price, double volume) {
                             append_tick(prices, volumes, count, time, price, volume);
                         });
    return count;
}

std::vector<std::array<double, 3>> read_day_file_rows(const std::string& path)
{
    std::vector<std::array<double, 3>> rows;
    for_each_tick_row(
        path,
        [&](double time, double price, double volume) {
            rows.push_back({time, price, volume});
        },
        [&](std::size_t lines) { rows.reserve(lines); });
    return rows;
}

double day_file_number(double value)
{
    const std::string text = platform::format_g12(value);
    double read = value;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

double whole_second_time(double time)
{
    constexpr double seconds_per_day = 86400.0;
    constexpr double tolerance = 0.005;
    const double seconds = time * seconds_per_day;
    const double whole = std::round(seconds);
    return std::abs(seconds - whole) < tolerance ? whole / seconds_per_day : time;
}

double day_file_time(double time)
{
    return whole_second_time(day_file_number(time));
}

std::vector<std::array<double, 3>> read_day_file_tail(const std::string& path,
                                                      std::size_t tail_bytes)
{
    std::vector<std::array<double, 3>> rows;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return rows;
    struct stat status {};
    std::string bytes;
    off_t from = 0;
    bool read = ::fstat(fd, &status) == 0;
    if (read) {
        from = std::max<off_t>(0, status.st_size - static_cast<off_t>(tail_bytes));
        bytes.resize(static_cast<std::size_t>(status.st_size - from));
        read = bytes.empty() || read_at(fd, bytes.data(), bytes.size(), from);
    }
    ::close(fd);
    if (!read)
        return rows;
    // Whole rows only: the stretch may begin inside a row, and a crash may have cut the last.
    std::string_view text(bytes);
    text = text.substr(0, text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    if (from > 0) {
        const std::size_t first_end = text.find('\n');
        text = first_end == std::string_view::npos ? std::string_view() : text.substr(first_end + 1);
    }
    const tick_times times = times_of_day_file(path);
    for_each_number_row<3>(
        text, from == 0 ? 4 : 0, false,
        [&](const std::array<double, 3>& row, std::size_t) {
            if (row[0] >= times.first && row[0] < times.last)
                rows.push_back({whole_second_time(row[0]), row[1], row[2]});
        },
        [](std::size_t, archive_row_fault) {});
    return rows;
}

std::vector<std::string> day_files_in_date_order(const std::string& folder)
{
    auto paths = list_directory(folder, "*.intra");
    if (!paths)
        return {};
    std::stable_sort(paths->begin(), paths->end(), [](const std::string& a, const std::string& b) {
        return day_file_date_key(a) < day_file_date_key(b);
    });
    return std::move(*paths);
}

/*
 * Writes points as lines of two numbers and reads them back by pairing numbers in the order they
 * come. Both writers make the whole text in a buffer kept per thread and leave a file that already
 * holds it untouched; otherwise one replaces the file directly and the other goes through
 * share_file_writes, with looks for a stop. Each saves errno before the buffer is released and
 * puts it back for the caller.
 */
#include "archive/time_series_file.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string_view>

#include "archive/archive_rows.h"
#include "archive/day_file.h"
#include "archive/share_file_writes.h"
#include "platform/files.h"
#include "text/number_format.h"
#include "text/file_text.h"

namespace {

// Two numbers, the two spaces between them and the line end.
constexpr std::size_t longest_ts_line = 2 * g12_max_length + 3;

// The caller reserves the room (longest_ts_line a point).
void append_points_text(std::string& text, std::span<const vector2D> points)
{
    // Lines are made in a small buffer and appended a chunk at a time: sizing the text for
    // the longest lines up front would fill megabytes with zeros before a digit is written.
    constexpr std::size_t longest_line = longest_ts_line;
    constexpr std::size_t chunk_points = 1024;
    // Room for a full chunk of the longest lines: the loop below writes without checking bounds,
    // so this size must follow any change of the line's form.
    char chunk[chunk_points * longest_line];
    for (std::size_t first = 0; first < points.size(); first += chunk_points) {
        // 2500 points make chunks of 1024, 1024 and 452.
        const std::size_t last = std::min(points.size(), first + chunk_points);
        char* out = chunk;
        for (std::size_t i = first; i < last; ++i) {
            out = write_g12(out, points[i].x);
            *out++ = ' ';
            *out++ = ' ';
            out = write_g12(out, points[i].y);
            *out++ = '\n';
        }
        text.append(chunk, static_cast<std::size_t>(out - chunk));
    }
}

} // namespace

void append_time_series_text(std::string& text, const std::vector<vector2D>& points)
{
    text.reserve(text.size() + points.size() * longest_ts_line);
    append_points_text(text, points);
}

std::string time_series_text(const std::vector<vector2D>& points)
{
    std::string text;
    append_time_series_text(text, points);
    return text;
}

namespace {

// One buffer per thread, kept between files up to a limit: fresh memory for every file costs
// a page fault per page written.
std::string& thread_text()
{
    // One buffer for all writes of the thread: a stop question asked while a text is being made
    // must not write another series on the same thread.
    thread_local std::string text;
    return text;
}

void release_thread_text()
{
    constexpr std::size_t kept_capacity = std::size_t{16} << 20;
    std::string& text = thread_text();
    // clear() would keep the memory; swapping with an empty string gives it back once a long
    // series has grown the buffer past 16 MiB.
    if (text.capacity() > kept_capacity)
        std::string().swap(text);
}

bool holds_text(const std::string& path, std::string_view text)
{
    // Starts as false, so a file whose bytes are never handed over counts as different and gets
    // written.
    bool same = false;
    with_file_bytes(path, [&](std::string_view old) { same = old == text; });
    return same;
}

} // namespace

bool write_time_series_file(const std::string& path, const std::vector<vector2D>& points)
{
    std::string& text = thread_text();
    text.clear();
    append_time_series_text(text, points);
    const bool written = holds_text(path, text) || platform::replace_file_contents(path, text);
    const int error = errno;
    release_thread_text();
    errno = error;
    return written;
}

bool write_time_series_file(const std::string& path, const std::vector<vector2D>& points,
                            share_file_writes& writes, const std::function<bool()>& before_commit)
{
    std::string& text = thread_text();
    text.clear();
    const std::size_t slice = ts_points_between_looks;
    const std::span<const vector2D> all(points);
    // append_points_text leaves the room to its caller; reserving for all the points here spares
    // regrowth from slice to slice.
    text.reserve(all.size() * longest_ts_line);
    // A look comes before each slice. A stop leaves the text half made, and the look after the
    // loop, where the stop is still heard, keeps that half from being written.
    for (std::size_t first = 0;
         first < all.size() && !writes.stop_heard({file_write_look::text, first, all.size()});
         first += slice)
        append_points_text(text, all.subspan(first, std::min(slice, all.size() - first)));
    bool written = false;
    if (!writes.stop_heard({file_write_look::text, all.size(), all.size()})) {
        // When the file already holds the text this counts as written, with no commit:
        // `before_commit` does not run, and copies that `writes` held before stay uncommitted.
        written = holds_text(path, text);
        if (!written && writes.write(path, text)) {
            // This renames every copy gathered in `writes`, not just this file's, so one failed
            // rename of another file also makes the answer false.
            const share_file_writes::commit_result committed = writes.commit(before_commit);
            written = static_cast<bool>(committed);
            // commit reports rename errors in its result and not through errno, so the first is
            // put there for the caller.
            if (!committed.failed().empty())
                errno = committed.failed().front().error;
        }
    }
    if (writes.stopped())
        errno = 0;
    const int error = errno;
    release_thread_text();
    errno = error;
    return written;
}

int read_time_series_file(const std::string& path, std::vector<vector2D>& points)
{
    bool stopped = false;
    return read_time_series_file(path, points, {}, stopped);
}

int read_time_series_file(const std::string& path, std::vector<vector2D>& points,
                          const std::function<bool()>& keep_going, bool& stopped)
{
    stopped = false;
    int count = 0;
    // New points are added behind what `points` holds already; the count covers this call's points
    // alone.
    with_file_bytes(path, [&](std::string_view bytes) {
        double time = 0.0;
        bool have_time = false;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            if (is_archive_blank(*p)) {
                ++p;
                continue;
            }
            const char* const start = p;
            while (p < end && !is_archive_blank(*p))
                ++p;
            double value = 0.0;
            // The first word that is no number ends the reading. The points before it stay, and
            // `stopped` remains false, as that is no stop.
            if (!archive_number(std::string_view(start, static_cast<std::size_t>(p - start)),
                                value))
                break;
            // Numbers are taken in turn as time and value, so "10 5 20" gives the one point (10,
            // 5) and the lone 20 is dropped.
            if (!have_time) {
                time = whole_second_time(value);
                have_time = true;
            } else {
                points.emplace_back(time, value);
                ++count;
                have_time = false;
                // Asked after each full batch of points; a no ends the reading with the points so
                // far kept.
                if (keep_going && count % ts_points_between_looks == 0 && !keep_going()) {
                    stopped = true;
                    break;
                }
            }
        }
    });
    return count;
}

bool is_time_series_file(const std::string& path)
{
    std::size_t numbers = 0;
    bool all_numbers = true;
    with_file_bytes(path, [&](std::string_view bytes) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end && all_numbers) {
            if (is_archive_blank(*p)) {
                ++p;
                continue;
            }
            const char* const start = p;
            while (p < end && !is_archive_blank(*p))
                ++p;
            double value = 0.0;
            // Stricter than the reader: "1 2 x" is refused here, though read_time_series_file
            // would take one point from it.
            all_numbers = archive_number(
                std::string_view(start, static_cast<std::size_t>(p - start)), value);
            ++numbers;
        }
    });
    // An empty file is no series, nor is "1 2 3", whose last time has no value.
    return all_numbers && numbers > 0 && numbers % 2 == 0;
}

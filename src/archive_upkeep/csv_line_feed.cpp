/*
 * Hands out a history one line at a time without its '\n', either from a text in memory or from a
 * file read piece by piece. The first bytes of a file decide its path: one that decodes line by
 * line stays open and passes through buffer_, another is decoded whole and then walked like a text
 * in memory. next() looks for a line end from at_ on and calls fill() when the buffer holds none.
 * A line read from a file is a view into buffer_ or line_, so it must be used or copied before the
 * following call.
 */
#include "archive_upkeep/csv_line_feed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_codec.h"

namespace {

// The first bytes of an open file, which tell how it is written; nothing when it cannot be
// read.
std::optional<std::string> file_head(int fd)
{
    std::string head(platform::outside_head_size, '\0');
    ssize_t got = 0;
    // pread leaves the file position at the start, so fill() can later read the same descriptor
    // from its first byte.
    do
        got = ::pread(fd, head.data(), head.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return std::nullopt;
    head.resize(static_cast<std::size_t>(got));
    return head;
}

} // namespace

// Nothing is returned both when the file cannot be opened or read and when it needs no whole
// decoding, so an empty result alone does not mean failure.
std::optional<outside_file> csv_line_feed::decoded_whole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<std::string> head = file_head(fd);
    ::close(fd);
    if (!head || platform::decodes_line_by_line(*head))
        return std::nullopt;
    return read_outside_file(path);
}

csv_line_feed::csv_line_feed(std::string_view text) : text_(text), size_(text.size()) {}

csv_line_feed::csv_line_feed(const std::string& path)
{
    open_file(path);
}

void csv_line_feed::open_file(const std::string& path)
{
    from_file_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        failed_ = true;
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    const std::optional<std::string> head = file_head(fd_);
    if (!head) {
        failed_ = true;
        return;
    }
    // fd_ stays open here for fill(); on the other path it is closed, and the file is read again
    // by its path.
    if (platform::decodes_line_by_line(*head))
        return;
    ::close(std::exchange(fd_, -1));
    outside_file read = read_outside_file(path);
    if (!read.read()) {
        failed_ = true;
        return;
    }
    decoded_ = std::move(read.text);
    // From here next() takes the in-memory branch, and size_ counts decoded bytes as done_ will.
    from_file_ = false;
    text_ = decoded_;
    size_ = decoded_.size();
}

csv_line_feed::~csv_line_feed()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool csv_line_feed::next(std::string_view& line)
{
    if (!from_file_) {
        if (at_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        // Without a final line end at_ goes one past the text: for "ab\ncd" it ends at 6, and
        // done_ is held to 5.
        done_ = std::min<std::uint64_t>(at_, size_);
        return true;
    }
    for (;;) {
        const char* const begin = buffer_.data() + at_;
        const char* const end = buffer_.data() + filled_;
        // An empty buffer has no data pointer, which memchr must not be given.
        const auto* eol = begin == end ? nullptr
                                       : static_cast<const char*>(std::memchr(
                                             begin, '\n', static_cast<std::size_t>(end - begin)));
        if (eol != nullptr) {
            line = std::string_view(begin, static_cast<std::size_t>(eol - begin));
            // Counted before the conversion, which can shorten the line, so that done_ stays in
            // bytes of the file like size_.
            done_ += line.size() + 1;
            at_ = static_cast<std::size_t>(eol + 1 - buffer_.data());
            line = as_program_text(line);
            return true;
        }
        // After a read error the unfinished rest is dropped, since it may be a line cut short; at
        // the end of the file it is the last line.
        if (eof_ || failed_) {
            if (failed_ || at_ == filled_)
                return false;
            // The last line has no line end.
            line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            done_ += line.size();
            at_ = filled_;
            line = as_program_text(line);
            return true;
        }
        fill();
    }
}

std::string_view csv_line_feed::as_program_text(std::string_view line)
{
    // Most lines of a history are ASCII, which is program text as it stands.
    if (std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; }))
        return line;
    line_ = platform::utf8_to_cp1252(line);
    return line_;
}

void csv_line_feed::fill()
{
    // The unfinished line moves to the front, which makes room behind it and overwrites lines
    // handed out before.
    if (at_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + at_, filled_ - at_);
        filled_ -= at_;
        at_ = 0;
    }
    // The whole file, one byte over so that its end is seen without another buffer, when it
    // fits in a piece; a line that fills the buffer doubles it.
    if (buffer_.empty()) {
        const std::uint64_t whole = size_ + 1;
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(whole, piece)));
    } else if (filled_ == buffer_.size()) {
        // Without more room read() would be asked for 0 bytes, and its answer of 0 would pass for
        // the end of the file.
        buffer_.resize(buffer_.size() * 2);
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed_ = true;
        else if (n == 0)
            eof_ = true;
        else
            filled_ += static_cast<std::size_t>(n);
        return;
    }
}

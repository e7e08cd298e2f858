#include "archive_upkeep/csv_line_feed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

csv_line_feed::csv_line_feed(std::string_view text) : text_(text), size_(text.size()) {}

csv_line_feed::csv_line_feed(const std::string& path) : from_file_(true)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0)
        size_ = static_cast<std::uint64_t>(st.st_size);
    else
        failed_ = true;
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
            done_ += line.size() + 1;
            at_ = static_cast<std::size_t>(eol + 1 - buffer_.data());
            return true;
        }
        if (eof_ || failed_) {
            if (failed_ || at_ == filled_)
                return false;
            // The last line has no line end.
            line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            done_ += line.size();
            at_ = filled_;
            return true;
        }
        fill();
    }
}

void csv_line_feed::fill()
{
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

#pragma once
// The lines of a CSV history, from a text in memory or from a file read a piece at a time (a
// line of any length is given whole), without their line ends. A file's buffer is sized to the
// file, a piece at most, and grows only for a line longer than it: a small history costs a
// small buffer.
//
// A file is an outside file, and its lines are program text as read_outside_file gives it: a
// file whose bytes read line by line the same as whole (UTF-8, the Western set or a mix) is
// converted a line at a time; any other (UTF-16, UTF-32, a set its declaration names) is read
// whole through the decoder first, and its lines are those of the decoded text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "text/file_text.h"

class csv_line_feed {
public:
    // The bytes read from a file at a time, at most.
    static constexpr std::size_t piece = std::size_t{1} << 20;

    explicit csv_line_feed(std::string_view text);
    // A file that cannot be opened or looked at fails at once (failed()).
    explicit csv_line_feed(const std::string& path);
    ~csv_line_feed();
    csv_line_feed(const csv_line_feed&) = delete;
    csv_line_feed& operator=(const csv_line_feed&) = delete;

    // The file's program text when it must be decoded whole, read by read_outside_file;
    // nothing when it reads line by line, or cannot be opened (its feed then fails).
    static std::optional<outside_file> decoded_whole(const std::string& path);

    // False at the end of the text, or when the file could not be read (failed()).
    bool next(std::string_view& line);
    bool failed() const { return failed_; }
    // The bytes given so far, line ends included, and the size of the text or file.
    std::uint64_t done() const { return done_; }
    std::uint64_t size() const { return size_; }
    // The bytes the buffer of a file holds room for.
    std::size_t buffer_size() const { return buffer_.size(); }

private:
    // Moves what is left to the front, makes room when a line fills the buffer, reads on.
    void fill();
    // A line of a file read a piece at a time, as program text.
    std::string_view as_program_text(std::string_view line);

    // Opens the file and decides how it is read: a piece at a time, or whole.
    void open_file(const std::string& path);

    bool from_file_ = false;
    std::string_view text_;
    std::string decoded_;     // a file read whole: its program text, which text_ views
    std::string line_;        // a line of a file converted from UTF-8
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t at_ = 0;      // text: where the next line starts; file: in the buffer
    std::size_t filled_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    std::uint64_t done_ = 0;
    std::uint64_t size_ = 0;
};

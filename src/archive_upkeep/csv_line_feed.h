#pragma once
// The lines of a CSV history, from a text in memory or from a file read a piece at a time (a
// line of any length is given whole), without their line ends. A file's buffer is sized to the
// file, a piece at most, and grows only for a line longer than it: a small history costs a
// small buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    const bool from_file_ = false;
    std::string_view text_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t at_ = 0;      // text: where the next line starts; file: in the buffer
    std::size_t filled_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    std::uint64_t done_ = 0;
    std::uint64_t size_ = 0;
};

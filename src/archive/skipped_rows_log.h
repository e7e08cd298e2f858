#pragma once
// The rows a reader of an archive file could not take, told to the error log with the file
// and the line: the first few one by one, the rest as a count when the reading ends, so that
// a damaged file of many lines cannot flood the log.
#include <cstddef>
#include <string>
#include <string_view>

class skipped_rows_log {
public:
    explicit skipped_rows_log(std::string path) : path_(std::move(path)) {}
    ~skipped_rows_log();
    skipped_rows_log(const skipped_rows_log&) = delete;
    skipped_rows_log& operator=(const skipped_rows_log&) = delete;

    void note(std::size_t line, std::string_view why);
    std::size_t count() const { return count_; }

    static constexpr std::size_t lines_told = 5;

private:
    std::string path_;
    std::size_t count_ = 0;
};

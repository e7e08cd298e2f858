#pragma once
// Writing files: the one write loop, appends, and the atomic replace that every rewrite of
// the user's work and of the archive goes through.
#include <string>
#include <string_view>

namespace platform {

// Writes the whole content to the descriptor, going on after an interruption by a signal;
// false on any other failure.
bool write_all(int fd, std::string_view content);

// Appends the content to the file, creating it with the mode (under the umask) when missing.
// False when the file cannot be opened or the content not wholly written.
bool append_to_file(const std::string& path, std::string_view content, unsigned mode = 0666);

// Replaces the file's content: the text goes to a temporary file in the same folder, flushed
// to the disk, which is then renamed over the file, so a failed write leaves the old file as
// it was. False when the temporary file cannot be written or renamed (it is then removed).
bool replace_file_contents(const std::string& path, std::string_view content);

// The same replace for content written piece by piece: the pieces go to a temporary file in
// the file's folder, and only commit() puts it in the file's place. Destroyed without a
// commit (a failed or stopped write), it removes the temporary file and the old file stays
// as it was.
class replacement_file {
public:
    // Opens the temporary file beside `path`; ok() says whether it could be made.
    explicit replacement_file(std::string path);
    ~replacement_file();
    replacement_file(const replacement_file&) = delete;
    replacement_file& operator=(const replacement_file&) = delete;

    bool ok() const { return fd_ >= 0 && !failed_; }
    // Adds the piece; false once any write has failed.
    bool write(std::string_view piece);
    // Flushes the file to the disk and renames it over the file; false (the temporary file
    // removed) when that fails or a write failed before.
    bool commit();

private:
    void discard();

    const std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace platform

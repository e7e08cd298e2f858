#pragma once
// Whole-file reading and folder listing. Files are read as bytes with the text-mode rule of the
// program: a CR right before an LF is dropped, every other byte is kept.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QString;

// The file's bytes exactly as stored (no line-end rule); false when it cannot be opened or read.
bool load_file_bytes(const std::string& path, std::string& bytes);
// Runs use(bytes) on the file's bytes as stored, held in a buffer that the calling thread keeps
// for its next read (up to a few megabytes): readers that parse a file and drop its bytes
// then reuse memory that is already mapped. False, without calling use, when the file cannot
// be opened or read.
bool with_file_bytes(const std::string& path, const std::function<void(std::string_view)>& use);
// Drops every CR that stands right before an LF, in place.
void drop_cr_before_lf(std::string& text);

// A user's or the web's file as program text: its bytes, then platform::decode_outside_text
// (a byte-order mark, the document's own charset declaration, else the guess), then the
// text-mode line rule. Line ends are taken after decoding: a CR byte of a UTF-16 letter is no
// line end. Every reader of an outside file reads it here; the raw readers below are for the
// program's own formats.
struct outside_file {
    bool opened = false;   // false when the file cannot be opened or read
    std::string text;      // Windows-1252 program text, CR before LF dropped
    std::string refused;   // not empty when the file's charset is not read: names it
    bool read() const { return opened && refused.empty(); }
};
outside_file read_outside_file(const std::string& path);

// The whole text; "" when the file cannot be opened or read.
std::string read_file_to_string(const std::string& path);
// Appends the whole text; false (text unchanged) when the file cannot be opened or read.
bool append_file_to_string(std::string& text, const std::string& path);
// Appends every line followed by CR LF: lines end at CR, LF or CR LF, and a last line without
// a line end gets one. Throws std::runtime_error when the file cannot be opened.
bool append_file_via_string_list(std::string& text, const std::string& path);
// One entry per line (empty lines included, none after a final line end), lines of any
// length; null when the file cannot be opened.
std::unique_ptr<std::vector<std::string>> read_file_lines(const std::string& path);
// Every whitespace-separated word in file order; empty when the file cannot be opened.
std::vector<std::string> read_words_from_file(const std::string& path);

// Full paths of the files and folders in `folder` whose names match the wildcard, as the
// platform's folder lister matches them, sorted by name. Null when `folder` is empty; empty
// when it does not exist.
std::unique_ptr<std::vector<std::string>> list_directory(const std::string& folder,
                                                         const std::string& pattern);
bool is_directory(const std::string& path);
// True when the whole name matches the wildcard as list_directory compares it.
bool wildcard_match(const std::string& name, const std::string& pattern);

// Decimal text for window controls.
QString int_to_ansi_string(int value);

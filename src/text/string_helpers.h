#pragma once
// Free functions that cut, join, clean and fold 8-bit text (Windows-1252 bytes). Positions
// and lengths count bytes; comparisons are exact; case folding touches only ASCII letters.
// A character set is a string whose bytes are its members.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The maximal runs of bytes that are not in the delimiter set, in text order. Delimiters at
// either end or in a row give no empty pieces; an empty set gives the whole (non-empty) text.
std::vector<std::string> split_string(std::string_view text, std::string_view delimiters);

std::string join_strings(const std::vector<std::string>& items, std::string_view separator);
std::string join_with_blanks(const std::vector<std::string>& items);
// A share key: symbol "." market.
std::string join_with_dot(std::string_view first, std::string_view second);
// Everything after the first "."; "" when there is none.
std::string text_after_dot(std::string_view text);

// Replaces the leftmost occurrence of `searched` until none is left, so text produced by a
// replacement takes part in later matches ("  " -> " " leaves no run of blanks; "&amp;" -> "&"
// turns "&amp;amp;" into "&"). Runs in linear time for the usual pairs.
// When the replacement itself contains `searched`, that rule could never end: each
// occurrence of the original text is then replaced once, left to right, and the search goes
// on after the inserted text. The same holds when a longer replacement keeps completing new
// occurrences with the bytes beside it ("ba" -> "aabb", "aba" -> "baaaaaaaaab"): the work of
// such a cascade is budgeted at a small multiple of the text, and once that is spent it is
// given up for replacing each occurrence once, so every pair ends in time linear in the text.
// An empty `searched` changes nothing.
void replace_all(std::string& text, std::string_view searched, std::string_view replacement);

// Runs `convert` on the text with each "..." kept as written: a mark stands for it meanwhile
// (the page-to-text clean-up turns "..." into a dash, and a headline ending "falls..." would be
// stored ending "falls-").
template <class Convert>
void keeping_ellipses(std::string& text, Convert convert)
{
    constexpr std::string_view mark = "\x1E";
    replace_all(text, "...", mark);
    convert(text);
    replace_all(text, mark, "...");
}

void trim_left_chars(std::string& text, std::string_view set);
void trim_right_chars(std::string& text, std::string_view set);
void trim_chars(std::string& text, std::string_view set);
// The same trim as a view into the given text, without copying.
std::string_view trimmed_view(std::string_view text, std::string_view set);
// A decimal digit '0' to '9', whatever the process locale counts as one.
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
// True when the text holds nothing but blanks, tabs and line ends (or nothing at all).
inline bool is_blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// A set of bytes built once for many tests, such as a trim set applied to every cell of a table.
class byte_set {
public:
    explicit byte_set(std::string_view members);
    bool contains(char c) const { return bits_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> bits_{};
};
// trimmed_view with a set built beforehand. Inline: table readers trim every cell with it.
inline std::string_view trimmed_view(std::string_view text, const byte_set& set)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && set.contains(text[first]))
        ++first;
    while (last > first && set.contains(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
// trim_chars on every item; items that become empty stay in the list.
void trim_all_strings(std::vector<std::string>& items, std::string_view set);

std::string to_upper_copy(std::string_view text);
std::string to_lower_copy(std::string_view text);
void to_upper_in_place(std::string& text);
void to_lower_in_place(std::string& text);

// The first n bytes followed by the suffix when the text is longer than n; else the text.
std::string truncate_with_suffix(std::string_view text, std::size_t n, std::string_view suffix);

// 0xBD -> ".50", 0xBC -> ".25", 0xBE -> ".75"; returns how many were replaced.
int fix_fraction_characters(std::string& text);

// Overwrites every "<...>" tag with blanks, keeping the length so that offsets found in the
// blanked text still hold in the original. An unclosed "<" blanks the rest.
void blank_out_tags(std::string& text);

// Copies of items first..last (both included); null when first < 0, last < first or last is
// beyond the end of a non-empty list. An empty list gives an empty list for 0 <= first <= last.
std::unique_ptr<std::vector<std::string>> slice_strings(const std::vector<std::string>& items,
                                                        int first, int last);

// The blank-separated words of the text, lower-cased (tabs and line ends stay inside words).
std::vector<std::string> lower_case_words(std::string_view text);

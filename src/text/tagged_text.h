#pragma once
// Tagged text: an element is "<tag>" content "</tag>", tags compared byte for byte. There is
// no grammar beyond that: no attributes, comments or entities, and the first closing tag
// after the opening tag ends the element.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct element_offsets {
    // Offsets of the "<" of the opening and of the closing tag; npos when missing.
    std::size_t open_pos = std::string::npos;
    std::size_t close_pos = std::string::npos;

    bool found() const { return open_pos != std::string::npos && close_pos != std::string::npos; }
};

// A record of the program's own files that lacks a field it needs, or holds an element that
// is not closed: it cannot be read back as it was written. The text names the record and
// what is missing. Its reader refuses it whole rather than read the gaps as values.
class damaged_record : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first opening tag at or after `start`, and the first closing tag at or after it.
element_offsets find_tagged_element(std::string_view text, std::string_view tag,
                                    std::size_t start = 0);

// The bytes between the opening and the closing tag; "" when either offset is npos.
std::string tagged_element_raw_content(std::string_view text, std::size_t open_pos,
                                       std::size_t close_pos, std::string_view tag);
// The raw content without leading and trailing newlines, blanks and tabs (carriage returns
// stay). A present but blank element and a missing one both give "": test open_pos to tell.
std::string tagged_element_content(std::string_view text, std::size_t open_pos,
                                   std::size_t close_pos, std::string_view tag);

inline std::string tagged_element_raw_content(std::string_view text, const element_offsets& at,
                                              std::string_view tag)
{
    return tagged_element_raw_content(text, at.open_pos, at.close_pos, tag);
}
// The raw content as a view into `text`, for readers of long elements (an analyser's fan)
// that would otherwise copy it; "" when either offset is npos.
std::string_view tagged_element_raw_view(std::string_view text, const element_offsets& at,
                                         std::string_view tag);
inline std::string tagged_element_content(std::string_view text, const element_offsets& at,
                                          std::string_view tag)
{
    return tagged_element_content(text, at.open_pos, at.close_pos, tag);
}

// find_tagged_element from 0 and its trimmed content: the common one-field read.
std::string tagged_value(std::string_view text, std::string_view tag);

// Outside text stored in tagged records (page bodies, titles, links, fields a user types):
// "&", "<" and ">" are written as "&amp;", "&lt;" and "&gt;", so that no text can open or
// close a field of the record. Reading turns the three back in one pass; text stored without
// them reads unchanged.
std::string escape_tagged_text(std::string_view text);
// The same escaping appended to `out`, for a writer that builds its line in one buffer.
void append_escaped_tagged_text(std::string& out, std::string_view text);
std::string unescape_tagged_text(std::string_view text);
// The same reading of a whole stored record, with where each byte read came from:
// source_offsets[i] is the offset in `text` of the byte (or the entity) that gave byte i, and
// one more entry maps the end of the result to the end of `text`. A search runs over the text
// as the reader sees it and finds its way back into the record.
std::string unescape_tagged_text(std::string_view text, std::vector<std::size_t>& source_offsets);

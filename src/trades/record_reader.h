#pragma once
// Reads the fields of one record from its text. Each tag is looked up from the start of the
// text, so the order of the lines does not matter and the first occurrence of a tag wins. An
// unreadable value reads as -1 for a number, 0 for a whole number, false for a flag and "" for
// a text; text fields are unescaped (text written without escapes reads unchanged). A record
// read from a file first asks which of the fields it needs are missing (refuse_if_missing):
// a record cut short is refused as damaged rather than read as those failure values.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/tagged_text.h"

class transaction_cost;

class record_reader {
public:
    // The text must outlive the reader.
    explicit record_reader(std::string_view text);

    std::string text(std::string_view tag) const;
    double number(std::string_view tag) const;
    int integer(std::string_view tag) const;
    bool flag(std::string_view tag) const;
    // The content of the "cost" element read as a transaction cost (every rate -1 without it).
    transaction_cost cost() const;
    // True when both the opening and the closing tag are present.
    bool has(std::string_view tag) const;
    // The element's content without its leading and trailing blanks, a view into the text; ""
    // when it is missing.
    std::string_view content(std::string_view tag) const { return value(tag); }
    // Of these tags of one-value fields, those whose element is missing, not closed or holds
    // a closing tag (a field cut short runs on to a later closing tag of its name), in the
    // order given. A writer escapes "<" in every value, and a "<" typed into an older file
    // stands alone, so a whole field never holds "</".
    std::vector<std::string_view> missing(std::initializer_list<std::string_view> tags) const;

private:
    // What find_tagged_element(text, tag) answers.
    element_offsets find(std::string_view tag) const;
    // The element's content without its leading and trailing blanks, a view into the text.
    std::string_view value(std::string_view tag) const;

    // Indexes the opening tags from where the last indexing stopped until one named `tag` is
    // found or the text ends; the offset of its "<", else npos.
    std::size_t index_until(std::string_view tag) const;

    std::string_view text_;
    // The opening tags with their offsets, in text order, found in one pass that goes only as
    // far as the lookups need: a record of thirty fields is not searched thirty times from its
    // start, and a composite's own fields, which stand before its legs, are found without
    // indexing the legs. A lookup takes the first entry of the tag, which is the tag's first
    // occurrence.
    mutable std::vector<std::pair<std::string_view, std::size_t>> opening_tags_;
    mutable std::size_t indexed_to_ = 0;  // where the next "<" is searched from
};

// Raises damaged_record ("<what> lacks a, b") when `missing` is not empty.
void refuse_if_missing(std::string_view what, const std::vector<std::string_view>& missing);

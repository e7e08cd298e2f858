#pragma once
// A light reader of the tags of a fetched page, for what the literal clean-up cannot see: the
// attributes of an opening tag, the element a tag opens, and elements whose content is no page
// text. Not a parser: tags are found by "<" and ">", attribute values may be quoted with " or
// ' or not at all, and tag and attribute names are compared in any letter case.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct html_tag {
    std::size_t start = 0;  // the "<"
    std::size_t end = 0;    // one past the ">"
    std::string name;       // lower case, without "/"
    bool closing = false;   // "</name>"
    std::string_view text;  // the whole tag
};

// The opening or closing tag that begins at `at`; false when none does.
bool html_tag_at(std::string_view text, std::size_t at, html_tag& tag);

// The next opening or closing tag at or after `from`, comments and declarations passed over;
// false when there is none.
bool next_html_tag(std::string_view text, std::size_t from, html_tag& tag);

// The value of the attribute, entities of the value left as they are; "" when the tag lacks
// it. `present` (when given) says whether the tag has the attribute at all, with or without a
// value.
std::string html_attribute(std::string_view tag, std::string_view name, bool* present = nullptr);

// Where the element that the opening tag at `opening` starts ends: one past its closing tag,
// nested elements of the same name counted; npos when it is never closed. An
// element without content (<meta>, <img>, "<x/>") ends with its opening tag.
std::size_t html_element_end(std::string_view text, const html_tag& opening);

// Scripts, style sheets, <noscript>, <template> and <svg> elements, the document's <title>
// and comments: none of their content is page text (a title names the window; the headline it
// repeats stands in the page, and with the site's name after a "|" or a "\xB7" it would be a
// second story). Each becomes one blank.
void remove_non_text_elements(std::string& text);

// Every element whose opening tag `wanted` picks becomes one blank, its content with it; of
// an element never closed, only the opening tag goes.
void remove_elements_where(std::string& text,
                           const std::function<bool(const html_tag& opening)>& wanted);

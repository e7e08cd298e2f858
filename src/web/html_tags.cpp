#include "web/html_tags.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equal_no_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Position of `needle` (lower case) in `text` from `from`, in any letter case.
std::size_t find_no_case(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty() || text.size() < needle.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (lower(text[i]) == needle[0] && equal_no_case(text.substr(i, needle.size()), needle))
            return i;
    return std::string_view::npos;
}

// The ">" that closes the tag beginning at `start`, quoted values passed over.
std::size_t tag_close(std::string_view text, std::size_t start)
{
    char quote = 0;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute value counts: "don't" in broken markup would
            // otherwise swallow the page.
            if (i > 0 && text[i - 1] == '=')
                quote = c;
        } else if (c == '>') {
            return i;
        } else if (c == '<') {
            return std::string_view::npos;  // a stray "<": no tag here
        }
    }
    return std::string_view::npos;
}

// Elements whose content is raw text: its first "</name" closes it, whatever stands inside.
constexpr std::array<std::string_view, 6> non_text_elements = {"script", "style", "noscript",
                                                               "template", "svg", "title"};

// Elements that have no content and no closing tag.
constexpr std::array<std::string_view, 14> void_elements = {
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
    "track", "wbr"};

} // namespace

bool html_tag_at(std::string_view text, std::size_t at, html_tag& tag)
{
    if (at >= text.size() || text[at] != '<')
        return false;
    std::size_t i = at + 1;
    const bool closing = i < text.size() && text[i] == '/';
    if (closing)
        ++i;
    if (i >= text.size() || std::isalpha(static_cast<unsigned char>(text[i])) == 0)
        return false;
    const std::size_t name_start = i;
    while (i < text.size() && is_name_char(text[i]))
        ++i;
    if (i < text.size() && !is_blank(text[i]) && text[i] != '>' && text[i] != '/')
        return false;
    const std::size_t close = tag_close(text, at);
    if (close == std::string_view::npos)
        return false;
    tag.start = at;
    tag.end = close + 1;
    tag.name.clear();
    for (std::size_t k = name_start; k < i; ++k)
        tag.name.push_back(lower(text[k]));
    tag.closing = closing;
    tag.text = text.substr(at, tag.end - at);
    return true;
}

bool next_html_tag(std::string_view text, std::size_t from, html_tag& tag)
{
    for (std::size_t at = text.find('<', from); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (text.substr(at, 4) == "<!--") {
            const std::size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos)
                return false;
            at = close + 2;
            continue;
        }
        if (html_tag_at(text, at, tag))
            return true;
    }
    return false;
}

std::string html_attribute(std::string_view tag, std::string_view name, bool* present)
{
    if (present != nullptr)
        *present = false;
    // Past "<name".
    std::size_t i = 1;
    while (i < tag.size() && is_name_char(tag[i]))
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && (is_blank(tag[i]) || tag[i] == '/'))
            ++i;
        const std::size_t name_start = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '>' && !is_blank(tag[i]) && tag[i] != '/')
            ++i;
        if (i == name_start)
            break;
        const std::string_view attribute = tag.substr(name_start, i - name_start);
        while (i < tag.size() && is_blank(tag[i]))
            ++i;
        std::string_view value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && is_blank(tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i];
                const std::size_t close = tag.find(quote, i + 1);
                const std::size_t value_end = close == std::string_view::npos ? tag.size() : close;
                value = tag.substr(i + 1, value_end - i - 1);
                i = close == std::string_view::npos ? tag.size() : close + 1;
            } else {
                const std::size_t value_start = i;
                while (i < tag.size() && !is_blank(tag[i]) && tag[i] != '>')
                    ++i;
                value = tag.substr(value_start, i - value_start);
            }
        }
        if (equal_no_case(attribute, name)) {
            if (present != nullptr)
                *present = true;
            return std::string(value);
        }
    }
    return {};
}

std::size_t html_element_end(std::string_view text, const html_tag& opening)
{
    if (opening.text.size() >= 2 && opening.text[opening.text.size() - 2] == '/')
        return opening.end;  // "<x ... />"
    if (std::find(void_elements.begin(), void_elements.end(), opening.name) != void_elements.end())
        return opening.end;
    int depth = 1;
    html_tag tag;
    for (std::size_t from = opening.end; next_html_tag(text, from, tag); from = tag.end) {
        if (tag.name != opening.name)
            continue;
        if (!tag.closing)
            ++depth;
        else if (--depth == 0)
            return tag.end;
    }
    return std::string_view::npos;
}

void remove_non_text_elements(std::string& text)
{
    if (text.find('<') == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', from)) {
        std::size_t end = std::string::npos;
        if (text.compare(at, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", at + 4);
            end = close == std::string::npos ? text.size() : close + 3;
        } else {
            html_tag tag;
            if (html_tag_at(text, at, tag) && !tag.closing &&
                std::find(non_text_elements.begin(), non_text_elements.end(), tag.name) !=
                    non_text_elements.end()) {
                const std::size_t close = find_no_case(text, "</" + tag.name, tag.end);
                if (close == std::string::npos) {
                    end = text.size();
                } else {
                    const std::size_t gt = text.find('>', close);
                    end = gt == std::string::npos ? text.size() : gt + 1;
                }
            }
        }
        if (end == std::string::npos) {
            out.append(text, from, at + 1 - from);
            from = at + 1;
            continue;
        }
        out.append(text, from, at - from);
        out.push_back(' ');
        from = end;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void remove_elements_where(std::string& text,
                           const std::function<bool(const html_tag& opening)>& wanted)
{
    std::string out;
    std::size_t from = 0;
    html_tag tag;
    bool changed = false;
    for (std::size_t at = 0; next_html_tag(text, at, tag);) {
        if (tag.closing || !wanted(tag)) {
            at = tag.end;
            continue;
        }
        std::size_t end = html_element_end(text, tag);
        // An element left open (a "</p>" may be left out) loses only its opening tag: taking
        // all that follows would take the page with it.
        if (end == std::string::npos)
            end = tag.end;
        out.append(text, from, tag.start - from);
        out.push_back(' ');
        from = end;
        at = end;
        changed = true;
    }
    if (!changed)
        return;
    out.append(text, from, std::string::npos);
    text.swap(out);
}

#include "text/tagged_text.h"

#include <cstring>

#include "text/text_search.h"

namespace {

constexpr std::string_view content_blanks = "\n \t";

// "<tag>" or "</tag>" built on the stack for the usual short tags: readers look up many
// fields per record, and this keeps each lookup free of allocations.
class tag_text {
public:
    tag_text(std::string_view tag, bool closing)
    {
        const std::size_t size = tag.size() + (closing ? 3 : 2);
        char* out = buffer_;
        if (size > sizeof buffer_) {
            heap_.resize(size);
            out = heap_.data();
        }
        char* p = out;
        *p++ = '<';
        if (closing)
            *p++ = '/';
        std::memcpy(p, tag.data(), tag.size());
        p += tag.size();
        *p = '>';
        view_ = std::string_view(out, size);
    }
    tag_text(const tag_text&) = delete;
    tag_text& operator=(const tag_text&) = delete;
    std::string_view view() const { return view_; }

private:
    char buffer_[64];
    std::string heap_;
    std::string_view view_;
};

std::string_view raw_view(std::string_view text, std::size_t open_pos, std::size_t close_pos,
                          std::string_view tag)
{
    if (open_pos == std::string::npos || close_pos == std::string::npos)
        return {};
    const std::size_t first = open_pos + tag.size() + 2;
    // Offsets that do not come from a search with this tag cannot frame a content.
    if (first > close_pos || close_pos > text.size())
        return {};
    return text.substr(first, close_pos - first);
}

} // namespace

element_offsets find_tagged_element(std::string_view text, std::string_view tag, std::size_t start)
{
    element_offsets at;
    if (start > text.size())
        return at;
    const tag_text opening(tag, false);
    at.open_pos = find_text(text, opening.view(), start);
    if (at.open_pos == std::string_view::npos)
        return at;
    const tag_text closing(tag, true);
    at.close_pos = find_text(text, closing.view(), at.open_pos);
    return at;
}

std::string tagged_element_raw_content(std::string_view text, std::size_t open_pos,
                                       std::size_t close_pos, std::string_view tag)
{
    return std::string(raw_view(text, open_pos, close_pos, tag));
}

std::string_view tagged_element_raw_view(std::string_view text, const element_offsets& at,
                                         std::string_view tag)
{
    return raw_view(text, at.open_pos, at.close_pos, tag);
}

std::string tagged_element_content(std::string_view text, std::size_t open_pos,
                                   std::size_t close_pos, std::string_view tag)
{
    std::string_view content = raw_view(text, open_pos, close_pos, tag);
    const std::size_t first = content.find_first_not_of(content_blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = content.find_last_not_of(content_blanks);
    return std::string(content.substr(first, last - first + 1));
}

std::string tagged_value(std::string_view text, std::string_view tag)
{
    const element_offsets at = find_tagged_element(text, tag, 0);
    return tagged_element_content(text, at, tag);
}

void append_escaped_tagged_text(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

std::string escape_tagged_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    append_escaped_tagged_text(out, text);
    return out;
}

namespace {

// The one reading of the three escapes; `mark` is told where each byte of the result began.
template <class Mark>
std::string unescape_with(std::string_view text, Mark mark)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        mark(i);
        if (text[i] == '&') {
            const std::string_view rest = text.substr(i);
            if (rest.starts_with("&amp;")) {
                out += '&';
                i += 5;
                continue;
            }
            if (rest.starts_with("&lt;")) {
                out += '<';
                i += 4;
                continue;
            }
            if (rest.starts_with("&gt;")) {
                out += '>';
                i += 4;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace

std::string unescape_tagged_text(std::string_view text)
{
    return unescape_with(text, [](std::size_t) {});
}

std::string unescape_tagged_text(std::string_view text, std::vector<std::size_t>& source_offsets)
{
    source_offsets.clear();
    source_offsets.reserve(text.size() + 1);
    std::string out = unescape_with(text, [&](std::size_t at) { source_offsets.push_back(at); });
    source_offsets.push_back(text.size());
    return out;
}

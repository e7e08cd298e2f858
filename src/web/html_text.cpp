#include "web/html_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/string_helpers.h"

namespace {

constexpr std::array<std::string_view, 26> upper_case_tags = {
    "<B>",      "</B>",      "<EM>",    "</EM>",    "<I>",      "</I>",      "<U>",
    "</U>",     "<STRIKE>",  "</STRIKE>", "<BLINK>", "</BLINK>", "<BR>",      "<HR>",
    "<STRONG>", "</STRONG>", "<CENTER>", "</CENTER>", "<BIG>",  "</BIG>",    "<SMALL>",
    "</SMALL>", "<CITE>",    "</CITE>", "<NOBR>",   "</NOBR>"};

constexpr std::array<std::string_view, 20> lower_case_tags = {
    "<b>",      "</b>",      "<br>",     "<nobr>",    "</nobr>", "<em>",  "</em>",
    "<i>",      "</i>",      "<u>",      "</u>",      "<strike>", "</strike>", "<blink>",
    "</blink>", "<hr>",      "<strong>", "</strong>", "<center>", "</center>"};

constexpr std::size_t longest_tag = 9;  // "</STRIKE>"

template <std::size_t N>
bool is_one_of(std::string_view tag, const std::array<std::string_view, N>& tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

struct entity {
    std::string_view code;
    std::string_view text;
};

// The order matters for doubly escaped text: "&amp;lt;" stays "&lt;" because "&lt;" has
// already been done when "&amp;" turns into "&", while "&amp;nbsp;" ends as a blank.
constexpr std::array<entity, 26> entities = {{
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&nbsp;", " "},
    {"&#39;", "'"},
    {"&copy;", "\xA9"},
    {"&#36;", "$"},
    {"&#163;", "\xA3"},
    {"&#162;", "\xA2"},
    {"&#169;", "\xA9"},
    {"&#174;", "\xAE"},
    {"&#64;", "@"},
    {"&#38;", "&"},
    {"&#35;", "#"},
    {"&pound;", "\xA3"},
    {"&copy;", "\xA9"},  // again, for "&#38;copy;"
    {"&reg;", "\xAE"},
    {"&apos;", "'"},
    {"&#37;", "%"},
    {"&#40;", "("},
    {"&#41;", ")"},
    // Pages number the typographic quotes by their Windows code page bytes (0x91-0x94):
    // single opening and closing, double opening and closing. Each gives the quote the same
    // character written raw gives, as every other reference does.
    {"&#145;", "\x91"},
    {"&#146;", "\x92"},
    {"&#147;", "\x93"},
    {"&#148;", "\x94"},
}};

// Removes every opening that starts with `prefix` through the next ">", leaving one blank in
// its place; with no ">" after it, the opening takes the rest of the text.
void strip_openings(std::string& text, std::string_view prefix)
{
    std::size_t at = text.find(prefix);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (at != std::string::npos) {
        out.append(text, from, at - from);
        out.push_back(' ');
        const std::size_t close = text.find('>', at);
        if (close == std::string::npos) {
            from = text.size();
            break;
        }
        from = close + 1;
        at = text.find(prefix, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void strip_elements(std::string& text, std::string_view upper_opening,
                    std::string_view upper_closing, std::string_view upper_closing_by,
                    std::string_view lower_opening, std::string_view lower_closing,
                    std::string_view lower_closing_by)
{
    strip_openings(text, upper_opening);
    replace_all(text, upper_closing, upper_closing_by);
    strip_openings(text, lower_opening);
    replace_all(text, lower_closing, lower_closing_by);
}

} // namespace

void strip_formatting_tags(std::string& text, bool include_lower_case)
{
    // One walk does what a replace pass per tag would: no two listed tags can overlap
    // (each is "<", a name and ">" with no "<" or ">" inside), and the blank that takes a
    // tag's place can never be part of another tag.
    std::size_t at = text.find('<');
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (at != std::string::npos) {
        // Only a ">" within the longest listed tag can close one: looking further would make
        // a page full of bare "<" quadratic.
        const std::string_view window(text.data() + at, std::min(longest_tag, text.size() - at));
        const std::size_t length = window.find('>') + 1;
        if (length != 0) {
            const std::size_t close = at + length - 1;
            const std::string_view tag(text.data() + at, length);
            if (is_one_of(tag, upper_case_tags) ||
                (include_lower_case && is_one_of(tag, lower_case_tags))) {
                out.append(text, from, at - from);
                out.push_back(' ');
                from = close + 1;
            }
        }
        at = text.find('<', at + 1);
    }
    if (from == 0)
        return;
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void decode_html_entities(std::string& text)
{
    if (text.find('&') == std::string::npos)
        return;
    for (const entity& e : entities)
        replace_all(text, e.code, e.text);
}

void strip_img_elements(std::string& text)
{
    strip_elements(text, "<IMG", "</IMG>", " ", "<img", "</img>", " ");
}

void strip_div_elements(std::string& text)
{
    strip_elements(text, "<DIV", "</DIV>", " ", "<div", "</div>", " ");
}

void strip_p_elements(std::string& text)
{
    strip_elements(text, "<P", "</P>", " ", "<p", "</p>", ".");
}

void strip_heading_elements(std::string& text)
{
    strip_elements(text, "<H", "</H>", ".", "<h", "</h>", ".");
}

void strip_font_elements(std::string& text)
{
    strip_elements(text, "<FONT", "</FONT>", " ", "<font", "</font>", " ");
}

void strip_span_elements(std::string& text)
{
    strip_elements(text, "<SPAN", "</SPAN>", " ", "<span", "</span>", " ");
}

void fold_whitespace(std::string& text)
{
    replace_all(text, "\t\t", " ");
    replace_all(text, "\n\n", "\n");
    replace_all(text, "  ", " ");
}

void html_to_text(std::string& text)
{
    strip_formatting_tags(text, true);
    replace_all(text, "...", "-");
    strip_font_elements(text);
    strip_span_elements(text);
    strip_p_elements(text);
    strip_div_elements(text);
    strip_img_elements(text);
    strip_heading_elements(text);
    decode_html_entities(text);
    fold_whitespace(text);
}

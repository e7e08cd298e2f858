#include "news/rss_items.h"

#include <cctype>
#include <exception>
#include <utility>

#include "dates/rss_date.h"
#include "platform/datetime.h"
#include "platform/text_codec.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "web/html_text.h"

namespace {

void remove_cdata_markers(std::string& text)
{
    replace_all(text, "<![CDATA[", "");
    replace_all(text, "]]>", "");
}

// The code point as Windows-1252 bytes (through UTF-8, which the codec reads).
std::string code_point_text(unsigned long code)
{
    std::string utf8;
    if (code < 0x80) {
        utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
        utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
        utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return platform::utf8_to_cp1252(utf8);
}

// The value of "&#NNN;" or "&#xHH;" at `at`, with its length; false when it is none or names
// no character.
bool read_character_reference(std::string_view text, std::size_t at, unsigned long& code,
                              std::size_t& length)
{
    if (at + 3 >= text.size() || text[at] != '&' || text[at + 1] != '#')
        return false;
    std::size_t i = at + 2;
    const bool hex = text[i] == 'x' || text[i] == 'X';
    if (hex)
        ++i;
    const std::size_t digits_start = i;
    code = 0;
    while (i < text.size() && i - digits_start < 8 &&
           (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                : std::isdigit(static_cast<unsigned char>(text[i])) != 0)) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
        ++i;
    }
    if (i == digits_start || i >= text.size() || text[i] != ';' || code == 0 || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return false;
    length = i + 1 - at;
    return true;
}

// Character references decoded; with `named`, also the five entities of XML. Without it,
// those that would make markup ("&#60;") become named entities, which the title's HTML
// clean-up decodes once its tags are gone.
std::string decode_references(std::string_view text, bool named)
{
    static constexpr std::pair<std::string_view, char> xml_entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out.push_back(text[i++]);
            continue;
        }
        unsigned long code = 0;
        std::size_t length = 0;
        if (read_character_reference(text, i, code, length)) {
            if (!named && code == '&')
                out += "&amp;";
            else if (!named && code == '<')
                out += "&lt;";
            else if (!named && code == '>')
                out += "&gt;";
            else
                out += code_point_text(code);
            i += length;
            continue;
        }
        bool done = false;
        if (named)
            for (const auto& [entity, c] : xml_entities)
                if (text.substr(i, entity.size()) == entity) {
                    out.push_back(c);
                    i += entity.size();
                    done = true;
                    break;
                }
        if (!done)
            out.push_back(text[i++]);
    }
    return out;
}

// A field as its text: a CDATA section is taken literally, anything else has its entities
// decoded.
std::string field_text(std::string field)
{
    if (field.find("<![CDATA[") != std::string::npos) {
        remove_cdata_markers(field);
        return field;
    }
    return decode_references(field, true);
}

// The trimmed content of the first <tag> ... </tag> of the item; "" when missing.
std::string item_field(std::string_view item, std::string_view tag)
{
    return tagged_element_content(item, find_tagged_element(item, tag, 0), tag);
}

} // namespace

std::string clean_rss_title(std::string title)
{
    // Numeric references first ("&#8217;"); the named entities go with the HTML clean-up,
    // after the tags, so that an escaped tag stays text.
    title = decode_references(title, false);
    html_to_text(title);
    fold_whitespace(title);
    replace_all(title, "\n", "");
    replace_all(title, "\r", "");
    remove_cdata_markers(title);
    return title;
}

std::vector<news_article> parse_rss_items(std::string_view text, const std::string& source)
{
    std::vector<news_article> items;
    std::size_t from = 0;
    while (from < text.size()) {
        const element_offsets at = find_tagged_element(text, "item", from);
        if (!at.found())
            break;
        const std::string item = tagged_element_content(text, at, "item");

        // "&amp;" inside an address is a plain "&" of its query.
        const std::string link = field_text(item_field(item, "link"));

        const platform::TDateTime now = platform::Now();
        platform::TDateTime published = now;
        try {
            published = parse_rss_date_time(field_text(item_field(item, "pubDate")), now);
        } catch (const std::exception&) {
            published = now;
        }

        news_article a;
        a.origin_url = source;
        a.position_found = 0;
        a.body = clean_rss_title(item_field(item, "title"));
        a.link1 = link;
        a.link2 = link;
        a.time_created = now;
        a.dt_1 = published;
        a.dt_2 = published;
        a.date_1 = platform::DateToStr(published);
        a.date_2 = a.date_1;
        a.time_1 = platform::TimeToStr(published);
        a.time_2 = a.time_1;
        items.push_back(std::move(a));

        from = at.close_pos + 1;
    }
    return items;
}

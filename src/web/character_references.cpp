#include "web/character_references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/text_codec.h"

namespace {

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

// Punctuation that news pages set typographically, in the plain form that page text is read
// in; an empty text: the code point as it is.
std::string_view plain_punctuation(unsigned long code)
{
    switch (code) {
    case 0xA0: return " ";
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        return "-";
    case 0x2026: return "-";
    default: return {};
    }
}

struct named_entity {
    std::string_view name;  // without "&" and ";"
    unsigned long code;
};

// Sorted by name for the search. The entities of the HTML clean-up (&amp;, &lt; ...) are not
// here: it has decoded them already, and decoding twice would turn escaped text into markup.
constexpr std::array<named_entity, 57> named_entities = {{
    {"Aacute", 0xC1}, {"Agrave", 0xC0}, {"Auml", 0xC4},   {"Ccedil", 0xC7}, {"Eacute", 0xC9},
    {"Ntilde", 0xD1}, {"Oacute", 0xD3}, {"Ouml", 0xD6},   {"Uuml", 0xDC},   {"aacute", 0xE1},
    {"acirc", 0xE2},  {"agrave", 0xE0}, {"aring", 0xE5},
    {"auml", 0xE4},   {"bdquo", 0x201E}, {"bull", 0x2022}, {"ccedil", 0xE7}, {"cent", 0xA2},
    {"copy", 0xA9},   {"deg", 0xB0},    {"eacute", 0xE9}, {"ecirc", 0xEA},  {"egrave", 0xE8},
    {"euml", 0xEB},   {"euro", 0x20AC}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"hellip", 0x2026}, {"iacute", 0xED}, {"iuml", 0xEF}, {"laquo", 0xAB},
    {"ldquo", 0x201C}, {"lsquo", 0x2018}, {"mdash", 0x2014}, {"middot", 0xB7},
    {"minus", 0x2212}, {"nbsp", 0xA0},  {"ndash", 0x2013}, {"ntilde", 0xF1}, {"oacute", 0xF3},
    {"ocirc", 0xF4},  {"ouml", 0xF6},   {"pound", 0xA3},  {"raquo", 0xBB},
    {"rdquo", 0x201D}, {"reg", 0xAE},   {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"sect", 0xA7},
    {"szlig", 0xDF},  {"times", 0xD7},  {"trade", 0x2122}, {"uacute", 0xFA}, {"uuml", 0xFC},
    {"yen", 0xA5},    {"zwnj", 0x200C},
}};

// The named entity at `at` ("&middot;"), with its length; false when it is none of the table.
bool read_named_entity(std::string_view text, std::size_t at, unsigned long& code,
                       std::size_t& length)
{
    constexpr std::size_t longest_name = 8;
    const std::size_t end = text.find(';', at + 1);
    if (end == std::string_view::npos || end - at - 1 > longest_name || end == at + 1)
        return false;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const auto found = std::lower_bound(
        named_entities.begin(), named_entities.end(), name,
        [](const named_entity& e, std::string_view n) { return e.name < n; });
    if (found == named_entities.end() || found->name != name)
        return false;
    code = found->code;
    length = end + 1 - at;
    return true;
}

} // namespace

std::string decode_character_references(std::string_view text, bool named)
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

void decode_page_entities(std::string& text)
{
    std::size_t i = text.find('&');
    if (i == std::string::npos)
        return;
    std::string out(text, 0, i);
    out.reserve(text.size());
    while (i < text.size()) {
        if (text[i] != '&') {
            out.push_back(text[i++]);
            continue;
        }
        unsigned long code = 0;
        std::size_t length = 0;
        if (read_character_reference(text, i, code, length) ||
            read_named_entity(text, i, code, length)) {
            const std::string_view plain = plain_punctuation(code);
            if (!plain.empty())
                out += plain;
            else if (code != 0x200C)  // a joiner hint, no character of the text
                out += code_point_text(code);
            i += length;
            continue;
        }
        out.push_back(text[i++]);
    }
    text.swap(out);
}

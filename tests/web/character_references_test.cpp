// References read as the characters they name: the same as the character written raw, and
// every name of the HTML standard's list.
#include "web/character_references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/text_codec.h"
#include "support/symbol_rows.h"
#include "web/html_text.h"

namespace {

// A news page's text: the clean-up, then every other reference.
std::string page_text(std::string text)
{
    html_to_text(text);
    decode_page_entities(text);
    return text;
}

std::string utf8_of(char32_t code)
{
    return QString::fromUcs4(&code, 1).toStdString();
}

TEST(CharacterReferences, AReferenceGivesWhatTheCharacterWrittenRawGives)
{
    for (const test_support::symbol_row& row : test_support::symbol_rows) {
        SCOPED_TRACE(std::string(row.name));
        // Within a word and between words, so that the word rules see the same neighbours.
        const std::string raw = "3" + std::string(row.raw) + "4 at " + std::string(row.raw) + " x";
        const std::string written =
            "3" + std::string(row.reference) + "4 at " + std::string(row.reference) + " x";
        std::string expected = platform::utf8_to_cp1252(raw);
        // The clean-up reads "&nbsp;" as a blank, and so reads the chunk a raw one.
        if (row.reference == "&nbsp;") {
            std::replace(expected.begin(), expected.end(), '\xA0', ' ');
            fold_whitespace(expected);
        }
        EXPECT_EQ(page_text(written), expected);
    }
}

TEST(CharacterReferences, NumberedReferencesGiveTheirCharacters)
{
    const struct {
        const char* written;
        std::string decoded;
    } rows[] = {
        // 0x80-0x9F by their Windows code page bytes, as browsers read them.
        {"&#145;a&#146; &#147;b&#148; &#128;5 &#133; &#150;",
         "\x91" "a\x92 \x93" "b\x94 \x80" "5 \x85 \x96"},
        {"&#x2019;&#8220;&#8212;&#160;&#x2026;", "\x92\x93\x97\xA0\x85"},
        // Greek as the same word written raw: pairs of letters by the word rules.
        {"&#917;&#965;&#961;&#974;&#960;&#951; &#956;&#960;&#945;&#961;", "Evropi bar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        EXPECT_EQ(page_text(row.written), row.decoded);
        EXPECT_EQ(decode_character_references(row.written, true), row.decoded);
    }
    // Without `named`, references that would make markup stay escaped for the clean-up.
    EXPECT_EQ(decode_character_references("&#60;b&#62; &#38; &#8364;", false),
              "&lt;b&gt; &amp; \x80");
    EXPECT_EQ(decode_character_references("&lt;b&gt; &apos;&#8364;", true), "<b> '\x80");
}

// Pieces of text as a page writes them and as the same characters read written raw in UTF-8.
// Any run of them decodes to what the raw run gives: references beside each other make one
// Greek word, plain text between them ends it, and plain bytes that happen to look like UTF-8
// ("\xC3\xA9" is the two characters "\xC3\xA9" of the 8-bit text) stay as they are.
struct piece {
    const char* written;
    const char* raw;  // UTF-8
    bool named;       // a named reference, which only a page's text decodes
};

constexpr piece pieces[] = {
    {"&#917;", "\xCE\x95", false},
    {"&#x3C5;", "\xCF\x85", false},
    {"&#x301;", "\xCC\x81", false},  // a combining accent
    {"&pi;", "\xCF\x80", true},
    {"&Delta;", "\xCE\x94", true},
    {"&rsquo;", "\xE2\x80\x99", true},
    {"&#146;", "\xE2\x80\x99", false},
    {"&eacute;", "\xC3\xA9", true},
    {"&#1046;", "\xD0\x96", false},     // Cyrillic, written in Latin letters
    {"&#x4E2D;", "\xE4\xB8\xAD", false},  // no nearer letter in the set
    {"&Afr;", "\xF0\x9D\x94\x84", true},
    {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8", true},  // two characters
    {"caf\xE9", "caf\xC3\xA9", false},
    {"\xC3\xA9", "\xC3\x83\xC2\xA9", false},
    {"\x92 ", "\xE2\x80\x99 ", false},
    {"AT&T ", "AT&T ", false},
    {"&bogus;", "&bogus;", false},
    {"&#0;&#xD800;", "&#0;&#xD800;", false},
};

TEST(CharacterReferences, AnyRunOfReferencesAndTextReadsAsTheSameRunWrittenRaw)
{
    for (const piece& a : pieces)
        for (const piece& b : pieces)
            for (const piece& c : pieces) {
                const std::string written = std::string(a.written) + b.written + c.written;
                SCOPED_TRACE(written);
                std::string page = written;
                decode_page_entities(page);
                EXPECT_EQ(page, platform::utf8_to_cp1252(std::string(a.raw) + b.raw + c.raw));
                // A feed reads numbered references only; a named one stays as written.
                const auto feed_raw = [](const piece& p) { return p.named ? p.written : p.raw; };
                EXPECT_EQ(decode_character_references(written, true),
                          platform::utf8_to_cp1252(feed_raw(a) + std::string(feed_raw(b)) +
                                                   feed_raw(c)));
            }
}

// The list the table was made from: every name gives its characters as the codec writes them,
// but the four that make markup, which the clean-up decodes and which stay for it.
TEST(CharacterReferences, EveryNamedReferenceOfTheStandardIsRead)
{
    std::ifstream list(VELMORA_WEB_TEST_DATA "/html_named_references.tsv");
    ASSERT_TRUE(list.is_open());
    int names = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string name = line.substr(0, tab);
        std::istringstream codes(line.substr(tab + 1));
        std::string utf8;
        for (std::string code; codes >> code;)
            utf8 += utf8_of(static_cast<char32_t>(std::stoul(code.substr(2), nullptr, 16)));
        std::string text = "&" + name;
        decode_page_entities(text);
        const bool markup = name == "amp;" || name == "AMP;" || name == "lt;" || name == "LT;" ||
                            name == "gt;" || name == "GT;" || name == "quot;" || name == "QUOT;";
        EXPECT_EQ(text, markup ? "&" + name : platform::utf8_to_cp1252(utf8)) << name;
        ++names;
    }
    EXPECT_EQ(names, 2125);  // the whole list was read
}

} // namespace

#pragma once
// Texts inside the program are Windows-1252 bytes in std::string. Convert only where they meet
// Qt or a UTF-8 source. 0x80-0x9F differ from Latin-1 (0x80 is the euro sign, 0x91-0x94 the
// typographic quotes); 0xA3 is the pound sign, 0xBD one half.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString cp1252_to_qstring(std::string_view bytes);
// The nearest Windows-1252 text of a character the set lacks, the one transliteration every
// conversion into the 8-bit set uses: a letter without its accent or stroke ("\u0141" L,
// "\u0159" r, "\u0151" o), a ligature spelled out, a Cyrillic letter in Latin letters, a dash,
// quote or space of another width as the set's own, a Greek letter in Latin letters by ELOT 743
// (converters of whole texts write Greek words by the same standard's rules for pairs of
// letters: "\u0391\u03B8\u03AE\u03BD\u03B1" Athina, "\u0395\u03C5\u03C1\u03CE\u03C0\u03B7"
// Evropi), a digit of another script as its digit; combining marks, zero-width and format
// characters and pictographs give nothing; other characters unread_letter_mark. A character
// the set holds gives its own byte.
std::string nearest_cp1252(char32_t code_point);
// Characters with no Windows-1252 byte become their nearest_cp1252 text, so that a search typed
// as "\u0141ukasz" looks for the "Lukasz" the archive holds.
std::string qstring_to_cp1252(const QString& text);
std::string cp1252_to_utf8(std::string_view bytes);
// Text of mixed bytes: each well-formed UTF-8 sequence (shortest form, no surrogates) is read
// as its character, through nearest_cp1252 where the set lacks it; every other byte is taken
// as the Windows-1252 byte it already is.
std::string utf8_to_cp1252(std::string_view utf8);
// True when the bytes hold at least one well-formed UTF-8 sequence beyond ASCII.
bool has_utf8_sequence(std::string_view bytes);
// What a character with no nearer letter in the set becomes (a Chinese or Arabic letter, a
// sign of no known kind): a mark no sentence rule reads as an end and no search expression
// reads as an operator, the same wherever text enters the program, so that a name typed in
// its own script finds what was stored of it.
constexpr char unread_letter_mark = '_';

// Text from outside (a page, a feed, a file, a reply) as the Windows-1252 text the program
// works in, or why it is not read.
struct outside_text {
    std::string text;
    std::string refused;  // empty when read; else names the encoding that is not read
};
// The one way outside bytes become program text. A byte-order mark of UTF-16 or UTF-32 (either
// order) says how the text is written; else the charset a reply declares (its Content-Type's
// "charset=", "" for none): UTF-16 and UTF-32 in either order, the Western 8-bit sets kept as
// the bytes they are, other sets that Qt can read; a set no one here reads is refused, named.
// Without either, UTF-16 without a mark is told by its zero bytes, and any other text is read
// by utf8_to_cp1252 when it holds any UTF-8 sequence, else kept as it is (a UTF-8 mark drops
// out).
outside_text decode_outside_text(std::string_view bytes, std::string_view charset = {});
// The charset a Content-Type header names, lower case without quotes; "" for none.
std::string charset_of_content_type(std::string_view content_type);

// Paths are the file system's bytes in std::string (UTF-8 names on Linux); Qt's file classes
// and dialogs take them as QString. Not for texts: a path is never Windows-1252.
QString path_to_qstring(std::string_view path);
std::string qstring_to_path(const QString& path);

} // namespace platform

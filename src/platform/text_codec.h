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
// The Windows-1252 byte of a character the set holds; 0 when it holds none (and for NUL).
char cp1252_byte(char32_t code_point);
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
// The one way outside bytes become program text, read by what says how they are written, in
// this order:
// 1. a byte-order mark of UTF-8, UTF-16 or UTF-32 (either order);
// 2. the charset a reply declares (its Content-Type's "charset=", "" for none);
// 3. the document's own declaration (declared_charset), where the reply names none;
// 4. else a guess: UTF-32 or UTF-16 without a mark by their zero bytes, any other text by
//    utf8_to_cp1252 when it holds any UTF-8 sequence, else as it is.
// A named set is read as UTF-16 or UTF-32 in either order, kept as the bytes it is when it is
// the Western 8-bit set, or read through Qt when Qt knows it; a set no one here reads is
// refused, named. A document that declares UTF-8 or the Western set is read by the guess,
// which reads both.
//
// Program text is never given here again: its declaration still names the set it was read
// from, and would be read a second time.
outside_text decode_outside_text(std::string_view bytes, std::string_view charset = {});
// The charset a document names for itself, lower case; "" for none: an XML declaration's
// encoding="..." at its start, or a <meta charset="..."> or a <meta http-equiv="Content-Type"
// content="...; charset=..."> among its first 8 KiB.
std::string declared_charset(std::string_view bytes);
// The first bytes of outside text that tell how it is written: its mark, the zero bytes of
// UTF-16 or UTF-32, its declaration.
constexpr std::size_t outside_head_size = 8192;
// Whether outside text that starts with `head` (its first outside_head_size bytes, or all of
// it) reads the same a line at a time through utf8_to_cp1252 as whole through
// decode_outside_text without a reply's charset: no mark of UTF-16 or UTF-32, no zero byte,
// no declaration of a set the guess does not read. A file that does can be read in pieces.
bool decodes_line_by_line(std::string_view head);
// The charset a Content-Type header names, lower case without quotes; "" for none.
std::string charset_of_content_type(std::string_view content_type);

// Paths are the file system's bytes in std::string (UTF-8 names on Linux); Qt's file classes
// and dialogs take them as QString. Not for texts: a path is never Windows-1252.
QString path_to_qstring(std::string_view path);
std::string qstring_to_path(const QString& path);

} // namespace platform

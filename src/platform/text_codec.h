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
// quote or space of another width as the set's own; combining marks, zero-width and format
// characters and pictographs give nothing; other characters '?'. A character the set holds
// gives its own byte.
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
// Text from outside (a page, a feed, a file) as the Windows-1252 text the program works in:
// read by utf8_to_cp1252 when it holds any UTF-8 sequence, else kept as it is.
std::string decode_outside_text(std::string_view bytes);
// True when the bytes hold at least one UTF-8 sequence beyond ASCII and every byte above 0x7F
// belongs to a well-formed one: text written in UTF-8, which Windows-1252 text with accented
// letters ("caf\xE9") almost never is.
bool is_utf8_text(std::string_view bytes);

// Paths are the file system's bytes in std::string (UTF-8 names on Linux); Qt's file classes
// and dialogs take them as QString. Not for texts: a path is never Windows-1252.
QString path_to_qstring(std::string_view path);
std::string qstring_to_path(const QString& path);

} // namespace platform

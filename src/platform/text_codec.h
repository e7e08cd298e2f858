#pragma once
// Texts inside the program are Windows-1252 bytes in std::string. Convert only where they meet
// Qt or a UTF-8 source. 0x80-0x9F differ from Latin-1 (0x80 is the euro sign, 0x91-0x94 the
// typographic quotes); 0xA3 is the pound sign, 0xBD one half.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString cp1252_to_qstring(std::string_view bytes);
// Characters with no Windows-1252 byte become '?'.
std::string qstring_to_cp1252(const QString& text);
std::string cp1252_to_utf8(std::string_view bytes);
std::string utf8_to_cp1252(std::string_view utf8);
// True when the bytes hold at least one UTF-8 sequence beyond ASCII and every byte above 0x7F
// belongs to a well-formed one: text written in UTF-8, which Windows-1252 text with accented
// letters ("caf\xE9") almost never is.
bool is_utf8_text(std::string_view bytes);

// Paths are the file system's bytes in std::string (UTF-8 names on Linux); Qt's file classes
// and dialogs take them as QString. Not for texts: a path is never Windows-1252.
QString path_to_qstring(std::string_view path);
std::string qstring_to_path(const QString& path);

} // namespace platform

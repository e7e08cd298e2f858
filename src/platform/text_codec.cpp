#include "platform/text_codec.h"

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <array>
#include <unordered_map>

namespace platform {

namespace {

// 0x80-0x9F of Windows-1252. The five unassigned bytes keep their C1 code points, so that
// every byte survives a round trip.
constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t to_unicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? high_block[byte - 0x80] : static_cast<char16_t>(byte);
}

// The Windows-1252 byte of the character; 0 when the set has none (NUL itself is never asked).
unsigned char exact_byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    static const std::unordered_map<char32_t, unsigned char> reverse = [] {
        std::unordered_map<char32_t, unsigned char> m;
        for (unsigned i = 0; i < high_block.size(); ++i)
            m.emplace(high_block[i], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    const auto it = reverse.find(cp);
    return it == reverse.end() ? 0 : it->second;
}

// Letters and signs whose nearest form no decomposition gives: stroked and barred letters,
// ligatures, the Cyrillic alphabet (as names are usually written in Latin letters) and the
// punctuation beyond the 8-bit set.
const std::unordered_map<char32_t, std::string_view>& nearest_table()
{
    static const std::unordered_map<char32_t, std::string_view> table = {
        {0x0110, "D"}, {0x0111, "d"}, {0x0126, "H"}, {0x0127, "h"}, {0x0131, "i"},
        {0x0132, "IJ"}, {0x0133, "ij"}, {0x0138, "k"}, {0x013F, "L"}, {0x0140, "l"},
        {0x0141, "L"}, {0x0142, "l"}, {0x0149, "'n"}, {0x014A, "N"}, {0x014B, "n"},
        {0x0166, "T"}, {0x0167, "t"}, {0x017F, "s"}, {0x0180, "b"}, {0x0181, "B"},
        {0x0189, "D"}, {0x018F, "E"}, {0x0197, "I"}, {0x019A, "l"}, {0x01B5, "Z"},
        {0x01B6, "z"}, {0x01E4, "G"}, {0x01E5, "g"}, {0x0236, "t"}, {0x0237, "j"},
        {0x0259, "e"}, {0x0268, "i"}, {0x1E9E, "SS"},
        // Cyrillic
        {0x0410, "A"}, {0x0411, "B"}, {0x0412, "V"}, {0x0413, "G"}, {0x0414, "D"},
        {0x0415, "E"}, {0x0416, "Zh"}, {0x0417, "Z"}, {0x0418, "I"}, {0x0419, "Y"},
        {0x041A, "K"}, {0x041B, "L"}, {0x041C, "M"}, {0x041D, "N"}, {0x041E, "O"},
        {0x041F, "P"}, {0x0420, "R"}, {0x0421, "S"}, {0x0422, "T"}, {0x0423, "U"},
        {0x0424, "F"}, {0x0425, "Kh"}, {0x0426, "Ts"}, {0x0427, "Ch"}, {0x0428, "Sh"},
        {0x0429, "Shch"}, {0x042A, ""}, {0x042B, "Y"}, {0x042C, ""}, {0x042D, "E"},
        {0x042E, "Yu"}, {0x042F, "Ya"},
        {0x0430, "a"}, {0x0431, "b"}, {0x0432, "v"}, {0x0433, "g"}, {0x0434, "d"},
        {0x0435, "e"}, {0x0436, "zh"}, {0x0437, "z"}, {0x0438, "i"}, {0x0439, "y"},
        {0x043A, "k"}, {0x043B, "l"}, {0x043C, "m"}, {0x043D, "n"}, {0x043E, "o"},
        {0x043F, "p"}, {0x0440, "r"}, {0x0441, "s"}, {0x0442, "t"}, {0x0443, "u"},
        {0x0444, "f"}, {0x0445, "kh"}, {0x0446, "ts"}, {0x0447, "ch"}, {0x0448, "sh"},
        {0x0449, "shch"}, {0x044A, ""}, {0x044B, "y"}, {0x044C, ""}, {0x044D, "e"},
        {0x044E, "yu"}, {0x044F, "ya"},
        {0x0401, "Yo"}, {0x0451, "yo"}, {0x0404, "Ye"}, {0x0454, "ye"}, {0x0406, "I"},
        {0x0456, "i"}, {0x0407, "Yi"}, {0x0457, "yi"}, {0x0490, "G"}, {0x0491, "g"},
        {0x0402, "Dj"}, {0x0452, "dj"}, {0x0408, "J"}, {0x0458, "j"}, {0x0409, "Lj"},
        {0x0459, "lj"}, {0x040A, "Nj"}, {0x045A, "nj"}, {0x040B, "C"}, {0x045B, "c"},
        {0x040F, "Dz"}, {0x045F, "dz"}, {0x0405, "Dz"}, {0x0455, "dz"}, {0x040E, "U"},
        {0x045E, "u"},
        // Punctuation and signs
        {0x2010, "-"}, {0x2011, "-"}, {0x2012, "\x96"}, {0x2015, "\x97"}, {0x2016, "||"},
        {0x201B, "\x91"}, {0x201F, "\x93"}, {0x2024, "."}, {0x2025, ".."}, {0x2027, "."},
        {0x2032, "'"}, {0x2033, "\""}, {0x2034, "'''"}, {0x2035, "'"}, {0x2039, "\x8B"},
        {0x2043, "-"}, {0x2044, "/"}, {0x204E, "*"}, {0x2052, "%"}, {0x2116, "No"},
        {0x2212, "-"}, {0x2215, "/"}, {0x2217, "*"}, {0x2219, "\xB7"}, {0x2022, "\x95"},
        {0x2264, "<="}, {0x2265, ">="}, {0x2260, "!="}, {0x2248, "~"}, {0x221E, "infinity"},
        {0x2190, "<-"}, {0x2192, "->"}, {0x2191, "^"}, {0x2193, "v"}, {0x25B2, "^"},
        {0x25BC, "v"}, {0x2122, "\x99"}, {0x20B9, "Rs"}, {0x20BD, "RUB"}, {0x20BA, "TL"},
        {0x20A9, "W"}, {0x20AA, "NIS"}, {0x20B4, "UAH"}, {0x20A3, "F"}, {0x20A4, "\xA3"},
        {0x2300, "\xD8"}, {0x3000, " "}, {0xFF5E, "~"},
    };
    return table;
}

std::string nearest_of(char32_t cp, int depth);

// The characters of a decomposition, each as its nearest form; combining marks drop out.
std::string nearest_of_decomposition(char32_t cp, int depth)
{
    if (depth > 4)
        return "?";
    const QString parts = QChar::decomposition(cp);
    if (parts.isEmpty())
        return "?";
    std::string out;
    const std::u32string units = parts.toStdU32String();
    for (char32_t part : units) {
        const std::string piece = nearest_of(part, depth + 1);
        if (piece == "?")
            return "?";
        out += piece;
    }
    return out;
}

std::string nearest_of(char32_t cp, int depth)
{
    if (const unsigned char byte = exact_byte(cp); byte != 0 || cp == 0)
        return std::string(1, static_cast<char>(byte));
    const auto& table = nearest_table();
    if (const auto it = table.find(cp); it != table.end())
        return std::string(it->second);
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:  // zero-width spaces and joiners, the byte-order mark
        return {};
    default:
        break;
    }
    if (std::string decomposed = nearest_of_decomposition(cp, depth); decomposed != "?")
        return decomposed;
    switch (QChar::category(cp)) {
    case QChar::Separator_Space:
        return " ";
    case QChar::Punctuation_Dash:
        return "-";
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
        return "\"";
    case QChar::Symbol_Other:  // pictographs, emoji
    case QChar::Symbol_Modifier:
        return {};
    default:
        return "?";
    }
}

void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence of two to four bytes at `i` (shortest form, no
// surrogates, at most U+10FFFF), with its code point; 0 when the bytes there are none.
std::size_t utf8_sequence_at(std::string_view bytes, std::size_t i, char32_t& cp)
{
    const std::size_t n = bytes.size();
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    }
    if (len == 0 || i + len > n)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

} // namespace

std::string nearest_cp1252(char32_t code_point)
{
    return nearest_of(code_point, 0);
}

QString cp1252_to_qstring(std::string_view bytes)
{
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* data = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        data[i] = QChar(to_unicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

std::string qstring_to_cp1252(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        if (const unsigned char byte = exact_byte(cp); byte != 0 || cp == 0)
            out += static_cast<char>(byte);
        else
            out += nearest_cp1252(cp);
    }
    return out;
}

std::string cp1252_to_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char b : bytes)
        append_utf8(out, to_unicode(static_cast<unsigned char>(b)));
    return out;
}

std::string utf8_to_cp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8_sequence_at(utf8, i, cp);
        if (len == 0) {
            // A byte that starts no well-formed sequence is a Windows-1252 byte: pages and
            // files of mixed bytes are common (a UTF-8 page with one pasted "it\x92s").
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (const unsigned char byte = exact_byte(cp); byte != 0)
            out += static_cast<char>(byte);
        else
            out += nearest_cp1252(cp);
        i += len;
    }
    return out;
}

bool has_utf8_sequence(std::string_view bytes)
{
    char32_t cp = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0xC2 && utf8_sequence_at(bytes, i, cp) != 0)
            return true;
    return false;
}

std::string decode_outside_text(std::string_view bytes)
{
    return has_utf8_sequence(bytes) ? utf8_to_cp1252(bytes) : std::string(bytes);
}

bool is_utf8_text(std::string_view bytes)
{
    bool multibyte = false;
    const std::size_t n = bytes.size();
    char32_t cp = 0;
    for (std::size_t i = 0; i < n;) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = utf8_sequence_at(bytes, i, cp);
        if (len == 0)
            return false;
        multibyte = true;
        i += len;
    }
    return multibyte;
}

QString path_to_qstring(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string qstring_to_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace platform

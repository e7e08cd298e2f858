#include "platform/text_codec.h"

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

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
        // Punctuation and signs. None becomes a mark that ends a sentence ("!" or "?"): a sign
        // in a story never ends it ("\u2260" is "<>", as spreadsheets write it, not "!=").
        {0x2010, "-"}, {0x2011, "-"}, {0x2012, "\x96"}, {0x2015, "\x97"}, {0x2016, "||"},
        {0x201B, "\x91"}, {0x201F, "\x93"}, {0x2024, "."}, {0x2025, ".."}, {0x2027, "."},
        {0x2032, "'"}, {0x2033, "\""}, {0x2034, "'''"}, {0x2035, "'"}, {0x2039, "\x8B"},
        {0x2043, "-"}, {0x2044, "/"}, {0x204E, "*"}, {0x2052, "%"}, {0x2116, "No"},
        {0x2212, "-"}, {0x2215, "/"}, {0x2217, "*"}, {0x2219, "\xB7"}, {0x2022, "\x95"},
        {0x2264, "<="}, {0x2265, ">="}, {0x2260, "<>"}, {0x2248, "~"}, {0x221E, "infinity"},
        {0x2190, "<-"}, {0x2192, "->"}, {0x2191, "^"}, {0x2193, "v"}, {0x25B2, "^"},
        {0x25BC, "v"}, {0x2122, "\x99"}, {0x20B9, "Rs"}, {0x20BD, "RUB"}, {0x20BA, "TL"},
        {0x20A9, "W"}, {0x20AA, "NIS"}, {0x20B4, "UAH"}, {0x20A3, "F"}, {0x20A4, "\xA3"},
        {0x2300, "\xD8"}, {0x3000, " "}, {0xFF5E, "~"},
        // The sentence and clause marks of other scripts as their Latin forms: only a mark
        // that ends a sentence there ends one here.
        {0x3001, ","}, {0x3002, "."}, {0xFF61, "."}, {0xFF64, ","}, {0x300C, "\""},
        {0x300D, "\""}, {0x300E, "\""}, {0x300F, "\""}, {0x3010, "["}, {0x3011, "]"},
        {0x060C, ","}, {0x061B, ";"}, {0x061F, "?"}, {0x06D4, "."}, {0x066A, "%"},
        {0x066B, "."}, {0x066C, ","}, {0x0964, "."}, {0x0965, "."},
    };
    return table;
}

std::optional<std::string> nearest_of(char32_t cp, int depth);

// The characters of a decomposition, each as its nearest form; combining marks drop out.
std::optional<std::string> nearest_of_decomposition(char32_t cp, int depth)
{
    if (depth > 4)
        return std::nullopt;
    const QString parts = QChar::decomposition(cp);
    if (parts.isEmpty())
        return std::nullopt;
    std::string out;
    const std::u32string units = parts.toStdU32String();
    for (char32_t part : units) {
        const std::optional<std::string> piece = nearest_of(part, depth + 1);
        if (!piece)
            return std::nullopt;
        out += *piece;
    }
    return out;
}

// The Latin letters of one Greek letter (lower case), as the Greek standard ELOT 743 (ISO 843)
// writes it; empty for a sign that is no letter of the modern alphabet.
std::string_view greek_letter_in_latin(char32_t lower)
{
    static constexpr std::string_view letters[] = {
        "a", "v", "g", "d", "e", "z", "i", "th", "i", "k", "l", "m", "n", "x", "o", "p",
        "r", "s", "s", "t", "y", "f", "ch", "ps", "o"};  // alpha (0x03B1) to omega (0x03C9)
    if (lower >= 0x03B1 && lower <= 0x03C9)
        return letters[lower - 0x03B1];
    return {};
}

bool is_greek(char32_t cp)
{
    return (cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF);
}

// A Greek letter or a mark that a decomposed Greek word carries (a tonos, a diaeresis).
bool is_greek_run_part(char32_t cp)
{
    return is_greek(cp) || (cp >= 0x0300 && cp <= 0x036F);
}

std::string greek_in_latin(std::u32string_view run);

// The nearest letters of a code point that the set does not hold as it is.
std::optional<std::string> nearest_beyond_set(char32_t cp, int depth)
{
    const auto& table = nearest_table();
    if (const auto it = table.find(cp); it != table.end())
        return std::string(it->second);
    if (is_greek(cp) && depth == 0)
        return greek_in_latin(std::u32string_view(&cp, 1));
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:  // zero-width spaces and joiners, the byte-order mark
        return std::string();
    case QChar::Number_DecimalDigit:  // Arabic-Indic, Devanagari, full-width digits
        if (const int digit = QChar::digitValue(cp); digit >= 0 && digit <= 9)
            return std::string(1, static_cast<char>('0' + digit));
        break;
    default:
        break;
    }
    if (std::optional<std::string> decomposed = nearest_of_decomposition(cp, depth))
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
        return std::string();
    default:
        return std::nullopt;
    }
}

// Greek words in Latin letters by ELOT 743: the diphthongs au, eu and hu as av, ev and iv
// before a vowel or a voiced consonant and as af, ef and if before a voiceless one or at the
// end of the word; ou as ou; gg, gk, gx and gch as ng, gk, nx and nch; mp as b at the start of
// a word. An accent on the first vowel or a diaeresis on the second parts a diphthong. A
// capital that becomes two letters stays one capital in a word of small letters ("Th") and
// two in a word of capitals ("TH").
std::string greek_in_latin(std::u32string_view run)
{
    struct letter {
        char32_t lower = 0;
        bool upper = false;
        bool accent = false;
        bool diaeresis = false;
    };
    const QString decomposed =
        QString::fromUcs4(run.data(), static_cast<qsizetype>(run.size()))
            .normalized(QString::NormalizationForm_KD);
    std::vector<letter> letters;
    std::string out;
    const auto voiceless = [](char32_t c) {
        return c == 0x03B8 || c == 0x03BA || c == 0x03BE || c == 0x03C0 || c == 0x03C3 ||
               c == 0x03C2 || c == 0x03C4 || c == 0x03C6 || c == 0x03C7 || c == 0x03C8;
    };
    const auto write_word = [&] {
        std::size_t capitals = 0;
        for (const letter& l : letters)
            capitals += l.upper ? 1 : 0;
        const bool all_capitals = letters.size() > 1 && capitals == letters.size();
        for (std::size_t i = 0; i < letters.size();) {
            const letter& l = letters[i];
            const char32_t next = i + 1 < letters.size() ? letters[i + 1].lower : 0;
            const bool diphthong = next == 0x03C5 && !l.accent && !letters[i + 1].diaeresis;
            std::string unit;
            std::size_t used = 1;
            if (diphthong && (l.lower == 0x03B1 || l.lower == 0x03B5 || l.lower == 0x03B7)) {
                const char32_t after = i + 2 < letters.size() ? letters[i + 2].lower : 0;
                unit = std::string(greek_letter_in_latin(l.lower)) +
                       (after == 0 || voiceless(after) ? "f" : "v");
                used = 2;
            } else if (diphthong && l.lower == 0x03BF) {
                unit = "ou";
                used = 2;
            } else if (l.lower == 0x03B3 && next == 0x03B3) {
                unit = "ng";
                used = 2;
            } else if (l.lower == 0x03B3 && next == 0x03BE) {
                unit = "nx";
                used = 2;
            } else if (l.lower == 0x03B3 && next == 0x03C7) {
                unit = "nch";
                used = 2;
            } else if (l.lower == 0x03BC && next == 0x03C0 && i == 0) {
                unit = "b";
                used = 2;
            } else {
                unit = std::string(greek_letter_in_latin(l.lower));
            }
            if (l.upper && !unit.empty()) {
                for (std::size_t k = 0; k < (all_capitals ? unit.size() : 1); ++k)
                    unit[k] = static_cast<char>(unit[k] - 'a' + 'A');
            }
            out += unit;
            i += used;
        }
        letters.clear();
    };
    for (const QChar c : decomposed) {
        const char32_t cp = c.unicode();
        if (cp >= 0x0300 && cp <= 0x036F) {
            if (!letters.empty())
                (cp == 0x0308 ? letters.back().diaeresis : letters.back().accent) = true;
            continue;
        }
        const char32_t lower = QChar::toLower(cp);
        if (!greek_letter_in_latin(lower).empty()) {
            letters.push_back({lower, lower != cp, false, false});
            continue;
        }
        write_word();
        out += nearest_of(cp, 1).value_or(std::string(1, unread_letter_mark));
    }
    write_word();
    return out;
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

// The end of the run of ASCII bytes from `i`, eight bytes at a time: most of a page is ASCII.
std::size_t end_of_ascii(std::string_view bytes, std::size_t i)
{
    const std::size_t n = bytes.size();
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

std::optional<std::string> nearest_of(char32_t cp, int depth)
{
    if (const unsigned char byte = exact_byte(cp); byte != 0 || cp == 0)
        return std::string(1, static_cast<char>(byte));
    return nearest_beyond_set(cp, depth);
}

} // namespace

char cp1252_byte(char32_t code_point)
{
    return static_cast<char>(exact_byte(code_point));
}

std::string nearest_cp1252(char32_t code_point)
{
    return nearest_of(code_point, 0).value_or(std::string(1, unread_letter_mark));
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
        if (const unsigned char byte = exact_byte(cp); byte != 0 || cp == 0) {
            out += static_cast<char>(byte);
        } else if (is_greek(cp)) {
            // A Greek word is written in Latin letters as a whole: some letters read
            // differently beside others.
            std::u32string run(1, cp);
            while (i + 1 < n && is_greek_run_part(text.at(i + 1).unicode()))
                run += text.at(++i).unicode();
            out += greek_in_latin(run);
        } else {
            out += nearest_beyond_set(cp, 0).value_or(std::string(1, unread_letter_mark));
        }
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
            const std::size_t end = end_of_ascii(utf8, i + 1);
            out.append(utf8, i, end - i);
            i = end;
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
        i += len;
        if (const unsigned char byte = exact_byte(cp); byte != 0) {
            out += static_cast<char>(byte);
        } else if (is_greek(cp)) {
            std::u32string run(1, cp);
            char32_t next = 0;
            for (std::size_t next_len = 0;
                 i < n && (next_len = utf8_sequence_at(utf8, i, next)) != 0 && is_greek_run_part(next);
                 i += next_len)
                run += next;
            out += greek_in_latin(run);
        } else {
            out += nearest_beyond_set(cp, 0).value_or(std::string(1, unread_letter_mark));
        }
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

namespace {

std::string lower_ascii_copy(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The names under which pages and servers declare the program's own 8-bit set or a subset.
bool names_the_8bit_set(std::string_view charset)
{
    static constexpr std::string_view names[] = {
        "windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1", "iso_8859-1",
        "latin1", "latin-1", "l1", "us-ascii", "ascii", "ansi_x3.4-1968", "iso-ir-100",
        "ibm819", "cp819", "csisolatin1"};
    return std::find(std::begin(names), std::end(names), charset) != std::end(names);
}

std::string through_qt(std::string_view bytes, QStringDecoder& decoder)
{
    return qstring_to_cp1252(
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

std::string utf_text(std::string_view bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    return through_qt(bytes, decoder);
}

// UTF-16 without a byte-order mark, told by the zero high bytes of its Latin letters: a
// zero in most pairs on one side and almost none on the other. 0 for none, 1 little-endian,
// 2 big-endian.
int unmarked_utf16_order(std::string_view bytes)
{
    const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 4096);
    if (pairs < 2)
        return 0;
    std::size_t even_zeros = 0;
    std::size_t odd_zeros = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        even_zeros += bytes[2 * k] == '\0' ? 1 : 0;
        odd_zeros += bytes[2 * k + 1] == '\0' ? 1 : 0;
    }
    if (odd_zeros * 10 >= pairs * 4 && even_zeros * 20 <= pairs)
        return 1;
    if (even_zeros * 10 >= pairs * 4 && odd_zeros * 20 <= pairs)
        return 2;
    return 0;
}

} // namespace

std::string charset_of_content_type(std::string_view content_type)
{
    const std::string lower = lower_ascii_copy(content_type);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    std::string_view charset = std::string_view(lower).substr(at + 8);
    while (!charset.empty() && (charset.front() == '"' || charset.front() == '\'' || charset.front() == ' '))
        charset.remove_prefix(1);
    const std::size_t end = charset.find_first_of("\"'; \t\r\n");
    return std::string(charset.substr(0, end));
}

namespace {

// UTF-32 without a byte-order mark, told as UTF-16 is: in each group of four bytes the two
// high ones zero almost everywhere and the lowest almost never. 0 for none, 1 little-endian,
// 2 big-endian.
int unmarked_utf32_order(std::string_view bytes)
{
    const std::size_t groups = std::min<std::size_t>(bytes.size() / 4, 2048);
    if (groups < 2 || bytes.size() % 4 != 0)
        return 0;
    std::size_t zeros[4] = {};
    for (std::size_t k = 0; k < groups; ++k)
        for (std::size_t b = 0; b < 4; ++b)
            zeros[b] += bytes[4 * k + b] == '\0' ? 1 : 0;
    const auto most = [&](std::size_t n) { return n * 10 >= groups * 9; };
    const auto few = [&](std::size_t n) { return n * 20 <= groups; };
    if (zeros[3] == groups && most(zeros[2]) && few(zeros[0]))
        return 1;
    if (zeros[0] == groups && most(zeros[1]) && few(zeros[3]))
        return 2;
    return 0;
}

// The value after `name` and "=" in `text` from `at` on (quotes and blanks around it dropped),
// or "" when `name` is not followed by "=" there.
std::string attribute_value_after(std::string_view text, std::size_t at)
{
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos || text[at] != '=')
        return {};
    at = text.find_first_not_of(" \t\r\n\"'", at + 1);
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = text.find_first_of(" \t\r\n\"';>/?", at);
    return std::string(text.substr(at, end == std::string_view::npos ? end : end - at));
}

// How far into a document its own declaration is looked for: browsers look through the first
// kilobyte, and pages with long comments or scripts before their <meta> are common.
constexpr std::size_t declaration_window = outside_head_size;

} // namespace

std::string declared_charset(std::string_view bytes)
{
    const std::string head = lower_ascii_copy(bytes.substr(0, declaration_window));
    const std::string_view text(head);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && text.substr(start).starts_with("<?xml")) {
        const std::size_t end = text.find("?>", start);
        const std::string_view declaration =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (const std::size_t at = declaration.find("encoding"); at != std::string_view::npos)
            return attribute_value_after(declaration, at + 8);
        return {};
    }
    // <meta charset="..."> or <meta http-equiv="Content-Type" content="...; charset=...">
    for (std::size_t at = text.find("<meta"); at != std::string_view::npos;
         at = text.find("<meta", at + 5)) {
        const std::size_t end = text.find('>', at);
        const std::string_view tag =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        for (std::size_t name = tag.find("charset"); name != std::string_view::npos;
             name = tag.find("charset", name + 7))
            if (std::string value = attribute_value_after(tag, name + 7); !value.empty())
                return value;
    }
    return {};
}

namespace {

bool names_utf8(std::string_view name)
{
    return name == "utf-8" || name == "utf8";
}

bool names_wide_utf(std::string_view name)
{
    return name.starts_with("utf-16") || name.starts_with("utf16") || name.starts_with("utf-32") ||
           name.starts_with("utf32") || name == "ucs-2" || name == "unicode";
}

// Whether a document's own declaration decides how it is read. One that names UTF-8 or the
// program's own set leaves the guess, which reads both (and the many pages that declare one
// and are written in the other); UTF-16 or UTF-32 cannot be declared in bytes that could be
// read as ASCII.
bool declaration_is_read(std::string_view declared)
{
    return !declared.empty() && !names_utf8(declared) && !names_the_8bit_set(declared) &&
           !names_wide_utf(declared);
}

// The text read by a charset a reply or the document names (lower case); `as_named` is the
// name as it was written, for the refusal.
outside_text decode_as_named(std::string_view bytes, const std::string& name,
                             std::string_view as_named)
{
    using enc = QStringConverter::Encoding;
    if (name == "utf-16" || name == "utf-16le" || name == "utf16" || name == "utf16le")
        return {utf_text(bytes, enc::Utf16LE), {}};  // as browsers read an unmarked "utf-16"
    if (name == "utf-16be" || name == "utf16be")
        return {utf_text(bytes, enc::Utf16BE), {}};
    if (name == "utf-32" || name == "utf-32le")
        return {utf_text(bytes, enc::Utf32LE), {}};
    if (name == "utf-32be")
        return {utf_text(bytes, enc::Utf32BE), {}};
    if (names_the_8bit_set(name))
        return {std::string(bytes), {}};
    // Another set (ISO-8859-7, Shift_JIS ...), where Qt knows it.
    QStringDecoder decoder(name.c_str());
    if (!decoder.isValid())
        return {{}, "text in the character set \"" + std::string(as_named) +
                        "\", which is not read"};
    return {through_qt(bytes, decoder), {}};
}

// Text that names no charset: UTF-32 or UTF-16 without a mark by their zero bytes, else UTF-8
// where it holds any UTF-8 sequence, byte by byte.
std::string guessed_text(std::string_view bytes)
{
    using enc = QStringConverter::Encoding;
    if (bytes.find('\0') != std::string_view::npos) {
        if (const int order = unmarked_utf32_order(bytes))
            return utf_text(bytes, order == 1 ? enc::Utf32LE : enc::Utf32BE);
        if (const int order = unmarked_utf16_order(bytes))
            return utf_text(bytes, order == 1 ? enc::Utf16LE : enc::Utf16BE);
    }
    return has_utf8_sequence(bytes) ? utf8_to_cp1252(bytes) : std::string(bytes);
}

} // namespace

outside_text decode_outside_text(std::string_view bytes, std::string_view charset)
{
    using enc = QStringConverter::Encoding;
    const auto starts = [&](std::string_view mark) { return bytes.starts_with(mark); };
    // A byte-order mark says how the text is written whatever a header claims.
    if (starts(std::string_view("\xFF\xFE\0\0", 4)))
        return {utf_text(bytes, enc::Utf32LE), {}};
    if (starts(std::string_view("\0\0\xFE\xFF", 4)))
        return {utf_text(bytes, enc::Utf32BE), {}};
    if (starts("\xFF\xFE"))
        return {utf_text(bytes, enc::Utf16LE), {}};
    if (starts("\xFE\xFF"))
        return {utf_text(bytes, enc::Utf16BE), {}};
    if (starts("\xEF\xBB\xBF"))
        return {utf8_to_cp1252(bytes), {}};  // the mark itself drops out
    if (const std::string name = lower_ascii_copy(charset); !name.empty() && !names_utf8(name))
        return decode_as_named(bytes, name, charset);
    if (!charset.empty())
        return {has_utf8_sequence(bytes) ? utf8_to_cp1252(bytes) : std::string(bytes), {}};
    // The document's own declaration, where the reply names none.
    const std::string declared = declared_charset(bytes);
    if (declaration_is_read(declared))
        return decode_as_named(bytes, declared, declared);
    return {guessed_text(bytes), {}};
}

bool decodes_line_by_line(std::string_view head)
{
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
        head.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return false;
    return head.find('\0') == std::string_view::npos &&
           !declaration_is_read(declared_charset(head));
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

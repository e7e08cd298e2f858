/*
 * Replaces HTML character references in 8-bit page text with the characters they stand for.
 * decode_references scans for "&"; reference_at decides whether a reference starts there and of
 * which kind; reference_writer puts the result into the output and holds back characters the 8-bit
 * set lacks, so that neighbours are converted together. Names are looked up in a fixed table
 * through a hash index built on first use and shared afterwards. The two public functions differ
 * in the kinds of reference they read and in whether they return a new string or change the
 * caller's.
 */
#include "web/character_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/text_codec.h"

namespace {

// Appends one code point as UTF-8, the form that platform::utf8_to_cp1252 takes from
// reference_writer::flush. The value is not checked here: it has to be at most 0x10FFFF and no
// surrogate, which read_character_reference ensures for numbered references and the table's rows
// for named ones. The ranges are tested from the smallest up, so each branch knows that the
// shorter forms cannot hold the code.
void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // Two bytes carry eleven bits: five in the lead byte, six in the one after it. 0x395 gives
        // 0xC0 | 0x0E = 0xCE and 0x80 | 0x15 = 0x95.
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // Three bytes carry sixteen bits, as four, six and six. 0x2A53 splits into 0x2, 0x29 and
        // 0x13 and comes out as 0xE2 0xA9 0x93. The mask on the middle part drops the four bits
        // already written in the lead byte; without it they would spill over the 0x80 marker.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        // Four bytes, for codes from 0x10000 up. 0x1D504 gives 0xF0 0x9D 0x94 0x84: nothing is
        // left after the shift by 18, then come 0x1D, 0x14 and 0x04. The highest code point,
        // 0x10FFFF, leaves 4 for the lead byte, 0xF4, so the lead does not overflow its three free
        // bits.
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The digit's value, -1 for none. ASCII only, whatever the locale says.
int digit_value(char c, bool hex)
{
    // Subtracting '0' works because the decimal digits are contiguous: '7' - '0' is 7. The result
    // can be 0, so "no digit" needs a value of its own, and the caller's loop tests for a result
    // >= 0, not for true.
    if (c >= '0' && c <= '9')
        return c - '0';
    // Letters count just in a hexadecimal reference: 'b' is 11 with hex set, and ends the number
    // without it. So "&#12b;" is no reference, as the letter stands where the ";" has to be.
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of "&#NNN;" or "&#xHH;" at `at`, with its length; false when it is none or names
// no character.
bool read_character_reference(std::string_view text, std::size_t at, unsigned long& code,
                              std::size_t& length)
{
    // The shortest reference, such as "&#5;", has four characters, so index at + 3 has to exist.
    // This also makes the read of text[at + 2] below valid without a test of its own. "&#5" at the
    // very end of the text fails here, and the caller leaves it as plain text.
    if (at + 3 >= text.size() || text[at] != '&' || text[at + 1] != '#')
        return false;
    std::size_t i = at + 2;
    // The "x" may be of either case and is not counted as a digit. "&#x2019;" starts its digits at
    // offset 3, "&#8217;" at offset 2; both name the same character, since 8217 is 0x2019.
    const bool hex = text[i] == 'x' || text[i] == 'X';
    if (hex)
        ++i;
    // Kept to count the digits, and to tell "&#;" and "&#x;", which have none, from a number whose
    // value is zero.
    const std::size_t digits_start = i;
    // Written even when the function then returns false, so a caller may use code just after true.
    // length is set on success alone, and reference_at depends on that.
    code = 0;
    // At most eight digits are read, which keeps code within 32 bits: eight hexadecimal digits
    // reach 0xFFFFFFFF, eight decimal ones 99999999. A ninth digit is left where the ";" should be
    // and fails the test below, so "&#00000065;" is read as 65 and "&#000000065;" is not read.
    // Each step moves the value up one place and adds the digit: 8, 82, 821, 8217. The size test
    // comes first, as text[i] may not be read past the end.
    for (int digit = 0; i < text.size() && i - digits_start < 8 &&
                        (digit = digit_value(text[i], hex)) >= 0;
         ++i)
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    // Checked in an order that protects the read: i is compared with the size before text[i] is
    // looked at. Then zero, numbers beyond the last code point and the surrogate range
    // 0xD800-0xDFFF are refused, as they stand for no character. Refusing zero matters further on
    // as well: decoded_reference uses first == 0 to say that the character is to be found
    // elsewhere.
    if (i == digits_start || i >= text.size() || text[i] != ';' || code == 0 || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return false;
    // i stands on the ";", so the length takes in both ends: for "&#8217;" at 10, i is 16 and the
    // length 7.
    length = i + 1 - at;
    return true;
}

// One row of the table below. name is a view of a string literal, so a row owns nothing, and
// pointers to rows, as entity_index::find gives out, stay valid for the whole run. A second of 0
// means that the name stands for a single character: "hellip" has 0x2026 and 0, "NotEqualTilde"
// has 0x2242 and 0x338. Rows that give just two values get the 0 from the default.
struct named_entity {
    std::string_view name;  // without "&" and ";"
    char32_t code;
    char32_t second = 0;  // a few names stand for two characters (a sign and its slash)
};

// The named character references of the HTML standard (its list of named character
// references, the names written with the ";" that ends them; the forms without ";" that the
// standard keeps for old pages are not read), sorted by name as the list is. The four that
// make markup (&amp;, &lt;, &gt;, &quot; and their capital forms) are not here: the HTML
// clean-up has decoded them already, and decoding twice would turn escaped text into markup.
// tests/web/data/html_named_references.tsv is that list as the standard gives it, and the
// table is made from it: each line "name;<tab>U+XXXX [U+YYYY]" is a row {"name", 0xXXXX
// [, 0xYYYY]}, in the list's order, without the four. A test checks every name of the list
// against this table, so a name added, lost or changed on either side shows.
constexpr std::array<named_entity, 2117> named_entities = {{
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Abreve", 0x102}, {"Acirc", 0xC2}, {"Acy", 0x410},
    {"Afr", 0x1D504}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Amacr", 0x100}, {"And", 0x2A53},
    {"Aogon", 0x104}, {"Aopf", 0x1D538}, {"ApplyFunction", 0x2061}, {"Aring", 0xC5},
    {"Ascr", 0x1D49C}, {"Assign", 0x2254}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Backslash", 0x2216},
    {"Barv", 0x2AE7}, {"Barwed", 0x2306}, {"Bcy", 0x411}, {"Because", 0x2235},
    {"Bernoullis", 0x212C}, {"Beta", 0x392}, {"Bfr", 0x1D505}, {"Bopf", 0x1D539}, {"Breve", 0x2D8},
    {"Bscr", 0x212C}, {"Bumpeq", 0x224E}, {"CHcy", 0x427}, {"COPY", 0xA9}, {"Cacute", 0x106},
    {"Cap", 0x22D2}, {"CapitalDifferentialD", 0x2145}, {"Cayleys", 0x212D}, {"Ccaron", 0x10C},
    {"Ccedil", 0xC7}, {"Ccirc", 0x108}, {"Cconint", 0x2230}, {"Cdot", 0x10A}, {"Cedilla", 0xB8},
    {"CenterDot", 0xB7}, {"Cfr", 0x212D}, {"Chi", 0x3A7}, {"CircleDot", 0x2299},
    {"CircleMinus", 0x2296}, {"CirclePlus", 0x2295}, {"CircleTimes", 0x2297},
    {"ClockwiseContourIntegral", 0x2232}, {"CloseCurlyDoubleQuote", 0x201D},
    {"CloseCurlyQuote", 0x2019}, {"Colon", 0x2237}, {"Colone", 0x2A74}, {"Congruent", 0x2261},
    {"Conint", 0x222F}, {"ContourIntegral", 0x222E}, {"Copf", 0x2102}, {"Coproduct", 0x2210},
    {"CounterClockwiseContourIntegral", 0x2233}, {"Cross", 0x2A2F}, {"Cscr", 0x1D49E},
    {"Cup", 0x22D3}, {"CupCap", 0x224D}, {"DD", 0x2145}, {"DDotrahd", 0x2911}, {"DJcy", 0x402},
    {"DScy", 0x405}, {"DZcy", 0x40F}, {"Dagger", 0x2021}, {"Darr", 0x21A1}, {"Dashv", 0x2AE4},
    {"Dcaron", 0x10E}, {"Dcy", 0x414}, {"Del", 0x2207}, {"Delta", 0x394}, {"Dfr", 0x1D507},
    {"DiacriticalAcute", 0xB4}, {"DiacriticalDot", 0x2D9}, {"DiacriticalDoubleAcute", 0x2DD},
    {"DiacriticalGrave", 0x60}, {"DiacriticalTilde", 0x2DC}, {"Diamond", 0x22C4},
    {"DifferentialD", 0x2146}, {"Dopf", 0x1D53B}, {"Dot", 0xA8}, {"DotDot", 0x20DC},
    {"DotEqual", 0x2250}, {"DoubleContourIntegral", 0x222F}, {"DoubleDot", 0xA8},
    {"DoubleDownArrow", 0x21D3}, {"DoubleLeftArrow", 0x21D0}, {"DoubleLeftRightArrow", 0x21D4},
    {"DoubleLeftTee", 0x2AE4}, {"DoubleLongLeftArrow", 0x27F8},
    {"DoubleLongLeftRightArrow", 0x27FA}, {"DoubleLongRightArrow", 0x27F9},
    {"DoubleRightArrow", 0x21D2}, {"DoubleRightTee", 0x22A8}, {"DoubleUpArrow", 0x21D1},
    {"DoubleUpDownArrow", 0x21D5}, {"DoubleVerticalBar", 0x2225}, {"DownArrow", 0x2193},
    {"DownArrowBar", 0x2913}, {"DownArrowUpArrow", 0x21F5}, {"DownBreve", 0x311},
    {"DownLeftRightVector", 0x2950}, {"DownLeftTeeVector", 0x295E}, {"DownLeftVector", 0x21BD},
    {"DownLeftVectorBar", 0x2956}, {"DownRightTeeVector", 0x295F}, {"DownRightVector", 0x21C1},
    {"DownRightVectorBar", 0x2957}, {"DownTee", 0x22A4}, {"DownTeeArrow", 0x21A7},
    {"Downarrow", 0x21D3}, {"Dscr", 0x1D49F}, {"Dstrok", 0x110}, {"ENG", 0x14A}, {"ETH", 0xD0},
    {"Eacute", 0xC9}, {"Ecaron", 0x11A}, {"Ecirc", 0xCA}, {"Ecy", 0x42D}, {"Edot", 0x116},
    {"Efr", 0x1D508}, {"Egrave", 0xC8}, {"Element", 0x2208}, {"Emacr", 0x112},
    {"EmptySmallSquare", 0x25FB}, {"EmptyVerySmallSquare", 0x25AB}, {"Eogon", 0x118},
    {"Eopf", 0x1D53C}, {"Epsilon", 0x395}, {"Equal", 0x2A75}, {"EqualTilde", 0x2242},
    {"Equilibrium", 0x21CC}, {"Escr", 0x2130}, {"Esim", 0x2A73}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Exists", 0x2203}, {"ExponentialE", 0x2147}, {"Fcy", 0x424}, {"Ffr", 0x1D509},
    {"FilledSmallSquare", 0x25FC}, {"FilledVerySmallSquare", 0x25AA}, {"Fopf", 0x1D53D},
    {"ForAll", 0x2200}, {"Fouriertrf", 0x2131}, {"Fscr", 0x2131}, {"GJcy", 0x403},
    {"Gamma", 0x393}, {"Gammad", 0x3DC}, {"Gbreve", 0x11E}, {"Gcedil", 0x122}, {"Gcirc", 0x11C},
    {"Gcy", 0x413}, {"Gdot", 0x120}, {"Gfr", 0x1D50A}, {"Gg", 0x22D9}, {"Gopf", 0x1D53E},
    {"GreaterEqual", 0x2265}, {"GreaterEqualLess", 0x22DB}, {"GreaterFullEqual", 0x2267},
    {"GreaterGreater", 0x2AA2}, {"GreaterLess", 0x2277}, {"GreaterSlantEqual", 0x2A7E},
    {"GreaterTilde", 0x2273}, {"Gscr", 0x1D4A2}, {"Gt", 0x226B}, {"HARDcy", 0x42A},
    {"Hacek", 0x2C7}, {"Hat", 0x5E}, {"Hcirc", 0x124}, {"Hfr", 0x210C}, {"HilbertSpace", 0x210B},
    {"Hopf", 0x210D}, {"HorizontalLine", 0x2500}, {"Hscr", 0x210B}, {"Hstrok", 0x126},
    {"HumpDownHump", 0x224E}, {"HumpEqual", 0x224F}, {"IEcy", 0x415}, {"IJlig", 0x132},
    {"IOcy", 0x401}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Icy", 0x418}, {"Idot", 0x130},
    {"Ifr", 0x2111}, {"Igrave", 0xCC}, {"Im", 0x2111}, {"Imacr", 0x12A}, {"ImaginaryI", 0x2148},
    {"Implies", 0x21D2}, {"Int", 0x222C}, {"Integral", 0x222B}, {"Intersection", 0x22C2},
    {"InvisibleComma", 0x2063}, {"InvisibleTimes", 0x2062}, {"Iogon", 0x12E}, {"Iopf", 0x1D540},
    {"Iota", 0x399}, {"Iscr", 0x2110}, {"Itilde", 0x128}, {"Iukcy", 0x406}, {"Iuml", 0xCF},
    {"Jcirc", 0x134}, {"Jcy", 0x419}, {"Jfr", 0x1D50D}, {"Jopf", 0x1D541}, {"Jscr", 0x1D4A5},
    {"Jsercy", 0x408}, {"Jukcy", 0x404}, {"KHcy", 0x425}, {"KJcy", 0x40C}, {"Kappa", 0x39A},
    {"Kcedil", 0x136}, {"Kcy", 0x41A}, {"Kfr", 0x1D50E}, {"Kopf", 0x1D542}, {"Kscr", 0x1D4A6},
    {"LJcy", 0x409}, {"Lacute", 0x139}, {"Lambda", 0x39B}, {"Lang", 0x27EA},
    {"Laplacetrf", 0x2112}, {"Larr", 0x219E}, {"Lcaron", 0x13D}, {"Lcedil", 0x13B}, {"Lcy", 0x41B},
    {"LeftAngleBracket", 0x27E8}, {"LeftArrow", 0x2190}, {"LeftArrowBar", 0x21E4},
    {"LeftArrowRightArrow", 0x21C6}, {"LeftCeiling", 0x2308}, {"LeftDoubleBracket", 0x27E6},
    {"LeftDownTeeVector", 0x2961}, {"LeftDownVector", 0x21C3}, {"LeftDownVectorBar", 0x2959},
    {"LeftFloor", 0x230A}, {"LeftRightArrow", 0x2194}, {"LeftRightVector", 0x294E},
    {"LeftTee", 0x22A3}, {"LeftTeeArrow", 0x21A4}, {"LeftTeeVector", 0x295A},
    {"LeftTriangle", 0x22B2}, {"LeftTriangleBar", 0x29CF}, {"LeftTriangleEqual", 0x22B4},
    {"LeftUpDownVector", 0x2951}, {"LeftUpTeeVector", 0x2960}, {"LeftUpVector", 0x21BF},
    {"LeftUpVectorBar", 0x2958}, {"LeftVector", 0x21BC}, {"LeftVectorBar", 0x2952},
    {"Leftarrow", 0x21D0}, {"Leftrightarrow", 0x21D4}, {"LessEqualGreater", 0x22DA},
    {"LessFullEqual", 0x2266}, {"LessGreater", 0x2276}, {"LessLess", 0x2AA1},
    {"LessSlantEqual", 0x2A7D}, {"LessTilde", 0x2272}, {"Lfr", 0x1D50F}, {"Ll", 0x22D8},
    {"Lleftarrow", 0x21DA}, {"Lmidot", 0x13F}, {"LongLeftArrow", 0x27F5},
    {"LongLeftRightArrow", 0x27F7}, {"LongRightArrow", 0x27F6}, {"Longleftarrow", 0x27F8},
    {"Longleftrightarrow", 0x27FA}, {"Longrightarrow", 0x27F9}, {"Lopf", 0x1D543},
    {"LowerLeftArrow", 0x2199}, {"LowerRightArrow", 0x2198}, {"Lscr", 0x2112}, {"Lsh", 0x21B0},
    {"Lstrok", 0x141}, {"Lt", 0x226A}, {"Map", 0x2905}, {"Mcy", 0x41C}, {"MediumSpace", 0x205F},
    {"Mellintrf", 0x2133}, {"Mfr", 0x1D510}, {"MinusPlus", 0x2213}, {"Mopf", 0x1D544},
    {"Mscr", 0x2133}, {"Mu", 0x39C}, {"NJcy", 0x40A}, {"Nacute", 0x143}, {"Ncaron", 0x147},
    {"Ncedil", 0x145}, {"Ncy", 0x41D}, {"NegativeMediumSpace", 0x200B},
    {"NegativeThickSpace", 0x200B}, {"NegativeThinSpace", 0x200B},
    {"NegativeVeryThinSpace", 0x200B}, {"NestedGreaterGreater", 0x226B},
    {"NestedLessLess", 0x226A}, {"NewLine", 0xA}, {"Nfr", 0x1D511}, {"NoBreak", 0x2060},
    {"NonBreakingSpace", 0xA0}, {"Nopf", 0x2115}, {"Not", 0x2AEC}, {"NotCongruent", 0x2262},
    {"NotCupCap", 0x226D}, {"NotDoubleVerticalBar", 0x2226}, {"NotElement", 0x2209},
    {"NotEqual", 0x2260}, {"NotEqualTilde", 0x2242, 0x338}, {"NotExists", 0x2204},
    {"NotGreater", 0x226F}, {"NotGreaterEqual", 0x2271}, {"NotGreaterFullEqual", 0x2267, 0x338},
    {"NotGreaterGreater", 0x226B, 0x338}, {"NotGreaterLess", 0x2279},
    {"NotGreaterSlantEqual", 0x2A7E, 0x338}, {"NotGreaterTilde", 0x2275},
    {"NotHumpDownHump", 0x224E, 0x338}, {"NotHumpEqual", 0x224F, 0x338},
    {"NotLeftTriangle", 0x22EA}, {"NotLeftTriangleBar", 0x29CF, 0x338},
    {"NotLeftTriangleEqual", 0x22EC}, {"NotLess", 0x226E}, {"NotLessEqual", 0x2270},
    {"NotLessGreater", 0x2278}, {"NotLessLess", 0x226A, 0x338},
    {"NotLessSlantEqual", 0x2A7D, 0x338}, {"NotLessTilde", 0x2274},
    {"NotNestedGreaterGreater", 0x2AA2, 0x338}, {"NotNestedLessLess", 0x2AA1, 0x338},
    {"NotPrecedes", 0x2280}, {"NotPrecedesEqual", 0x2AAF, 0x338},
    {"NotPrecedesSlantEqual", 0x22E0}, {"NotReverseElement", 0x220C}, {"NotRightTriangle", 0x22EB},
    {"NotRightTriangleBar", 0x29D0, 0x338}, {"NotRightTriangleEqual", 0x22ED},
    {"NotSquareSubset", 0x228F, 0x338}, {"NotSquareSubsetEqual", 0x22E2},
    {"NotSquareSuperset", 0x2290, 0x338}, {"NotSquareSupersetEqual", 0x22E3},
    {"NotSubset", 0x2282, 0x20D2}, {"NotSubsetEqual", 0x2288}, {"NotSucceeds", 0x2281},
    {"NotSucceedsEqual", 0x2AB0, 0x338}, {"NotSucceedsSlantEqual", 0x22E1},
    {"NotSucceedsTilde", 0x227F, 0x338}, {"NotSuperset", 0x2283, 0x20D2},
    {"NotSupersetEqual", 0x2289}, {"NotTilde", 0x2241}, {"NotTildeEqual", 0x2244},
    {"NotTildeFullEqual", 0x2247}, {"NotTildeTilde", 0x2249}, {"NotVerticalBar", 0x2224},
    {"Nscr", 0x1D4A9}, {"Ntilde", 0xD1}, {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4}, {"Ocy", 0x41E}, {"Odblac", 0x150}, {"Ofr", 0x1D512}, {"Ograve", 0xD2},
    {"Omacr", 0x14C}, {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oopf", 0x1D546},
    {"OpenCurlyDoubleQuote", 0x201C}, {"OpenCurlyQuote", 0x2018}, {"Or", 0x2A54},
    {"Oscr", 0x1D4AA}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Otimes", 0x2A37}, {"Ouml", 0xD6},
    {"OverBar", 0x203E}, {"OverBrace", 0x23DE}, {"OverBracket", 0x23B4},
    {"OverParenthesis", 0x23DC}, {"PartialD", 0x2202}, {"Pcy", 0x41F}, {"Pfr", 0x1D513},
    {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"PlusMinus", 0xB1}, {"Poincareplane", 0x210C},
    {"Popf", 0x2119}, {"Pr", 0x2ABB}, {"Precedes", 0x227A}, {"PrecedesEqual", 0x2AAF},
    {"PrecedesSlantEqual", 0x227C}, {"PrecedesTilde", 0x227E}, {"Prime", 0x2033},
    {"Product", 0x220F}, {"Proportion", 0x2237}, {"Proportional", 0x221D}, {"Pscr", 0x1D4AB},
    {"Psi", 0x3A8}, {"Qfr", 0x1D514}, {"Qopf", 0x211A}, {"Qscr", 0x1D4AC}, {"RBarr", 0x2910},
    {"REG", 0xAE}, {"Racute", 0x154}, {"Rang", 0x27EB}, {"Rarr", 0x21A0}, {"Rarrtl", 0x2916},
    {"Rcaron", 0x158}, {"Rcedil", 0x156}, {"Rcy", 0x420}, {"Re", 0x211C},
    {"ReverseElement", 0x220B}, {"ReverseEquilibrium", 0x21CB}, {"ReverseUpEquilibrium", 0x296F},
    {"Rfr", 0x211C}, {"Rho", 0x3A1}, {"RightAngleBracket", 0x27E9}, {"RightArrow", 0x2192},
    {"RightArrowBar", 0x21E5}, {"RightArrowLeftArrow", 0x21C4}, {"RightCeiling", 0x2309},
    {"RightDoubleBracket", 0x27E7}, {"RightDownTeeVector", 0x295D}, {"RightDownVector", 0x21C2},
    {"RightDownVectorBar", 0x2955}, {"RightFloor", 0x230B}, {"RightTee", 0x22A2},
    {"RightTeeArrow", 0x21A6}, {"RightTeeVector", 0x295B}, {"RightTriangle", 0x22B3},
    {"RightTriangleBar", 0x29D0}, {"RightTriangleEqual", 0x22B5}, {"RightUpDownVector", 0x294F},
    {"RightUpTeeVector", 0x295C}, {"RightUpVector", 0x21BE}, {"RightUpVectorBar", 0x2954},
    {"RightVector", 0x21C0}, {"RightVectorBar", 0x2953}, {"Rightarrow", 0x21D2}, {"Ropf", 0x211D},
    {"RoundImplies", 0x2970}, {"Rrightarrow", 0x21DB}, {"Rscr", 0x211B}, {"Rsh", 0x21B1},
    {"RuleDelayed", 0x29F4}, {"SHCHcy", 0x429}, {"SHcy", 0x428}, {"SOFTcy", 0x42C},
    {"Sacute", 0x15A}, {"Sc", 0x2ABC}, {"Scaron", 0x160}, {"Scedil", 0x15E}, {"Scirc", 0x15C},
    {"Scy", 0x421}, {"Sfr", 0x1D516}, {"ShortDownArrow", 0x2193}, {"ShortLeftArrow", 0x2190},
    {"ShortRightArrow", 0x2192}, {"ShortUpArrow", 0x2191}, {"Sigma", 0x3A3},
    {"SmallCircle", 0x2218}, {"Sopf", 0x1D54A}, {"Sqrt", 0x221A}, {"Square", 0x25A1},
    {"SquareIntersection", 0x2293}, {"SquareSubset", 0x228F}, {"SquareSubsetEqual", 0x2291},
    {"SquareSuperset", 0x2290}, {"SquareSupersetEqual", 0x2292}, {"SquareUnion", 0x2294},
    {"Sscr", 0x1D4AE}, {"Star", 0x22C6}, {"Sub", 0x22D0}, {"Subset", 0x22D0},
    {"SubsetEqual", 0x2286}, {"Succeeds", 0x227B}, {"SucceedsEqual", 0x2AB0},
    {"SucceedsSlantEqual", 0x227D}, {"SucceedsTilde", 0x227F}, {"SuchThat", 0x220B},
    {"Sum", 0x2211}, {"Sup", 0x22D1}, {"Superset", 0x2283}, {"SupersetEqual", 0x2287},
    {"Supset", 0x22D1}, {"THORN", 0xDE}, {"TRADE", 0x2122}, {"TSHcy", 0x40B}, {"TScy", 0x426},
    {"Tab", 0x9}, {"Tau", 0x3A4}, {"Tcaron", 0x164}, {"Tcedil", 0x162}, {"Tcy", 0x422},
    {"Tfr", 0x1D517}, {"Therefore", 0x2234}, {"Theta", 0x398}, {"ThickSpace", 0x205F, 0x200A},
    {"ThinSpace", 0x2009}, {"Tilde", 0x223C}, {"TildeEqual", 0x2243}, {"TildeFullEqual", 0x2245},
    {"TildeTilde", 0x2248}, {"Topf", 0x1D54B}, {"TripleDot", 0x20DB}, {"Tscr", 0x1D4AF},
    {"Tstrok", 0x166}, {"Uacute", 0xDA}, {"Uarr", 0x219F}, {"Uarrocir", 0x2949}, {"Ubrcy", 0x40E},
    {"Ubreve", 0x16C}, {"Ucirc", 0xDB}, {"Ucy", 0x423}, {"Udblac", 0x170}, {"Ufr", 0x1D518},
    {"Ugrave", 0xD9}, {"Umacr", 0x16A}, {"UnderBar", 0x5F}, {"UnderBrace", 0x23DF},
    {"UnderBracket", 0x23B5}, {"UnderParenthesis", 0x23DD}, {"Union", 0x22C3},
    {"UnionPlus", 0x228E}, {"Uogon", 0x172}, {"Uopf", 0x1D54C}, {"UpArrow", 0x2191},
    {"UpArrowBar", 0x2912}, {"UpArrowDownArrow", 0x21C5}, {"UpDownArrow", 0x2195},
    {"UpEquilibrium", 0x296E}, {"UpTee", 0x22A5}, {"UpTeeArrow", 0x21A5}, {"Uparrow", 0x21D1},
    {"Updownarrow", 0x21D5}, {"UpperLeftArrow", 0x2196}, {"UpperRightArrow", 0x2197},
    {"Upsi", 0x3D2}, {"Upsilon", 0x3A5}, {"Uring", 0x16E}, {"Uscr", 0x1D4B0}, {"Utilde", 0x168},
    {"Uuml", 0xDC}, {"VDash", 0x22AB}, {"Vbar", 0x2AEB}, {"Vcy", 0x412}, {"Vdash", 0x22A9},
    {"Vdashl", 0x2AE6}, {"Vee", 0x22C1}, {"Verbar", 0x2016}, {"Vert", 0x2016},
    {"VerticalBar", 0x2223}, {"VerticalLine", 0x7C}, {"VerticalSeparator", 0x2758},
    {"VerticalTilde", 0x2240}, {"VeryThinSpace", 0x200A}, {"Vfr", 0x1D519}, {"Vopf", 0x1D54D},
    {"Vscr", 0x1D4B1}, {"Vvdash", 0x22AA}, {"Wcirc", 0x174}, {"Wedge", 0x22C0}, {"Wfr", 0x1D51A},
    {"Wopf", 0x1D54E}, {"Wscr", 0x1D4B2}, {"Xfr", 0x1D51B}, {"Xi", 0x39E}, {"Xopf", 0x1D54F},
    {"Xscr", 0x1D4B3}, {"YAcy", 0x42F}, {"YIcy", 0x407}, {"YUcy", 0x42E}, {"Yacute", 0xDD},
    {"Ycirc", 0x176}, {"Ycy", 0x42B}, {"Yfr", 0x1D51C}, {"Yopf", 0x1D550}, {"Yscr", 0x1D4B4},
    {"Yuml", 0x178}, {"ZHcy", 0x416}, {"Zacute", 0x179}, {"Zcaron", 0x17D}, {"Zcy", 0x417},
    {"Zdot", 0x17B}, {"ZeroWidthSpace", 0x200B}, {"Zeta", 0x396}, {"Zfr", 0x2128},
    {"Zopf", 0x2124}, {"Zscr", 0x1D4B5}, {"aacute", 0xE1}, {"abreve", 0x103}, {"ac", 0x223E},
    {"acE", 0x223E, 0x333}, {"acd", 0x223F}, {"acirc", 0xE2}, {"acute", 0xB4}, {"acy", 0x430},
    {"aelig", 0xE6}, {"af", 0x2061}, {"afr", 0x1D51E}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"aleph", 0x2135}, {"alpha", 0x3B1}, {"amacr", 0x101}, {"amalg", 0x2A3F}, {"and", 0x2227},
    {"andand", 0x2A55}, {"andd", 0x2A5C}, {"andslope", 0x2A58}, {"andv", 0x2A5A}, {"ang", 0x2220},
    {"ange", 0x29A4}, {"angle", 0x2220}, {"angmsd", 0x2221}, {"angmsdaa", 0x29A8},
    {"angmsdab", 0x29A9}, {"angmsdac", 0x29AA}, {"angmsdad", 0x29AB}, {"angmsdae", 0x29AC},
    {"angmsdaf", 0x29AD}, {"angmsdag", 0x29AE}, {"angmsdah", 0x29AF}, {"angrt", 0x221F},
    {"angrtvb", 0x22BE}, {"angrtvbd", 0x299D}, {"angsph", 0x2222}, {"angst", 0xC5},
    {"angzarr", 0x237C}, {"aogon", 0x105}, {"aopf", 0x1D552}, {"ap", 0x2248}, {"apE", 0x2A70},
    {"apacir", 0x2A6F}, {"ape", 0x224A}, {"apid", 0x224B}, {"apos", 0x27}, {"approx", 0x2248},
    {"approxeq", 0x224A}, {"aring", 0xE5}, {"ascr", 0x1D4B6}, {"ast", 0x2A}, {"asymp", 0x2248},
    {"asympeq", 0x224D}, {"atilde", 0xE3}, {"auml", 0xE4}, {"awconint", 0x2233}, {"awint", 0x2A11},
    {"bNot", 0x2AED}, {"backcong", 0x224C}, {"backepsilon", 0x3F6}, {"backprime", 0x2035},
    {"backsim", 0x223D}, {"backsimeq", 0x22CD}, {"barvee", 0x22BD}, {"barwed", 0x2305},
    {"barwedge", 0x2305}, {"bbrk", 0x23B5}, {"bbrktbrk", 0x23B6}, {"bcong", 0x224C},
    {"bcy", 0x431}, {"bdquo", 0x201E}, {"becaus", 0x2235}, {"because", 0x2235},
    {"bemptyv", 0x29B0}, {"bepsi", 0x3F6}, {"bernou", 0x212C}, {"beta", 0x3B2}, {"beth", 0x2136},
    {"between", 0x226C}, {"bfr", 0x1D51F}, {"bigcap", 0x22C2}, {"bigcirc", 0x25EF},
    {"bigcup", 0x22C3}, {"bigodot", 0x2A00}, {"bigoplus", 0x2A01}, {"bigotimes", 0x2A02},
    {"bigsqcup", 0x2A06}, {"bigstar", 0x2605}, {"bigtriangledown", 0x25BD},
    {"bigtriangleup", 0x25B3}, {"biguplus", 0x2A04}, {"bigvee", 0x22C1}, {"bigwedge", 0x22C0},
    {"bkarow", 0x290D}, {"blacklozenge", 0x29EB}, {"blacksquare", 0x25AA},
    {"blacktriangle", 0x25B4}, {"blacktriangledown", 0x25BE}, {"blacktriangleleft", 0x25C2},
    {"blacktriangleright", 0x25B8}, {"blank", 0x2423}, {"blk12", 0x2592}, {"blk14", 0x2591},
    {"blk34", 0x2593}, {"block", 0x2588}, {"bne", 0x3D, 0x20E5}, {"bnequiv", 0x2261, 0x20E5},
    {"bnot", 0x2310}, {"bopf", 0x1D553}, {"bot", 0x22A5}, {"bottom", 0x22A5}, {"bowtie", 0x22C8},
    {"boxDL", 0x2557}, {"boxDR", 0x2554}, {"boxDl", 0x2556}, {"boxDr", 0x2553}, {"boxH", 0x2550},
    {"boxHD", 0x2566}, {"boxHU", 0x2569}, {"boxHd", 0x2564}, {"boxHu", 0x2567}, {"boxUL", 0x255D},
    {"boxUR", 0x255A}, {"boxUl", 0x255C}, {"boxUr", 0x2559}, {"boxV", 0x2551}, {"boxVH", 0x256C},
    {"boxVL", 0x2563}, {"boxVR", 0x2560}, {"boxVh", 0x256B}, {"boxVl", 0x2562}, {"boxVr", 0x255F},
    {"boxbox", 0x29C9}, {"boxdL", 0x2555}, {"boxdR", 0x2552}, {"boxdl", 0x2510}, {"boxdr", 0x250C},
    {"boxh", 0x2500}, {"boxhD", 0x2565}, {"boxhU", 0x2568}, {"boxhd", 0x252C}, {"boxhu", 0x2534},
    {"boxminus", 0x229F}, {"boxplus", 0x229E}, {"boxtimes", 0x22A0}, {"boxuL", 0x255B},
    {"boxuR", 0x2558}, {"boxul", 0x2518}, {"boxur", 0x2514}, {"boxv", 0x2502}, {"boxvH", 0x256A},
    {"boxvL", 0x2561}, {"boxvR", 0x255E}, {"boxvh", 0x253C}, {"boxvl", 0x2524}, {"boxvr", 0x251C},
    {"bprime", 0x2035}, {"breve", 0x2D8}, {"brvbar", 0xA6}, {"bscr", 0x1D4B7}, {"bsemi", 0x204F},
    {"bsim", 0x223D}, {"bsime", 0x22CD}, {"bsol", 0x5C}, {"bsolb", 0x29C5}, {"bsolhsub", 0x27C8},
    {"bull", 0x2022}, {"bullet", 0x2022}, {"bump", 0x224E}, {"bumpE", 0x2AAE}, {"bumpe", 0x224F},
    {"bumpeq", 0x224F}, {"cacute", 0x107}, {"cap", 0x2229}, {"capand", 0x2A44},
    {"capbrcup", 0x2A49}, {"capcap", 0x2A4B}, {"capcup", 0x2A47}, {"capdot", 0x2A40},
    {"caps", 0x2229, 0xFE00}, {"caret", 0x2041}, {"caron", 0x2C7}, {"ccaps", 0x2A4D},
    {"ccaron", 0x10D}, {"ccedil", 0xE7}, {"ccirc", 0x109}, {"ccups", 0x2A4C}, {"ccupssm", 0x2A50},
    {"cdot", 0x10B}, {"cedil", 0xB8}, {"cemptyv", 0x29B2}, {"cent", 0xA2}, {"centerdot", 0xB7},
    {"cfr", 0x1D520}, {"chcy", 0x447}, {"check", 0x2713}, {"checkmark", 0x2713}, {"chi", 0x3C7},
    {"cir", 0x25CB}, {"cirE", 0x29C3}, {"circ", 0x2C6}, {"circeq", 0x2257},
    {"circlearrowleft", 0x21BA}, {"circlearrowright", 0x21BB}, {"circledR", 0xAE},
    {"circledS", 0x24C8}, {"circledast", 0x229B}, {"circledcirc", 0x229A}, {"circleddash", 0x229D},
    {"cire", 0x2257}, {"cirfnint", 0x2A10}, {"cirmid", 0x2AEF}, {"cirscir", 0x29C2},
    {"clubs", 0x2663}, {"clubsuit", 0x2663}, {"colon", 0x3A}, {"colone", 0x2254},
    {"coloneq", 0x2254}, {"comma", 0x2C}, {"commat", 0x40}, {"comp", 0x2201}, {"compfn", 0x2218},
    {"complement", 0x2201}, {"complexes", 0x2102}, {"cong", 0x2245}, {"congdot", 0x2A6D},
    {"conint", 0x222E}, {"copf", 0x1D554}, {"coprod", 0x2210}, {"copy", 0xA9}, {"copysr", 0x2117},
    {"crarr", 0x21B5}, {"cross", 0x2717}, {"cscr", 0x1D4B8}, {"csub", 0x2ACF}, {"csube", 0x2AD1},
    {"csup", 0x2AD0}, {"csupe", 0x2AD2}, {"ctdot", 0x22EF}, {"cudarrl", 0x2938},
    {"cudarrr", 0x2935}, {"cuepr", 0x22DE}, {"cuesc", 0x22DF}, {"cularr", 0x21B6},
    {"cularrp", 0x293D}, {"cup", 0x222A}, {"cupbrcap", 0x2A48}, {"cupcap", 0x2A46},
    {"cupcup", 0x2A4A}, {"cupdot", 0x228D}, {"cupor", 0x2A45}, {"cups", 0x222A, 0xFE00},
    {"curarr", 0x21B7}, {"curarrm", 0x293C}, {"curlyeqprec", 0x22DE}, {"curlyeqsucc", 0x22DF},
    {"curlyvee", 0x22CE}, {"curlywedge", 0x22CF}, {"curren", 0xA4}, {"curvearrowleft", 0x21B6},
    {"curvearrowright", 0x21B7}, {"cuvee", 0x22CE}, {"cuwed", 0x22CF}, {"cwconint", 0x2232},
    {"cwint", 0x2231}, {"cylcty", 0x232D}, {"dArr", 0x21D3}, {"dHar", 0x2965}, {"dagger", 0x2020},
    {"daleth", 0x2138}, {"darr", 0x2193}, {"dash", 0x2010}, {"dashv", 0x22A3}, {"dbkarow", 0x290F},
    {"dblac", 0x2DD}, {"dcaron", 0x10F}, {"dcy", 0x434}, {"dd", 0x2146}, {"ddagger", 0x2021},
    {"ddarr", 0x21CA}, {"ddotseq", 0x2A77}, {"deg", 0xB0}, {"delta", 0x3B4}, {"demptyv", 0x29B1},
    {"dfisht", 0x297F}, {"dfr", 0x1D521}, {"dharl", 0x21C3}, {"dharr", 0x21C2}, {"diam", 0x22C4},
    {"diamond", 0x22C4}, {"diamondsuit", 0x2666}, {"diams", 0x2666}, {"die", 0xA8},
    {"digamma", 0x3DD}, {"disin", 0x22F2}, {"div", 0xF7}, {"divide", 0xF7},
    {"divideontimes", 0x22C7}, {"divonx", 0x22C7}, {"djcy", 0x452}, {"dlcorn", 0x231E},
    {"dlcrop", 0x230D}, {"dollar", 0x24}, {"dopf", 0x1D555}, {"dot", 0x2D9}, {"doteq", 0x2250},
    {"doteqdot", 0x2251}, {"dotminus", 0x2238}, {"dotplus", 0x2214}, {"dotsquare", 0x22A1},
    {"doublebarwedge", 0x2306}, {"downarrow", 0x2193}, {"downdownarrows", 0x21CA},
    {"downharpoonleft", 0x21C3}, {"downharpoonright", 0x21C2}, {"drbkarow", 0x2910},
    {"drcorn", 0x231F}, {"drcrop", 0x230C}, {"dscr", 0x1D4B9}, {"dscy", 0x455}, {"dsol", 0x29F6},
    {"dstrok", 0x111}, {"dtdot", 0x22F1}, {"dtri", 0x25BF}, {"dtrif", 0x25BE}, {"duarr", 0x21F5},
    {"duhar", 0x296F}, {"dwangle", 0x29A6}, {"dzcy", 0x45F}, {"dzigrarr", 0x27FF},
    {"eDDot", 0x2A77}, {"eDot", 0x2251}, {"eacute", 0xE9}, {"easter", 0x2A6E}, {"ecaron", 0x11B},
    {"ecir", 0x2256}, {"ecirc", 0xEA}, {"ecolon", 0x2255}, {"ecy", 0x44D}, {"edot", 0x117},
    {"ee", 0x2147}, {"efDot", 0x2252}, {"efr", 0x1D522}, {"eg", 0x2A9A}, {"egrave", 0xE8},
    {"egs", 0x2A96}, {"egsdot", 0x2A98}, {"el", 0x2A99}, {"elinters", 0x23E7}, {"ell", 0x2113},
    {"els", 0x2A95}, {"elsdot", 0x2A97}, {"emacr", 0x113}, {"empty", 0x2205}, {"emptyset", 0x2205},
    {"emptyv", 0x2205}, {"emsp", 0x2003}, {"emsp13", 0x2004}, {"emsp14", 0x2005}, {"eng", 0x14B},
    {"ensp", 0x2002}, {"eogon", 0x119}, {"eopf", 0x1D556}, {"epar", 0x22D5}, {"eparsl", 0x29E3},
    {"eplus", 0x2A71}, {"epsi", 0x3B5}, {"epsilon", 0x3B5}, {"epsiv", 0x3F5}, {"eqcirc", 0x2256},
    {"eqcolon", 0x2255}, {"eqsim", 0x2242}, {"eqslantgtr", 0x2A96}, {"eqslantless", 0x2A95},
    {"equals", 0x3D}, {"equest", 0x225F}, {"equiv", 0x2261}, {"equivDD", 0x2A78},
    {"eqvparsl", 0x29E5}, {"erDot", 0x2253}, {"erarr", 0x2971}, {"escr", 0x212F},
    {"esdot", 0x2250}, {"esim", 0x2242}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB},
    {"euro", 0x20AC}, {"excl", 0x21}, {"exist", 0x2203}, {"expectation", 0x2130},
    {"exponentiale", 0x2147}, {"fallingdotseq", 0x2252}, {"fcy", 0x444}, {"female", 0x2640},
    {"ffilig", 0xFB03}, {"fflig", 0xFB00}, {"ffllig", 0xFB04}, {"ffr", 0x1D523}, {"filig", 0xFB01},
    {"fjlig", 0x66, 0x6A}, {"flat", 0x266D}, {"fllig", 0xFB02}, {"fltns", 0x25B1}, {"fnof", 0x192},
    {"fopf", 0x1D557}, {"forall", 0x2200}, {"fork", 0x22D4}, {"forkv", 0x2AD9},
    {"fpartint", 0x2A0D}, {"frac12", 0xBD}, {"frac13", 0x2153}, {"frac14", 0xBC},
    {"frac15", 0x2155}, {"frac16", 0x2159}, {"frac18", 0x215B}, {"frac23", 0x2154},
    {"frac25", 0x2156}, {"frac34", 0xBE}, {"frac35", 0x2157}, {"frac38", 0x215C},
    {"frac45", 0x2158}, {"frac56", 0x215A}, {"frac58", 0x215D}, {"frac78", 0x215E},
    {"frasl", 0x2044}, {"frown", 0x2322}, {"fscr", 0x1D4BB}, {"gE", 0x2267}, {"gEl", 0x2A8C},
    {"gacute", 0x1F5}, {"gamma", 0x3B3}, {"gammad", 0x3DD}, {"gap", 0x2A86}, {"gbreve", 0x11F},
    {"gcirc", 0x11D}, {"gcy", 0x433}, {"gdot", 0x121}, {"ge", 0x2265}, {"gel", 0x22DB},
    {"geq", 0x2265}, {"geqq", 0x2267}, {"geqslant", 0x2A7E}, {"ges", 0x2A7E}, {"gescc", 0x2AA9},
    {"gesdot", 0x2A80}, {"gesdoto", 0x2A82}, {"gesdotol", 0x2A84}, {"gesl", 0x22DB, 0xFE00},
    {"gesles", 0x2A94}, {"gfr", 0x1D524}, {"gg", 0x226B}, {"ggg", 0x22D9}, {"gimel", 0x2137},
    {"gjcy", 0x453}, {"gl", 0x2277}, {"glE", 0x2A92}, {"gla", 0x2AA5}, {"glj", 0x2AA4},
    {"gnE", 0x2269}, {"gnap", 0x2A8A}, {"gnapprox", 0x2A8A}, {"gne", 0x2A88}, {"gneq", 0x2A88},
    {"gneqq", 0x2269}, {"gnsim", 0x22E7}, {"gopf", 0x1D558}, {"grave", 0x60}, {"gscr", 0x210A},
    {"gsim", 0x2273}, {"gsime", 0x2A8E}, {"gsiml", 0x2A90}, {"gtcc", 0x2AA7}, {"gtcir", 0x2A7A},
    {"gtdot", 0x22D7}, {"gtlPar", 0x2995}, {"gtquest", 0x2A7C}, {"gtrapprox", 0x2A86},
    {"gtrarr", 0x2978}, {"gtrdot", 0x22D7}, {"gtreqless", 0x22DB}, {"gtreqqless", 0x2A8C},
    {"gtrless", 0x2277}, {"gtrsim", 0x2273}, {"gvertneqq", 0x2269, 0xFE00},
    {"gvnE", 0x2269, 0xFE00}, {"hArr", 0x21D4}, {"hairsp", 0x200A}, {"half", 0xBD},
    {"hamilt", 0x210B}, {"hardcy", 0x44A}, {"harr", 0x2194}, {"harrcir", 0x2948},
    {"harrw", 0x21AD}, {"hbar", 0x210F}, {"hcirc", 0x125}, {"hearts", 0x2665},
    {"heartsuit", 0x2665}, {"hellip", 0x2026}, {"hercon", 0x22B9}, {"hfr", 0x1D525},
    {"hksearow", 0x2925}, {"hkswarow", 0x2926}, {"hoarr", 0x21FF}, {"homtht", 0x223B},
    {"hookleftarrow", 0x21A9}, {"hookrightarrow", 0x21AA}, {"hopf", 0x1D559}, {"horbar", 0x2015},
    {"hscr", 0x1D4BD}, {"hslash", 0x210F}, {"hstrok", 0x127}, {"hybull", 0x2043},
    {"hyphen", 0x2010}, {"iacute", 0xED}, {"ic", 0x2063}, {"icirc", 0xEE}, {"icy", 0x438},
    {"iecy", 0x435}, {"iexcl", 0xA1}, {"iff", 0x21D4}, {"ifr", 0x1D526}, {"igrave", 0xEC},
    {"ii", 0x2148}, {"iiiint", 0x2A0C}, {"iiint", 0x222D}, {"iinfin", 0x29DC}, {"iiota", 0x2129},
    {"ijlig", 0x133}, {"imacr", 0x12B}, {"image", 0x2111}, {"imagline", 0x2110},
    {"imagpart", 0x2111}, {"imath", 0x131}, {"imof", 0x22B7}, {"imped", 0x1B5}, {"in", 0x2208},
    {"incare", 0x2105}, {"infin", 0x221E}, {"infintie", 0x29DD}, {"inodot", 0x131},
    {"int", 0x222B}, {"intcal", 0x22BA}, {"integers", 0x2124}, {"intercal", 0x22BA},
    {"intlarhk", 0x2A17}, {"intprod", 0x2A3C}, {"iocy", 0x451}, {"iogon", 0x12F},
    {"iopf", 0x1D55A}, {"iota", 0x3B9}, {"iprod", 0x2A3C}, {"iquest", 0xBF}, {"iscr", 0x1D4BE},
    {"isin", 0x2208}, {"isinE", 0x22F9}, {"isindot", 0x22F5}, {"isins", 0x22F4},
    {"isinsv", 0x22F3}, {"isinv", 0x2208}, {"it", 0x2062}, {"itilde", 0x129}, {"iukcy", 0x456},
    {"iuml", 0xEF}, {"jcirc", 0x135}, {"jcy", 0x439}, {"jfr", 0x1D527}, {"jmath", 0x237},
    {"jopf", 0x1D55B}, {"jscr", 0x1D4BF}, {"jsercy", 0x458}, {"jukcy", 0x454}, {"kappa", 0x3BA},
    {"kappav", 0x3F0}, {"kcedil", 0x137}, {"kcy", 0x43A}, {"kfr", 0x1D528}, {"kgreen", 0x138},
    {"khcy", 0x445}, {"kjcy", 0x45C}, {"kopf", 0x1D55C}, {"kscr", 0x1D4C0}, {"lAarr", 0x21DA},
    {"lArr", 0x21D0}, {"lAtail", 0x291B}, {"lBarr", 0x290E}, {"lE", 0x2266}, {"lEg", 0x2A8B},
    {"lHar", 0x2962}, {"lacute", 0x13A}, {"laemptyv", 0x29B4}, {"lagran", 0x2112},
    {"lambda", 0x3BB}, {"lang", 0x27E8}, {"langd", 0x2991}, {"langle", 0x27E8}, {"lap", 0x2A85},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"larrb", 0x21E4}, {"larrbfs", 0x291F}, {"larrfs", 0x291D},
    {"larrhk", 0x21A9}, {"larrlp", 0x21AB}, {"larrpl", 0x2939}, {"larrsim", 0x2973},
    {"larrtl", 0x21A2}, {"lat", 0x2AAB}, {"latail", 0x2919}, {"late", 0x2AAD},
    {"lates", 0x2AAD, 0xFE00}, {"lbarr", 0x290C}, {"lbbrk", 0x2772}, {"lbrace", 0x7B},
    {"lbrack", 0x5B}, {"lbrke", 0x298B}, {"lbrksld", 0x298F}, {"lbrkslu", 0x298D},
    {"lcaron", 0x13E}, {"lcedil", 0x13C}, {"lceil", 0x2308}, {"lcub", 0x7B}, {"lcy", 0x43B},
    {"ldca", 0x2936}, {"ldquo", 0x201C}, {"ldquor", 0x201E}, {"ldrdhar", 0x2967},
    {"ldrushar", 0x294B}, {"ldsh", 0x21B2}, {"le", 0x2264}, {"leftarrow", 0x2190},
    {"leftarrowtail", 0x21A2}, {"leftharpoondown", 0x21BD}, {"leftharpoonup", 0x21BC},
    {"leftleftarrows", 0x21C7}, {"leftrightarrow", 0x2194}, {"leftrightarrows", 0x21C6},
    {"leftrightharpoons", 0x21CB}, {"leftrightsquigarrow", 0x21AD}, {"leftthreetimes", 0x22CB},
    {"leg", 0x22DA}, {"leq", 0x2264}, {"leqq", 0x2266}, {"leqslant", 0x2A7D}, {"les", 0x2A7D},
    {"lescc", 0x2AA8}, {"lesdot", 0x2A7F}, {"lesdoto", 0x2A81}, {"lesdotor", 0x2A83},
    {"lesg", 0x22DA, 0xFE00}, {"lesges", 0x2A93}, {"lessapprox", 0x2A85}, {"lessdot", 0x22D6},
    {"lesseqgtr", 0x22DA}, {"lesseqqgtr", 0x2A8B}, {"lessgtr", 0x2276}, {"lesssim", 0x2272},
    {"lfisht", 0x297C}, {"lfloor", 0x230A}, {"lfr", 0x1D529}, {"lg", 0x2276}, {"lgE", 0x2A91},
    {"lhard", 0x21BD}, {"lharu", 0x21BC}, {"lharul", 0x296A}, {"lhblk", 0x2584}, {"ljcy", 0x459},
    {"ll", 0x226A}, {"llarr", 0x21C7}, {"llcorner", 0x231E}, {"llhard", 0x296B}, {"lltri", 0x25FA},
    {"lmidot", 0x140}, {"lmoust", 0x23B0}, {"lmoustache", 0x23B0}, {"lnE", 0x2268},
    {"lnap", 0x2A89}, {"lnapprox", 0x2A89}, {"lne", 0x2A87}, {"lneq", 0x2A87}, {"lneqq", 0x2268},
    {"lnsim", 0x22E6}, {"loang", 0x27EC}, {"loarr", 0x21FD}, {"lobrk", 0x27E6},
    {"longleftarrow", 0x27F5}, {"longleftrightarrow", 0x27F7}, {"longmapsto", 0x27FC},
    {"longrightarrow", 0x27F6}, {"looparrowleft", 0x21AB}, {"looparrowright", 0x21AC},
    {"lopar", 0x2985}, {"lopf", 0x1D55D}, {"loplus", 0x2A2D}, {"lotimes", 0x2A34},
    {"lowast", 0x2217}, {"lowbar", 0x5F}, {"loz", 0x25CA}, {"lozenge", 0x25CA}, {"lozf", 0x29EB},
    {"lpar", 0x28}, {"lparlt", 0x2993}, {"lrarr", 0x21C6}, {"lrcorner", 0x231F}, {"lrhar", 0x21CB},
    {"lrhard", 0x296D}, {"lrm", 0x200E}, {"lrtri", 0x22BF}, {"lsaquo", 0x2039}, {"lscr", 0x1D4C1},
    {"lsh", 0x21B0}, {"lsim", 0x2272}, {"lsime", 0x2A8D}, {"lsimg", 0x2A8F}, {"lsqb", 0x5B},
    {"lsquo", 0x2018}, {"lsquor", 0x201A}, {"lstrok", 0x142}, {"ltcc", 0x2AA6}, {"ltcir", 0x2A79},
    {"ltdot", 0x22D6}, {"lthree", 0x22CB}, {"ltimes", 0x22C9}, {"ltlarr", 0x2976},
    {"ltquest", 0x2A7B}, {"ltrPar", 0x2996}, {"ltri", 0x25C3}, {"ltrie", 0x22B4},
    {"ltrif", 0x25C2}, {"lurdshar", 0x294A}, {"luruhar", 0x2966}, {"lvertneqq", 0x2268, 0xFE00},
    {"lvnE", 0x2268, 0xFE00}, {"mDDot", 0x223A}, {"macr", 0xAF}, {"male", 0x2642},
    {"malt", 0x2720}, {"maltese", 0x2720}, {"map", 0x21A6}, {"mapsto", 0x21A6},
    {"mapstodown", 0x21A7}, {"mapstoleft", 0x21A4}, {"mapstoup", 0x21A5}, {"marker", 0x25AE},
    {"mcomma", 0x2A29}, {"mcy", 0x43C}, {"mdash", 0x2014}, {"measuredangle", 0x2221},
    {"mfr", 0x1D52A}, {"mho", 0x2127}, {"micro", 0xB5}, {"mid", 0x2223}, {"midast", 0x2A},
    {"midcir", 0x2AF0}, {"middot", 0xB7}, {"minus", 0x2212}, {"minusb", 0x229F},
    {"minusd", 0x2238}, {"minusdu", 0x2A2A}, {"mlcp", 0x2ADB}, {"mldr", 0x2026},
    {"mnplus", 0x2213}, {"models", 0x22A7}, {"mopf", 0x1D55E}, {"mp", 0x2213}, {"mscr", 0x1D4C2},
    {"mstpos", 0x223E}, {"mu", 0x3BC}, {"multimap", 0x22B8}, {"mumap", 0x22B8},
    {"nGg", 0x22D9, 0x338}, {"nGt", 0x226B, 0x20D2}, {"nGtv", 0x226B, 0x338},
    {"nLeftarrow", 0x21CD}, {"nLeftrightarrow", 0x21CE}, {"nLl", 0x22D8, 0x338},
    {"nLt", 0x226A, 0x20D2}, {"nLtv", 0x226A, 0x338}, {"nRightarrow", 0x21CF}, {"nVDash", 0x22AF},
    {"nVdash", 0x22AE}, {"nabla", 0x2207}, {"nacute", 0x144}, {"nang", 0x2220, 0x20D2},
    {"nap", 0x2249}, {"napE", 0x2A70, 0x338}, {"napid", 0x224B, 0x338}, {"napos", 0x149},
    {"napprox", 0x2249}, {"natur", 0x266E}, {"natural", 0x266E}, {"naturals", 0x2115},
    {"nbsp", 0xA0}, {"nbump", 0x224E, 0x338}, {"nbumpe", 0x224F, 0x338}, {"ncap", 0x2A43},
    {"ncaron", 0x148}, {"ncedil", 0x146}, {"ncong", 0x2247}, {"ncongdot", 0x2A6D, 0x338},
    {"ncup", 0x2A42}, {"ncy", 0x43D}, {"ndash", 0x2013}, {"ne", 0x2260}, {"neArr", 0x21D7},
    {"nearhk", 0x2924}, {"nearr", 0x2197}, {"nearrow", 0x2197}, {"nedot", 0x2250, 0x338},
    {"nequiv", 0x2262}, {"nesear", 0x2928}, {"nesim", 0x2242, 0x338}, {"nexist", 0x2204},
    {"nexists", 0x2204}, {"nfr", 0x1D52B}, {"ngE", 0x2267, 0x338}, {"nge", 0x2271},
    {"ngeq", 0x2271}, {"ngeqq", 0x2267, 0x338}, {"ngeqslant", 0x2A7E, 0x338},
    {"nges", 0x2A7E, 0x338}, {"ngsim", 0x2275}, {"ngt", 0x226F}, {"ngtr", 0x226F},
    {"nhArr", 0x21CE}, {"nharr", 0x21AE}, {"nhpar", 0x2AF2}, {"ni", 0x220B}, {"nis", 0x22FC},
    {"nisd", 0x22FA}, {"niv", 0x220B}, {"njcy", 0x45A}, {"nlArr", 0x21CD}, {"nlE", 0x2266, 0x338},
    {"nlarr", 0x219A}, {"nldr", 0x2025}, {"nle", 0x2270}, {"nleftarrow", 0x219A},
    {"nleftrightarrow", 0x21AE}, {"nleq", 0x2270}, {"nleqq", 0x2266, 0x338},
    {"nleqslant", 0x2A7D, 0x338}, {"nles", 0x2A7D, 0x338}, {"nless", 0x226E}, {"nlsim", 0x2274},
    {"nlt", 0x226E}, {"nltri", 0x22EA}, {"nltrie", 0x22EC}, {"nmid", 0x2224}, {"nopf", 0x1D55F},
    {"not", 0xAC}, {"notin", 0x2209}, {"notinE", 0x22F9, 0x338}, {"notindot", 0x22F5, 0x338},
    {"notinva", 0x2209}, {"notinvb", 0x22F7}, {"notinvc", 0x22F6}, {"notni", 0x220C},
    {"notniva", 0x220C}, {"notnivb", 0x22FE}, {"notnivc", 0x22FD}, {"npar", 0x2226},
    {"nparallel", 0x2226}, {"nparsl", 0x2AFD, 0x20E5}, {"npart", 0x2202, 0x338},
    {"npolint", 0x2A14}, {"npr", 0x2280}, {"nprcue", 0x22E0}, {"npre", 0x2AAF, 0x338},
    {"nprec", 0x2280}, {"npreceq", 0x2AAF, 0x338}, {"nrArr", 0x21CF}, {"nrarr", 0x219B},
    {"nrarrc", 0x2933, 0x338}, {"nrarrw", 0x219D, 0x338}, {"nrightarrow", 0x219B},
    {"nrtri", 0x22EB}, {"nrtrie", 0x22ED}, {"nsc", 0x2281}, {"nsccue", 0x22E1},
    {"nsce", 0x2AB0, 0x338}, {"nscr", 0x1D4C3}, {"nshortmid", 0x2224}, {"nshortparallel", 0x2226},
    {"nsim", 0x2241}, {"nsime", 0x2244}, {"nsimeq", 0x2244}, {"nsmid", 0x2224}, {"nspar", 0x2226},
    {"nsqsube", 0x22E2}, {"nsqsupe", 0x22E3}, {"nsub", 0x2284}, {"nsubE", 0x2AC5, 0x338},
    {"nsube", 0x2288}, {"nsubset", 0x2282, 0x20D2}, {"nsubseteq", 0x2288},
    {"nsubseteqq", 0x2AC5, 0x338}, {"nsucc", 0x2281}, {"nsucceq", 0x2AB0, 0x338}, {"nsup", 0x2285},
    {"nsupE", 0x2AC6, 0x338}, {"nsupe", 0x2289}, {"nsupset", 0x2283, 0x20D2},
    {"nsupseteq", 0x2289}, {"nsupseteqq", 0x2AC6, 0x338}, {"ntgl", 0x2279}, {"ntilde", 0xF1},
    {"ntlg", 0x2278}, {"ntriangleleft", 0x22EA}, {"ntrianglelefteq", 0x22EC},
    {"ntriangleright", 0x22EB}, {"ntrianglerighteq", 0x22ED}, {"nu", 0x3BD}, {"num", 0x23},
    {"numero", 0x2116}, {"numsp", 0x2007}, {"nvDash", 0x22AD}, {"nvHarr", 0x2904},
    {"nvap", 0x224D, 0x20D2}, {"nvdash", 0x22AC}, {"nvge", 0x2265, 0x20D2}, {"nvgt", 0x3E, 0x20D2},
    {"nvinfin", 0x29DE}, {"nvlArr", 0x2902}, {"nvle", 0x2264, 0x20D2}, {"nvlt", 0x3C, 0x20D2},
    {"nvltrie", 0x22B4, 0x20D2}, {"nvrArr", 0x2903}, {"nvrtrie", 0x22B5, 0x20D2},
    {"nvsim", 0x223C, 0x20D2}, {"nwArr", 0x21D6}, {"nwarhk", 0x2923}, {"nwarr", 0x2196},
    {"nwarrow", 0x2196}, {"nwnear", 0x2927}, {"oS", 0x24C8}, {"oacute", 0xF3}, {"oast", 0x229B},
    {"ocir", 0x229A}, {"ocirc", 0xF4}, {"ocy", 0x43E}, {"odash", 0x229D}, {"odblac", 0x151},
    {"odiv", 0x2A38}, {"odot", 0x2299}, {"odsold", 0x29BC}, {"oelig", 0x153}, {"ofcir", 0x29BF},
    {"ofr", 0x1D52C}, {"ogon", 0x2DB}, {"ograve", 0xF2}, {"ogt", 0x29C1}, {"ohbar", 0x29B5},
    {"ohm", 0x3A9}, {"oint", 0x222E}, {"olarr", 0x21BA}, {"olcir", 0x29BE}, {"olcross", 0x29BB},
    {"oline", 0x203E}, {"olt", 0x29C0}, {"omacr", 0x14D}, {"omega", 0x3C9}, {"omicron", 0x3BF},
    {"omid", 0x29B6}, {"ominus", 0x2296}, {"oopf", 0x1D560}, {"opar", 0x29B7}, {"operp", 0x29B9},
    {"oplus", 0x2295}, {"or", 0x2228}, {"orarr", 0x21BB}, {"ord", 0x2A5D}, {"order", 0x2134},
    {"orderof", 0x2134}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"origof", 0x22B6}, {"oror", 0x2A56},
    {"orslope", 0x2A57}, {"orv", 0x2A5B}, {"oscr", 0x2134}, {"oslash", 0xF8}, {"osol", 0x2298},
    {"otilde", 0xF5}, {"otimes", 0x2297}, {"otimesas", 0x2A36}, {"ouml", 0xF6}, {"ovbar", 0x233D},
    {"par", 0x2225}, {"para", 0xB6}, {"parallel", 0x2225}, {"parsim", 0x2AF3}, {"parsl", 0x2AFD},
    {"part", 0x2202}, {"pcy", 0x43F}, {"percnt", 0x25}, {"period", 0x2E}, {"permil", 0x2030},
    {"perp", 0x22A5}, {"pertenk", 0x2031}, {"pfr", 0x1D52D}, {"phi", 0x3C6}, {"phiv", 0x3D5},
    {"phmmat", 0x2133}, {"phone", 0x260E}, {"pi", 0x3C0}, {"pitchfork", 0x22D4}, {"piv", 0x3D6},
    {"planck", 0x210F}, {"planckh", 0x210E}, {"plankv", 0x210F}, {"plus", 0x2B},
    {"plusacir", 0x2A23}, {"plusb", 0x229E}, {"pluscir", 0x2A22}, {"plusdo", 0x2214},
    {"plusdu", 0x2A25}, {"pluse", 0x2A72}, {"plusmn", 0xB1}, {"plussim", 0x2A26},
    {"plustwo", 0x2A27}, {"pm", 0xB1}, {"pointint", 0x2A15}, {"popf", 0x1D561}, {"pound", 0xA3},
    {"pr", 0x227A}, {"prE", 0x2AB3}, {"prap", 0x2AB7}, {"prcue", 0x227C}, {"pre", 0x2AAF},
    {"prec", 0x227A}, {"precapprox", 0x2AB7}, {"preccurlyeq", 0x227C}, {"preceq", 0x2AAF},
    {"precnapprox", 0x2AB9}, {"precneqq", 0x2AB5}, {"precnsim", 0x22E8}, {"precsim", 0x227E},
    {"prime", 0x2032}, {"primes", 0x2119}, {"prnE", 0x2AB5}, {"prnap", 0x2AB9}, {"prnsim", 0x22E8},
    {"prod", 0x220F}, {"profalar", 0x232E}, {"profline", 0x2312}, {"profsurf", 0x2313},
    {"prop", 0x221D}, {"propto", 0x221D}, {"prsim", 0x227E}, {"prurel", 0x22B0}, {"pscr", 0x1D4C5},
    {"psi", 0x3C8}, {"puncsp", 0x2008}, {"qfr", 0x1D52E}, {"qint", 0x2A0C}, {"qopf", 0x1D562},
    {"qprime", 0x2057}, {"qscr", 0x1D4C6}, {"quaternions", 0x210D}, {"quatint", 0x2A16},
    {"quest", 0x3F}, {"questeq", 0x225F}, {"rAarr", 0x21DB}, {"rArr", 0x21D2}, {"rAtail", 0x291C},
    {"rBarr", 0x290F}, {"rHar", 0x2964}, {"race", 0x223D, 0x331}, {"racute", 0x155},
    {"radic", 0x221A}, {"raemptyv", 0x29B3}, {"rang", 0x27E9}, {"rangd", 0x2992},
    {"range", 0x29A5}, {"rangle", 0x27E9}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rarrap", 0x2975},
    {"rarrb", 0x21E5}, {"rarrbfs", 0x2920}, {"rarrc", 0x2933}, {"rarrfs", 0x291E},
    {"rarrhk", 0x21AA}, {"rarrlp", 0x21AC}, {"rarrpl", 0x2945}, {"rarrsim", 0x2974},
    {"rarrtl", 0x21A3}, {"rarrw", 0x219D}, {"ratail", 0x291A}, {"ratio", 0x2236},
    {"rationals", 0x211A}, {"rbarr", 0x290D}, {"rbbrk", 0x2773}, {"rbrace", 0x7D},
    {"rbrack", 0x5D}, {"rbrke", 0x298C}, {"rbrksld", 0x298E}, {"rbrkslu", 0x2990},
    {"rcaron", 0x159}, {"rcedil", 0x157}, {"rceil", 0x2309}, {"rcub", 0x7D}, {"rcy", 0x440},
    {"rdca", 0x2937}, {"rdldhar", 0x2969}, {"rdquo", 0x201D}, {"rdquor", 0x201D}, {"rdsh", 0x21B3},
    {"real", 0x211C}, {"realine", 0x211B}, {"realpart", 0x211C}, {"reals", 0x211D},
    {"rect", 0x25AD}, {"reg", 0xAE}, {"rfisht", 0x297D}, {"rfloor", 0x230B}, {"rfr", 0x1D52F},
    {"rhard", 0x21C1}, {"rharu", 0x21C0}, {"rharul", 0x296C}, {"rho", 0x3C1}, {"rhov", 0x3F1},
    {"rightarrow", 0x2192}, {"rightarrowtail", 0x21A3}, {"rightharpoondown", 0x21C1},
    {"rightharpoonup", 0x21C0}, {"rightleftarrows", 0x21C4}, {"rightleftharpoons", 0x21CC},
    {"rightrightarrows", 0x21C9}, {"rightsquigarrow", 0x219D}, {"rightthreetimes", 0x22CC},
    {"ring", 0x2DA}, {"risingdotseq", 0x2253}, {"rlarr", 0x21C4}, {"rlhar", 0x21CC},
    {"rlm", 0x200F}, {"rmoust", 0x23B1}, {"rmoustache", 0x23B1}, {"rnmid", 0x2AEE},
    {"roang", 0x27ED}, {"roarr", 0x21FE}, {"robrk", 0x27E7}, {"ropar", 0x2986}, {"ropf", 0x1D563},
    {"roplus", 0x2A2E}, {"rotimes", 0x2A35}, {"rpar", 0x29}, {"rpargt", 0x2994},
    {"rppolint", 0x2A12}, {"rrarr", 0x21C9}, {"rsaquo", 0x203A}, {"rscr", 0x1D4C7},
    {"rsh", 0x21B1}, {"rsqb", 0x5D}, {"rsquo", 0x2019}, {"rsquor", 0x2019}, {"rthree", 0x22CC},
    {"rtimes", 0x22CA}, {"rtri", 0x25B9}, {"rtrie", 0x22B5}, {"rtrif", 0x25B8},
    {"rtriltri", 0x29CE}, {"ruluhar", 0x2968}, {"rx", 0x211E}, {"sacute", 0x15B},
    {"sbquo", 0x201A}, {"sc", 0x227B}, {"scE", 0x2AB4}, {"scap", 0x2AB8}, {"scaron", 0x161},
    {"sccue", 0x227D}, {"sce", 0x2AB0}, {"scedil", 0x15F}, {"scirc", 0x15D}, {"scnE", 0x2AB6},
    {"scnap", 0x2ABA}, {"scnsim", 0x22E9}, {"scpolint", 0x2A13}, {"scsim", 0x227F}, {"scy", 0x441},
    {"sdot", 0x22C5}, {"sdotb", 0x22A1}, {"sdote", 0x2A66}, {"seArr", 0x21D8}, {"searhk", 0x2925},
    {"searr", 0x2198}, {"searrow", 0x2198}, {"sect", 0xA7}, {"semi", 0x3B}, {"seswar", 0x2929},
    {"setminus", 0x2216}, {"setmn", 0x2216}, {"sext", 0x2736}, {"sfr", 0x1D530},
    {"sfrown", 0x2322}, {"sharp", 0x266F}, {"shchcy", 0x449}, {"shcy", 0x448},
    {"shortmid", 0x2223}, {"shortparallel", 0x2225}, {"shy", 0xAD}, {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sigmav", 0x3C2}, {"sim", 0x223C}, {"simdot", 0x2A6A}, {"sime", 0x2243},
    {"simeq", 0x2243}, {"simg", 0x2A9E}, {"simgE", 0x2AA0}, {"siml", 0x2A9D}, {"simlE", 0x2A9F},
    {"simne", 0x2246}, {"simplus", 0x2A24}, {"simrarr", 0x2972}, {"slarr", 0x2190},
    {"smallsetminus", 0x2216}, {"smashp", 0x2A33}, {"smeparsl", 0x29E4}, {"smid", 0x2223},
    {"smile", 0x2323}, {"smt", 0x2AAA}, {"smte", 0x2AAC}, {"smtes", 0x2AAC, 0xFE00},
    {"softcy", 0x44C}, {"sol", 0x2F}, {"solb", 0x29C4}, {"solbar", 0x233F}, {"sopf", 0x1D564},
    {"spades", 0x2660}, {"spadesuit", 0x2660}, {"spar", 0x2225}, {"sqcap", 0x2293},
    {"sqcaps", 0x2293, 0xFE00}, {"sqcup", 0x2294}, {"sqcups", 0x2294, 0xFE00}, {"sqsub", 0x228F},
    {"sqsube", 0x2291}, {"sqsubset", 0x228F}, {"sqsubseteq", 0x2291}, {"sqsup", 0x2290},
    {"sqsupe", 0x2292}, {"sqsupset", 0x2290}, {"sqsupseteq", 0x2292}, {"squ", 0x25A1},
    {"square", 0x25A1}, {"squarf", 0x25AA}, {"squf", 0x25AA}, {"srarr", 0x2192}, {"sscr", 0x1D4C8},
    {"ssetmn", 0x2216}, {"ssmile", 0x2323}, {"sstarf", 0x22C6}, {"star", 0x2606},
    {"starf", 0x2605}, {"straightepsilon", 0x3F5}, {"straightphi", 0x3D5}, {"strns", 0xAF},
    {"sub", 0x2282}, {"subE", 0x2AC5}, {"subdot", 0x2ABD}, {"sube", 0x2286}, {"subedot", 0x2AC3},
    {"submult", 0x2AC1}, {"subnE", 0x2ACB}, {"subne", 0x228A}, {"subplus", 0x2ABF},
    {"subrarr", 0x2979}, {"subset", 0x2282}, {"subseteq", 0x2286}, {"subseteqq", 0x2AC5},
    {"subsetneq", 0x228A}, {"subsetneqq", 0x2ACB}, {"subsim", 0x2AC7}, {"subsub", 0x2AD5},
    {"subsup", 0x2AD3}, {"succ", 0x227B}, {"succapprox", 0x2AB8}, {"succcurlyeq", 0x227D},
    {"succeq", 0x2AB0}, {"succnapprox", 0x2ABA}, {"succneqq", 0x2AB6}, {"succnsim", 0x22E9},
    {"succsim", 0x227F}, {"sum", 0x2211}, {"sung", 0x266A}, {"sup", 0x2283}, {"sup1", 0xB9},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"supE", 0x2AC6}, {"supdot", 0x2ABE}, {"supdsub", 0x2AD8},
    {"supe", 0x2287}, {"supedot", 0x2AC4}, {"suphsol", 0x27C9}, {"suphsub", 0x2AD7},
    {"suplarr", 0x297B}, {"supmult", 0x2AC2}, {"supnE", 0x2ACC}, {"supne", 0x228B},
    {"supplus", 0x2AC0}, {"supset", 0x2283}, {"supseteq", 0x2287}, {"supseteqq", 0x2AC6},
    {"supsetneq", 0x228B}, {"supsetneqq", 0x2ACC}, {"supsim", 0x2AC8}, {"supsub", 0x2AD4},
    {"supsup", 0x2AD6}, {"swArr", 0x21D9}, {"swarhk", 0x2926}, {"swarr", 0x2199},
    {"swarrow", 0x2199}, {"swnwar", 0x292A}, {"szlig", 0xDF}, {"target", 0x2316}, {"tau", 0x3C4},
    {"tbrk", 0x23B4}, {"tcaron", 0x165}, {"tcedil", 0x163}, {"tcy", 0x442}, {"tdot", 0x20DB},
    {"telrec", 0x2315}, {"tfr", 0x1D531}, {"there4", 0x2234}, {"therefore", 0x2234},
    {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thetav", 0x3D1}, {"thickapprox", 0x2248},
    {"thicksim", 0x223C}, {"thinsp", 0x2009}, {"thkap", 0x2248}, {"thksim", 0x223C},
    {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"timesb", 0x22A0}, {"timesbar", 0x2A31},
    {"timesd", 0x2A30}, {"tint", 0x222D}, {"toea", 0x2928}, {"top", 0x22A4}, {"topbot", 0x2336},
    {"topcir", 0x2AF1}, {"topf", 0x1D565}, {"topfork", 0x2ADA}, {"tosa", 0x2929},
    {"tprime", 0x2034}, {"trade", 0x2122}, {"triangle", 0x25B5}, {"triangledown", 0x25BF},
    {"triangleleft", 0x25C3}, {"trianglelefteq", 0x22B4}, {"triangleq", 0x225C},
    {"triangleright", 0x25B9}, {"trianglerighteq", 0x22B5}, {"tridot", 0x25EC}, {"trie", 0x225C},
    {"triminus", 0x2A3A}, {"triplus", 0x2A39}, {"trisb", 0x29CD}, {"tritime", 0x2A3B},
    {"trpezium", 0x23E2}, {"tscr", 0x1D4C9}, {"tscy", 0x446}, {"tshcy", 0x45B}, {"tstrok", 0x167},
    {"twixt", 0x226C}, {"twoheadleftarrow", 0x219E}, {"twoheadrightarrow", 0x21A0},
    {"uArr", 0x21D1}, {"uHar", 0x2963}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ubrcy", 0x45E},
    {"ubreve", 0x16D}, {"ucirc", 0xFB}, {"ucy", 0x443}, {"udarr", 0x21C5}, {"udblac", 0x171},
    {"udhar", 0x296E}, {"ufisht", 0x297E}, {"ufr", 0x1D532}, {"ugrave", 0xF9}, {"uharl", 0x21BF},
    {"uharr", 0x21BE}, {"uhblk", 0x2580}, {"ulcorn", 0x231C}, {"ulcorner", 0x231C},
    {"ulcrop", 0x230F}, {"ultri", 0x25F8}, {"umacr", 0x16B}, {"uml", 0xA8}, {"uogon", 0x173},
    {"uopf", 0x1D566}, {"uparrow", 0x2191}, {"updownarrow", 0x2195}, {"upharpoonleft", 0x21BF},
    {"upharpoonright", 0x21BE}, {"uplus", 0x228E}, {"upsi", 0x3C5}, {"upsih", 0x3D2},
    {"upsilon", 0x3C5}, {"upuparrows", 0x21C8}, {"urcorn", 0x231D}, {"urcorner", 0x231D},
    {"urcrop", 0x230E}, {"uring", 0x16F}, {"urtri", 0x25F9}, {"uscr", 0x1D4CA}, {"utdot", 0x22F0},
    {"utilde", 0x169}, {"utri", 0x25B5}, {"utrif", 0x25B4}, {"uuarr", 0x21C8}, {"uuml", 0xFC},
    {"uwangle", 0x29A7}, {"vArr", 0x21D5}, {"vBar", 0x2AE8}, {"vBarv", 0x2AE9}, {"vDash", 0x22A8},
    {"vangrt", 0x299C}, {"varepsilon", 0x3F5}, {"varkappa", 0x3F0}, {"varnothing", 0x2205},
    {"varphi", 0x3D5}, {"varpi", 0x3D6}, {"varpropto", 0x221D}, {"varr", 0x2195},
    {"varrho", 0x3F1}, {"varsigma", 0x3C2}, {"varsubsetneq", 0x228A, 0xFE00},
    {"varsubsetneqq", 0x2ACB, 0xFE00}, {"varsupsetneq", 0x228B, 0xFE00},
    {"varsupsetneqq", 0x2ACC, 0xFE00}, {"vartheta", 0x3D1}, {"vartriangleleft", 0x22B2},
    {"vartriangleright", 0x22B3}, {"vcy", 0x432}, {"vdash", 0x22A2}, {"vee", 0x2228},
    {"veebar", 0x22BB}, {"veeeq", 0x225A}, {"vellip", 0x22EE}, {"verbar", 0x7C}, {"vert", 0x7C},
    {"vfr", 0x1D533}, {"vltri", 0x22B2}, {"vnsub", 0x2282, 0x20D2}, {"vnsup", 0x2283, 0x20D2},
    {"vopf", 0x1D567}, {"vprop", 0x221D}, {"vrtri", 0x22B3}, {"vscr", 0x1D4CB},
    {"vsubnE", 0x2ACB, 0xFE00}, {"vsubne", 0x228A, 0xFE00}, {"vsupnE", 0x2ACC, 0xFE00},
    {"vsupne", 0x228B, 0xFE00}, {"vzigzag", 0x299A}, {"wcirc", 0x175}, {"wedbar", 0x2A5F},
    {"wedge", 0x2227}, {"wedgeq", 0x2259}, {"weierp", 0x2118}, {"wfr", 0x1D534}, {"wopf", 0x1D568},
    {"wp", 0x2118}, {"wr", 0x2240}, {"wreath", 0x2240}, {"wscr", 0x1D4CC}, {"xcap", 0x22C2},
    {"xcirc", 0x25EF}, {"xcup", 0x22C3}, {"xdtri", 0x25BD}, {"xfr", 0x1D535}, {"xhArr", 0x27FA},
    {"xharr", 0x27F7}, {"xi", 0x3BE}, {"xlArr", 0x27F8}, {"xlarr", 0x27F5}, {"xmap", 0x27FC},
    {"xnis", 0x22FB}, {"xodot", 0x2A00}, {"xopf", 0x1D569}, {"xoplus", 0x2A01}, {"xotime", 0x2A02},
    {"xrArr", 0x27F9}, {"xrarr", 0x27F6}, {"xscr", 0x1D4CD}, {"xsqcup", 0x2A06},
    {"xuplus", 0x2A04}, {"xutri", 0x25B3}, {"xvee", 0x22C1}, {"xwedge", 0x22C0}, {"yacute", 0xFD},
    {"yacy", 0x44F}, {"ycirc", 0x177}, {"ycy", 0x44B}, {"yen", 0xA5}, {"yfr", 0x1D536},
    {"yicy", 0x457}, {"yopf", 0x1D56A}, {"yscr", 0x1D4CE}, {"yucy", 0x44E}, {"yuml", 0xFF},
    {"zacute", 0x17A}, {"zcaron", 0x17E}, {"zcy", 0x437}, {"zdot", 0x17C}, {"zeetrf", 0x2128},
    {"zeta", 0x3B6}, {"zfr", 0x1D537}, {"zhcy", 0x436}, {"zigrarr", 0x21DD}, {"zopf", 0x1D56B},
    {"zscr", 0x1D4CF}, {"zwj", 0x200D}, {"zwnj", 0x200C},
}};

// Stops the build when the table is out of order. The comparison goes by byte value, so capitals
// come before small letters and "Zscr" before "aacute". It also guards the count in the array's
// type: with a row missing, the array would end in an entry with an empty name, which sorts before
// "zwnj" and fails the test, and a row too many does not compile at all. The lookup itself goes by
// hash and does not need the order. Two equal names side by side would pass; find would then
// return the first.
static_assert(std::is_sorted(named_entities.begin(), named_entities.end(),
                             [](const named_entity& a, const named_entity& b) {
                                 return a.name < b.name;
                             }));

// Bounds the search for the ";" in read_named_entity. A longer name added to the table would be in
// the index and yet not be found until this number grows with it.
constexpr std::size_t longest_entity_name = 31;  // "CounterClockwiseContourIntegral"

// The table by name, open-addressed: a page holds many references, and each costs one hash
// and, mostly, one comparison.
class entity_index {
public:
    // Enters the row number of every name at the slot its hash gives, or at the next free one. The
    // table is fixed at compile time, so this runs once, for the static object in
    // read_named_entity, and nothing is entered or removed afterwards; find depends on that.
    entity_index()
    {
        // Zero-filled slots would not do as free ones: 0 is the number of the first row, "AElig".
        slots_.fill(empty);
        for (std::size_t k = 0; k < named_entities.size(); ++k) {
            std::size_t slot = hash(named_entities[k].name);
            // Two names may hash to the same slot. The later one moves on by one until a slot is
            // free, and the mask wraps the step from 8191 to 0: 8192 & 8191 is 0. The loop ends
            // because 2117 names leave more than 6000 of the 8192 slots free.
            while (slots_[slot] != empty)
                slot = (slot + 1) & (slots_.size() - 1);
            // Row numbers go up to 2116, so they fit in 16 bits and stay clear of the 0xFFFF that
            // marks a free slot.
            slots_[slot] = static_cast<std::uint16_t>(k);
        }
    }

    // Follows the same path as the constructor did: from the hashed slot on, one by one, until the
    // name matches or a free slot turns up. A free slot proves that the name is absent, because
    // the constructor would have used it; the answer is then null. An equal hash does not prove a
    // match, so the names are compared, and with case: "dagger" is 0x2020 and "Dagger" 0x2021.
    const named_entity* find(std::string_view name) const
    {
        for (std::size_t slot = hash(name); slots_[slot] != empty;
             slot = (slot + 1) & (slots_.size() - 1))
            if (named_entities[slots_[slot]].name == name)
                return &named_entities[slots_[slot]];
        return nullptr;
    }

private:
    static constexpr std::uint16_t empty = 0xFFFF;

    std::size_t hash(std::string_view name) const
    {
        // Unsigned 32-bit arithmetic wraps on overflow, which this hash counts on; a wider type
        // would give other values unless cut back at each step.
        std::uint32_t h = 2166136261u;  // FNV-1a
        // The cast keeps a byte above 0x7F positive. Where char is signed, it would otherwise be
        // extended to 32 bits with ones and change the upper bits of h too. The names of the table
        // are ASCII, but the text looked up may hold such bytes.
        for (const char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // The mask keeps the low 13 bits. Folding the upper bits in first lets them count as well,
        // so names whose hashes differ just there can still get different slots.
        return (h ^ (h >> 15)) & (slots_.size() - 1);
    }

    // size() - 1 serves as the mask in hash and in both probe loops, which works for powers of two
    // alone: 8191 is thirteen ones. The size also has to stay above the number of names, or a
    // search for an unknown name would find no free slot to end on. With 16-bit entries the index
    // takes 16 KB.
    std::array<std::uint16_t, 8192> slots_{};  // a power of two, about four times the names
};

// The named entity at `at` ("&middot;"), with its length; null when it is none of the table.
const named_entity* read_named_entity(std::string_view text, std::size_t at, std::size_t& length)
{
    // The "&" is at at, a name takes up to 31 characters after it, and the ";" then stands at at +
    // 32 at the latest, so the view is cut after at + 33 characters. A stray "&" in a long text
    // without ";" thus costs a look at 32 characters and not at the rest of the page. Near the end
    // of the text substr cuts the view to what is there.
    const std::size_t end = text.substr(0, at + longest_entity_name + 2).find(';', at + 1);
    // No ";" in reach, or "&;" with no name between. For "&middot;" at 0, end is 7.
    if (end == std::string_view::npos || end == at + 1)
        return nullptr;
    // Built by the first call that gets this far and kept for the run. The language makes other
    // threads wait while one constructs a local static, and the index is const after that, so
    // later calls just read it.
    static const entity_index index;
    // What lies between may be arbitrary text, as the nearest ";" can belong to an ordinary
    // sentence. In "R&D costs; more" the name looked up is "D costs", which the table lacks, and
    // the caller goes on to the next "&". For "&middot;" at 0 it is the six characters from 1 on.
    const named_entity* found = index.find(text.substr(at + 1, end - at - 1));
    // Set on success alone: reference_at passes its own length field, and there 0 has to go on
    // meaning that nothing was found.
    if (found != nullptr)
        length = end + 1 - at;
    return found;
}

} // namespace

namespace {

// Says which references are read and what becomes of the markup characters. Numbered references
// are read in all three. numeric leaves names alone and keeps a numbered "&", "<" or ">" in its
// escaped form, so the result can still be read as markup. numeric_and_xml adds the five names in
// xml_entities and writes the plain characters. every_named adds the names of named_entities
// instead, and so does not read "&amp;", "&lt;", "&gt;" or "&quot;", which the table leaves out.
enum class reference_kinds { numeric, numeric_and_xml, every_named };

// What a reference stands for: a character or two, or the markup it is kept as for the
// clean-up. length 0 when no reference of the kinds read starts there.
struct decoded_reference {
    // Counts from the "&" to the ";", both included, so at + length is where the text goes on.
    // When it is not 0, the other fields hold one of three results: markup is not empty, or first
    // is not 0 (with second perhaps set too), or byte holds the character.
    // reference_writer::reference tests them in that order, so a new kind of result needs a place
    // in that chain too.
    std::size_t length = 0;
    char32_t first = 0;
    char32_t second = 0;
    // Points at a string literal, so it needs no owner.
    std::string_view markup;
    // A numbered 0x80-0x9F reference: that byte of the 8-bit set, as browsers read it.
    char byte = 0;
};

// Tells what stands at text[at], which the caller has found to be an "&"; it changes nothing and
// leaves the writing to reference_writer. The numbered form is tried first for every kind, and no
// name in either list begins with "#", so the two cannot be confused. If that fails, names are
// tried by kind. A result with length 0 tells the caller to treat the "&" as plain text.
decoded_reference reference_at(std::string_view text, std::size_t at, reference_kinds kinds)
{
    // The ";" is part of each entry, so "&amp" without it is not read, and no entry can be the
    // beginning of another: their order does not affect the result. The match is by exact case, so
    // "&AMP;" stays as it is.
    static constexpr std::pair<std::string_view, char> xml_entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    decoded_reference ref;
    unsigned long code = 0;
    // On failure ref.length is still 0 from its initialiser, which the branches below and the
    // caller rely on; code may have been changed by then, but it is used in this branch alone.
    if (read_character_reference(text, at, code, ref.length)) {
        // The first three cases apply to numeric alone. "&#60;b&#62;" becomes "&lt;b&gt;" there
        // and "<b>" with the other two kinds; decoded to plain signs it would look like a tag to
        // whatever reads the markup next. They come first because these codes would otherwise pass
        // as ordinary characters. Next, 0x80-0x9F: "&#146;" is 0x92 and is kept as that byte,
        // while Unicode has a control character at that number. What is left goes to first as a
        // code point: "&#233;" gives 0xE9.
        if (kinds == reference_kinds::numeric && code == '&')
            ref.markup = "&amp;";
        else if (kinds == reference_kinds::numeric && code == '<')
            ref.markup = "&lt;";
        else if (kinds == reference_kinds::numeric && code == '>')
            ref.markup = "&gt;";
        else if (code >= 0x80 && code <= 0x9F)
            ref.byte = static_cast<char>(code);
        else
            ref.first = static_cast<char32_t>(code);
    } else if (kinds == reference_kinds::numeric_and_xml) {
        // substr shortens the piece at the end of the text, so "&am" there simply compares unequal
        // and nothing is read past the end.
        for (const auto& [entity, c] : xml_entities)
            if (text.substr(at, entity.size()) == entity) {
                // The names stand for ASCII characters, whose code points equal their char values,
                // so the cast needs no conversion.
                ref.first = static_cast<char32_t>(c);
                ref.length = entity.size();
                break;
            }
    } else if (kinds == reference_kinds::every_named) {
        // read_named_entity fills ref.length itself when it finds the name, and leaves the 0 when
        // not. A name for two characters, such as "&acE;" with 0x223E and 0x333, sets second too;
        // for the others it is 0.
        if (const named_entity* entity = read_named_entity(text, at, ref.length)) {
            ref.first = entity->code;
            ref.second = entity->second;
        }
    }
    return ref;
}

// Writes decoded references into the 8-bit text. A character the set holds (all of Latin-1,
// the 0x80-0x9F bytes) is its own byte; the others of a row of references are held back and
// go through the one conversion into the set together, so that a Greek word written as
// references meets the same word rules as the word written raw. Text between references is
// 8-bit already and is copied as it is: no character of the set joins a Greek word, so a word
// never runs across it.
class reference_writer {
public:
    // Keeps a reference to the caller's string, which has to outlive the writer. Nothing is
    // written on destruction, so the last call has to be one that empties beyond_set_, which plain
    // does even for an empty text; without it, characters held back at the very end of a text
    // would be lost.
    explicit reference_writer(std::string& out) : out_(out) {}

    // Plain text ends a row of references. The characters held back stand before it in the text,
    // so they have to be written first, or they would come out after it. decode_references must
    // therefore not call this between two adjoining references, not even with an empty text.
    void plain(std::string_view text)
    {
        flush();
        out_ += text;
    }
    void reference(const decoded_reference& ref)
    {
        // Takes the first result that applies: markup is copied as text, a first of 0 means that
        // byte holds the character, and otherwise the code point is looked up in the set. "&#146;"
        // takes the second way and writes 0x92; "&rsquo;" takes the third with 0x2019 and ends at
        // the same byte, as that is its place in the set. A result of length 0 must not be passed
        // in, as it would be written as a zero byte.
        if (!ref.markup.empty())
            plain(ref.markup);
        else if (ref.first == 0)
            byte(ref.byte);
        else
            character(ref.first);
        // Written right after the first, so the pair stays in order. "&fjlig;" gives the bytes "f"
        // and "j". For "&NotEqualTilde;" the set lacks both 0x2242 and 0x338, so both wait in
        // beyond_set_ and are converted as one piece.
        if (ref.second != 0)
            character(ref.second);
    }
    void flush()
    {
        // plain and byte call this whether or not something waits; with nothing waiting the
        // conversion is skipped.
        if (beyond_set_.empty())
            return;
        // The whole row is converted in one call, since the conversion goes by words and not by
        // single letters. Converting each character as it comes would give other letters for a
        // Greek word.
        out_ += platform::utf8_to_cp1252(beyond_set_);
        // Without this the same characters would be written again at the next flush.
        beyond_set_.clear();
    }

private:
    // A character of the set ends a row just as plain text does, and for the same reason of order:
    // in "&#917;&eacute;" the Greek letter is converted and written before the byte 0xE9.
    void byte(char b)
    {
        flush();
        out_ += b;
    }
    void character(char32_t code)
    {
        // A 0 from cp1252_byte is read as "not in the set". Code 0 itself cannot get here:
        // read_character_reference refuses it, the table has no such row, and reference checks
        // second before passing it on. "&hellip;", 0x2026, has the byte 0x85 and is written at
        // once; "&#917;", 0x395, has none and is added to the waiting row.
        if (const char b = platform::cp1252_byte(code); b != 0)
            byte(b);
        else
            append_utf8(beyond_set_, code);
    }

    std::string& out_;
    std::string beyond_set_;  // UTF-8 of the row's characters that the set lacks, in order
};

// The references of the text decoded, giving exactly what the characters they name give
// written raw in a UTF-8 text: their own byte where the set has one ("&rsquo;" 0x92,
// "&hellip;" 0x85), their nearest letters by the same word rules as raw words where not
// (Greek "&#917;&#965;..." as Evropi, not letter by letter). False, with `out` untouched,
// when the text holds no reference of the kinds read.
bool decode_references(std::string_view text, reference_kinds kinds, std::string& out)
{
    // In a text without "&" this gives npos; the loop does not run, and the function returns false
    // with no work done.
    std::size_t at = text.find('&');
    // Where the text not yet written begins. It moves on just when a reference is decoded, so an
    // "&" that starts none stays within the stretch and is copied with it.
    std::size_t plain_from = 0;
    bool any = false;
    std::string decoded;
    // Writes to decoded and not to out, so that out stays as it was until the whole text has been
    // read.
    reference_writer writer(decoded);
    while (at != std::string_view::npos) {
        // In "AT&T &copy; 1" with every_named, the "&" at 2 gives length 0 and the search goes on.
        // The one at 5 gives length 6: "AT&T " is written, then the byte 0xA9, and plain_from
        // becomes 11. No "&" follows, so the loop ends and " 1" is written as the rest.
        const decoded_reference ref = reference_at(text, at, kinds);
        if (ref.length == 0) {
            // One character on, not further: the next "&" may stand inside what was looked up as a
            // name.
            at = text.find('&', at + 1);
            continue;
        }
        // Put off to the first reference, so a text whose "&" signs are all plain does not pay for
        // a buffer.
        if (!any)
            decoded.reserve(text.size());
        any = true;
        // Two adjoining references have no text between them, and plain must not be called then:
        // it would flush, and a Greek word written as references would be converted letter by
        // letter. In "&#917;&#965;" the second starts at 6, where plain_from already is, so both
        // characters go into one row.
        if (at != plain_from)
            writer.plain(text.substr(plain_from, at - plain_from));
        writer.reference(ref);
        plain_from = at + ref.length;
        // The search goes on after the reference in the input, so what was decoded is not read
        // again. With numeric_and_xml "&amp;lt;" becomes "&lt;" and stays so; a second pass would
        // turn it into "<".
        at = text.find('&', plain_from);
    }
    if (!any)
        return false;
    // Called even when nothing is left: it also writes out the characters still waiting when the
    // text ends with a reference. plain_from is then text.size(), for which substr gives an empty
    // view.
    writer.plain(text.substr(plain_from));
    out = std::move(decoded);
    return true;
}

} // namespace

// Gives back the text with its references decoded, as a new string also when there was nothing to
// decode. named adds the five XML names, not the whole table: "&lt;" becomes "<" with it and stays
// "&lt;" without, while "&eacute;" stays as it is either way. It also decides about the numbered
// markup signs, as "&#38;" becomes "&" with named and "&amp;" without.
std::string decode_character_references(std::string_view text, bool named)
{
    std::string out;
    // decode_references leaves out untouched when it returns false, so out is still empty then and
    // gets the plain copy.
    if (!decode_references(text,
                           named ? reference_kinds::numeric_and_xml : reference_kinds::numeric,
                           out))
        out = text;
    return out;
}

// Works on the caller's string and reads numbered references and the names of named_entities. It
// allows for one pass per text: "&#38;eacute;" becomes "&eacute;", and a second call would decode
// that again.
void decode_page_entities(std::string& text)
{
    // A page without a reference is left as it is, without a copy.
    std::string decoded;
    // A second string is needed because the view passed in looks into text: writing there while
    // reading would change what is still to be read. The move then replaces the old contents.
    if (decode_references(text, reference_kinds::every_named, decoded))
        text = std::move(decoded);
}

#pragma once
// Characters a business story holds (currency, units, fractions, marks, quotes, arrows, plain
// signs, a no-break space, Greek words) each written raw in UTF-8 and as the reference a page
// writes for it. Whatever reads outside text gives the same for both, and a story holding any
// of them is read whole.
#include <array>
#include <string_view>

namespace test_support {

struct symbol_row {
    std::string_view raw;        // UTF-8
    std::string_view reference;  // as a page writes it
    std::string_view name;
};

inline constexpr std::array<symbol_row, 75> symbol_rows = {{
    {"\xE2\x82\xAC", "&euro;", "euro"},
    {"\xC2\xA3", "&pound;", "pound"},
    {"\xC2\xA5", "&yen;", "yen"},
    {"\xC2\xA2", "&cent;", "cent"},
    {"\xC2\xA4", "&curren;", "curren"},
    {"\xC2\xB0", "&deg;", "deg"},
    {"\xC2\xBD", "&frac12;", "frac12"},
    {"\xC2\xBC", "&frac14;", "frac14"},
    {"\xC2\xBE", "&frac34;", "frac34"},
    {"\xC2\xA9", "&copy;", "copy"},
    {"\xC2\xAE", "&reg;", "reg"},
    {"\xE2\x84\xA2", "&trade;", "trade"},
    {"\xE2\x80\xA2", "&bull;", "bull"},
    {"\xC2\xB1", "&plusmn;", "plusmn"},
    {"\xC3\x97", "&times;", "times"},
    {"\xC3\xB7", "&divide;", "divide"},
    {"\xC2\xAB", "&laquo;", "laquo"},
    {"\xC2\xBB", "&raquo;", "raquo"},
    {"\xC2\xA7", "&sect;", "sect"},
    {"\xC2\xB6", "&para;", "para"},
    {"\xE2\x80\xA6", "&hellip;", "hellip"},
    {"\xE2\x80\xA0", "&dagger;", "dagger"},
    {"\xE2\x80\xA1", "&Dagger;", "Dagger"},
    {"\xE2\x80\xB0", "&permil;", "permil"},
    {"\xC2\xB5", "&micro;", "micro"},
    {"\xC2\xB2", "&sup2;", "sup2"},
    {"\xC2\xB3", "&sup3;", "sup3"},
    {"\xC2\xB9", "&sup1;", "sup1"},
    {"\xC2\xAA", "&ordf;", "ordf"},
    {"\xC2\xBA", "&ordm;", "ordm"},
    {"\xC2\xAC", "&not;", "not"},
    {"\xC2\xAF", "&macr;", "macr"},
    {"\xC2\xB4", "&acute;", "acute"},
    {"\xC2\xA8", "&uml;", "uml"},
    {"\xC2\xB7", "&middot;", "middot"},
    {"\xC2\xB8", "&cedil;", "cedil"},
    {"\xC2\xA6", "&brvbar;", "brvbar"},
    {"\xCB\x86", "&circ;", "circ"},
    {"\xCB\x9C", "&tilde;", "tilde"},
    {"\xE2\x80\xB9", "&lsaquo;", "lsaquo"},
    {"\xE2\x80\xBA", "&rsaquo;", "rsaquo"},
    {"\xC6\x92", "&fnof;", "fnof"},
    {"\xE2\x80\x93", "&ndash;", "ndash"},
    {"\xE2\x80\x94", "&mdash;", "mdash"},
    {"\xE2\x80\x98", "&lsquo;", "lsquo"},
    {"\xE2\x80\x99", "&rsquo;", "rsquo"},
    {"\xE2\x80\x9C", "&ldquo;", "ldquo"},
    {"\xE2\x80\x9D", "&rdquo;", "rdquo"},
    {"\xE2\x80\x9E", "&bdquo;", "bdquo"},
    {"\xE2\x80\x9A", "&sbquo;", "sbquo"},
    {"'", "&apos;", "apos"},
    {"\xE2\x86\x92", "&rarr;", "rarr"},
    {"\xE2\x86\x90", "&larr;", "larr"},
    {"\xE2\x86\x94", "&harr;", "harr"},
    {"\xE2\x89\xA0", "&ne;", "ne"},
    {"\xE2\x89\xA4", "&le;", "le"},
    {"\xE2\x89\xA5", "&ge;", "ge"},
    {"\xE2\x88\x92", "&minus;", "minus"},
    {"\xE2\x88\x9E", "&infin;", "infin"},
    {"\xE2\x89\x88", "&asymp;", "asymp"},
    {"%", "&percnt;", "percnt"},
    {"+", "&plus;", "plus"},
    {"=", "&equals;", "equals"},
    {"@", "&commat;", "commat"},
    {"|", "&verbar;", "verbar"},
    {">", "&gt;", "gt"},
    {"<", "&lt;", "lt"},
    {"&", "&amp;", "amp"},
    {"\xC2\xA0", "&nbsp;", "nbsp"},
    {"->", "-&gt;", "arrow written as two signs"},
    {"~", "&#126;", "tilde sign"},
    {"\xCE\x95\xCF\x85\xCF\x81\xCF\x8E\xCF\x80\xCE\xB7",
     "&#917;&#965;&#961;&#974;&#960;&#951;", "Greek word Evropi"},
    {"\xCE\xBC\xCF\x80\xCE\xB1\xCF\x81", "&#x3BC;&#x3C0;&#x3B1;&#x3C1;", "Greek word bar"},
    {"\xC5\xA0koda's", "&Scaron;koda&apos;s", "name with an apostrophe"},
    {"\xE2\x88\x92" "20\xC2\xB0" "C in \xC5\xBD" "ilina \xE2\x86\x92 Bratislava",
     "&minus;20&deg;C in &Zcaron;ilina &rarr; Bratislava", "a temperature and a route"},
}};

} // namespace test_support

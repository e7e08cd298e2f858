#include "web/html_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

struct row {
    std::string in;
    std::string out;
};

void check_rows(const std::function<void(std::string&)>& step, std::initializer_list<row> rows)
{
    for (const row& r : rows) {
        std::string text = r.in;
        step(text);
        EXPECT_EQ(text, r.out) << "input: " << r.in;
    }
}

TEST(HtmlText, DecodesEntityTableInOrder)
{
    check_rows(decode_html_entities, {
        {"", ""},
        {"a &lt;b&gt; &amp; &quot;c&quot;&nbsp;d", "a <b> & \"c\" d"},
        // Doubly escaped: "&lt;" is done before "&amp;" turns into "&".
        {"&amp;lt;", "&lt;"},
        {"&amp;nbsp;", " "},
        {"&amp;quot;", "\""},
        {"&#38;copy;", "\xA9"},
        {"&amp;amp;amp;", "&"},
        {"&pound;5 &#163;6 &#162; &reg; &#174; &copy; &#169;", "\xA3" "5 \xA3" "6 \xA2 \xAE \xAE \xA9 \xA9"},
        {"&#36;1 &#64; &#35; &#37; &#39;", "$1 @ # % '"},
        {"&#40;x&#41;", "(x)"},
        {"it&apos;s", "it's"},
        // The typographic quotes: single opening and closing, double opening and closing, as
        // the same characters written raw.
        {"&#145;a&#146; &#147;b&#148;", "\x91" "a\x92 \x93" "b\x94"},
        // Everything else stays: case, unknown names, hexadecimal, no semicolon.
        {"&LT; &Nbsp; &euro; &#x41; &#65 &quot", "&LT; &Nbsp; &euro; &#x41; &#65 &quot"},
    });
}

TEST(HtmlText, StripsOnlyTheListedBareFormattingTags)
{
    const auto with_lower = [](std::string& t) { strip_formatting_tags(t, true); };
    const auto upper_only = [](std::string& t) { strip_formatting_tags(t, false); };
    check_rows(with_lower, {
        {"<B>bold</B> and <b>x</b>", " bold  and  x "},
        {"<Br> <br/> <br /> <B class=x>", "<Br> <br/> <br /> <B class=x>"},
        {"<STRIKE>a</STRIKE><NOBR>b</NOBR><HR><BR>", " a  b   "},
        // The lower-case list has no big, small or cite.
        {"<BIG>a</BIG><big>b</big><cite>c</cite>", " a <big>b</big><cite>c</cite>"},
        {"<<B>> <a <I>", "< > <a  "},
        {"no tags <", "no tags <"},
    });
    check_rows(upper_only, {
        {"<B>bold</B> and <b>x</b>", " bold  and <b>x</b>"},
    });
}

TEST(HtmlText, BareLessThanSignsKeepTheTagPassLinear)
{
    // Comparisons in a page's text: each "<" once looked for its ">" through the whole rest.
    std::string page;
    for (int i = 0; i < 400000; ++i)
        page += "a < b ";
    page += "<B>x";
    const auto start = std::chrono::steady_clock::now();
    strip_formatting_tags(page, true);
    // Milliseconds when linear, far beyond this budget when each "<" looks to the end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(page.substr(page.size() - 4), "b  x");
    EXPECT_EQ(page.find("<B>"), std::string::npos);
}

TEST(HtmlText, ElementStrippersTakeOpeningsThroughNextBracket)
{
    check_rows(strip_div_elements, {
        {"<DIV class=a><DIV class=b>x</DIV></DIV>", "  x  "},
        {"<div id=1>a</div><Div>b", " a <Div>b"},
    });
    check_rows(strip_img_elements, {
        {"x <IMG src=a.gif", "x  "},
        {"<IMG src=a.gif", " "},
        {"a<img src=\"b.png\">c</img>", "a c "},
    });
    check_rows(strip_p_elements, {
        {"<PRE>a</P>b</p>", " a b."},
        {"<PARAM name=x><p class=y>z", "  z"},
    });
    check_rows(strip_heading_elements, {
        {"<HTML><HEAD>t</H></H1>", "  t.</H1>"},
        {"<h2>x</h2></h>", " x</h2>."},
    });
    check_rows(strip_font_elements, {
        {"<FONT size=2>a</FONT><font color=red>b</font>", " a  b "},
    });
    check_rows(strip_span_elements, {
        {"<SPAN>a</SPAN><span class=q>b</span>", " a  b "},
    });
}

TEST(HtmlText, FoldsWhitespaceRuns)
{
    check_rows(fold_whitespace, {
        {"", ""},
        {"a     b", "a b"},
        {"a\n\n\n\nb", "a\nb"},
        {"a\t\tb", "a b"},
        {"a\t\t\tb", "a \tb"},
        {"a\t\t\t\tb", "a b"},
        {"a \tb", "a \tb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
    });
}

TEST(HtmlText, WholeCleanUp)
{
    check_rows(html_to_text, {
        {"", ""},
        {"a...b", "a-b"},
        {"....", "-."},
        {"<P>First</P><p>Second</p>", " First Second."},
        {"<B>Shares</B> rise&nbsp;&nbsp;&amp; <font color=red>fall</font>",
         " Shares rise & fall "},
        // Escaped tags are text: decoding comes after the tags are gone, so an escaped
        // opening never takes the text after it.
        {"&lt;b&gt;Hello", "<b>Hello"},
        {"&lt;p&gt;Hello", "<p>Hello"},
        {"a &lt;Hello&gt; b", "a <Hello> b"},
        {"Rates &lt;HIGHER than expected. <P>Next", "Rates <HIGHER than expected. Next"},
        {"x <IMG src=a.gif", "x "},
        // Tags of other elements stay, scripts included.
        {"<TABLE><TR><TD>1.5</TD></TR></TABLE>", "<TABLE><TR><TD>1.5</TD></TR></TABLE>"},
        {"<script>var a = 1;</script>", "<script>var a = 1;</script>"},
        {"a\t\t\tb\n\n\nc  d", "a \tb\nc d"},
    });
}

TEST(HtmlText, NewsPageComesOutAsText)
{
    std::string page =
        "<HTML><HEAD><TITLE>Markets</TITLE></HEAD><BODY>\n"
        "<H1>FTSE closes higher</H1>\n\n"
        "<DIV class=story><P>London shares rose &#147;sharply&#148; on Monday&#146;s "
        "trading...</P>\n"
        "<p>Vodafone gained 2&#37; to &pound;1.25 &amp; <b>BP</b> fell.</p></DIV>\n"
        "<IMG src=\"chart.gif\" alt=\"chart\"></BODY></HTML>";
    html_to_text(page);
    EXPECT_EQ(page,
              " <TITLE>Markets</TITLE></HEAD><BODY>\n"
              " FTSE closes higher</H1>\n"
              " London shares rose \x93sharply\x94 on Monday\x92s trading- \n"
              " Vodafone gained 2% to \xA3" "1.25 & BP fell.. \n"
              " </BODY></HTML>");
    EXPECT_EQ(page.find("  "), std::string::npos);
    EXPECT_EQ(page.find("\n\n"), std::string::npos);
}

} // namespace

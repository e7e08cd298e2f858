// The tag reader under the news page's clean-up: attributes as pages write them, elements
// that are no page text, elements taken out whole (nested ones counted, one left open taking
// nothing but its tag), and the entities of page text.
#include <string>

#include <gtest/gtest.h>

#include "web/character_references.h"
#include "web/html_tags.h"

namespace {

TEST(HtmlTags, AttributesAsPagesWriteThem)
{
    struct row {
        const char* tag;
        const char* name;
        const char* value;
        bool present;
    };
    const row rows[] = {
        {R"(<meta property="article:published_time" content="2025-11-04T07:02:00Z">)", "content",
         "2025-11-04T07:02:00Z", true},
        {R"(<META NAME='pubdate' CONTENT='x y'>)", "name", "pubdate", true},
        {R"(<p class=byline id="a">)", "class", "byline", true},
        {R"(<time pubdate datetime="2025-11-04">)", "pubdate", "", true},
        {R"(<a data-href="/x" href = "/y">)", "href", "/y", true},
        {R"(<a title="x>y" href="/z">)", "href", "/z", true},
        {R"(<br/>)", "class", "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tag);
        bool present = false;
        EXPECT_EQ(html_attribute(r.tag, r.name, &present), r.value);
        EXPECT_EQ(present, r.present);
    }
    html_tag tag;
    ASSERT_TRUE(next_html_tag("a < b <!-- <p> --> <A title=\"x>y\" href=/z>", 0, tag));
    EXPECT_EQ(tag.name, "a");
    EXPECT_EQ(html_attribute(tag.text, "href"), "/z");
}

TEST(HtmlTags, ScriptsStylesAndCommentsAreNoText)
{
    struct row {
        const char* page;
        const char* text;
    };
    const row rows[] = {
        {R"(<p>A</p><script type="application/ld+json">{"@type":"Organization","name":"<b>X</b>"}</script><p>B</p>)",
         "<p>A</p> <p>B</p>"},
        {"A<STYLE>p{font:1px}</STYLE>B<!-- <p>C</p> -->D", "A B D"},
        {"A<noscript><img src=x.gif></noscript>B<template><p>T</p></template>C<svg><title>S</title></svg>", "A B C "},
        {"A<script>if (a < b) x = '</p>';</script >B", "A B"},
        {"A<script>never closed <p>B</p>", "A "},
        // The window's name, which repeats the headline with the site's after it.
        {"<head><title>BP sets a date | Newswire</title></head><h1>BP sets a date</h1>",
         "<head> </head><h1>BP sets a date</h1>"},
        {"A <scripted> B", "A <scripted> B"},
        {"x < y and a<b", "x < y and a<b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.page);
        std::string text = r.page;
        remove_non_text_elements(text);
        EXPECT_EQ(text, r.text);
    }
}

TEST(HtmlTags, ElementsTakenOutWhole)
{
    const auto byline = [](const html_tag& tag) { return html_attribute(tag.text, "class") == "byline"; };
    struct row {
        const char* page;
        const char* text;
    };
    const row rows[] = {
        {R"(<div class="byline">By <div>Jo</div> &middot; Published</div><p>Story</p>)", " <p>Story</p>"},
        {R"(<P CLASS="byline">By Jo</P>A<p class="byline">B</p>)", " A "},
        // Left open, it loses its tag only: a missing "</p>" never takes the page with it.
        {R"(<p class="byline">By Jo<p>Story</p>)", " By Jo<p>Story</p>"},
        {R"(<meta class="byline" content="x"><p>Story</p>)", " <p>Story</p>"},
        {R"(<span class="byline"/>Story)", " Story"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.page);
        std::string text = r.page;
        remove_elements_where(text, byline);
        EXPECT_EQ(text, r.text);
    }
}

TEST(CharacterReferences, PageEntitiesBecomeText)
{
    struct row {
        const char* text;
        const char* decoded;
    };
    const row rows[] = {
        {"Newswire &middot; Published", "Newswire \xB7 Published"},
        {"We&rsquo;re &lsquo;up&rsquo; &ldquo;a lot&rdquo;",
         "We\x92re \x91up\x92 \x93" "a lot\x94"},
        {"2024&ndash;25 &mdash; or &hellip;", "2024\x96" "25 \x97 or \x85"},
        {"&#8217;&#x2019;&#8220;&#8212;&#160;", "\x92\x92\x93\x97\xA0"},
        {"Soci&eacute;t&eacute; G&eacute;n&eacute;rale &euro;5 &#163;6", "Soci\xE9t\xE9 G\xE9n\xE9rale \x80" "5 \xA3" "6"},
        {"&#x4E2D; &zwnj;x", "_ x"},
        // Every named reference of HTML, letters the set lacks as their nearest ones.
        {"&Oslash;resund &AElig;r&oslash; &OElig;uvre S&atilde;o &Scaron;koda",
         "\xD8resund \xC6r\xF8 \x8Cuvre S\xE3o \x8Akoda"},
        {"&egrave;&ograve;&thorn;&yuml;&fnof;&Yuml;&iexcl;&sup2;&para;",
         "\xE8\xF2\xFE\xFF\x83\x9F\xA1\xB2\xB6"},
        {"&Lstrok;&oacute;d&zacute; &Alpha;&theta;&eta;&nu;&alpha; &ncaron;&rarr;&CounterClockwiseContourIntegral;x",
         "L\xF3" "dz Athina n->_x"},
        // Markup stays escaped: the clean-up has decoded it once already.
        {"&lt;b&gt; &LT;i&GT; &QUOT;", "&lt;b&gt; &LT;i&GT; &QUOT;"},
        {"&unknown; &middot &#; &#xZZ; & ;", "&unknown; &middot &#; &#xZZ; & ;"},
        {"no entity", "no entity"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string text = r.text;
        decode_page_entities(text);
        EXPECT_EQ(text, r.decoded);
    }
}

} // namespace

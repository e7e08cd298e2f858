#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "news/article.h"
#include "text/tagged_text.h"
#include "platform/datetime.h"

namespace {

article sample()
{
    article a;
    a.origin_url = "http://news.example.com/markets?id=7&page=2";
    a.position_found = 42;
    a.body = "Shares end </body> flat <link1> as A&B <b>merge</b>";
    a.p_rel = 0;
    a.s_rel = 0.25;
    a.t_rel = -1.5;
    a.link1 = "http://news.example.com/a?x=1&y=2";
    a.link2 = "http://news.example.com/b";
    a.time_created = 39038.5123456789;
    a.date_1 = "17/11/2006";
    a.date_2 = "18/11/2006";
    a.time_1 = "12:17:47";
    a.time_2 = "09:00:00";
    a.dt_1 = 39038.5;
    a.dt_2 = 39039;
    return a;
}

const char* const golden =
    "<article>\n"
    "<origin_url> http://news.example.com/markets?id=7&amp;page=2 </origin_url>\n"
    "<position_found> 42 </position_found>\n"
    "<body> Shares end &lt;/body&gt; flat &lt;link1&gt; as A&amp;B &lt;b&gt;merge&lt;/b&gt; </body>\n"
    "<link1> http://news.example.com/a?x=1&amp;y=2 </link1>\n"
    "<link2> http://news.example.com/b </link2>\n"
    "<time_created> 39038.5123457 </time_created>\n"
    "<date_1> 17/11/2006 </date_1>\n"
    "<date_2> 18/11/2006 </date_2>\n"
    "<time_1> 12:17:47 </time_1>\n"
    "<time_2> 09:00:00 </time_2>\n"
    "<p_rel> 0 </p_rel>\n"
    "<s_rel> 0.25 </s_rel>\n"
    "<t_rel> -1.5 </t_rel>\n"
    "<dt_1> 39038.5 </dt_1>\n"
    "<dt_2> 39039 </dt_2>\n"
    "</article>\n";

std::string written(const article& a)
{
    std::ostringstream out;
    a.write_tagged_text(out);
    return out.str();
}

TEST(Article, GoldenRecord)
{
    std::ostringstream out;
    sample().write_tagged_text(out);
    EXPECT_EQ(out.str(), golden);
    EXPECT_EQ(out.precision(), 12);
}

TEST(Article, RoundTripKeepsTextThatLooksLikeTags)
{
    article back;
    back.read_tagged_text(golden);
    const article a = sample();
    EXPECT_EQ(back.origin_url, a.origin_url);
    EXPECT_EQ(back.position_found, 42);
    EXPECT_EQ(back.body, a.body);
    EXPECT_EQ(back.link1, a.link1);
    EXPECT_EQ(back.link2, a.link2);
    EXPECT_DOUBLE_EQ(back.time_created, 39038.5123457);
    EXPECT_EQ(back.date_1, a.date_1);
    EXPECT_EQ(back.date_2, a.date_2);
    EXPECT_EQ(back.time_1, a.time_1);
    EXPECT_EQ(back.time_2, a.time_2);
    EXPECT_EQ(back.p_rel, 0);
    EXPECT_EQ(back.s_rel, 0.25);
    EXPECT_EQ(back.t_rel, -1.5);
    EXPECT_EQ(back.get_dt_1(), 39038.5);
    EXPECT_EQ(back.dt_2, 39039);
}

TEST(Article, BodyLinesAndOuterBlanks)
{
    article a = sample();
    a.body = "  \n first line\nsecond line\t\n\n ";
    article back;
    back.read_tagged_text(written(a));
    EXPECT_EQ(back.body, "first line\nsecond line");
}

TEST(Article, DefaultRecord)
{
    platform::set_clock([] { return 39038.123456789123; });
    const article a;
    platform::set_clock({});
    EXPECT_EQ(a.time_created, 39038.123456789123);
    EXPECT_EQ(a.dt_1, a.time_created);
    const std::string text = written(a);
    EXPECT_NE(text.find("<position_found> 0 </position_found>\n"), std::string::npos);
    EXPECT_NE(text.find("<body>  </body>\n"), std::string::npos);
    EXPECT_NE(text.find("<p_rel> 0 </p_rel>\n<s_rel> 0 </s_rel>\n<t_rel> 0 </t_rel>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<time_created> 39038.1234568 </time_created>\n"), std::string::npos);
    EXPECT_NE(text.find("<dt_2> 39038.1234568 </dt_2>\n"), std::string::npos);
}

TEST(Article, MissingAndBadFields)
{
    struct row {
        const char* name;
        std::string text;
        int position;
        double time_created;
        double dt_1;
        const char* body;
    };
    const row rows[] = {
        {"empty text", "", 0, -1, -1, ""},
        {"no dt_1", "<article>\n<body> b </body>\n<time_created> 5 </time_created>\n</article>", 0, 5,
         -1, "b"},
        {"word as a number", "<time_created> noon </time_created><position_found> x1 </position_found>",
         0, -1, -1, ""},
        {"unclosed body", "<body> lost <dt_1> 3 </dt_1>", 0, -1, 3, ""},
        {"number with blanks and lines", "<position_found>\n\t 17 \n</position_found><dt_1>2e1</dt_1>",
         17, -1, 20, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        article a = sample();
        a.read_tagged_text(r.text);
        EXPECT_EQ(a.position_found, r.position);
        EXPECT_EQ(a.time_created, r.time_created);
        EXPECT_EQ(a.dt_1, r.dt_1);
        EXPECT_EQ(a.body, r.body);
        EXPECT_EQ(a.p_rel, -1);
        EXPECT_EQ(a.link2, "");
    }
}

TEST(Article, RecordsWithoutEscapesReadAsBefore)
{
    article a;
    // Written before bodies were escaped: a raw "&" stays, and a tag inside the body is still
    // found from the start of the text.
    a.read_tagged_text("<article>\n<body> Profits & losses <link1> inner </link1> </body>\n"
                       "<link1> outer </link1>\n</article>\n");
    EXPECT_EQ(a.body, "Profits & losses <link1> inner </link1>");
    EXPECT_EQ(a.link1, "inner");
}

TEST(Article, EscapingTable)
{
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"plain", "plain"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"&lt; stays literal", "&amp;lt; stays literal"},
        {"&&", "&amp;&amp;"},
    };
    for (const auto& [raw, escaped] : rows) {
        EXPECT_EQ(escape_tagged_text(raw), escaped);
        EXPECT_EQ(unescape_tagged_text(escaped), raw);
    }
    // Unknown entities and a lone "&" pass through.
    EXPECT_EQ(unescape_tagged_text("&quot; & &am"), "&quot; & &am");
}

// A time the page did not give (the clock of the article's making stands in) is no time of
// the story's, also once stored and read back, on either side of a minute's turn; copies of
// the same words tell one story unless both their links and their page times differ.
TEST(Article, OnlyANewLinkWithANewPageTimeMakesANewStory)
{
    const double day = 46371.0;
    const auto made_at = [](double when, const std::string& time_text, const std::string& link) {
        article a;
        a.time_created = a.dt_1 = when;
        a.time_1 = time_text;
        a.link1 = link;
        return a;
    };
    const auto read_back = [](const article& a) {
        article b;
        b.read_tagged_text(written(a));
        return b;
    };
    for (const double when : {day + 21.5 / 24, day + 21.5 / 24 - 0.001 / 86400,
                              day + 21.5 / 24 + 0.001 / 86400}) {
        const article read_clock =
            made_at(when, platform::FormatDateTime("hh:mm", when), "https://n.example/a");
        EXPECT_FALSE(dated_by_its_page(read_clock));
        EXPECT_FALSE(dated_by_its_page(read_back(read_clock)))
            << platform::FormatDateTime("hh:nn:ss.zzz", when);
    }
    const article stamped = made_at(day + 0.4, "08:15", "https://n.example/a");
    EXPECT_TRUE(dated_by_its_page(made_at(day + 0.5, "09:36", "")));

    struct row {
        article other;
        bool same;
    } rows[] = {
        {made_at(day + 0.5, "11:00", "https://n.example/b"), false},  // new link, new page time
        {made_at(day + 0.5, "11:00", "https://n.example/a"), true},   // the same link
        {made_at(day + 0.5, "11:00", ""), true},                      // no link
        {made_at(day + 0.4, "08:15", "https://n.example/b"), true},   // the same time
        {made_at(day + 0.5, "12:00", "https://n.example/b"), true},   // only the read clock
    };
    for (const row& r : rows) {
        EXPECT_EQ(same_story(stamped, r.other), r.same) << r.other.link1 << " " << r.other.time_1;
        EXPECT_EQ(same_story(r.other, stamped), r.same) << r.other.link1 << " " << r.other.time_1;
    }
}

} // namespace

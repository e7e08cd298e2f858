/*
 * Checks how parse_rss_items turns feed text and a source address into news items. Most tests wrap
 * their fields with item(), put that in a minimal feed and compare the fields of the one item
 * returned; the row name given to SCOPED_TRACE tells which row failed. The date test replaces the
 * process-wide clock, because undated items take its time, and must hand it back at the end. The
 * last test compares two parses with each other instead of with fixed text, so it needs no list of
 * substitute letters.
 */
#include <gtest/gtest.h>

#include "news/rss_items.h"
#include "platform/datetime.h"
#include "platform/text_codec.h"
#include "support/symbol_rows.h"

namespace {

// Writes the item tag without attributes, since WhichItemsAreFound shows that an item with
// attributes is not returned. The line breaks around the fields must not show up in the title or
// link.
std::string item(const std::string& inner)
{
    return "<item>\n" + inner + "\n</item>\n";
}

TEST(RssItems, TitlesAndLinksAsTable)
{
    struct row {
        const char* name;
        std::string item_text;
        std::string body;
        std::string link;
    };
    // Line breaks inside a title are removed, not turned into blanks, so words stay apart only if
    // the feed has its own blank before the break. A missing title or link gives an empty string
    // and the item is still returned.
    const row rows[] = {
        {"plain", "<title>Shares rise</title><link>http://a.example/1</link>", "Shares rise",
         "http://a.example/1"},
        {"cdata", "<title><![CDATA[Profit & loss]]></title><link><![CDATA[http://a.example/2]]></link>",
         "Profit & loss", "http://a.example/2"},
        // An ellipsis keeps its dots (it used to end in "-"), a quote its closing mark.
        {"entities and dots", "<title>Marks &amp; Spencer...</title>", "Marks & Spencer...", ""},
        {"dots inside", "<title>Shares slide... then rally</title>", "Shares slide... then rally", ""},
        {"closing quote", "<title>BP says \"we will grow.\"</title>", "BP says \"we will grow.\"", ""},
        {"two lines joined", "<title>Interim\nresults</title>", "Interimresults", ""},
        {"blank at the break", "<title>Interim \r\nresults</title>", "Interim results", ""},
        {"markup stays text", "<title>&lt;b&gt;bold&lt;/b&gt;</title>", "<b>bold</b>", ""},
        {"title with attributes is not read", "<title type=\"html\">x</title>", "", ""},
        {"no title", "<link>http://a.example/3</link>", "", "http://a.example/3"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto items = parse_rss_items("<rss version=\"2.0\"><channel>" + item(r.item_text)
                                               + "</channel></rss>",
                                           "http://feed.example/rss");
        // Must stop the test here on a mismatch, because the checks below index items[0].
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].body, r.body);
        // The single link element fills both link fields.
        EXPECT_EQ(items[0].link1, r.link);
        EXPECT_EQ(items[0].link2, r.link);
        EXPECT_EQ(items[0].origin_url, "http://feed.example/rss");
        EXPECT_EQ(items[0].closest_event_type, "");
        EXPECT_EQ(items[0].mfi_, MFI());
    }
}

TEST(RssItems, PublicationDates)
{
    // A date-time counts days, with the time of day as the fraction, so the two parts simply add
    // up: 9:00 is 0.375.
    const double parse_time = platform::EncodeDate(2024, 3, 4) + platform::EncodeTime(9, 0, 0, 0);
    platform::set_clock([=] { return parse_time; });
    struct row {
        const char* stamp;  // nullptr: no pubDate element
        double expected;
    };
    // Expected times are in GMT. An offset ahead of GMT is subtracted, so 04:00 +0100 becomes
    // 03:00; EST is five hours behind, so 04:00 becomes 09:00. An unreadable or absent stamp falls
    // back to the clock.
    const row rows[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT",
         platform::EncodeDate(2003, 6, 10) + platform::EncodeTime(4, 0, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 +0100",
         platform::EncodeDate(2003, 6, 10) + platform::EncodeTime(3, 0, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 EST",
         platform::EncodeDate(2003, 6, 10) + platform::EncodeTime(9, 0, 0, 0)},
        {"yesterday", parse_time},
        {nullptr, parse_time},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.stamp ? r.stamp : "(none)");
        std::string inner = "<title>t</title>";
        // A null stamp must leave the element out; appending a null pointer to a string is
        // undefined.
        if (r.stamp)
            inner += std::string("<pubDate>") + r.stamp + "</pubDate>";
        const auto items = parse_rss_items("<rss version=\"2.0\">" + item(inner) + "</rss>", "s");
        ASSERT_EQ(items.size(), 1u);
        // Times such as 4:00, a sixth of a day, have no exact binary form. The tolerance of 1e-9
        // day is about 0.09 ms.
        EXPECT_NEAR(items[0].dt_1, r.expected, 1e-9);
        EXPECT_EQ(items[0].dt_2, items[0].dt_1);
        EXPECT_EQ(items[0].date_1, platform::DateToStr(r.expected));
        EXPECT_EQ(items[0].time_1, platform::TimeToStr(r.expected));
        EXPECT_EQ(items[0].date_2, items[0].date_1);
        // Creation time is the moment of parsing, even for an item that carries its own date.
        EXPECT_EQ(items[0].time_created, parse_time);
    }
    // Drops the fixed clock, which would otherwise outlive this test.
    platform::set_clock({});
}

TEST(RssItems, WhichItemsAreFound)
{
    // Five item openings give three results. The one with an attribute is skipped without ending
    // the search, since B after it is still found, and the last one has no closing tag.
    const std::string feed = "<rss version=\"2.0\"><channel><title>Channel</title>"
                             "<link>http://channel.example/</link>"
                             + item("<title>A</title>") + item("<title>A</title>")
                             + "<item rdf:about=\"x\"><title>attributes</title></item>"
                             + item("<title>B</title>") + "<item><title>unclosed</title>";
    const auto items = parse_rss_items(feed, "src");
    ASSERT_EQ(items.size(), 3u);  // the channel's own title is no item; duplicates both stay
    EXPECT_EQ(items[0].body, "A");
    EXPECT_EQ(items[1].body, "A");
    EXPECT_EQ(items[2].body, "B");

    EXPECT_TRUE(parse_rss_items("<item a=\"1\"><title>x</title></item>", "s").empty());
    EXPECT_TRUE(parse_rss_items("", "s").empty());
}

} // namespace

namespace {

// Item fields are XML text: every entity is decoded, numeric references included, in the
// link (whose query needs its "&") as in the title (Windows-1252 bytes, as all news text).
TEST(RssItems, EntitiesAreDecodedInEveryField)
{
    struct row {
        const char* name;
        std::string item_text;
        std::string body;
        std::string link;
    };
    // Decoding is a single pass: "&amp;lt;" becomes "&lt;" and no further. References without
    // valid digits, or beyond the last Unicode code point, stay as written. The pound sign literal
    // is split because a hex escape would also swallow the "1b" that follows it.
    const row rows[] = {
        {"link query", "<title>A</title><link>http://a.example/s?id=7&amp;src=rss</link>", "A",
         "http://a.example/s?id=7&src=rss"},
        {"numeric in the title", "<title>Tesco&#8217;s &#163;1bn plan &#x2013; update</title>",
         "Tesco\x92s \xA3" "1bn plan \x96 update", ""},
        {"numeric in the link", "<title>B</title><link>http://a.example/&#x7E;desk/&#38;x</link>",
         "B", "http://a.example/~desk/&x"},
        {"escaped markup stays text", "<title>&#60;b&#62; &amp;lt;</title>", "<b> &lt;", ""},
        {"not a reference", "<title>R&amp;D &#; &#xZZ; &#99999999;</title>",
         "R&D &#; &#xZZ; &#99999999;", ""},
        {"cdata is literal", "<title>C</title><link><![CDATA[http://a.example/?a=1&amp;b=2]]></link>",
         "C", "http://a.example/?a=1&amp;b=2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto items = parse_rss_items("<rss><channel>" + item(r.item_text) + "</channel></rss>",
                                           "http://feed.example/rss");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].body, r.body);
        EXPECT_EQ(items[0].link1, r.link);
    }
}

// A title written with references reads as the same title written raw: its own byte where
// the set has one, the same nearest letters where not (a Greek word spelled by its word rules).
TEST(RssItems, AReferenceInATitleGivesWhatTheCharacterWrittenRawGives)
{
    // Returns a marker text when no item comes back, so items[0] is not read from an empty vector.
    const auto title_of = [](const std::string& title) {
        const auto items = parse_rss_items(
            "<rss version=\"2.0\"><channel>" + item("<title>" + title + "</title>") +
                "</channel></rss>",
            "http://feed.example/rss");
        return items.empty() ? std::string("(no item)") : items[0].body;
    };
    for (const test_support::symbol_row& row : test_support::symbol_rows) {
        // A feed cannot hold a raw "<" or "&": it writes them as references only.
        if (row.raw.find_first_of("<&") != std::string_view::npos)
            continue;
        SCOPED_TRACE(std::string(row.name));
        // The symbol appears once between digits and once between blanks, so both positions are
        // compared. The raw form is converted to Windows-1252 first, while the reference goes in
        // as spelled in the table.
        const std::string raw = platform::utf8_to_cp1252(
            "Unilever 3" + std::string(row.raw) + "4 at " + std::string(row.raw) + " x");
        const std::string written =
            "Unilever 3" + std::string(row.reference) + "4 at " + std::string(row.reference) + " x";
        EXPECT_EQ(title_of(written), title_of(raw));
    }
}

} // namespace

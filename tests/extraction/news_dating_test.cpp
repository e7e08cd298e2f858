// News pages dated as they say: a date ends at punctuation, a page's own publication stamp
// dates the stories it holds (the dates they look forward or back to are events), headlines
// of an index take their own times, and scripts, style sheets and bylines are no news. Pages
// without a publication stamp keep the association of dates and times by position.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "equity/equity.h"
#include "extraction/article_creation.h"
#include "extraction/news_page.h"
#include "extraction/page_pieces.h"
#include "extraction/publication_stamp.h"
#include "extraction/news_update.h"
#include "extraction_fixture.h"
#include "news/news_article.h"
#include "news_site_pages.h"
#include "text/tagged_text.h"
#include "support/temp_install.h"

namespace {

using namespace extraction_test;

constexpr const char* site = "http://newswire.example/business";

class NewsDating : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        // The evening of the day the site's stories were published.
        today = day_of(2025, 11, 4);
        now = today + clock_of(21, 30);
    }

    static std::vector<article> articles_of(const std::string& page)
    {
        auto articles = ProcessToArticle(site, page, site);
        return articles ? *articles : std::vector<article>{};
    }
    // The article whose body holds the text; fails the test when none does.
    static article with_body(const std::vector<article>& articles, const std::string& text)
    {
        for (const article& item : articles)
            if (item.body.find(text) != std::string::npos)
                return item;
        ADD_FAILURE() << "no article holds \"" << text << "\"";
        return {};
    }
    static std::string page_of(const std::string& body)
    {
        return "<html><head><title>Markets</title></head><body>\n" + body + "\n</body></html>\n";
    }
};

TEST_F(NewsDating, ADateEndsAtPunctuationAsAtABlank)
{
    struct row {
        const char* sentence;
        const char* date_text;
        double day;
    };
    const row rows[] = {
        {"<p>Abc Holdings Plc will publish its fourth-quarter results on 10 February 2025.</p>",
         "10 February 2025", day_of(2025, 2, 10)},
        {"<p>On 10 February 2025, Abc Holdings Plc will publish its fourth-quarter results.</p>",
         "10 February 2025", day_of(2025, 2, 10)},
        {"<p>Abc Holdings Plc will publish its results (on 10 February 2025) in London.</p>",
         "10 February 2025", day_of(2025, 2, 10)},
        {"<p>Abc Holdings Plc will publish its fourth-quarter results on February 10, 2025.</p>",
         "February 10, 2025", day_of(2025, 2, 10)},
        {"<p>Abc Holdings Plc results: 10 February 2025</p>", "10 February 2025",
         day_of(2025, 2, 10)},
        {"<p>Abc Holdings Plc said it met its target of 1.2bn on 3 March 2025; shares rose.</p>",
         "3 March 2025", day_of(2025, 3, 3)},
        // Without a written year the day and month are read in the year nearest to now.
        {"<p>Abc Holdings Plc published its third-quarter results on 10 October.</p>",
         "10 October", day_of(2025, 10, 10)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.sentence);
        const article item = with_body(articles_of(page_of(r.sentence)), "Abc Holdings Plc");
        std::string date = item.date_1;
        while (!date.empty() && date.back() == ' ')
            date.pop_back();
        EXPECT_EQ(date, r.date_text);
        EXPECT_EQ(std::floor(item.dt_1), r.day);
    }
    // Between two numbers a full stop or colon is no end: "10.02.2026" and "07:02" stay whole.
    const auto dates = find_page_dates("Paid 10/02/2026. At 07:02, on 2025-11-04.");
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(dates->size(), 2u);
    EXPECT_EQ((*dates)[0].text, "10/02/2026 ");
    EXPECT_EQ((*dates)[1].text, "2025-11-04");
}

TEST_F(NewsDating, PublicationStampOfTheMarkup)
{
    struct row {
        const char* what;
        std::string page;
        double when;  // 0: no stamp
        bool has_time;
    };
    const double published = today + clock_of(7, 2);
    const row rows[] = {
        {"published-time meta", R"(<meta property="article:published_time" content="2025-11-04T07:02:00Z">)",
         published, true},
        {"meta with an RFC 822 stamp", R"(<meta name="pubdate" content="Tue, 04 Nov 2025 07:02:00 GMT">)",
         published, true},
        {"a date-only meta", R"(<META NAME="DC.date.issued" CONTENT="2025-11-04">)", today, false},
        {"JSON-LD with a zone offset",
         R"(<script type="application/ld+json">{"@type":"NewsArticle", "datePublished" : "2025-11-04T08:02:00+01:00"}</script>)",
         published, true},
        {"a time element marked as published",
         R"(<ul><li><time datetime="2025-11-03T10:00Z">x</time></li></ul><time itemprop="datePublished" datetime="2025-11-04T07:02Z">4 Nov</time>)",
         published, true},
        {"the one time element outside lists",
         R"(<p>Posted <time datetime='2025-11-04T07:02:00Z'>07:02</time></p><ul><li><time datetime="2025-11-01T09:00Z">1 Nov</time></li></ul>)",
         published, true},
        {"time elements in list items only",
         R"(<ul><li><time datetime="2025-11-04T07:02Z">07:02</time></li><li><time datetime="2025-11-04T09:15Z">09:15</time></li></ul>)",
         0.0, false},
        {"two different times outside lists",
         R"(<time datetime="2025-11-04T07:02Z">a</time> <time datetime="2025-11-04T09:40Z">b</time>)",
         0.0, false},
        {"an updated time only", R"(<meta property="og:updated_time" content="2025-11-04T16:45:00Z">)",
         0.0, false},
        {"a stamp in a comment", R"(<!-- <meta property="article:published_time" content="2025-11-04T07:02:00Z"> -->)",
         0.0, false},
        {"a meta that is no stamp", R"(<meta property="article:published_time" content="soon">)", 0.0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const publication_stamp stamp = publication_stamp_in_markup(r.page);
        EXPECT_EQ(stamp.found, r.when != 0.0);
        if (!stamp.found)
            continue;
        EXPECT_NEAR(stamp.when, r.when, 1e-9);
        EXPECT_EQ(stamp.has_time, r.has_time);
        EXPECT_EQ(stamp.date_text, "04 Nov 2025");
        EXPECT_EQ(stamp.time_text, r.has_time ? "07:02" : "");
    }

    struct iso_row {
        const char* text;
        double when;  // 0: not read
    };
    const iso_row iso[] = {
        {"2025-11-04T07:02:31.000Z", published},
        {"2025-11-04 08:02:00+01:00", published},
        {"2025-11-04T02:02:00-0500", published},
        {"2025-11-03T23:30:00-08:00", today + clock_of(7, 30)},
        {"2025-11-04", today},
        {"2025-13-04", 0.0},
        {"2025-11-04T25:00", 0.0},
        {"2025-11-04T07:02 GMT", 0.0},
        {"04/11/2025", 0.0},
    };
    for (const iso_row& r : iso) {
        SCOPED_TRACE(r.text);
        const publication_stamp stamp = read_iso_stamp(r.text);
        EXPECT_EQ(stamp.found, r.when != 0.0);
        if (stamp.found) {
            EXPECT_NEAR(stamp.when, r.when, 1e-9);
        }
    }
}

TEST_F(NewsDating, PublicationStampOfADateline)
{
    struct row {
        const char* text;
        double when;  // 0: no stamp
        bool has_time;
    };
    const row rows[] = {
        {"<p>LONDON, 4 November 2025 (Newswire) 07:02 GMT - Abc Holdings Plc said...", today + clock_of(7, 2), true},
        {"<p class=lead>NEW YORK, Nov 4, 2025 /PRNewswire/ -- 4:30 pm - Xbp Group said", today + clock_of(16, 30), true},
        {"<div>\n  FRANKFURT, November 4, 2025 - Xbp Group said. Later 09:00 trading", today, false},
        {"<p>ST. PETERSBURG, 4 Nov (Newswire) - Shares rose.</p>", today, false},
        {"<p>FRANKFURT, 4 November 2025 (dpa-AFX) 07:02 - Xbp Group said", today + clock_of(7, 2), true},
        // Once the sentence has begun, a time is an event it tells of.
        {"<p>LONDON, 4 November 2025 (Newswire) - Shell shares rose at 11:45 on a report", today, false},
        {"<p>LONDON, 4 November 2025 - BP said at 9:30 am it would sell", today, false},
        {"<p>Shares rose, 4 November 2025 was a good day.</p>", 0.0, false},
        {"<p>London, 4 November 2025 - lower-case places are no dateline.</p>", 0.0, false},
        {"<p>Abc said LONDON, 4 November 2025 in the middle of a sentence.</p>", 0.0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const publication_stamp stamp = publication_stamp_in_dateline(r.text);
        EXPECT_EQ(stamp.found, r.when != 0.0);
        if (!stamp.found)
            continue;
        EXPECT_NEAR(stamp.when, r.when, 1e-9);
        EXPECT_EQ(stamp.has_time, r.has_time);
    }
}

// Every story of the site, however it states its publication, files each of its paragraphs
// under that moment: the dateline paragraph, the paragraphs far from any clock time, and those
// that name a date the story looks forward or back to. A related headline in its own list item
// keeps its own date and time.
TEST_F(NewsDating, StoriesAreDatedByTheirPublication)
{
    struct row {
        const char* page;
        const char* text;
        double when;
    };
    const double abc = today + clock_of(7, 2);
    const double xbp = today + clock_of(9, 15);
    const double bp = today + clock_of(11, 40);
    const row rows[] = {
        {news_site::abc_story(), "LONDON, 4 November 2025", abc},
        {news_site::abc_story(), "above 11.5% for 2025", abc},
        {news_site::abc_story(), "interim dividend on 12 December 2025", abc},
        {news_site::abc_story(), "its own update on 20 November", abc},
        {news_site::abc_story(), "first reported a jump in mortgage demand on 3 November", abc},
        {news_site::abc_story(), "Abc Holdings Plc to close 40 branches", day_of(2025, 10, 28) + clock_of(8, 30)},
        {news_site::abc_story(), "Bank of England holds rates", day_of(2025, 9, 18) + clock_of(12, 0)},
        {news_site::xbp_story(), "orders from customers in Asia fell 8.5%", xbp},
        {news_site::xbp_story(), "capital markets day on 15 January", xbp},
        {news_site::xbp_story(), "payable on 9 January", xbp},
        {news_site::xbp_story(), "full-year results on 3 March 2026", xbp},
        {news_site::bp_story(), "results on 10 February 2026", bp},
        {news_site::bp_story(), "buyback on 5 August and completed its previous tranche on 31 October", bp},
        {news_site::bp_story(), "Oil price slips", day_of(2025, 11, 3) + clock_of(16, 20)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const article item = with_body(articles_of(r.page), r.text);
        EXPECT_NEAR(item.dt_1, r.when, 1e-9);
        EXPECT_NEAR(item.dt_2, r.when, 1e-9);
    }
    // Everything outside the related boxes (their headlines and the date line of one) carries
    // the story's own stamp, texts and all.
    for (const auto& [page, when] : {std::pair{news_site::abc_story(), abc},
                                     std::pair{news_site::xbp_story(), xbp},
                                     std::pair{news_site::bp_story(), bp}}) {
        for (const article& item : articles_of(page)) {
            if (item.body.find("40 branches") != std::string::npos ||
                item.body.find("holds rates") != std::string::npos ||
                item.body.find("Oil price") != std::string::npos ||
                item.body == "November 2025 16:20")
                continue;
            SCOPED_TRACE(item.body);
            EXPECT_NEAR(item.dt_1, when, 1e-9);
            EXPECT_EQ(item.date_1, "04 Nov 2025");
            EXPECT_EQ(item.time_2, platform::FormatDateTime("hh:mm", when));
        }
    }
}

// A dateline that gives the day but no clock time: the day dates every paragraph, at its
// start, whatever clock times the paragraphs tell of; a headline of a list item keeps its own.
TEST_F(NewsDating, ADatelineWithoutAClockTimeDatesTheDayAlone)
{
    const std::string page = page_of(
        "<p>FRANKFURT, 3 November 2025 - Xbp Group opened a plant in Saxony on Monday.</p>\n"
        "<p>Trading in Xbp Group shares began at 09:05, and they ended 1.5% higher.</p>\n"
        "<p>Xbp Group will hold its next investor day on 12 March 2026 in London.</p>\n"
        "<ul><li><a href=\"/xbp-orders\">Xbp Group orders fall in Asia</a> 2 November 2025 "
        "14:10</li></ul>\n");
    const auto articles = articles_of(page);
    for (const char* text : {"opened a plant", "began at 09:05", "next investor day"}) {
        SCOPED_TRACE(text);
        const article item = with_body(articles, text);
        EXPECT_EQ(item.date_1, "03 Nov 2025");
        EXPECT_EQ(item.time_1, "00:00");
        EXPECT_EQ(item.time_2, "00:00");
        EXPECT_NEAR(item.dt_1, day_of(2025, 11, 3), 1e-9);
        EXPECT_NEAR(item.dt_2, day_of(2025, 11, 3), 1e-9);
    }
    EXPECT_NEAR(with_body(articles, "orders fall in Asia").dt_1, day_of(2025, 11, 2) + clock_of(14, 10),
                1e-9);
}

// Without a publication stamp a chunk is dated as before: by the dates and times around it,
// the nearest before it as the first and the nearest after it as the second, and the present
// moment when none follows.
TEST_F(NewsDating, PagesWithoutAStampKeepTheAssociationByPosition)
{
    const std::string page = page_of(
        "<p>Markets at 09:30: Abc Holdings Plc will pay its interim dividend on 12 October "
        "2025 to shareholders.</p>\n"
        "<p>Xbp Group first reported a jump in orders on 3 November, and fell at 10:05.</p>\n"
        "<p>BP Plc shares were little changed in afternoon trading in London.</p>\n");
    const auto articles = articles_of(page);
    const article abc = with_body(articles, "Abc Holdings Plc");
    EXPECT_EQ(abc.date_1, "12 October 2025 ");
    EXPECT_EQ(abc.time_1, "09:30");
    EXPECT_NEAR(abc.dt_1, day_of(2025, 10, 12) + clock_of(9, 30), 1e-9);
    const article xbp = with_body(articles, "Xbp Group");
    EXPECT_EQ(xbp.date_1, "12 October 2025 ");
    EXPECT_EQ(xbp.date_2, "3 November");
    EXPECT_EQ(xbp.time_2, "10:05");
    const article bp = with_body(articles, "BP Plc");
    EXPECT_EQ(bp.time_1, "21:30");
    EXPECT_EQ(bp.time_2, "21:30");
    EXPECT_NEAR(bp.dt_2, now, 1e-9);
}

TEST_F(NewsDating, IndexHeadlinesTakeTheirOwnTimesAndLinks)
{
    struct row {
        const char* headline;
        int hour, minute;
        const char* link;
    };
    const row rows[] = {
        {"Abc Holdings Plc lifts its outlook", 7, 2, "/business/abc-holdings-outlook"},
        {"Xbp Group warns on demand in Asia", 9, 15, "/business/xbp-asia-warning"},
        {"BP Plc sets the date", 11, 40, "/business/bp-results-date"},
        {"FTSE 100 closes 0.4% higher", 16, 45, "/markets/london-close"},
    };
    const auto articles = articles_of(news_site::index_page());
    EXPECT_FALSE(publication_stamp_in_markup(news_site::index_page()).found);
    for (const row& r : rows) {
        SCOPED_TRACE(r.headline);
        const article item = with_body(articles, r.headline);
        EXPECT_NEAR(item.dt_1, today + clock_of(r.hour, r.minute), 1e-9);
        EXPECT_NEAR(item.dt_2, item.dt_1, 1e-9);
        EXPECT_EQ(item.link1, std::string("http://newswire.example") + r.link);
        EXPECT_EQ(item.link2, item.link1);
    }
}

// An index writes each headline with its own link and <time>, as list items or as other
// elements, the time before or after the link. Every entry takes its own, whichever place it
// has: the last one used to take the reading clock's time and no link, or every entry the
// time of the one before it.
TEST_F(NewsDating, EveryIndexEntryTakesItsOwnTimeAndLinkInAnyPlace)
{
    struct entry {
        const char* link;
        const char* headline;
        const char* time;
        int hour, minute;
    };
    const entry entries[] = {
        {"/business/abc", "Abc Holdings Plc lifts its outlook as lending margins hold up", "07:02", 7, 2},
        {"/business/xbp", "Xbp Group warns on demand in Asia after a weak third quarter", "09:15", 9, 15},
        {"/business/bp", "BP Plc sets the date for its fourth-quarter results", "11:40", 11, 40},
    };
    const auto time_of = [](const entry& e) {
        return std::string("<time datetime=\"2025-11-04T") + e.time + ":00Z\">" + e.time + "</time>";
    };
    const auto link_of = [](const entry& e) {
        return std::string("<a href=\"") + e.link + "\">" + e.headline + "</a>";
    };
    const struct {
        const char* what;
        const char* open;
        const char* close;
        std::function<std::string(const entry&)> write;
    } layouts[] = {
        {"list items, link then time", "<ul>\n", "</ul>\n",
         [&](const entry& e) { return "<li>" + link_of(e) + " " + time_of(e) + "</li>\n"; }},
        {"list items, time then link", "<ul>\n", "</ul>\n",
         [&](const entry& e) { return "<li>" + time_of(e) + " " + link_of(e) + "</li>\n"; }},
        {"divisions, link then time", "<div class=\"stories\">\n", "</div>\n",
         [&](const entry& e) { return "<div class=\"story\">" + link_of(e) + " " + time_of(e) + "</div>\n"; }},
        {"articles, headline then time", "<section>\n", "</section>\n",
         [&](const entry& e) { return "<article><h2>" + link_of(e) + "</h2>\n" + time_of(e) + "</article>\n"; }},
        {"articles, time then headline", "<section>\n", "</section>\n",
         [&](const entry& e) { return "<article>" + time_of(e) + "\n<h2>" + link_of(e) + "</h2></article>\n"; }},
    };
    for (const auto& layout : layouts) {
        // Each entry put last in turn.
        for (std::size_t last = 0; last < std::size(entries); ++last) {
            std::string body = std::string("<h1>Business</h1>\n") + layout.open;
            for (std::size_t i = 1; i <= std::size(entries); ++i)
                body += layout.write(entries[(last + i) % std::size(entries)]);
            body += std::string(layout.close) + "<footer><p>Copyright 2025 Newswire Ltd.</p></footer>";
            const auto articles = articles_of(page_of(body));
            for (const entry& e : entries) {
                SCOPED_TRACE(std::string(layout.what) + ", " + entries[last].headline + " last: " +
                             e.headline);
                const article item = with_body(articles, e.headline);
                EXPECT_NEAR(item.dt_1, today + clock_of(e.hour, e.minute), 1e-9);
                EXPECT_EQ(item.time_1, e.time);
                EXPECT_EQ(item.link1, std::string("http://newswire.example") + e.link);
            }
        }
    }
}

// Headlines end as they are written: an ellipsis keeps its dots (it used to end in "-"), and a
// quote keeps its closing mark, with the stop inside it (it used to lose both).
TEST_F(NewsDating, HeadlinesKeepTheirEllipsesAndClosingQuotes)
{
    const struct {
        const char* written;
        const char* stored;
    } headlines[] = {
        {"BP shares slide as oil prices fall...", "BP shares slide as oil prices fall..."},
        {"Shares slide... then BP recovers its losses", "Shares slide... then BP recovers its losses"},
        {"BP chief says \"we will keep the dividend.\"", "BP chief says \"we will keep the dividend.\""},
        {"BP chief: \"we will keep the dividend\"", "BP chief: \"we will keep the dividend\""},
        {"BP chief says 'we will keep the dividend.'", "BP chief says 'we will keep the dividend.'"},
        {"BP raises its dividend by a fifth.", "BP raises its dividend by a fifth"},
        {"BP raises its dividend by a fifth\"", "BP raises its dividend by a fifth"},
    };
    for (const auto& h : headlines) {
        SCOPED_TRACE(h.written);
        const auto articles = articles_of(page_of(
            std::string("<ul>\n<li><a href=\"/business/bp\">") + h.written +
            "</a> <time>09:15</time></li>\n<li><a href=\"/business/abc\">Abc Holdings Plc lifts its "
            "outlook</a> <time>10:15</time></li>\n</ul>"));
        EXPECT_EQ(with_body(articles, "BP").body, h.stored);
    }
}

// An index entry's own time stands: a date named in its headline ("results due 18 December")
// is an event the story looks forward to, not its date; it dated the entry (in December, then
// when read) and lost the entry's own 09:40. A headline that gives nothing else is dated by its
// date, and a date without its year takes the year nearest the reading: "3 February" read on
// 4 November is the coming one, ahead of the reading, so the story is dated when read (it was
// dated 3 February 2025, nine months back). Times written as UK sites write them, or counted
// back from the reading, are an entry's own as well.
TEST_F(NewsDating, AnEntrysOwnTimeStandsAndADateInItsWordsIsAnEvent)
{
    const struct {
        const char* headline;
        const char* time;  // the entry's own, "" for none
        double when;
    } rows[] = {
        {"GlaxoSmithKline results due 18 December", "<time>09:40</time>", today + clock_of(9, 40)},
        {"Shell sets its capital markets day for 3 February", "<span class=\"time\">9.12am</span>",
         today + clock_of(9, 12)},
        {"Unilever to report on 30 October 2026", "<span class=\"time\">2 hours ago</span>",
         now - clock_of(2, 0)},
        {"Barclays investor day on 3 February 2026", "<span class=\"time\">yesterday 11.42pm</span>",
         today - 1 + clock_of(23, 42)},
        {"GSK AGM on 3 February", "", now},
        {"Diageo pays its dividend on 30 October", "", day_of(2025, 10, 30)},
    };
    std::string list = "<ul>\n";
    int n = 0;
    for (const auto& r : rows)
        list += "<li><a href=\"/business/" + std::to_string(++n) + "\">" + r.headline + "</a> " +
                r.time + "</li>\n";
    list += "</ul>";
    const auto articles = articles_of(page_of(list));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.headline);
        const article item = with_body(articles, r.headline);
        EXPECT_NEAR(item.dt_1, r.when, 1e-9);
        EXPECT_NEAR(item.dt_2, r.when, 1e-9);
        EXPECT_LE(item.dt_1, now);
    }
}

// Index entries whose day is named without a clock ("yesterday" alone, "30 December"), as list
// items and as articles, read on new year's eve in the afternoon, just before midnight and just
// after it: each story is dated on that day, at its start, in that day's file. "yesterday" used
// to date the story when read, today; "30 December" at the reading's clock time.
TEST_F(NewsDating, ADayNamedWithoutAClockDatesTheStoryAtThatDaysStart)
{
    test_host host{info};
    fill_map(host);
    news_extraction news(host, {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)});
    equity& bp = share_of(host, "BP.LSE");
    const struct {
        const char* written;
        int days_back;  // from the day of reading; -1: the date below
        double time;    // of day
    } forms[] = {
        {"<span class=\"time\">yesterday</span>", 1, 0.0},
        {"<time>Yesterday</time>", 1, 0.0},
        {"<span class=\"time\">Today</span>", 0, 0.0},
        {"<span class=\"time\">30 December</span>", -1, 0.0},
        {"<span class=\"time\">30 Dec 2025</span>", -1, 0.0},
        {"<span class=\"time\">yesterday 9.12pm</span>", 1, clock_of(21, 12)},
        // With a clock the day is the date's, its hour no year.
        {"<span class=\"time\">30 Dec 16:35</span>", -1, clock_of(16, 35)},
        {"<span class=\"time\">30/12 16:35</span>", -1, clock_of(16, 35)},
        {"<span class=\"time\">30/12/2025 16:35</span>", -1, clock_of(16, 35)},
    };
    const struct {
        const char* what;
        const char* open;
        const char* close;
        const char* entry;  // %L link, %H headline, %T time
    } layouts[] = {
        {"list items", "<ul>\n", "</ul>\n", "<li><a href=\"%L\">%H</a> %T</li>\n"},
        {"articles", "<section>\n", "</section>\n",
         "<article class=\"story\"><h2><a href=\"%L\">%H</a></h2>\n%T</article>\n"},
    };
    const auto fill = [](std::string text, const std::string& link, const std::string& headline,
                         const std::string& time) {
        for (const auto& [mark, value] : {std::pair{"%L", &link}, {"%H", &headline}, {"%T", &time}})
            text.replace(text.find(mark), 2, *value);
        return text;
    };
    const double moments[] = {day_of(2025, 12, 31) + clock_of(13, 59),
                              day_of(2025, 12, 31) + clock_of(23, 57),
                              day_of(2026, 1, 1) + clock_of(0, 9)};
    int story = 0;
    for (const double read : moments)
        for (const auto& layout : layouts)
            for (const auto& form : forms) {
                now = read;
                // Each case a story of its own, so that none is a repeat of another.
                const std::string headline =
                    "BP Plc sells its stake in field number " + std::to_string(++story);
                SCOPED_TRACE(headline + ", " + layout.what + ", " + form.written + ", read " +
                             platform::FormatDateTime("dd/mm/yyyy hh:nn", read));
                const std::string page = page_of(
                    std::string(layout.open) +
                    fill(layout.entry, "/business/abc", "Abc Holdings Plc lifts its outlook",
                         "<time>08:47</time>") +
                    fill(layout.entry, "/business/bp/" + std::to_string(story), headline, form.written) +
                    fill(layout.entry, "/business/xbp", "Xbp Group warns on demand in Asia",
                         "<time>07:15</time>") +
                    layout.close);
                news.update_news(site, page, "FTSE_100", site);
                const double day = form.days_back < 0 ? day_of(2025, 12, 30)
                                                      : std::floor(read) - form.days_back;
                const double expected = day + form.time;
                int found = 0;
                for (const double file_day : std::set<double>{std::floor(read) - 1, std::floor(read), day})
                    for (const news_article& item : stored_news(bp, file_day))
                        if (item.body == headline) {
                            ++found;
                            EXPECT_EQ(file_day, day) << "in the file of "
                                                     << platform::FormatDateTime("dd/mm/yyyy", file_day);
                            // As stored, to 12 digits.
                            EXPECT_NEAR(item.dt_1, expected, 1e-6)
                                << platform::FormatDateTime("dd/mm/yyyy hh:nn", item.dt_1);
                            EXPECT_NEAR(item.dt_2, expected, 1e-6);
                        }
                EXPECT_EQ(found, 1);
            }
}

// One index entry's records (its headline and its paragraph) take one date, whichever of them
// names a date in its words: the entry's own time stands for both, and without one both take the
// named date, or the reading when it lies ahead. The record without the date used to keep
// 09:40 while the other was dated when read ("18 December 09:40 lies after the reading").
TEST_F(NewsDating, AnEntrysRecordsTakeOneDate)
{
    const struct {
        const char* headline;
        const char* time;  // the entry's own, "" for none
        const char* paragraph;
        double when;
    } entries[] = {
        {"BP Plc results due 18 December", "<time>09:40</time>",
         "BP Plc will report its full-year figures to shareholders in London.", today + clock_of(9, 40)},
        {"Unilever names a new chair for its board", "<time>10:15</time>",
         "Unilever will hold its capital markets day on 18 December in London.", today + clock_of(10, 15)},
        {"GSK holds its AGM on 3 February", "",
         "GSK will put its new pay policy to a vote of shareholders.", now},
        {"Diageo paid its dividend on 30 October", "",
         "Diageo said the payment went to more than a million holders.", day_of(2025, 10, 30)},
        {"Tesco opens ten stores in the north", "",
         "Tesco opened the stores on 2 November in Leeds and York.", day_of(2025, 11, 2)},
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string&, const std::string&, const std::string&,
                                  const std::string&)> write;
    } layouts[] = {
        {"list items", [](const std::string& link, const std::string& headline,
                          const std::string& time, const std::string& paragraph) {
             return "<li><a href=\"" + link + "\">" + headline + "</a> " + time + "<p>" + paragraph +
                    "</p></li>\n";
         }},
        {"articles", [](const std::string& link, const std::string& headline,
                        const std::string& time, const std::string& paragraph) {
             return "<article class=\"story\"><h2><a href=\"" + link + "\">" + headline +
                    "</a></h2>" + time + "<p>" + paragraph + "</p></article>\n";
         }},
    };
    for (const auto& layout : layouts) {
        std::string body = "<section><ul>\n";
        int n = 0;
        for (const auto& e : entries)
            body += layout.write("/business/" + std::to_string(++n), e.headline, e.time, e.paragraph);
        body += "</ul></section>";
        const auto articles = articles_of(page_of(body));
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(layout.what) + ": " + e.headline);
            const article headline = with_body(articles, e.headline);
            const article paragraph =
                with_body(articles, std::string(e.paragraph).substr(0, std::strlen(e.paragraph) - 1));
            for (const article* item : {&headline, &paragraph}) {
                SCOPED_TRACE(item->body);
                EXPECT_NEAR(item->dt_1, e.when, 1e-9)
                    << platform::FormatDateTime("dd/mm/yyyy hh:nn", item->dt_1);
                EXPECT_NEAR(item->dt_2, e.when, 1e-9);
            }
            EXPECT_EQ(headline.time_1, paragraph.time_1);
            EXPECT_EQ(headline.date_1, paragraph.date_1);
        }
    }
}

// An index read at 23:58 whose clock runs fast: its headlines of "00:04" and "00:18" are
// dated when they were read, in that day's file, never the next day (they were), and the
// error log and the capture grid say the page's clock runs fast; one a minute ahead is dated
// when read too, and without a word. A time more than an hour ahead is the day before's, as a
// price's is.
TEST_F(NewsDating, NoStoryIsDatedAfterItWasRead)
{
    now = today + clock_of(23, 58);
    const struct {
        const char* headline;
        const char* time;
        double when;
        bool said;
    } rows[] = {
        {"BP Plc sets the date for its fourth-quarter results", "00:04", now, true},
        {"BP Plc completes its share buyback tranche early", "00:18", now, true},
        {"BP Plc names a new chief financial officer", "23:59", now, false},
        {"BP Plc shares close higher after a late rally", "23:40", today + clock_of(23, 40), false},
        {"BP Plc signs a gas supply deal with a utility", "01:30", today + clock_of(1, 30), false},
    };
    std::string list = "<ul>\n";
    for (const auto& r : rows)
        list += std::string("<li><a href=\"/business/") + r.time + "\">" + r.headline + "</a> <time>" +
                r.time + "</time></li>\n";
    list += "</ul>";
    test_host host{info};
    fill_map(host);
    news_extraction news(host, {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)});
    // The pass says how many were dated when read from a clock running fast, for the grid.
    EXPECT_EQ(news.update_news(site, page_of(list), "FTSE_100", site).fast_clock, 2);
    equity& bp = share_of(host, "BP.LSE");
    const std::string today_file =
        test_support::read_bytes(bp.get_archive_folder() + news_file_name("BP", today));
    const std::string next_file =
        test_support::read_bytes(bp.get_archive_folder() + news_file_name("BP", today + 1));
    EXPECT_EQ(next_file, "");
    const std::vector<std::string> logged = errors();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.headline);
        const article item = with_body(articles_of(page_of(list)), r.headline);
        EXPECT_NEAR(item.dt_1, r.when, 1e-9);
        EXPECT_LE(item.dt_1, now);
        if (r.when >= today) {
            EXPECT_NE(today_file.find(r.headline), std::string::npos);
        }
        const bool said = std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(std::string(r.time) + " is later than this computer's clock") !=
                       std::string::npos &&
                   line.find("clock runs fast") != std::string::npos;
        });
        EXPECT_EQ(said, r.said);
    }
}

TEST_F(NewsDating, ScriptsStylesAndBylinesAreNoNewsAndEntitiesAreDecoded)
{
    const char* pages[] = {news_site::index_page(), news_site::abc_story(), news_site::xbp_story(),
                           news_site::bp_story()};
    const char* never[] = {"{", "}", "@type", "window.", "dataLayer", "&middot;", "\xB7",
                           "&ldquo;", "&rsquo;", "&pound;", "&amp;", "Published", "font",
                           "googletag", "template v2", "Tom Okafor", "Newswire staff"};
    for (const char* page : pages) {
        for (const article& item : articles_of(page)) {
            SCOPED_TRACE(item.body);
            for (const char* text : never)
                EXPECT_EQ(item.body.find(text), std::string::npos) << text;
        }
    }
    const auto abc = articles_of(news_site::abc_story());
    EXPECT_EQ(with_body(abc, "Our customers have stayed resilient").body,
              "Our customers have stayed resilient,\x94 chief executive Martin Hale said");
    with_body(abc, "Abc Holdings Plc\x92s board is confident about the year ahead");
    const auto xbp = articles_of(news_site::xbp_story());
    with_body(xbp, "revenue of \xA3" "1.42bn for the year, against the \xA3" "1.5bn");
    with_body(xbp, "Analysts at Halden & Co said");
}

} // namespace

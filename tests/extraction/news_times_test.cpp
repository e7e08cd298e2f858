// News read through the capture thread from pages on 127.0.0.1, on computers keeping UK time,
// UTC and New York's time: each story is stored at its own page's moment on the computer's
// clock, in that moment's day file, with the time it shows; nothing in an address or a
// neighbouring entry is taken for it.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "capture/data_reader.h"
#include "capture/file_news_source.h"
#include "capture/web_news_source.h"
#include "equity/equity.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "news/news_article.h"
#include "support/computer_zone.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/zone_word_cases.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

class NewsTimes : public extraction_fixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        platform::set_clock([] { return reading_clock.load(); });
    }

    const test_support::computer_zone_case& computer_case() const
    {
        return test_support::computer_zones[GetParam()];
    }
    // A moment `hour:minute` of Universal Time on the day of zone week `week`, on the
    // computer's clock.
    double universal(std::size_t week, int hour, int minute) const
    {
        const test_support::zone_week& w = test_support::zone_weeks[week];
        return day_of(w.year, w.month, w.day) + clock_of(hour, minute) +
               computer_case().offsets[week] / 1440.0;
    }

    // The capture thread reads the page at `path` once, at `when`, for FTSE_100 (BP).
    void read_page(test_host& host, const std::string& path, const std::string& page, double when)
    {
        server.set_page(path, page);
        read_source(host, when, [&](data_reader& reader) -> std::unique_ptr<data_source> {
            return std::make_unique<web_news_source>(
                "<base_url> " + server.url(path) + " </base_url> <arg> NONE </arg>"
                " <stocks_group> FTSE_100 </stocks_group> <update_rate> 600 </update_rate>"
                " <start> 0 </start> <stop> 2399.99 </stop>",
                &reader.http());
        });
    }
    // The same for a news file source reading `text` from a local file.
    void read_news_file(test_host& host, const std::string& name, const std::string& text,
                        double when)
    {
        install.write_file("feed/" + name, text);
        read_source(host, when, [&](data_reader&) -> std::unique_ptr<data_source> {
            return std::make_unique<file_news_source>(
                "<filename> " + install.path("feed/" + name) +
                " </filename> <identifier> NEWSFILE </identifier>"
                " <market_subgroups> FTSE_100 </market_subgroups> <update_rate> 600 </update_rate>"
                " <start> 0 </start> <stop> 2399.99 </stop>");
        });
    }
    // The capture thread reads the source `make` gives once, at `when`.
    void read_source(test_host& host, double when,
                     const std::function<std::unique_ptr<data_source>(data_reader&)>& make)
    {
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        // The source is made before its update is due, and read once the clock reaches it.
        reading_clock = when - 700.0 / 86400;
        reader.add_source(make(reader));
        reading_clock = when;
        reader.start_capture();
        // An OK read is reported when its page is in, and its yield once the news road has
        // stored what the page gave: stopping before that would leave the road half-way.
        update_report report;
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            report = reader.sources().front()->get_update_report();
            if (report.when != when)
                return false;
            return report.outcome == update_report::state::ok
                       ? report.yield.what == capture_yield::unit::articles
                       : report.outcome != update_report::state::none;
        });
        EXPECT_TRUE(stop_between_passes(reader));
        reader.end_capture();
        ASSERT_TRUE(read);
        ASSERT_EQ(report.outcome, update_report::state::ok) << report.reason;
    }

    // BP's news file of the day, as stored; every story in it shows the time it is stored at.
    std::vector<news_article> stored(test_host& host, double day)
    {
        equity& bp = share_of(host, "BP.LSE");
        std::vector<news_article> items =
            read_news_records(bp.get_archive_folder() + news_file_name("BP", std::floor(day)));
        for (const news_article& item : items)
            // A stored moment reads back a hair off (12 digits): its nearest second is shown.
            EXPECT_EQ(item.time_1, platform::FormatDateTime("hh:mm", item.dt_1 + 0.5 / 86400))
                << "shown and stored apart: " << item.body;
        return items;
    }
    static const news_article* with_body(const std::vector<news_article>& items,
                                         const std::string& text)
    {
        for (const news_article& item : items)
            if (item.body.find(text) != std::string::npos)
                return &item;
        return nullptr;
    }

    static inline std::atomic<double> reading_clock;
    // Set before the server's thread starts, given back after it ends.
    test_support::computer_zone computer{computer_case().tz};
    test_support::http_server server;
};

// How an index writes its entries around each one's link and time (the time's markup, or ""
// for an entry without one).
struct index_layout {
    const char* what;
    const char* open;
    const char* close;
    std::function<std::string(const std::string& link, const std::string& headline,
                              const std::string& time)>
        entry;
};

const index_layout layouts[] = {
    {"list items, link then time", "<ul class=\"stories\">\n", "</ul>\n",
     [](const std::string& link, const std::string& headline, const std::string& time) {
         return "<li><a href=\"" + link + "\">" + headline + "</a> " + time + "</li>\n";
     }},
    {"divisions, link then time", "<div class=\"stories\">\n", "</div>\n",
     [](const std::string& link, const std::string& headline, const std::string& time) {
         return "<div class=\"story\"><a href=\"" + link + "\">" + headline + "</a> " + time +
                "</div>\n";
     }},
    {"articles, time then headline", "<section>\n", "</section>\n",
     [](const std::string& link, const std::string& headline, const std::string& time) {
         return "<article>" + time + "\n<h2><a href=\"" + link + "\">" + headline +
                "</a></h2></article>\n";
     }},
};

// Links as the page writes them: from its root, or whole addresses whose host and port end in
// digits that would read as a clock ("1:18" of "127.0.0.1:18084").
const char* const link_roots[] = {"", "http://127.0.0.1:18084"};

std::string index_page(const index_layout& layout, const std::string& entries)
{
    return "<html><head><title>Markets</title></head><body>\n<h1>Company news</h1>\n" +
           std::string(layout.open) + entries + layout.close +
           "<footer><p>Copyright 2025 Newswire Ltd.</p></footer>\n</body></html>\n";
}

// Entries of every kind on one page, and a page of two entries only (one with a time, one
// without), in each layout and with each kind of link, read at noon of a winter and a summer
// day: ISO stamps in Universal Time (in the text or in a datetime attribute beside the
// page's own figure) land on the computer's clock; a plain clock is the computer's; an entry
// without a time bears the moment it was read, and one a clock running fast puts ahead is
// dated, and shown, when it was read. Each keeps its own link, and a second read stores
// nothing new.
TEST_P(NewsTimes, EveryEntryIsStoredAtItsOwnMomentUnderItsOwnLink)
{
    for (const std::size_t week : {std::size_t{0}, std::size_t{2}}) {
        const test_support::zone_week& w = test_support::zone_weeks[week];
        const double day = day_of(w.year, w.month, w.day);
        const double noon = day + clock_of(12, 0);
        char iso_day[16];
        std::snprintf(iso_day, sizeof iso_day, "%04d-%02d-%02d", w.year, w.month, w.day);
        struct entry {
            const char* slug;
            const char* headline;
            std::string time;
            double when;
        };
        const std::vector<entry> every_kind = {
            {"bp-dividend", "BP Plc raises its dividend by a fifth",
             std::string("<time>") + iso_day + "T07:02:00Z</time>", universal(week, 7, 2)},
            {"bp-buyback", "BP Plc extends its share buyback",
             std::string("<time>") + iso_day + "T08:10:00+00:00</time>", universal(week, 8, 10)},
            {"bp-chief", "BP Plc names a new chief financial officer",
             std::string("<time datetime=\"") + iso_day + "T09:20:00Z\">09:20</time>",
             universal(week, 9, 20)},
            {"bp-results", "BP Plc sets the date for its results", "<time>09:30</time>",
             day + clock_of(9, 30)},
            {"bp-gas", "BP Plc signs a gas supply deal with a utility",
             "<span class=\"when\">10:15</span>", day + clock_of(10, 15)},
            {"bp-rally", "BP Plc shares close higher after a late rally", "", noon},
            {"bp-field", "BP Plc starts production at a North Sea field", "<time>12:23</time>",
             noon},
        };
        const std::vector<entry> two_entries = {every_kind[3], every_kind[5]};
        for (const index_layout& layout : layouts)
            for (const char* root : link_roots)
                for (const auto* entries : {&every_kind, &two_entries}) {
                    SCOPED_TRACE(std::string(w.name) + ", " + layout.what + ", links from \"" +
                                 root + "\", " + std::to_string(entries->size()) +
                                 " entries, computer keeping " + computer_case().tz);
                    test_host host{info};
                    fill_map(host);
                    std::filesystem::remove_all(share_of(host, "BP.LSE").get_archive_folder());
                    std::string written;
                    for (const entry& e : *entries)
                        written += layout.entry(std::string(root) + "/news/" + e.slug,
                                                e.headline, e.time);
                    const std::string page = index_page(layout, written);
                    read_page(host, "/news/index.html", page, noon);
                    const std::vector<news_article> items = stored(host, day);
                    EXPECT_EQ(items.size(), entries->size());
                    for (const entry& e : *entries) {
                        SCOPED_TRACE(e.headline);
                        const news_article* item = with_body(items, e.headline);
                        ASSERT_NE(item, nullptr);
                        EXPECT_NEAR(item->dt_1, e.when, 1e-7);
                        const std::string site =
                            *root != '\0' ? std::string(root) : server.url("");
                        EXPECT_EQ(item->link1, site + "/news/" + e.slug);
                    }
                    read_page(host, "/news/index.html", page, noon + 1.0 / 1440);
                    EXPECT_EQ(stored(host, day).size(), entries->size()) << "copies stored as new";
                }
    }
}

// An entry of 23:58 read at midnight is the day before's, and goes in that day's file.
TEST_P(NewsTimes, AStoryOfTheDayBeforeReadAfterMidnightIsInThatDaysFile)
{
    const double day = day_of(2025, 1, 15);
    test_host host{info};
    fill_map(host);
    read_page(host, "/news/late.html",
              index_page(layouts[0],
                         layouts[0].entry("/news/bp-late", "BP Plc agrees a late deal",
                                          "<time>23:58</time>") +
                             layouts[0].entry("/news/abc", "Abc Holdings Plc lifts its outlook",
                                              "<time>23:40</time>")),
              day + 1 + 30.0 / 86400);
    const std::vector<news_article> before = stored(host, day);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NEAR(before[0].dt_1, day + clock_of(23, 58), 1e-7);
    EXPECT_TRUE(stored(host, day + 1).empty());
}

// A copy of a story with no time, read first from one index, gives way to the story's dated
// entry on another index read a second later, in the same run or after a restart: the story
// is held once, at the entry's time, under its link, in the file of the entry's day (the copy
// read just after midnight moves to the day before's).
TEST_P(NewsTimes, ADatedEntryCorrectsACopyWithoutATime)
{
    const double day = day_of(2025, 1, 15);
    const std::string headline = "BP Plc wins approval for its offshore wind farm";
    const auto undated = index_page(
        layouts[0], layouts[0].entry("/news/bp-2.html", headline, "") +
                        layouts[0].entry("/news/abc", "Abc Holdings Plc lifts its outlook", ""));
    const auto dated = [&](const char* time) {
        return index_page(layouts[1],
                          layouts[1].entry("/news/bp.html", headline,
                                           std::string("<time>") + time + "</time>") +
                              layouts[1].entry("/news/abc", "Abc Holdings Plc lifts its outlook",
                                               "<time>09:10</time>"));
    };
    const struct {
        const char* what;
        bool restart;
        double read;
        const char* time;
        double when;
    } cases[] = {
        {"in one run", false, day + clock_of(9, 59), "09:30", day + clock_of(9, 30)},
        {"after a restart", true, day + clock_of(9, 59), "09:30", day + clock_of(9, 30)},
        {"after midnight", false, day + 1 + 30.0 / 86400, "23:58", day + clock_of(23, 58)},
        {"after midnight and a restart", true, day + 1 + 30.0 / 86400, "23:58",
         day + clock_of(23, 58)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = std::make_unique<test_host>(info);
        fill_map(*host);
        std::filesystem::remove_all(share_of(*host, "BP.LSE").get_archive_folder());
        read_page(*host, "/news/undated.html", undated, c.read);
        ASSERT_EQ(stored(*host, c.read).size(), 1u);
        if (c.restart) {
            host = std::make_unique<test_host>(info);
            fill_map(*host);
        }
        read_page(*host, "/news/dated.html", dated(c.time), c.read + 1.0 / 86400);
        const std::vector<news_article> items = stored(*host, c.when);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(items[0].dt_1, c.when, 1e-7);
        EXPECT_EQ(items[0].link1, server.url("/news/bp.html"));
        if (std::floor(c.read) != std::floor(c.when)) {
            EXPECT_TRUE(stored(*host, c.read).empty());
        }
    }
}

// An index that writes each entry's time as plain text in an element of its own (a <span>,
// a table cell, a list item, a paragraph), before or after the link: every entry, the first
// as the last and however many stand between, is stored at its own time under its own link
// as both its first and its second.
TEST_P(NewsTimes, AnEntryWithAPlainTextTimeKeepsItsOwnTimeAndLinks)
{
    using entry_form = std::function<std::string(const std::string& link,
                                                 const std::string& headline,
                                                 const std::string& time)>;
    const struct {
        const char* what;
        const char* open;
        const char* close;
        entry_form entry;
    } forms[] = {
        {"divisions, the time in a span after the link", "<div class=\"stories\">\n", "</div>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<div class=\"story\"><a href=\"" + link + "\">" + headline +
                    "</a> <span class=\"time\">" + time + "</span></div>\n";
         }},
        {"divisions, the time in a span before the link", "<div class=\"stories\">\n",
         "</div>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<div class=\"story\"><span>" + time + "</span>\n<h3><a href=\"" + link +
                    "\">" + headline + "</a></h3></div>\n";
         }},
        {"list items, the time in a span", "<ul>\n", "</ul>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<li><span class=\"time\">" + time + "</span> <a href=\"" + link + "\">" +
                    headline + "</a></li>\n";
         }},
        {"table rows, the time in a cell of its own", "<table class=\"news\">\n", "</table>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<tr><td class=\"time\">" + time + "</td><td><a href=\"" + link + "\">" +
                    headline + "</a></td></tr>\n";
         }},
        {"table rows, the time after the link", "<table>\n", "</table>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<tr><td><a href=\"" + link + "\">" + headline + "</a></td><td>" + time +
                    "</td></tr>\n";
         }},
        {"sections, the time in a paragraph after the headline", "<main>\n", "</main>\n",
         [](const std::string& link, const std::string& headline, const std::string& time) {
             return "<section class=\"item\"><h2><a href=\"" + link + "\">" + headline +
                    "</a></h2>\n<p class=\"when\">" + time + "</p></section>\n";
         }},
    };
    const char* const headlines[] = {
        "BP Plc raises its dividend by a fifth",
        "BP Plc extends its share buyback",
        "BP Plc names a new chief financial officer",
        "BP Plc sets the date for its results",
        "BP Plc signs a gas supply deal with a utility",
        "BP Plc starts production at a North Sea field",
    };
    const double day = day_of(2025, 1, 15);
    const double noon = day + clock_of(12, 0);
    for (const auto& form : forms)
        for (const char* root : link_roots) {
            SCOPED_TRACE(std::string(form.what) + ", links from \"" + root +
                         "\", computer keeping " + computer_case().tz);
            test_host host{info};
            fill_map(host);
            std::filesystem::remove_all(share_of(host, "BP.LSE").get_archive_folder());
            std::string written;
            for (std::size_t i = 0; i < std::size(headlines); ++i) {
                char time[8];
                std::snprintf(time, sizeof time, "09:%02d", 10 + 2 * static_cast<int>(i));
                written += form.entry(std::string(root) + "/news/bp-" + std::to_string(i),
                                      headlines[i], time);
            }
            read_page(host, "/news/plain.html",
                      "<html><head><title>Markets</title></head><body>\n<h1>Company news</h1>\n" +
                          std::string(form.open) + written + form.close +
                          "<footer><p>Copyright 2025 Newswire Ltd.</p></footer>\n</body></html>\n",
                      noon);
            const std::vector<news_article> items = stored(host, day);
            EXPECT_EQ(items.size(), std::size(headlines));
            const std::string site = *root != '\0' ? std::string(root) : server.url("");
            for (std::size_t i = 0; i < std::size(headlines); ++i) {
                SCOPED_TRACE(headlines[i]);
                const news_article* item = with_body(items, headlines[i]);
                ASSERT_NE(item, nullptr);
                EXPECT_NEAR(item->dt_1, day + clock_of(9, 10 + 2 * static_cast<int>(i)), 1e-7);
                EXPECT_NEAR(item->dt_2, item->dt_1, 1e-7);
                EXPECT_EQ(item->link1, site + "/news/bp-" + std::to_string(i));
                EXPECT_EQ(item->link2, item->link1);
            }
        }
}

// A story's page without a stamp or a dateline whose text names a date after the moment it
// was read (an event it looks forward to), the next day or months ahead, before or after the
// words, with a clock time or without: every paragraph is dated when it was read, in that
// day's file, and shows that moment. A date before the reading still dates what stands by it.
TEST_P(NewsTimes, AStoryIsNeverDatedAfterItWasRead)
{
    const double day = day_of(2025, 1, 15);
    const double read = day + clock_of(11, 47);
    const auto story = [](const std::string& paragraphs) {
        return "<html><head><title>BP Plc results</title></head><body>\n"
               "<nav><a href=\"/markets\">Markets</a> <a href=\"/companies\">Companies</a></nav>\n"
               "<h1>BP Plc sets the date for its full-year results</h1>\n" +
               paragraphs + "<footer><p>Newswire Ltd.</p></footer>\n</body></html>\n";
    };
    const struct {
        const char* what;
        std::string page;
    } later[] = {
        {"months ahead, after the words",
         story("<p>BP Plc will publish its full-year results on 15 April 2025.</p>\n"
               "<p>BP Plc shares were little changed in London trading.</p>\n")},
        {"months ahead, before the words",
         story("<p>On 15 April 2025 BP Plc will publish its full-year results.</p>\n"
               "<p>BP Plc shares were little changed in London trading.</p>\n")},
        {"months ahead with a clock time, in a span",
         story("<p>BP Plc will publish its full-year results on <span>15 April 2025</span> at "
               "<span>07:00</span>.</p>\n<p>BP Plc shares were little changed in London "
               "trading.</p>\n")},
        {"the next day with a clock time",
         story("<p>BP Plc will hold a call for analysts at 14:00 on 16 January 2025.</p>\n"
               "<p>BP Plc shares were little changed in London trading.</p>\n")},
        {"the next day, far below the words",
         story("<p>BP Plc will publish its full-year results soon.</p>\n"
               "<p>BP Plc shares were little changed in London trading.</p>\n" +
               std::string(1200, ' ') + "<p>Next update: 16 January 2025</p>\n")},
        {"in a numeric form, in a table cell",
         story("<table><tr><td>Results</td><td>15/04/2025</td></tr></table>\n"
               "<p>BP Plc will publish its full-year results in the spring.</p>\n"
               "<p>BP Plc shares were little changed in London trading.</p>\n")},
    };
    for (const auto& c : later) {
        SCOPED_TRACE(std::string(c.what) + ", computer keeping " + computer_case().tz);
        test_host host{info};
        fill_map(host);
        std::filesystem::remove_all(share_of(host, "BP.LSE").get_archive_folder());
        read_page(host, "/news/bp-results.html", c.page, read);
        const std::vector<news_article> items = stored(host, day);
        EXPECT_GE(items.size(), 3u);
        for (const news_article& item : items) {
            SCOPED_TRACE(item.body);
            EXPECT_NEAR(item.dt_1, read, 1e-7);
            EXPECT_NEAR(item.dt_2, read, 1e-7);
            EXPECT_EQ(item.date_1, platform::FormatDateTime("dd mmm yyyy", read));
        }
        EXPECT_TRUE(stored(host, day_of(2025, 1, 16)).empty());
        EXPECT_TRUE(stored(host, day_of(2025, 4, 15)).empty());
    }
    // A date before the reading is the story's as before.
    test_host host{info};
    fill_map(host);
    std::filesystem::remove_all(share_of(host, "BP.LSE").get_archive_folder());
    read_page(host, "/news/bp-results.html",
              story("<p>BP Plc said on 14 January 2025 at 16:30 that it will publish its "
                    "results.</p>\n"),
              read);
    const std::vector<news_article> items = stored(host, day - 1);
    const news_article* item = with_body(items, "BP Plc said on");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->dt_1, day - 1 + clock_of(16, 30), 1e-7);
}

// A story's own page, read once without the stamp it later bears (its paragraphs then dated
// by the time and link of a related story boxed beside them), or first seen as an index entry
// without a time, and read again with its stamp after a restart: every record of the story,
// its headline and its paragraphs, is held once, at the stamp's moment, under the page's own
// address, in the file of the stamp's day.
TEST_P(NewsTimes, AStorysOwnPageCorrectsEveryRecordOfItsCopy)
{
    const double day = day_of(2025, 1, 15);
    const std::string headline = "BP Plc wins approval for its offshore wind farm";
    const std::vector<std::string> paragraphs = {
        "BP Plc said the farm off the Norfolk coast would power a million homes",
        "BP Plc expects to start building next year, with first power two years later",
    };
    const auto page = [&](const std::string& head, const std::string& stamp) {
        std::string text = "<html><head><title>Wind farm</title>" + head +
                           "</head><body>\n<nav><a href=\"/markets\">Markets</a></nav>\n<h1>" +
                           headline + "</h1>\n" + stamp;
        for (const std::string& paragraph : paragraphs)
            text += "<p>" + paragraph + ".</p>\n";
        // Other stories boxed beside it, each with its own link and time.
        return text + "<p><a href=\"/topics/energy\">More energy news</a></p>\n" +
               "<aside class=\"related\"><ul>\n<li><a href=\"/news/oil\">Oil price slips on "
               "weaker demand</a> <time>08:10</time></li>\n<li><a href=\"/news/gas\">Gas "
               "prices rise across Europe</a> <time>08:20</time></li>\n</ul></aside>\n"
               "</body></html>\n";
    };
    const std::string iso = "2025-01-15T09:30:00Z";
    const struct {
        const char* what;
        std::string head;
        std::string stamp;
        double when;
    } stamps[] = {
        {"a published-time meta element",
         "<meta property=\"article:published_time\" content=\"" + iso + "\">", "",
         universal(0, 9, 30)},
        {"a JSON-LD block",
         "<script type=\"application/ld+json\">{\"@type\":\"NewsArticle\",\"datePublished\":\"" +
             iso + "\"}</script>",
         "", universal(0, 9, 30)},
        {"a time element marked as published", "",
         "<p class=\"meta\">Published <time itemprop=\"datePublished\" datetime=\"" + iso +
             "\">15 January 2025</time></p>\n",
         universal(0, 9, 30)},
        {"a dateline", "", "<p>LONDON, 15 January 2025 09:30 - </p>\n", day + clock_of(9, 30)},
    };
    const double read = day + clock_of(10, 5);
    // Addresses of every kind, among them some whose words a page's links are kept clear of
    // (".js" in ".jsp", "subscribe"): the story's own address all the same.
    for (const char* address :
         {"/news/bp-wind.html", "/news/story.jsp?id=7", "/news/subscriber-bp-wind.html"}) {
        for (const auto& s : stamps)
            for (const bool from_index : {false, true}) {
                SCOPED_TRACE(std::string(address) + ", " + s.what +
                             (from_index ? ", first seen on an index" : ", first read without it") +
                             ", computer keeping " + computer_case().tz);
                const std::string index = index_page(
                    layouts[0],
                    layouts[0].entry(address, headline, "") +
                        layouts[0].entry("/news/abc", "Abc Holdings Plc lifts its outlook", ""));
                auto host = std::make_unique<test_host>(info);
                fill_map(*host);
                std::filesystem::remove_all(share_of(*host, "BP.LSE").get_archive_folder());
                if (from_index)
                    read_page(*host, "/news/index.html", index, read);
                else
                    read_page(*host, address, page("", ""), read);
                ASSERT_FALSE(stored(*host, read).empty());
                host = std::make_unique<test_host>(info);
                fill_map(*host);
                read_page(*host, address, page(s.head, s.stamp), read + 600.0 / 86400);
                const std::vector<news_article> items = stored(*host, s.when);
                EXPECT_EQ(items.size(), 1 + paragraphs.size());
                for (const std::string& text : [&] {
                         std::vector<std::string> all = paragraphs;
                         all.push_back(headline);
                         return all;
                     }()) {
                    SCOPED_TRACE(text);
                    const news_article* item = with_body(items, text);
                    if (item == nullptr) {
                        ADD_FAILURE() << "not in the file of the stamp's day";
                        continue;
                    }
                    EXPECT_NEAR(item->dt_1, s.when, 1e-7);
                    EXPECT_EQ(item->link1, server.url(address));
                    EXPECT_EQ(item->origin_url, server.url(address));
                }
            }
    }
}

// A dated entry whose headline is no link corrects a copy read earlier under the story's
// link: the story keeps that link, at the entry's time, in one run or after a restart.
TEST_P(NewsTimes, ACorrectionKeepsTheLinkOfTheCopyItCorrects)
{
    const double day = day_of(2025, 1, 15);
    const std::string headline = "BP Plc wins approval for its offshore wind farm";
    const std::string undated = index_page(
        layouts[0], layouts[0].entry("/news/bp-wind.html", headline, "") +
                        layouts[0].entry("/news/abc", "Abc Holdings Plc lifts its outlook", ""));
    const std::string dated = index_page(
        layouts[0], "<li>" + headline + " <time>09:30</time></li>\n" +
                        layouts[0].entry("/news/abc", "Abc Holdings Plc lifts its outlook",
                                         "<time>09:10</time>"));
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(std::string(restart ? "after a restart" : "in one run") +
                     ", computer keeping " + computer_case().tz);
        auto host = std::make_unique<test_host>(info);
        fill_map(*host);
        std::filesystem::remove_all(share_of(*host, "BP.LSE").get_archive_folder());
        read_page(*host, "/news/undated.html", undated, day + clock_of(9, 59));
        if (restart) {
            host = std::make_unique<test_host>(info);
            fill_map(*host);
        }
        read_page(*host, "/news/dated.html", dated, day + clock_of(10, 1));
        const std::vector<news_article> items = stored(*host, day);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(items[0].dt_1, day + clock_of(9, 30), 1e-7);
        EXPECT_EQ(items[0].link1, server.url("/news/bp-wind.html"));
        // Read again, the entry is no new story.
        read_page(*host, "/news/dated.html", dated, day + clock_of(10, 11));
        EXPECT_EQ(stored(*host, day).size(), 1u);
    }
}

// A story's headline and its paragraph are two records of one story, and take one date: the
// time its page, its news file or its feed item writes beside them, whatever form it has, or
// the reading when it writes none. The paragraph after the page's "10:20" used to be dated at
// the reading, 11:13, a time the page never gave; a feed read as news lost every headline and
// dated an item's paragraph by the times around it.
TEST_P(NewsTimes, AStorysHeadlineAndParagraphTakeOneDate)
{
    const double day = day_of(2025, 1, 15);
    const double read = day + clock_of(11, 13);
    const std::string headline = "BP Plc sales beat forecasts in the first half";
    const std::string paragraph = "BP Plc said sales rose in every region it serves";
    const auto story = [&](const std::string& time) {
        return "<html><head><title>BP Plc sales</title></head><body>\n"
               "<nav><a href=\"/markets\">Markets</a></nav>\n<article><h1>" + headline +
               "</h1>\n" + time + "\n<p>" + paragraph + ".</p></article>\n"
               "<footer><p>Newswire Ltd.</p></footer>\n</body></html>\n";
    };
    const auto feed = [&](const std::string& published) {
        return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Newswire "
               "business</title>\n<item><title>" + headline + "</title><link>" +
               server.url("/news/bp-sales") + "</link>" + published + "<description>" +
               paragraph + ".</description></item>\n<item><title>Abc Holdings Plc lifts its "
               "outlook</title><link>" + server.url("/news/abc") + "</link>" + published +
               "<description>Abc Holdings Plc said orders grew.</description></item>\n"
               "</channel></rss>\n";
    };
    const struct {
        const char* what;
        std::string text;
        double when;
        bool feed = false;  // each item's records link to its story
    } forms[] = {
        {"a story, its time in a <time>", story("<time>10:20</time>"), day + clock_of(10, 20)},
        {"a story, its time in a line of its own", story("<p class=\"meta\">Updated 10:20</p>"),
         day + clock_of(10, 20)},
        {"a story, its time in the text", story("10:20"), day + clock_of(10, 20)},
        {"a story, its time with a date", story("<time>14 January 2025 10:20</time>"),
         day - 1 + clock_of(10, 20)},
        {"a story, its date and time in a line", story("<p>14 Jan 2025, 10:20</p>"),
         day - 1 + clock_of(10, 20)},
        {"a story without a time", story(""), read},
        {"a feed item, its publication between them",
         feed("<pubDate>Wed, 15 Jan 2025 10:20:00 GMT</pubDate>"), universal(0, 10, 20), true},
        {"a feed item without a publication", feed(""), read, true},
    };
    for (const auto& form : forms)
        for (const bool from_file : {false, true}) {
            SCOPED_TRACE(std::string(form.what) + (from_file ? ", a news file" : ", a web page") +
                         ", computer keeping " + computer_case().tz);
            test_host host{info};
            fill_map(host);
            std::filesystem::remove_all(share_of(host, "BP.LSE").get_archive_folder());
            if (from_file)
                read_news_file(host, "bp-sales.html", form.text, read);
            else
                read_page(host, "/news/bp-sales.html", form.text, read);
            const std::vector<news_article> items = stored(host, form.when);
            EXPECT_EQ(items.size(), 2u);
            for (const std::string& body : {headline, paragraph}) {
                SCOPED_TRACE(body);
                const news_article* item = with_body(items, body);
                if (item == nullptr) {
                    ADD_FAILURE() << "not in the file of its day";
                    continue;
                }
                EXPECT_NEAR(item->dt_1, form.when, 1e-7)
                    << platform::FormatDateTime("dd/mm/yyyy hh:nn", item->dt_1);
                EXPECT_NEAR(item->dt_2, form.when, 1e-7)
                    << platform::FormatDateTime("dd/mm/yyyy hh:nn", item->dt_2);
                if (form.feed)
                    EXPECT_EQ(item->link1, server.url("/news/bp-sales"));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(OnEveryComputer, NewsTimes,
                         ::testing::Range<std::size_t>(0, test_support::computer_zones.size()));

} // namespace

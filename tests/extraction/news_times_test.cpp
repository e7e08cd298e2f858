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
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "capture/data_reader.h"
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
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        // The source is made before its update is due, and read once the clock reaches it.
        reading_clock = when - 700.0 / 86400;
        reader.add_source(std::make_unique<web_news_source>(
            "<base_url> " + server.url(path) + " </base_url> <arg> NONE </arg>"
            " <stocks_group> FTSE_100 </stocks_group> <update_rate> 600 </update_rate>"
            " <start> 0 </start> <stop> 2399.99 </stop>",
            &reader.http()));
        reading_clock = when;
        reader.start_capture();
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            const update_report report = reader.sources().front()->get_update_report();
            return report.when == when && report.outcome != update_report::state::none;
        });
        EXPECT_TRUE(test_support::run_events_until([&] { return reader.try_stop_capture(0ms); }));
        reader.end_capture();
        ASSERT_TRUE(read) << path;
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

INSTANTIATE_TEST_SUITE_P(OnEveryComputer, NewsTimes,
                         ::testing::Range<std::size_t>(0, test_support::computer_zones.size()));

} // namespace

// Clock times as quote pages, price files, teletext pages, news pages and feeds write them:
// one table of forms, each form read through every path that reads a clock, and each price
// or story stored at the time its text says.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "capture/data_reader.h"
#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/price_hint.h"
#include "capture/teletext_source.h"
#include "capture/web_price_source.h"
#include "equity/equity.h"
#include "extraction/news_update.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "news/news_article.h"
#include "news/rss_items.h"
#include "platform/thread.h"
#include "support/event_wait.h"
#include "support/computer_zone.h"
#include "support/http_server.h"
#include "support/zone_word_cases.h"
#include "support/temp_install.h"
#include "text/tagged_text.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

// Which day a form's time falls on: the one the rule for clock times gives a written clock,
// or the one the form says itself.
enum class form_day {
    written,       // a clock time: today, as long as it lies no further ahead than a clock may run
    counted_back,  // the time is how long before the reading ("2 hours ago")
    yesterday,     // a clock on the day before the reading
};

struct clock_form {
    const char* text;
    int hour;  // the time written, on the 24-hour clock (for a time counted back: how long)
    int minute;
    int second;
    int zone_hours;  // what the zone word adds to reach the computer's clock (UTC) on 13 March 2024
    form_day day = form_day::written;
};

// The forms pages, files and feeds write, then more found beside them. New York keeps summer
// time on 13 March 2024 (from the 10th), Paris not yet.
const clock_form clock_forms[] = {
    {"16:30", 16, 30, 0, 0},
    {"16:30:45", 16, 30, 45, 0},
    {"4:30pm", 16, 30, 0, 0},
    {"4:30 pm", 16, 30, 0, 0},
    {"4:30 PM", 16, 30, 0, 0},
    {"4:30PM", 16, 30, 0, 0},
    {"4:30 p.m.", 16, 30, 0, 0},
    {"4:30 P.M.", 16, 30, 0, 0},
    {"4:30:15 PM", 16, 30, 15, 0},
    {"04:30:15 PM", 16, 30, 15, 0},
    {"11:05 PM", 23, 5, 0, 0},
    {"11:59:59 PM", 23, 59, 59, 0},
    {"12:00 AM", 0, 0, 0, 0},
    {"12:30 a.m.", 0, 30, 0, 0},
    {"12:00 PM", 12, 0, 0, 0},
    {"12:15:45 pm", 12, 15, 45, 0},
    {"9:30 AM", 9, 30, 0, 0},
    {"9:30am ET", 9, 30, 0, 4},
    {"4:30 PM EST", 16, 30, 0, 4},
    {"Last trade 4:30 PM", 16, 30, 0, 0},
    {"As of 11:05:26 PM GMT", 23, 5, 26, 0},
    {"12:05 AM", 0, 5, 0, 0},
    {"12:30 PM", 12, 30, 0, 0},
    {"4:30:15 PM ET", 16, 30, 15, 4},
    {"4:30 p.m. ET", 16, 30, 0, 4},
    {"4:30pmET", 16, 30, 0, 4},
    {"16:30 CET", 16, 30, 0, -1},
    {"Updated: 4:30pm", 16, 30, 0, 0},
    {"11:05PM", 23, 5, 0, 0},
    // The dot form of many UK sites, and times that say their own day, as index pages write them.
    {"9.12am", 9, 12, 0, 0},
    {"11.42pm", 23, 42, 0, 0},
    {"9.12 a.m.", 9, 12, 0, 0},
    {"11.42 PM", 23, 42, 0, 0},
    {"12.05am", 0, 5, 0, 0},
    {"2 hours ago", 2, 0, 0, 0, form_day::counted_back},
    {"5 mins ago", 0, 5, 0, 0, form_day::counted_back},
    {"2h ago", 2, 0, 0, 0, form_day::counted_back},
    {"an hour ago", 1, 0, 0, 0, form_day::counted_back},
    {"30 seconds ago", 0, 0, 30, 0, form_day::counted_back},
    {"yesterday 9.12am", 9, 12, 0, 0, form_day::yesterday},
    {"Yesterday at 16:30", 16, 30, 0, 0, form_day::yesterday},
};

enum class clock_path {
    quote_page,
    hinted_quote_page,
    quote_download,
    price_file,
    teletext_page,
    news_page,
    news_index_span,
    news_dateline,
    news_file,
    rss_item
};

std::string path_name(clock_path path)
{
    switch (path) {
    case clock_path::quote_page: return "quote_page";
    case clock_path::hinted_quote_page: return "hinted_quote_page";
    case clock_path::quote_download: return "quote_download";
    case clock_path::price_file: return "price_file";
    case clock_path::teletext_page: return "teletext_page";
    case clock_path::news_page: return "news_page";
    case clock_path::news_index_span: return "news_index_span";
    case clock_path::news_dateline: return "news_dateline";
    case clock_path::news_file: return "news_file";
    case clock_path::rss_item: return "rss_item";
    }
    return "";
}

bool shows_seconds(const clock_form& form)
{
    return form.day == form_day::written && form.second != 0;
}

// A stamp of a feed is a date and a clock, with no words before the clock.
bool bare_clock(const clock_form& form)
{
    return form.text[0] >= '0' && form.text[0] <= '9';
}

// A dateline's clock comes before the story's first word in small letters.
bool dateline_clock(const clock_form& form)
{
    for (const char* c = form.text; *c != '\0' && !(*c >= '0' && *c <= '9'); ++c)
        if (*c >= 'a' && *c <= 'z' && (c == form.text || c[-1] == ' '))
            return false;
    return true;
}

// The reader's newest source read once by the capture thread, the test's clock standing at
// `when`, its text worked through as `unit`.
void capture_once(data_reader& reader, std::atomic<double>& clock, double when,
                  capture_yield::unit unit)
{
    const data_source* added = reader.sources().back().get();
    clock = when;
    reader.start_capture();
    EXPECT_TRUE(test_support::run_events_until([&] {
        std::lock_guard lock(reader.sources_lock());
        const update_report report = added->get_update_report();
        return report.when == when && report.yield.what == unit;
    }));
    EXPECT_TRUE(stop_between_passes(reader));
    reader.end_capture();
}

// The same for a price source: the time of the share's last stored price, or -1 when none
// was stored.
double captured_price_time(data_reader& reader, equity& share, std::atomic<double>& clock,
                           double when)
{
    capture_once(reader, clock, when, capture_yield::unit::prices);
    std::lock_guard hold(share);
    return share.get_last_price() > 0 ? share.get_last_price_point().x : -1.0;
}

// The first story BP's news file of `day` holds, false when it holds none.
bool first_story_on_file(equity& bp, double day, news_article& item)
{
    const std::string file =
        test_support::read_bytes(bp.get_archive_folder() + news_file_name("BP", day));
    const element_offsets at = find_tagged_element(file, "news_article", 0);
    if (!at.found())
        return false;
    item.read_tagged_text(std::string_view(file).substr(at.open_pos, at.close_pos - at.open_pos));
    return true;
}

// The page read as news from `address`; the first story BP's news file of `day` then holds.
bool first_stored_story(test_host& host, equity& bp, const std::string& address,
                        const std::string& page, double day, news_article& item)
{
    news_extraction news(host, {0ms, 0ms, 0ms});
    news.update_news(address, page, "FTSE_100", address);
    return first_story_on_file(bp, day, item);
}

// An index page's one entry: its headline, its date and the form.
std::string one_entry_index(const char* form)
{
    return "<html><head><title>City news</title></head><body>\n<ul>\n<li><a href=\"/news/bp\">"
           "BP Plc raises its dividend by a fifth after record profits</a> 13 March 2024 " +
           std::string(form) + "</li>\n</ul>\n</body></html>\n";
}

class ClockForms : public extraction_fixture,
                   public ::testing::WithParamInterface<std::tuple<clock_path, std::size_t>> {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
        // Late in the evening, so that every form lies earlier today; the sources keep hours
        // to the end of the day.
        now = today + clock_of(23, 59) + 59.5 / 86400 - 700.0 / 86400;
        read_clock = now;
        platform::set_clock([] { return read_clock.load(); });
    }

    const clock_form& form() const { return clock_forms[std::get<1>(GetParam())]; }
    clock_path path() const { return std::get<0>(GetParam()); }
    double written_seconds() const
    {
        const clock_form& f = form();
        return (f.hour + f.zone_hours) * 3600.0 + f.minute * 60 + f.second;
    }
    // Where the form's time lands when read at `read`: today, brought to GMT by its zone word;
    // or the moment it says itself.
    double expected_time(double read) const
    {
        switch (form().day) {
        case form_day::counted_back: return read - written_seconds() / 86400.0;
        case form_day::yesterday: return today - 1 + written_seconds() / 86400.0;
        case form_day::written: break;
        }
        return today + written_seconds() / 86400.0;
    }
    double expected_time() const { return expected_time(now); }
    // The day whose news file holds a story dated by the form.
    double story_day() const { return std::floor(std::min(expected_time(), now)); }
    // The same for a price source, read in the last second before midnight: a time in the first
    // minutes after midnight is then the next day's (a page's clock a little ahead), and stored
    // at the moment it was read, never after it; one further ahead, up to an hour, is from a
    // clock running fast, and no price is stored (-1).
    double expected_price_time() const
    {
        const double read = today + 1 - 0.5 / 86400;  // 23:59:59.5
        const double time = expected_time(read) - today;
        const double ahead = time + today + 1 - read;
        if (form().day != form_day::written || time < 0 || ahead > 1.0 / 24)
            return expected_time(read);
        return ahead <= 300.0 / 86400 ? read : -1.0;
    }

    static std::string hours_of_the_day() { return " <start> 0 </start> <stop> 2399.99 </stop>"; }

    // The price source read once by the capture thread, its page handed to the dispatch; the
    // time of BP's last stored price, or -1 when none was stored.
    using source_maker = std::function<std::unique_ptr<data_source>(data_reader&)>;
    double stored_price_time(const source_maker& make_source)
    {
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        reader.add_source(make_source(reader));
        return captured_price_time(reader, share_of(host, "BP.LSE"), read_clock,
                                   now + 700.0 / 86400);
    }

    source_maker web_source(const std::string& page)
    {
        server.set_page("/quotes", page);
        return [this](data_reader& reader) {
            return std::make_unique<web_price_source>(
                "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg>"
                " <stocks_group> FTSE_100 </stocks_group> <update_rate> 600 </update_rate>" +
                    hours_of_the_day(),
                &reader.http());
        };
    }

    static inline std::atomic<double> read_clock;
    // The computer keeps UTC.
    test_support::computer_zone computer{"UTC"};
    test_support::http_server server;
    test_host host{info};
    std::vector<price_hint> hints;
};

TEST_P(ClockForms, AreStoredAtTheTimeTheyWrite)
{
    const clock_form& f = form();
    SCOPED_TRACE(std::string("\"") + f.text + "\" through " + path_name(path()));
    const std::string quote_line = "BP.L   512.25   " + std::string(f.text) + "   1200300\n";
    switch (path()) {
    case clock_path::quote_page:
        EXPECT_NEAR(stored_price_time(web_source("Quotes\n" + quote_line)), expected_price_time(),
                    1e-7);
        break;
    case clock_path::hinted_quote_page: {
        price_hint hint;
        hint.identifier = "HINTED QUOTES";
        hint.symbol_price_pattern = "YAHOO_INDEX";
        hint.timestamp_pattern = "TIME_STAMP";
        hint.assoc_sp_t = "FIRST_AFTER";
        hint.localtime = "0";
        hints.push_back(hint);
        EXPECT_NEAR(stored_price_time(web_source("HINTED QUOTES\n" + quote_line)),
                    expected_price_time(), 1e-7);
        break;
    }
    case clock_path::quote_download: {
        // The quote service's CSV, rewritten by its command before the table is read; the
        // command's hour offset (none for the UK service) stands for the zone, so a zone word
        // moves nothing here. The table has a date column: its time column is a clock on
        // that date, and a time counted back holds none (the row gives no price).
        price_hint hint;
        hint.identifier = "YAHOO QUOTES";
        hint.preprocessing = "PREPROCESS_YAHOO_UK";
        hints.push_back(hint);
        const clock_form& written = form();
        EXPECT_NEAR(stored_price_time(web_source("YAHOO QUOTES\n\"BP.L\",512.25,\"3/13/2024\",\"" +
                                                 std::string(written.text) +
                                                 "\",+1.5,510,515,509,1200300\n")),
                    written.day == form_day::counted_back
                        ? -1.0
                        : today + (written.hour * 3600 + written.minute * 60 + written.second) /
                                      86400.0,
                    1e-7);
        break;
    }
    case clock_path::price_file: {
        install.write_file("feed/prices.txt", quote_line);
        const std::string block = "<filename> " + install.path("feed/prices.txt") +
                                  " </filename> <identifier> PRICEFILE </identifier>"
                                  " <market_subgroups> FTSE_100 </market_subgroups>"
                                  " <update_rate> 600 </update_rate>" + hours_of_the_day();
        EXPECT_NEAR(stored_price_time([&](data_reader&) {
                        return std::make_unique<file_price_source>(block);
                    }),
                    expected_price_time(), 1e-7);
        break;
    }
    case clock_path::teletext_page: {
        // The DEMO page's road: a teletext page file in the temporary folder.
        const std::string page =
            " P220 DEMO\n Prices at " + std::string(f.text) + " \n\n BP AMOCO   515.00  +2.75\n";
        const double stored = stored_price_time([&](data_reader& reader) {
            std::filesystem::create_directories(reader.temp_folder());
            test_support::write_bytes(reader.temp_folder() + "/DEMO_220.txt", page);
            return std::make_unique<teletext_source>(
                "<channel> DEMO </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
                " <market_subgroups> FTSE_100 </market_subgroups> <localtime> 0 </localtime>"
                " <update_rate> 600 </update_rate>" + hours_of_the_day(),
                reader.temp_folder());
        });
        // A teletext page shows minutes; a clock with seconds is the header's running clock
        // of the receiver, never the time of the prices.
        if (shows_seconds(f))
            EXPECT_EQ(stored, -1.0);
        else
            EXPECT_NEAR(stored, expected_price_time(), 1e-7);
        break;
    }
    case clock_path::news_page: {
        const std::string address = server.url("/news/index.html");
        news_article item;
        ASSERT_TRUE(first_stored_story(host, share_of(host, "BP.LSE"), address,
                                       one_entry_index(f.text), story_day(), item));
        // Never dated after the moment it was read.
        EXPECT_NEAR(item.dt_1, std::min(expected_time(), now), 1e-7);
        break;
    }
    case clock_path::news_file: {
        // The same index as a local file, read by a news file source through the capture.
        install.write_file("feed/news.html", one_entry_index(f.text));
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        // Made before its update is due, and read once the clock reaches it.
        read_clock = now - 700.0 / 86400;
        reader.add_source(std::make_unique<file_news_source>(
            "<filename> " + install.path("feed/news.html") +
            " </filename> <identifier> NEWSFILE </identifier>"
            " <market_subgroups> FTSE_100 </market_subgroups> <update_rate> 600 </update_rate>" +
            hours_of_the_day()));
        capture_once(reader, read_clock, now, capture_yield::unit::articles);
        news_article item;
        ASSERT_TRUE(first_story_on_file(share_of(host, "BP.LSE"), story_day(), item));
        EXPECT_NEAR(item.dt_1, std::min(expected_time(), now), 1e-7);
        break;
    }
    case clock_path::news_index_span: {
        // An index whose entries write their date and time as plain text in a <span>.
        const std::string address = server.url("/news/index.html");
        const auto entry = [](const char* link, const char* headline, const std::string& when) {
            return std::string("<div class=\"story\"><a href=\"") + link + "\">" + headline +
                   "</a> <span class=\"time\">13 March 2024 " + when + "</span></div>\n";
        };
        const std::string page =
            "<html><head><title>City news</title></head><body>\n<div class=\"stories\">\n" +
            entry("/news/abc", "Abc Holdings Plc lifts its outlook for the year", "09:02") +
            entry("/news/bp", "BP Plc raises its dividend by a fifth after record profits",
                  f.text) +
            entry("/news/xbp", "Xbp Group warns on demand in Asia", "08:47") +
            "</div>\n</body></html>\n";
        news_article item;
        ASSERT_TRUE(
            first_stored_story(host, share_of(host, "BP.LSE"), address, page, story_day(), item));
        EXPECT_NEAR(item.dt_1, std::min(expected_time(), now), 1e-7);
        EXPECT_EQ(item.link1, server.url("/news/bp"));
        EXPECT_EQ(item.link2, item.link1);
        break;
    }
    case clock_path::news_dateline: {
        // A story whose dateline gives its moment.
        const std::string address = server.url("/news/bp-dividend");
        const std::string page = "<html><head><title>BP dividend</title></head><body>\n<p>LONDON, "
                                 "13 March 2024 (Newswire) " + std::string(f.text) +
                                 " - BP Plc raised its dividend by a fifth after record "
                                 "profits.</p>\n</body></html>\n";
        // After a word of the story the time is an event it tells of: the day alone.
        const double expected = dateline_clock(f) ? std::min(expected_time(), now) : today;
        news_article item;
        ASSERT_TRUE(first_stored_story(host, share_of(host, "BP.LSE"), address, page,
                                       std::floor(expected), item));
        EXPECT_NEAR(item.dt_1, expected, 1e-7);
        break;
    }
    case clock_path::rss_item: {
        const std::vector<rss_item> items = read_rss_items(
            "<rss><channel><item><title>BP Plc raises its dividend</title><pubDate>Wed, 13 Mar "
            "2024 " + std::string(f.text) + "</pubDate></item></channel></rss>",
            "feed");
        ASSERT_EQ(items.size(), 1u);
        // Words before the clock make no RFC 822 stamp, nor does a time that says its own
        // day: the item is undated. A feed's "EST" is RFC 822's, a fixed 5 hours behind
        // Universal Time. No item is dated after it was read ("11:59:59 PM" read at 23:48):
        // one dated ahead is dated when read, as an undated one is.
        const bool rfc_est = std::string_view(f.text).ends_with(" EST");
        const double stamp = expected_time() + (rfc_est ? 1.0 / 24 : 0.0);
        const bool dated = bare_clock(f) && f.day == form_day::written && stamp <= now;
        EXPECT_EQ(items[0].dated, dated);
        EXPECT_NEAR(items[0].article.dt_1, dated ? stamp : now, 1e-7);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, ClockForms,
    ::testing::Combine(::testing::Values(clock_path::quote_page, clock_path::hinted_quote_page,
                                         clock_path::quote_download, clock_path::price_file,
                                         clock_path::teletext_page,
                                         clock_path::news_page, clock_path::news_index_span,
                                         clock_path::news_dateline, clock_path::news_file,
                                         clock_path::rss_item),
                       ::testing::Range<std::size_t>(0, std::size(clock_forms))),
    [](const ::testing::TestParamInfo<std::tuple<clock_path, std::size_t>>& info) {
        return path_name(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
    });

// A clock time that names its zone, on every price and news path, on computers keeping UK
// time, UTC and New York's time, in a winter week, a summer week and the weeks between the
// US and the European clock changes: each lands at the moment it names on the computer's
// clock, and a close read twenty minutes after it is taken, never refused as a clock running
// fast. (The words' rules are pinned one by one in the dates suite; here a word of each kind.)
enum class zone_path { quote_page, hinted_quote_page, news_index, dated_news_index, news_dateline, rss_item };

std::string zone_path_name(zone_path path)
{
    switch (path) {
    case zone_path::quote_page: return "quote_page";
    case zone_path::hinted_quote_page: return "hinted_quote_page";
    case zone_path::news_index: return "news_index";
    case zone_path::dated_news_index: return "dated_news_index";
    case zone_path::news_dateline: return "news_dateline";
    case zone_path::rss_item: return "rss_item";
    }
    return "";
}

struct path_zone_word {
    const char* written;  // after "4:30" or "16:30"
    std::size_t table_row;  // in test_support::zone_word_cases
};

const path_zone_word path_zone_words[] = {
    {" PM ET", 0}, {"pmET", 0}, {" CET", 9}, {" GMT", 5}, {" PM BST", 7}, {" UK", 8}, {" PM PT", 4},
};

class ZoneWords : public extraction_fixture,
                  public ::testing::WithParamInterface<
                      std::tuple<zone_path, std::size_t, std::size_t, std::size_t>> {
protected:
    zone_path path() const { return std::get<0>(GetParam()); }
    const test_support::computer_zone_case& computer_case() const
    {
        return test_support::computer_zones[std::get<1>(GetParam())];
    }
    std::size_t week_index() const { return std::get<2>(GetParam()); }
    const test_support::zone_week& week() const { return test_support::zone_weeks[week_index()]; }
    const path_zone_word& word() const { return path_zone_words[std::get<3>(GetParam())]; }

    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
        day = day_of(week().year, week().month, week().day);
        const test_support::zone_word_case& zone = test_support::zone_word_cases[word().table_row];
        expected = day + clock_of(16, 30) +
                   (computer_case().offsets[week_index()] - zone.offsets[week_index()]) / 1440.0;
        // Twenty minutes after the close, on the computer's clock.
        read_clock = expected + 20.0 / 1440;
        platform::set_clock([] { return read_clock.load(); });
    }
    std::string clock_text() const
    {
        const std::string written = word().written;
        const bool twelve_hour = written.find("PM") != std::string::npos ||
                                 written.find("pm") != std::string::npos;
        return (twelve_hour ? "4:30" : "16:30") + written;
    }

    double stored_price_time(const std::string& page)
    {
        // The source is made before its update is due, and read once the clock reaches it.
        const double read = read_clock.load();
        read_clock = read - 700.0 / 86400;
        server.set_page("/quotes", page);
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        reader.add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg>"
            " <stocks_group> FTSE_100 </stocks_group> <update_rate> 600 </update_rate>"
            " <start> 0 </start> <stop> 2399.99 </stop>",
            &reader.http()));
        return captured_price_time(reader, share_of(host, "BP.LSE"), read_clock, read);
    }

    double stored_story_time(const std::string& page)
    {
        news_article item;
        return first_stored_story(host, share_of(host, "BP.LSE"), server.url("/news/page.html"),
                                  page, std::floor(expected), item)
                   ? item.dt_1
                   : -1.0;
    }

    std::string written_date() const
    {
        return std::to_string(week().day) + " " + platform::LongMonthName(week().month) + " " +
               std::to_string(week().year);
    }

    // Set before the server's thread starts, given back after it ends.
    test_support::computer_zone computer{computer_case().tz};
    static inline std::atomic<double> read_clock;
    double day = 0.0;
    double expected = 0.0;
    test_support::http_server server;
    test_host host{info};
    std::vector<price_hint> hints;
};

TEST_P(ZoneWords, LandOnTheComputersClock)
{
    SCOPED_TRACE("\"" + clock_text() + "\" through " + zone_path_name(path()) + ", " + week().name +
                 ", computer keeping " + computer_case().tz);
    const std::string quote_line = "BP.L   512.25   " + clock_text() + "   1200300\n";
    const std::string headline = "BP Plc raises its dividend by a fifth after record profits";
    switch (path()) {
    case zone_path::quote_page:
        EXPECT_NEAR(stored_price_time("Quotes\n" + quote_line), expected, 1e-7);
        break;
    case zone_path::hinted_quote_page: {
        price_hint hint;
        hint.identifier = "HINTED QUOTES";
        hint.symbol_price_pattern = "YAHOO_INDEX";
        hint.timestamp_pattern = "TIME_STAMP";
        hint.assoc_sp_t = "FIRST_AFTER";
        hint.localtime = "0";
        hints.push_back(hint);
        EXPECT_NEAR(stored_price_time("HINTED QUOTES\n" + quote_line), expected, 1e-7);
        break;
    }
    case zone_path::news_index:
    case zone_path::dated_news_index: {
        const std::string date = path() == zone_path::dated_news_index ? written_date() + " " : "";
        EXPECT_NEAR(stored_story_time("<html><body>\n<ul>\n<li><a href=\"/news/bp\">" + headline +
                                      "</a> " + date + clock_text() + "</li>\n</ul>\n</body></html>\n"),
                    expected, 1e-7);
        break;
    }
    case zone_path::news_dateline:
        EXPECT_NEAR(stored_story_time("<html><body>\n<p>LONDON, " + written_date() +
                                      " (Newswire) " + clock_text() + " - " + headline +
                                      ".</p>\n</body></html>\n"),
                    expected, 1e-7);
        break;
    case zone_path::rss_item: {
        const std::vector<rss_item> items = read_rss_items(
            "<rss><channel><item><title>" + headline + "</title><pubDate>" +
                std::to_string(week().day) + " " + platform::ShortMonthName(week().month) + " " +
                std::to_string(week().year) + " " + clock_text() + "</pubDate></item></channel></rss>",
            "feed");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_TRUE(items[0].dated);
        EXPECT_NEAR(items[0].article.dt_1, expected, 1e-7);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPathComputerAndWeek, ZoneWords,
    ::testing::Combine(::testing::Values(zone_path::quote_page, zone_path::hinted_quote_page,
                                         zone_path::news_index, zone_path::dated_news_index,
                                         zone_path::news_dateline, zone_path::rss_item),
                       ::testing::Range<std::size_t>(0, test_support::computer_zones.size()),
                       ::testing::Range<std::size_t>(0, test_support::zone_weeks.size()),
                       ::testing::Range<std::size_t>(0, std::size(path_zone_words))),
    [](const ::testing::TestParamInfo<std::tuple<zone_path, std::size_t, std::size_t, std::size_t>>& info) {
        return zone_path_name(std::get<0>(info.param)) + "_computer" +
               std::to_string(std::get<1>(info.param)) + "_week" +
               std::to_string(std::get<2>(info.param)) + "_word" +
               std::to_string(std::get<3>(info.param));
    });

// A date written beside a price's clock, with and without its year, in every form a price path
// reads, on every price path, read before and after midnight on new year's eve, after the new
// year and on an afternoon in November: the price is filed on the date the page writes, a date
// without its year in the year nearest the reading, and a clock's hour is never read as the year
// ("31 Dec 16:30" was filed on 31 December 2016). A weekday's name alone names the latest such
// day (today's only while its time lies no more than an hour ahead). A date still ahead once
// read is no price of the present, and is not stored. The line's volume follows its clock, and
// no figure of the date (its year, its day) is taken for it.
enum class dated_path { quote_page, hinted_quote_page, hinted_page_without_dates, teletext_page, price_file };

std::string dated_path_name(dated_path path)
{
    switch (path) {
    case dated_path::quote_page: return "quote_page";
    case dated_path::hinted_quote_page: return "hinted_quote_page";
    case dated_path::hinted_page_without_dates: return "hinted_page_without_dates";
    case dated_path::teletext_page: return "teletext_page";
    case dated_path::price_file: return "price_file";
    }
    return "";
}

// How a form names the price's day.
enum class day_named { date, weekday, yesterday, today };

struct dated_form {
    const char* text;
    int month, day, hour, minute;  // for a weekday, `day` is the weekday (Sunday 1)
    int year;                      // the year written, 0 for none
    int zone_hours = 0;            // what the zone word adds to reach UTC (New York in winter)
    day_named named = day_named::date;
};

const dated_form dated_forms[] = {
    {"31 Dec 16:30", 12, 31, 16, 30, 0},
    {"30 Dec 16:35", 12, 30, 16, 35, 0},
    {"2 Jan 09:00", 1, 2, 9, 0, 0},
    {"31/12 16:30", 12, 31, 16, 30, 0},
    {"Dec 31 4:30 PM", 12, 31, 16, 30, 0},
    {"31 Dec 2025 16:30", 12, 31, 16, 30, 2025},
    {"31/12/2025 16:30", 12, 31, 16, 30, 2025},
    {"Dec 31, 2025 4:30 PM", 12, 31, 16, 30, 2025},
    // The dot form of European pages, hyphens, two-digit years and the ISO order.
    {"31.12. 16:30", 12, 31, 16, 30, 0},
    {"31.12.2025 16:30", 12, 31, 16, 30, 2025},
    {"31.12.25 16:30", 12, 31, 16, 30, 2025},
    {"31-Dec-25 16:30", 12, 31, 16, 30, 2025},
    {"04-Nov-25 16:30", 11, 4, 16, 30, 2025},
    {"31-Dec-2025 4:30 PM", 12, 31, 16, 30, 2025},
    {"31-12-2025 16:30", 12, 31, 16, 30, 2025},
    {"31/12/25 16:30", 12, 31, 16, 30, 2025},
    {"2025-12-31 16:30", 12, 31, 16, 30, 2025},
    // Zone words after the clock.
    {"31 Dec 2025 4:30 PM ET", 12, 31, 16, 30, 2025, 5},
    {"Dec 31 4:30 PM EST", 12, 31, 16, 30, 0, 5},
    // Days named by a word.
    {"Tue 16:30", 0, 3, 16, 30, 0, 0, day_named::weekday},
    {"Wednesday 4:30 PM", 0, 4, 16, 30, 0, 0, day_named::weekday},
    {"Fri 16:30", 0, 6, 16, 30, 0, 0, day_named::weekday},
    {"yesterday 9.12am", 0, 0, 9, 12, 0, 0, day_named::yesterday},
    {"Today at 09:40", 0, 0, 9, 40, 0, 0, day_named::today},
};

struct dated_moment {
    const char* what;
    int year, month, day, hour, minute;
};

// 31 December 2025 is a Wednesday, 4 November 2025 a Tuesday.
const dated_moment dated_moments[] = {
    {"new year's eve, 23:57", 2025, 12, 31, 23, 57},
    {"new year's day, 00:09", 2026, 1, 1, 0, 9},
    {"2 January, 10:00", 2026, 1, 2, 10, 0},
    {"4 November, 17:00", 2025, 11, 4, 17, 0},
};

// A price page read once by the capture thread, through one of the price paths, at `read_at`.
class price_path_capture : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }

    // The source is made before its update is due, and read once the clock reaches `when`.
    void read_on(double when)
    {
        read_at = when;
        read_clock = read_at - 700.0 / 86400;
        platform::set_clock([] { return read_clock.load(); });
    }

    // The hint of the hinted paths, with the test's volume pattern and date pattern.
    void add_hint(const std::string& datestamp_pattern, const std::string& volume_pattern,
                  const std::string& volume_mode = "FIRST_AFTER")
    {
        price_hint hint;
        hint.identifier = "HINTED QUOTES";
        hint.symbol_price_pattern = "YAHOO_INDEX";
        hint.datestamp_pattern = datestamp_pattern;
        hint.timestamp_pattern = "TIME_STAMP";
        hint.volume_pattern = volume_pattern;
        hint.assoc_sp_d = "FIRST_AFTER";
        hint.assoc_sp_t = "FIRST_AFTER";
        hint.assoc_sp_v = volume_mode;
        hint.localtime = "0";
        hints.push_back(hint);
    }

    // `page` read through `path`: a web quote page, with the hint's identifier above it on the
    // hinted paths; a price file; a teletext page.
    void capture_page(dated_path path, const std::string& page)
    {
        const std::string hours =
            " <update_rate> 600 </update_rate> <start> 0 </start> <stop> 2399.99 </stop>";
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        const auto web_source = [&](const std::string& text) {
            server.set_page("/quotes", text);
            return std::make_unique<web_price_source>(
                "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg>"
                " <stocks_group> FTSE_100 </stocks_group>" + hours, &reader.http());
        };
        switch (path) {
        case dated_path::quote_page:
            reader.add_source(web_source("Quotes\n" + page));
            break;
        case dated_path::hinted_quote_page:
        case dated_path::hinted_page_without_dates:
            reader.add_source(web_source("HINTED QUOTES\n" + page));
            break;
        case dated_path::teletext_page:
            std::filesystem::create_directories(reader.temp_folder());
            test_support::write_bytes(reader.temp_folder() + "/BBC2_220.txt", page);
            reader.add_source(std::make_unique<teletext_source>(
                "<channel> BBC2 </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
                " <market_subgroups> FTSE_100 </market_subgroups> <localtime> 0 </localtime>" + hours,
                reader.temp_folder()));
            break;
        case dated_path::price_file:
            install.write_file("feed/prices.txt", page);
            reader.add_source(std::make_unique<file_price_source>(
                "<filename> " + install.path("feed/prices.txt") +
                " </filename> <identifier> PRICEFILE </identifier>"
                " <market_subgroups> FTSE_100 </market_subgroups>" + hours));
            break;
        }
        capture_once(reader, read_clock, read_at, capture_yield::unit::prices);
    }

    static inline std::atomic<double> read_clock;
    double read_at = 0.0;
    test_support::computer_zone computer{"UTC"};
    test_support::http_server server;
    test_host host{info};
    std::vector<price_hint> hints;
};

class DatedPriceForms
    : public price_path_capture,
      public ::testing::WithParamInterface<std::tuple<dated_path, std::size_t, std::size_t>> {
protected:
    void SetUp() override
    {
        price_path_capture::SetUp();
        const dated_moment& m = moment();
        read_on(platform::EncodeDate(m.year, m.month, m.day) + clock_of(m.hour, m.minute));
    }
    dated_path path() const { return std::get<0>(GetParam()); }
    const dated_form& form() const { return dated_forms[std::get<1>(GetParam())]; }
    const dated_moment& moment() const { return dated_moments[std::get<2>(GetParam())]; }

    // The written date in its year, or the year nearest the reading, or the day a word names;
    // -1 when that lies after the reading (not stored).
    double expected_time() const
    {
        const dated_form& f = form();
        const double written = clock_of(f.hour + f.zone_hours, f.minute);
        const double today = std::floor(read_at);
        double nearest = 0.0;
        switch (f.named) {
        case day_named::today: nearest = today + written; break;
        case day_named::yesterday: nearest = today - 1 + written; break;
        case day_named::weekday:
            nearest = today + written;
            while (platform::DayOfWeek(nearest) != f.day)
                nearest -= 1;
            if (nearest > read_at + 1.0 / 24)
                nearest -= 7;
            break;
        case day_named::date: {
            int years[] = {moment().year - 1, moment().year, moment().year + 1};
            for (const int year : f.year != 0 ? std::vector<int>{f.year} : std::vector<int>(years, years + 3)) {
                const double when = platform::EncodeDate(year, f.month, f.day) + written;
                if (nearest == 0.0 || std::fabs(when - read_at) < std::fabs(nearest - read_at))
                    nearest = when;
            }
            break;
        }
        }
        return nearest > read_at ? -1.0 : nearest;
    }

    // The time of BP's last stored price once its line is read, -1 when none was stored.
    double stored_price_time()
    {
        const std::string volumes = R"re(\s[0-9]{4,}\s)re";
        if (path() == dated_path::hinted_quote_page)
            add_hint("DATE_STAMP", volumes);
        if (path() == dated_path::hinted_page_without_dates)
            add_hint("", volumes);
        capture_page(path(), path() == dated_path::teletext_page
                                 ? " P220 BBC2\n Prices at " + std::string(form().text) +
                                       " \n\n BP AMOCO   431.20  +2.75\n"
                                 : "BP.L   431.20   " + std::string(form().text) + "   1200300\n");
        equity& bp = share_of(host, "BP.LSE");
        std::lock_guard hold(bp);
        return bp.get_last_price() > 0 ? bp.get_last_price_point().x : -1.0;
    }
};

TEST_P(DatedPriceForms, AreFiledOnTheDateThePageWrites)
{
    SCOPED_TRACE(std::string("\"") + form().text + "\" through " + dated_path_name(path()) +
                 ", read on " + moment().what);
    const double expected = expected_time();
    const double stored = stored_price_time();
    if (expected < 0) {
        EXPECT_EQ(stored, -1.0) << platform::FormatDateTime("dd/mm/yyyy hh:nn", stored);
        return;
    }
    EXPECT_NEAR(stored, expected, 1e-7) << platform::FormatDateTime("dd/mm/yyyy hh:nn", stored);
    // A page's volume follows its clock; the year of its date is none.
    if (path() != dated_path::teletext_page) {
        equity& bp = share_of(host, "BP.LSE");
        std::lock_guard hold(bp);
        EXPECT_EQ(bp.get_last_volume(), 1200300);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPathAndMoment, DatedPriceForms,
    ::testing::Combine(::testing::Values(dated_path::quote_page, dated_path::hinted_quote_page,
                                         dated_path::hinted_page_without_dates,
                                         dated_path::teletext_page, dated_path::price_file),
                       ::testing::Range<std::size_t>(0, std::size(dated_forms)),
                       ::testing::Range<std::size_t>(0, std::size(dated_moments))),
    [](const ::testing::TestParamInfo<std::tuple<dated_path, std::size_t, std::size_t>>& info) {
        return dated_path_name(std::get<0>(info.param)) + "_form" +
               std::to_string(std::get<1>(info.param)) + "_moment" +
               std::to_string(std::get<2>(info.param));
    });

// A date's or a clock's digits are never a figure of its line: neither the volume a hint's
// pattern would take ("2025" of "31 Dec 2025 16:30", "31" of "31 Dec") nor the price after the
// share's symbol ("31"). Every share keeps its own line's figures.
struct stamp_figures_case {
    const char* what;
    dated_path path;
    const char* volume_pattern;  // the hint's
    const char* bp_line;
    double bp_price;  // 0: no price stored
    double bp_volume;
};

const stamp_figures_case stamp_figures_cases[] = {
    {"year_before_the_volume", dated_path::hinted_quote_page, R"re(\s[0-9]{4,}\s)re",
     "BP.L 4800.10 31 Dec 2025 16:30 1234567", 4800.10, 1234567},
    {"day_before_the_volume", dated_path::hinted_quote_page, R"re(\s[0-9]+\s)re",
     "BP.L 431.20 31 Dec 16:30 1234567", 431.20, 1234567},
    {"year_after_the_day", dated_path::hinted_quote_page, R"re(\s[0-9]{4,}\s)re",
     "BP.L 431.20 Dec 31, 2025 4:30 PM 1234567", 431.20, 1234567},
    {"dot_date_before_the_volume", dated_path::hinted_quote_page, R"re(\s[0-9]+\s)re",
     "BP.L 431.20 31.12. 16:30 1234567", 431.20, 1234567},
    {"date_before_the_price_hinted", dated_path::hinted_quote_page, R"re(\s[0-9]{4,}\s)re",
     "BP.L 31 Dec 2025 16:30 431.20 1234567", 0, 0},
    {"date_before_the_price_quote_page", dated_path::quote_page, "",
     "BP.L 31 Dec 2025 16:30 431.20 1234567", 0, 0},
    {"date_before_the_price_price_file", dated_path::price_file, "",
     "BP.L 31 Dec 16:30 431.20 1234567", 0, 0},
};

class StampFigures : public price_path_capture,
                     public ::testing::WithParamInterface<std::size_t> {
protected:
    const stamp_figures_case& row() const { return stamp_figures_cases[GetParam()]; }

    void SetUp() override
    {
        price_path_capture::SetUp();
        read_on(day_of(2026, 1, 2) + clock_of(10, 0));
    }
};

TEST_P(StampFigures, AreNeverReadInADateOrAClock)
{
    SCOPED_TRACE(row().bp_line);
    if (row().path == dated_path::hinted_quote_page)
        add_hint("DATE_STAMP", row().volume_pattern);
    capture_page(row().path, std::string(row().bp_line) + "\nABC.L 2100.50 2 Jan 2026 09:45 7654321\n");
    {
        equity& bp = share_of(host, "BP.LSE");
        std::lock_guard hold(bp);
        if (row().bp_price == 0) {
            EXPECT_LE(bp.get_last_price(), 0.0) << "a date's day was taken for the price";
        } else {
            EXPECT_DOUBLE_EQ(bp.get_last_price(), row().bp_price);
            EXPECT_EQ(bp.get_last_volume(), row().bp_volume);
        }
    }
    equity& abc = share_of(host, "ABC.LSE");
    std::lock_guard hold(abc);
    EXPECT_DOUBLE_EQ(abc.get_last_price(), 2100.50);
    EXPECT_EQ(abc.get_last_volume(), 7654321);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, StampFigures,
                         ::testing::Range<std::size_t>(0, std::size(stamp_figures_cases)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(stamp_figures_cases[info.param].what);
                         });

// A share's figures come from its own record: its line, or the lines between it and the lines
// of the shares named before and after it where a page writes a share's figures on several
// lines. A line without a volume stores none (-1 in the day file), whatever number the next
// share's line holds, and a share named without a price takes no price from the next line,
// on every price path. XBP is listed but not read by the source (FTSE_250): its line is still
// another share's.
struct share_figures_case {
    const char* what;
    dated_path path;
    const char* volume_pattern;  // the hint's, with its association mode; "": no hint
    const char* volume_mode;
    const char* page;
    double bp_price;  // 0: no price stored
    double bp_volume;
    double abc_price;
    double abc_volume;
};

const share_figures_case share_figures_cases[] = {
    {"quote_page_line_without_volume", dated_path::quote_page, "", "",
     "BP.L 431.20 09:40\nABC.L 2100.50 09:45 7654321\n", 431.20, -1, 2100.50, 7654321},
    {"price_file_line_without_volume_before_an_unread_share", dated_path::price_file, "", "",
     "BP.L 431.20 09:40\nXBP.L 12.40 09:41 4500\nABC.L 2100.50 09:45 7654321\n", 431.20, -1,
     2100.50, 7654321},
    {"quote_page_one_cell_a_line", dated_path::quote_page, "", "",
     "BP.L\n431.20\n09:40\n1200300\nABC.L\n2100.50\n09:45\nXBP.L\n12.40\n09:46\n4500\n",
     431.20, 1200300, 2100.50, -1},
    {"quote_page_two_shares_a_line", dated_path::quote_page, "", "",
     "BP.L 431.20 09:40    ABC.L 2100.50 09:45 7654321\n", 431.20, -1, 2100.50, 7654321},
    {"quote_page_price_on_the_next_share_s_line", dated_path::quote_page, "", "",
     "11 BP.L\n12 ABC.L 2100.50 09:45 7654321\n", 0, 0, 2100.50, 7654321},
    {"teletext_price_on_the_next_row", dated_path::teletext_page, "", "",
     " P220 BBC2\n Prices at 09:45 \n BP AMOCO\n 52 WEEK HIGHS\n ABCHOLD    2100.50\n", 0, 0,
     2100.50, -1},
    {"hinted_first_after_line_without_volume", dated_path::hinted_quote_page,
     R"re(\s[0-9]{4,}\s)re", "FIRST_AFTER",
     "BP.L 431.20 09:40\nABC.L 2100.50 09:45 7654321\n", 431.20, -1, 2100.50, 7654321},
    {"hinted_first_of_the_page", dated_path::hinted_quote_page, R"re(\s[0-9]{4,}\s)re", "FIRST",
     "BP.L 431.20 09:40\nABC.L 2100.50 09:45 7654321\n", 431.20, -1, 2100.50, 7654321},
    {"hinted_volume_before_the_symbol", dated_path::hinted_quote_page, "Vol [0-9]+",
     "LAST_BEFORE", "Vol 1200300 BP.L 431.20 09:40\nABC.L 2100.50 09:45\n", 431.20, 1200300,
     2100.50, -1},
    {"hinted_figures_on_several_lines", dated_path::hinted_quote_page, "Volume [0-9]+",
     "FIRST_AFTER",
     "BP.L 431.20 09:40\nVolume 1200300\nABC.L 2100.50 09:45\nXBP.L 12.40 09:46\n"
     "Volume 4500\n", 431.20, 1200300, 2100.50, -1},
    {"hinted_price_file_nearest_volume", dated_path::price_file, R"re(\s[0-9]{4,}\s)re",
     "NEAREST", "HINTED QUOTES\nBP.L 431.20 09:40\nABC.L 2100.50 09:45 7654321\n", 431.20, -1,
     2100.50, 7654321},
    {"hinted_price_on_the_next_share_s_line", dated_path::hinted_quote_page,
     R"re(\s[0-9]{4,}\s)re", "FIRST_AFTER", "11 BP.L\n12 ABC.L 2100.50 09:45 7654321\n", 0, 0,
     2100.50, 7654321},
};

class ShareFigures : public price_path_capture,
                     public ::testing::WithParamInterface<std::size_t> {
protected:
    const share_figures_case& row() const { return share_figures_cases[GetParam()]; }

    void SetUp() override
    {
        price_path_capture::SetUp();
        read_on(day_of(2026, 1, 2) + clock_of(10, 0));
    }

    void expect_figures(const char* key, double price, double volume)
    {
        SCOPED_TRACE(key);
        equity& share = share_of(host, key);
        std::lock_guard hold(share);
        if (price == 0) {
            EXPECT_LE(share.get_last_price(), 0.0) << "a price of another line was taken";
            return;
        }
        EXPECT_DOUBLE_EQ(share.get_last_price(), price);
        EXPECT_EQ(share.get_last_volume(), volume);
        // The day file says "no volume" in its own form.
        const auto rows = read_day_file_rows(
            share.get_archive_folder() + intraday_file_name(share.get_symbol(), read_at));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back()[2], volume);
    }
};

TEST_P(ShareFigures, ComeFromTheShareSOwnRecord)
{
    SCOPED_TRACE(row().page);
    if (*row().volume_pattern != '\0')
        add_hint("", row().volume_pattern, row().volume_mode);
    capture_page(row().path, row().page);
    expect_figures("BP.LSE", row().bp_price, row().bp_volume);
    expect_figures("ABC.LSE", row().abc_price, row().abc_volume);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ShareFigures,
                         ::testing::Range<std::size_t>(0, std::size(share_figures_cases)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(share_figures_cases[info.param].what);
                         });

} // namespace

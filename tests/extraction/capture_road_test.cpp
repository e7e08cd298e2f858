// From the sources to the equities: the capture thread fetches a quote page and a news page
// from a server on 127.0.0.1 and hands them to the dispatch, which takes each down its road.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/data_reader.h"
#include "capture/file_price_source.h"
#include "capture/price_hint.h"
#include "capture/source_grid_row.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "equity/equity.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "news/news_article.h"
#include "news_site_pages.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "platform/thread.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/lock_holder.h"
#include "support/symbol_rows.h"
#include "support/temp_install.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

class CaptureRoad : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }

    std::string source_block(const std::string& path, const std::string& group) const
    {
        return "<base_url> " + server.url(path) + " </base_url> <arg> NONE </arg>"
               " <stocks_group> " + group + " </stocks_group> <update_rate> 600 </update_rate>"
               " <start> 24 </start> <stop> 2376 </stop>";
    }

    // A reader whose web news sources read the paths of the server for FTSE_100 through the
    // bundled web news preset's post-processing, handing their pages to the dispatch.
    std::unique_ptr<data_reader> preset_news_reader(source_dispatch& dispatch,
                                                    std::initializer_list<std::string> paths)
    {
        auto reader = std::make_unique<data_reader>(context());
        reader->set_pass_pause(0ms);
        reader->set_update_handler(&dispatch);
        for (const std::string& path : paths)
            add_preset_news_source(*reader, path);
        return reader;
    }
    void add_preset_news_source(data_reader& reader, const std::string& path)
    {
        const std::string preset = test_support::read_bytes(
            std::string(VELMORA_DEFAULT_INSTALL) + "/locale/UK/ds_wn.info");
        const std::string post_processing = tagged_element_content(
            preset, find_tagged_element(preset, "post_processing", 0), "post_processing");
        reader.add_source(std::make_unique<web_news_source>(
            source_block(path, "FTSE_100") + " <post_processing> " + post_processing +
                " </post_processing>",
            &reader.http()));
    }

    // The capture thread reads the clock while the test moves it on between passes.
    void follow_moving_clock()
    {
        moving_clock = now;
        platform::set_clock([] { return moving_clock.load(); });
    }

    // The grid's last column for the price source `prices`, without its clock time, once the
    // reader started at `when` has read it, and the teletext page `page` too when there is one.
    std::string status_read_at(data_reader& reader, const data_source* prices,
                               const data_source* page, platform::TDateTime when)
    {
        moving_clock = when;
        now = when;
        reader.start_capture();
        std::string status;
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            for (const auto& source : reader.sources()) {
                const update_report report = source->get_update_report();
                if (source.get() == page && report.when != when)
                    return false;
                if (source.get() == prices) {
                    if (report.when != when || report.yield.what != capture_yield::unit::prices)
                        return false;
                    status = describe_source(*source, reader.decoder(), when).cells.back();
                }
            }
            return true;
        });
        EXPECT_TRUE(read);
        // Stop gives up while the thread is choosing or reading a source; pressed again, it
        // stops the thread between passes.
        EXPECT_TRUE(stop_between_passes(reader));
        return status.substr(0, status.rfind(", "));
    }

    // A DEMO teletext source of page 220 (or one of another channel, a provider's real
    // prices), which the test writes into the reader's temp folder.
    const data_source* add_demo_page(data_reader& reader, const std::string& text,
                                     const std::string& channel = "DEMO")
    {
        std::filesystem::create_directories(reader.temp_folder());
        test_support::write_bytes(reader.temp_folder() + "/" + channel + "_220.txt", text);
        reader.add_source(std::make_unique<teletext_source>(
            "<channel> " + channel + " </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
            " <market_subgroups> FTSE_100 </market_subgroups> <localtime> 0 </localtime>"
            " <update_rate> 600 </update_rate> <start> 24 </start> <stop> 2376 </stop>",
            reader.temp_folder()));
        return reader.sources().back().get();
    }

    static inline std::atomic<double> moving_clock;

    // One pass of the reader at the present clock: every source read and its page handed on.
    bool read_every_source(data_reader& reader)
    {
        reader.start_capture();
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            for (const auto& source : reader.sources()) {
                const update_report report = source->get_update_report();
                if (report.outcome != update_report::state::ok || report.when != now ||
                    report.yield.what != capture_yield::unit::articles)
                    return false;
            }
            return true;
        });
        return stop_between_passes(reader) && read;
    }

    // Each web news source's last yield by the page's address. Every pass sorts the list by
    // how due each source is, so a source's place in it says nothing of when it was added.
    static std::map<std::string, capture_yield> yields_by_page(data_reader& reader)
    {
        std::map<std::string, capture_yield> yields;
        std::lock_guard lock(reader.sources_lock());
        for (const auto& source : reader.sources())
            yields[dynamic_cast<const web_news_source&>(*source).get_base_url()] =
                source->get_update_report().yield;
        return yields;
    }

    // The articles of the share's news file of the day, as stored.
    std::vector<news_article> stored_news(const std::string& key, platform::TDateTime day)
    {
        return extraction_test::stored_news(share_of(host, key), day);
    }
    std::vector<std::string> stored_bodies(const std::string& key, platform::TDateTime day)
    {
        std::vector<std::string> bodies;
        for (const news_article& item : stored_news(key, day))
            bodies.push_back(item.body);
        return bodies;
    }

    test_support::http_server server;
    test_host host{info};
    std::vector<price_hint> hints;
};

TEST_F(CaptureRoad, CapturedPagesReachTheEquities)
{
    server.set_page("/quotes", "<pre>\nBP.L   512.25   12:30   1200300\nXBP.L  12.40   "
                               "12:31   4500\n</pre>\n");
    server.set_page("/news", "<p>Abc Holdings Plc raised its dividend after record "
                             "profits!  </p>\n<p><a href=\"/city/abc.html\">More</a></p>\n");

    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    reader->add_source(std::make_unique<web_price_source>(
        source_block("/quotes", "FTSE_100 FTSE_250") + " <post_processing> STRIP_HTML "
                                                        "</post_processing>",
        &reader->http()));
    reader->add_source(
        std::make_unique<web_news_source>(source_block("/news", "FTSE_100"), &reader->http()));

    now = now + 700.0 / 86400;  // both sources due
    reader->start_capture();
    const std::string abc_news =
        share_of(host, "ABC.LSE").get_archive_folder() + news_file_name("ABC", today);
    // The capture thread appends under each share's lock, so the counts are read under it.
    auto price_count = [&](const char* key) {
        equity& share = share_of(host, key);
        std::lock_guard hold(share);
        return share.get_price_count();
    };
    const bool arrived = test_support::run_events_until([&] {
        return price_count("BP.LSE") > 0 && price_count("XBP.LSE") > 0 &&
               !test_support::read_bytes(abc_news).empty();
    });
    reader->end_capture();
    ASSERT_TRUE(arrived);

    EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 512.25);
    EXPECT_NEAR(share_of(host, "BP.LSE").get_last_price_point().x, today + clock_of(12, 30),
                1e-9);
    EXPECT_DOUBLE_EQ(share_of(host, "XBP.LSE").get_last_price(), 12.4);
    EXPECT_NE(test_support::read_bytes(abc_news).find(server.url("/city/abc.html")),
              std::string::npos);
    EXPECT_EQ(dispatch.current_page_address().empty(),
              reader->status().last_kind == source_kind::web_price);
    EXPECT_FALSE(reader->is_updating());
}

// A teletext page and a list page on 127.0.0.1 name the same shares, the teletext page with a
// later clock time. Read again, the list page's ticks lie hours behind what the teletext page
// gave: they are the ticks stored at the first read, not stale prices lost, so no error is
// logged for them and the grid counts every price of the page.
TEST_F(CaptureRoad, AListPageReadAgainAfterALaterTeletextPageCountsEveryPriceAndLogsNoError)
{
    follow_moving_clock();
    server.set_page("/list", "BP.L   512.25   10:00   1200300\nABC.L  101.50   10:00   5000\n"
                             "XBP.L  12.40   10:00   4500\n");

    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    reader->add_source(std::make_unique<web_price_source>(source_block("/list", "FTSE_100 FTSE_250"),
                                                          &reader->http()));
    const data_source* list = reader->sources().front().get();

    const auto read_at = [&](platform::TDateTime when, const data_source* page) {
        return status_read_at(*reader, list, page, when);
    };
    EXPECT_EQ(read_at(now + 700.0 / 86400, nullptr), "OK: 3 prices, 3 new");

    // A provider's teletext page: the demo's simulated prices would give way to the list's.
    const data_source* page = add_demo_page(*reader, " P220 BBC2\n Prices at 12:55 \n\n BP AMOCO   515.00  +2.75\n"
                                                      " ABCHOLD    102.00  +0.50\n", "BBC2");
    // The first pass with both reads the teletext page (which may come before or after the
    // list page); at the next its file is unchanged, and only the list page gives prices.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(read_at(now + 700.0 / 86400, page), "OK: 3 prices, 0 new");
    }
    reader->end_capture();

    EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 515.0);
    EXPECT_NEAR(share_of(host, "BP.LSE").get_last_price_point().x, today + clock_of(12, 55), 1e-9);
    EXPECT_EQ(starting_with(errors(), "Price Update"), std::vector<std::string>{});
    // Each tick is in its day file once.
    const std::string bp_day = test_support::read_bytes(
        share_of(host, "BP.LSE").get_archive_folder() +
        intraday_file_name("BP", today));
    for (const char* price : {"512.25", "515"}) {
        const auto first = bp_day.find(price);
        ASSERT_NE(first, std::string::npos) << price << " in\n" << bp_day;
        EXPECT_EQ(bp_day.find(price, first + 1), std::string::npos) << price << " in\n" << bp_day;
    }
}

// The DEMO teletext page writes its prices at the whole minute; a web quote page on 127.0.0.1
// gives the same shares within that minute, BP with its seconds, ABC at the whole minute
// as well. The web prices are stored beside the simulated ones and counted as new; read
// again, nothing is stored twice.
TEST_F(CaptureRoad, AWebQuotePageBesideTheDemoPageIsStoredAndCountedAsNew)
{
    follow_moving_clock();
    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    const data_source* demo = add_demo_page(*reader, " P220 DEMO\n Prices at 12:55 \n\n"
                                                     " BP AMOCO   515.00  +2.75\n"
                                                     " ABCHOLD    102.00  +0.50\n");
    EXPECT_EQ(status_read_at(*reader, demo, nullptr, now + 700.0 / 86400), "OK: 2 prices, 2 new");

    server.set_page("/quotes", "BP.L   512.25   12:55:27   1200300\nABC.L  101.50   12:55   5000\n");
    reader->add_source(std::make_unique<web_price_source>(source_block("/quotes", "FTSE_100"),
                                                          &reader->http()));
    const data_source* quotes = reader->sources().back().get();
    EXPECT_EQ(status_read_at(*reader, quotes, demo, now + 700.0 / 86400), "OK: 2 prices, 2 new");
    EXPECT_EQ(status_read_at(*reader, quotes, demo, now + 700.0 / 86400), "OK: 2 prices, 0 new");
    reader->end_capture();

    const auto day_file_of = [&](const char* key, const char* symbol) {
        return test_support::read_bytes(share_of(host, key).get_archive_folder() +
                                        intraday_file_name(symbol, today));
    };
    const auto row = [](double time, const char* price, const char* volume) {
        return platform::format_g12(time) + " " + price + " " + volume + "\n";
    };
    const double minute = today + clock_of(12, 55);
    const double second = 1.0 / 86400;
    const std::string bp = day_file_of("BP.LSE", "BP");
    EXPECT_NE(bp.find(row(minute, "515", "-1")), std::string::npos) << bp;
    EXPECT_NE(bp.find(row(minute + 27 * second, "512.25", "1200300")), std::string::npos) << bp;
    const std::string abc = day_file_of("ABC.LSE", "ABC");
    EXPECT_NE(abc.find(row(minute, "102", "-1")), std::string::npos) << abc;
    EXPECT_NE(abc.find(row(minute + second, "101.5", "5000")), std::string::npos) << abc;
    // Four header lines, then each tick once.
    EXPECT_EQ(std::count(bp.begin(), bp.end(), '\n'), 4 + 2) << bp;
    EXPECT_EQ(std::count(abc.begin(), abc.end(), '\n'), 4 + 2) << abc;
    std::lock_guard hold(share_of(host, "BP.LSE"));
    EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 512.25);
}

// The bundled web news preset pointed at a small news site on 127.0.0.1 (an index and three
// stories), read three times on the evening the stories were published: each story is stored
// once, under the moment it was published, with its links, and the grid says on every pass how
// many articles were read and how many of them were new.
TEST_F(CaptureRoad, ANewsSiteReadThreeTimesStoresEachStoryOnceAtItsPublication)
{
    today = day_of(2025, 11, 4);
    now = today + clock_of(21, 19);
    // The capture thread reads the clock while the test moves it on between passes.
    static std::atomic<double> clock;
    clock = now;
    platform::set_clock([] { return clock.load(); });
    struct story {
        const char* path;
        const char* page;
        const char* key;       // the share it names
        double published;      // 0 for the index
        const char* headline;
    };
    const story stories[] = {
        {"/business", news_site::index_page(), "", 0.0, ""},
        {"/business/abc-holdings-outlook", news_site::abc_story(), "ABC.LSE",
         today + clock_of(7, 2), "Abc Holdings Plc lifts its outlook as lending margins hold up"},
        {"/business/xbp-asia-warning", news_site::xbp_story(), "XBP.LSE", today + clock_of(9, 15),
         "Xbp Group warns on demand in Asia after a weak third quarter"},
        {"/business/bp-results-date", news_site::bp_story(), "BP.LSE", today + clock_of(11, 40),
         "BP Plc sets the date for its fourth-quarter results"},
    };
    const std::string preset = test_support::read_bytes(std::string(VELMORA_DEFAULT_INSTALL) +
                                                        "/locale/UK/ds_wn.info");
    const std::string post_processing = tagged_element_content(
        preset, find_tagged_element(preset, "post_processing", 0), "post_processing");
    ASSERT_NE(preset.find("<web_news_source>"), std::string::npos);

    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    for (const story& s : stories) {
        server.set_page(s.path, s.page);
        reader->add_source(std::make_unique<web_news_source>(
            source_block(s.path, "FTSE_100 FTSE_250") + " <post_processing> " + post_processing +
                " </post_processing>",
            &reader->http()));
    }
    // The grid's last column for every source by its address, once all of them were read at
    // `when` (capture orders the list by how overdue each source is).
    auto read_all_at = [&](platform::TDateTime when) {
        std::map<std::string, std::string> statuses;
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader->sources_lock());
            statuses.clear();
            for (const auto& source : reader->sources()) {
                const update_report report = source->get_update_report();
                if (report.outcome != update_report::state::ok || report.when != when ||
                    report.yield.what != capture_yield::unit::articles)
                    return false;
                statuses[source->get_identifier()] =
                    describe_source(*source, reader->decoder(), when).cells.back();
            }
            return true;
        });
        EXPECT_TRUE(read);
        return statuses;
    };
    auto news_of = [&](const std::string& key) { return stored_news(key, today); };

    std::map<std::string, std::size_t> first_counts;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        now = today + clock_of(21, 30) + pass * 11.0 / 1440;  // every source due again
        clock = now;
        reader->start_capture();
        const std::map<std::string, std::string> statuses = read_all_at(now);
        ASSERT_TRUE(stop_between_passes(*reader));
        ASSERT_EQ(statuses.size(), 4u);
        for (const story& s : stories) {
            SCOPED_TRACE(s.path);
            ASSERT_EQ(statuses.count(server.url(s.path)), 1u);
            const std::string status = statuses.at(server.url(s.path));
            ASSERT_EQ(status.rfind("OK: ", 0), 0u) << status;
            const std::size_t articles = status.find(" articles, ");
            ASSERT_NE(articles, std::string::npos) << status;
            const int found = std::stoi(status.substr(4, articles - 4));
            const int fresh = std::stoi(status.substr(articles + 11));
            EXPECT_GT(found, 0);
            EXPECT_EQ(status.substr(articles + 11 + std::to_string(fresh).size(), 6), " new, ")
                << status;
            // The index may come after the stories whose headlines it repeats: only the
            // stories are sure to bring something new on the first pass.
            if (pass > 0) {
                EXPECT_EQ(fresh, 0) << status;
            } else if (s.published != 0.0) {
                EXPECT_GT(fresh, 0) << status;
            }
        }
        for (const char* key : {"ABC.LSE", "XBP.LSE", "BP.LSE"}) {
            if (pass == 0)
                first_counts[key] = news_of(key).size();
            else
                EXPECT_EQ(news_of(key).size(), first_counts[key]) << key << " stored again";
        }
    }

    reader->end_capture();

    for (const story& s : stories) {
        if (s.published == 0.0)
            continue;
        SCOPED_TRACE(s.path);
        const std::vector<news_article> items = news_of(s.key);
        int from_story = 0;
        for (const news_article& item : items) {
            if (item.origin_url != server.url(s.path))
                continue;
            // Related headlines of the story keep their own, earlier times.
            if (item.dt_1 < today)
                continue;
            ++from_story;
            SCOPED_TRACE(item.body);
            EXPECT_NEAR(item.dt_1, s.published, 1e-6);
            EXPECT_NEAR(item.dt_2, s.published, 1e-6);
            EXPECT_EQ(item.date_1, "04 Nov 2025");
            EXPECT_EQ(item.time_1, platform::FormatDateTime("hh:mm", s.published));
            EXPECT_EQ(item.body.find('{'), std::string::npos);
            EXPECT_EQ(item.body.find("&middot;"), std::string::npos);
        }
        EXPECT_GE(from_story, 2);
        // The story's headline stands on the index and on the story's own page: it is stored
        // once, at the story's time, and from the index with the story's link.
        int headlines = 0;
        for (const news_article& item : items)
            if (item.body == s.headline) {
                ++headlines;
                EXPECT_NEAR(item.dt_1, s.published, 1e-6);
                if (item.origin_url == server.url("/business")) {
                    EXPECT_EQ(item.link1, server.url(s.path));
                    EXPECT_EQ(item.link2, item.link1);
                }
            }
        EXPECT_EQ(headlines, 1);
    }
}

// Two company-news stories read through the bundled web news preset from a server on
// 127.0.0.1: every item is filed under the story's own moment (the day alone where the
// dateline gives no clock time, never the time of an event it tells of), a line of symbols is
// an item of the shares it names, the related stories boxed after a story keep their own times
// and links, and the story's own text links to the story, not to its section.
TEST_F(CaptureRoad, CompanyNewsStoriesAreFiledUnderTheirOwnMomentAndAddress)
{
    today = day_of(2025, 11, 4);
    now = today + clock_of(21, 30);
    load_share_list(std::string(share_list_csv()) +
                    "SHEL,LSE,FTSE_100,UK,Shell,SHEL.LSE,SHEL.L,SHEL.L,,,\n"
                    "RR,LSE,FTSE_100,UK,Rolls-Royce Holdings,RR.LSE,RR.L,RR.L,,,\n");
    host.entities["BP.LSE"] = make_share("BP", "FTSE_100", "BP", "BP.L");
    host.entities["SHEL.LSE"] = make_share("SHEL", "FTSE_100", "Shell", "SHEL.L");
    host.entities["RR.LSE"] = make_share("RR", "FTSE_100", "Rolls-Royce Holdings", "RR.L");
    const std::string talks = "/business/company-news/bp-shell-gas-talks";
    const std::string rolls = "/business/company-news/rolls-royce-cash";
    server.set_page(talks, news_site::shell_bp_talks());
    server.set_page(rolls, news_site::rolls_royce_story());

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {talks, rolls});
    now = now + 700.0 / 86400;  // both sources due
    reader->start_capture();
    const bool read = test_support::run_events_until([&] {
        std::lock_guard lock(reader->sources_lock());
        // Read, and down the news road: the yield is known once the road has ended.
        for (const auto& source : reader->sources()) {
            const update_report report = source->get_update_report();
            if (report.outcome != update_report::state::ok ||
                report.yield.what != capture_yield::unit::articles)
                return false;
        }
        return true;
    });
    reader->end_capture();
    ASSERT_TRUE(read);

    auto news_of = [&](const std::string& key) { return stored_news(key, today); };
    struct row {
        const char* key;
        const char* body;  // the start of the item's body
        double when;
        std::string link;
    };
    const row rows[] = {
        {"SHEL.LSE", "BP (BP.), Shell (SHEL)", today, server.url(talks)},
        {"SHEL.LSE", "LONDON, 4 November 2025 (Newswire) - BP and Shell are in talks", today,
         server.url(talks)},
        {"BP.LSE", "Trading in London was quiet until the report, and at 11:45", today,
         server.url(talks)},
        {"BP.LSE", "BP and Shell in talks over a joint gas venture", today, server.url(talks)},
        {"RR.LSE", "Rolls-Royce Holdings raised its forecast for free cash flow",
         today + clock_of(16, 42), server.url(rolls)},
        {"SHEL.LSE", "Shell extends its share buyback by another $3.5bn", today + clock_of(12, 31),
         server.url("/business/company-news/shell-buyback")},
        {"BP.LSE", "BP names a new chair as it resets its strategy", today + clock_of(12, 5),
         server.url("/business/company-news/bp-chair")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + ": " + r.body);
        const std::vector<news_article> items = news_of(r.key);
        const auto found = std::find_if(items.begin(), items.end(), [&](const news_article& item) {
            return item.body.rfind(r.body, 0) == 0;
        });
        if (found == items.end()) {
            ADD_FAILURE() << "not stored";
            continue;
        }
        EXPECT_NEAR(found->dt_1, r.when, 1e-6);
        EXPECT_NEAR(found->dt_2, r.when, 1e-6);
        EXPECT_EQ(found->time_1, platform::FormatDateTime("hh:mm", r.when));
        EXPECT_EQ(found->link1, r.link);
        EXPECT_EQ(found->link2, r.link);
    }
    // Nothing of either page is dated by the event at 11:45, or linked to the section.
    for (const char* key : {"BP.LSE", "SHEL.LSE", "RR.LSE"})
        for (const news_article& item : news_of(key)) {
            SCOPED_TRACE(item.body);
            EXPECT_NE(item.time_1, "11:45");
            EXPECT_NE(item.time_2, "11:45");
            EXPECT_NE(item.link1, server.url("/business/company-news"));
        }
}

// Company news with accented words read through the bundled web news preset from a server on
// 127.0.0.1: a page minified on one line whose paragraphs write them as entities ("caf&eacute;",
// "Cr&#232;me Brul&#233;e"), and European company news in raw UTF-8 letters, served with and
// without a charset. Every story is stored whole, under the share it names, once, however
// often the pages are read.
TEST_F(CaptureRoad, StoriesWithAccentedWordsAreStoredWholeAndOnce)
{
    today = day_of(2025, 11, 4);
    now = today + clock_of(21, 30);
    load_share_list(std::string(share_list_csv()) +
                    "ULVR,LSE,FTSE_100,UK,Unilever,ULVR.LSE,ULVR.L,ULVR.L,,,\n"
                    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L,,,\n"
                    "TSCO,LSE,FTSE_100,UK,Tesco,TSCO.LSE,TSCO.L,TSCO.L,,,\n");
    host.entities["ULVR.LSE"] = make_share("ULVR", "FTSE_100", "Unilever", "ULVR.L");
    host.entities["VOD.LSE"] = make_share("VOD", "FTSE_100", "Vodafone", "VOD.L");
    host.entities["TSCO.LSE"] = make_share("TSCO", "FTSE_100", "Tesco", "TSCO.L");
    const std::string consumer =
        "<!DOCTYPE html><html lang=\"en-GB\"><head><meta charset=\"utf-8\"><title>Consumer "
        "&amp; retail &middot; Newswire</title><style>.story p{margin:0 0 8px}</style><script>"
        "window.dataLayer=[{\"section\":\"consumer\"}];</script></head><body><header><a "
        "href=\"/\" class=\"logo\">Newswire</a></header><main><h1>Consumer &amp; retail</h1>"
        "<article class=\"story\"><h2><a href=\"/news/unilever-desserts\">Unilever sells its "
        "Cr&#232;me Brul&#233;e desserts to a French dairy group</a></h2><p>Unilever agreed to "
        "sell its Cr&#232;me Brul&#233;e and p&acirc;tisserie brands to a French dairy group "
        "for &pound;410m, the company said on Tuesday. </p></article><article class=\"story\">"
        "<h2><a href=\"/news/vodafone-cafe\">Vodafone opens a caf&eacute; in its London "
        "flagship store</a></h2><p>Vodafone opened a caf&eacute; in its Oxford Street store, "
        "where customers can try new handsets over a coffee, and plans ten more by the summer. "
        "</p></article><article class=\"story\"><h2><a href=\"/news/tesco-paris\">Tesco tests "
        "its own-brand desserts in France</a></h2><p>Shoppers queued outside a caf&eacute; in "
        "Paris, Tesco said, as the retailer tested its own-brand Cr&egrave;me Brul&eacute;e on "
        "French customers before a wider launch. </p></article></main><footer><p>&copy; 2025 "
        "Newswire Ltd</p></footer></body></html>";
    // Letters as UTF-8 bytes, with a typographic apostrophe: served without a charset, and (another
    // story) with one.
    const std::string europe =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Europe</title>"
        "</head><body><main><article><p>Vodafone said its D\xC3\xBCsseldorf unit won a contract "
        "from Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale to run the bank\xE2\x80\x99s branch "
        "network in Z\xC3\xBCrich and Gen\xC3\xA8ve. </p><p>Tesco will sell Nestl\xC3\xA9 "
        "cr\xC3\xA8me fra\xC3\xAE" "che in its \xC3\x89lys\xC3\xA9" "e stores from March, the "
        "chain said. </p></article></main></body></html>";
    const std::string plain_route = "/news/consumer";
    const std::string raw_route = "/news/europe";
    const std::string declared_route = "/news/europe-utf8";
    server.set_page(plain_route, consumer);
    server.set_page(raw_route, europe);
    test_support::http_route declared;
    declared.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Markets</title></head><body>"
        "<p>Unilever will close its L\xC3\xBC" "beck margarine plant and move the work to "
        "Rotterdam by the end of next year, the company said. </p></body></html>";
    declared.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.set_route(declared_route, declared);

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {plain_route, raw_route, declared_route});
    auto news_of = [&](const std::string& key) {
        equity& share = share_of(host, key);
        std::lock_guard hold(share);
        const std::string file = test_support::read_bytes(
            share.get_archive_folder() + news_file_name(share.get_symbol(), today));
        std::vector<std::string> bodies;
        for (element_offsets at = find_tagged_element(file, "news_article", 0); at.found();
             at = find_tagged_element(file, "news_article", at.close_pos)) {
            news_article item;
            item.read_tagged_text(
                std::string_view(file).substr(at.open_pos, at.close_pos - at.open_pos));
            bodies.push_back(item.body);
        }
        return bodies;
    };

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        now = today + clock_of(21, 41) + pass * 11.0 / 1440;  // every source due
        reader->start_capture();
        const bool read = test_support::run_events_until([&] {
            std::lock_guard lock(reader->sources_lock());
            for (const auto& source : reader->sources()) {
                const update_report report = source->get_update_report();
                if (report.outcome != update_report::state::ok || report.when != now ||
                    report.yield.what != capture_yield::unit::articles)
                    return false;
            }
            return true;
        });
        ASSERT_TRUE(read);
        ASSERT_TRUE(stop_between_passes(*reader));
    }
    reader->end_capture();

    struct story {
        const char* key;
        std::string body;  // as stored, in Windows-1252
    };
    const story stories[] = {
        {"ULVR.LSE", "Unilever sells its Cr\xE8me Brul\xE9" "e desserts to a French dairy group"},
        {"ULVR.LSE", "Unilever agreed to sell its Cr\xE8me Brul\xE9" "e and p\xE2tisserie brands to a "
                     "French dairy group for \xA3" "410m, the company said on Tuesday"},
        {"VOD.LSE", "Vodafone opens a caf\xE9 in its London flagship store"},
        {"VOD.LSE", "Vodafone opened a caf\xE9 in its Oxford Street store, where customers can "
                    "try new handsets over a coffee, and plans ten more by the summer"},
        {"TSCO.LSE", "Tesco tests its own-brand desserts in France"},
        {"TSCO.LSE", "Shoppers queued outside a caf\xE9 in Paris, Tesco said, as the retailer "
                     "tested its own-brand Cr\xE8me Brul\xE9" "e on French customers before a "
                     "wider launch"},
        {"VOD.LSE", "Vodafone said its D\xFCsseldorf unit won a contract from Soci\xE9t\xE9 "
                    "G\xE9n\xE9rale to run the bank\x92s branch network in Z\xFCrich and "
                    "Gen\xE8ve"},
        {"ULVR.LSE", "Unilever will close its L\xFC" "beck margarine plant and move the work to "
                     "Rotterdam by the end of next year, the company said"},
        {"TSCO.LSE", "Tesco will sell Nestl\xE9 cr\xE8me fra\xEE" "che in its \xC9lys\xE9" "e "
                     "stores from March, the chain said"},
    };
    for (const story& s : stories) {
        SCOPED_TRACE(std::string(s.key) + ": " + s.body);
        const std::vector<std::string> bodies = news_of(s.key);
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), s.body), 1)
            << "stored " << std::count(bodies.begin(), bodies.end(), s.body) << " times among "
            << bodies.size();
    }
    // No story is stored cut at an accented letter.
    for (const char* key : {"ULVR.LSE", "VOD.LSE", "TSCO.LSE"})
        for (const std::string& body : news_of(key)) {
            SCOPED_TRACE(body);
            const bool whole = std::any_of(std::begin(stories), std::end(stories),
                                           [&](const story& s) { return s.body == body; });
            EXPECT_TRUE(whole);
        }
}

// A news page read again and again, unchanged: stories dated without a time of day, and one
// standing after the page's last stamp, are given the read time at every pass. Each is stored
// once for its share, at its first time, through passes a quarter of an hour apart, a restart
// (shares read from their files anew) and midnight.
TEST_F(CaptureRoad, AnUnchangedNewsPageIsStoredOnceWhateverTimeItsStoriesAreGiven)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L,,,\n"
                    "TSCO,LSE,FTSE_100,UK,Tesco,TSCO.LSE,TSCO.L,TSCO.L,,,\n"
                    "ULVR,LSE,FTSE_100,UK,Unilever,ULVR.LSE,ULVR.L,ULVR.L,,,\n");
    const auto add_shares = [&] {  // a start of the program: nothing kept but the files
        host.entities["VOD.LSE"] = make_share("VOD", "FTSE_100", "Vodafone", "VOD.L");
        host.entities["TSCO.LSE"] = make_share("TSCO", "FTSE_100", "Tesco", "TSCO.L");
        host.entities["ULVR.LSE"] = make_share("ULVR", "FTSE_100", "Unilever", "ULVR.L");
    };
    add_shares();
    server.set_page(
        "/news/retail",
        "<!DOCTYPE html><html><head><title>Retail</title></head><body><main><article><time>"
        "15 Dec 2026</time><h2>Tesco says its tills run new software in every store from "
        "Monday, Tesco said</h2></article><article><time>15 Dec 2026</time><h2>Unilever will "
        "open a research centre in Port Sunlight next spring, the company said</h2></article>"
        "<article><time>14 Dec 2026 17:45</time><h2>Vodafone Group raised its outlook for the "
        "year after strong demand in Germany, the company said</h2></article><p>Tesco will hire "
        "two thousand more drivers for its home deliveries before ""Christmas, the chain said. </p></main></body></html>");

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    // Sources read from 00:15 to 23:45.
    const platform::TDateTime first_read = today + clock_of(23, 0);
    const platform::TDateTime reads[] = {first_read, today + clock_of(23, 16),
                                         today + clock_of(23, 32), today + 1 + clock_of(0, 20),
                                         today + 1 + clock_of(0, 36)};
    std::unique_ptr<data_reader> reader;
    for (std::size_t pass = 0; pass < std::size(reads); ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) {
            reader->end_capture();
            reader.reset();
            add_shares();
        }
        if (!reader)
            reader = preset_news_reader(dispatch, {"/news/retail"});
        now = reads[pass];
        ASSERT_TRUE(read_every_source(*reader));
    }
    reader->end_capture();

    const struct {
        const char* key;
        const char* body;
    } stories[] = {
        {"VOD.LSE", "Vodafone Group raised its outlook for the year after strong demand in "
                    "Germany, the company said"},
        {"TSCO.LSE", "Tesco says its tills run new software in every store from Monday, Tesco said"},
        {"ULVR.LSE", "Unilever will open a research centre in Port Sunlight next spring, the "
                     "company said"},
        {"TSCO.LSE", "Tesco will hire two thousand more drivers for its home deliveries before "
                     "Christmas, the chain said"},
    };
    for (const auto& story : stories) {
        SCOPED_TRACE(story.body);
        std::vector<news_article> copies;
        for (const platform::TDateTime day : {today, today + 1})
            for (news_article& item : stored_news(story.key, day))
                if (item.body == story.body)
                    copies.push_back(std::move(item));
        ASSERT_EQ(copies.size(), 1u) << copies.back().time_1;
        // The first copy stays as it was stored, in the file of its day.
        EXPECT_NEAR(copies[0].time_created, first_read, 1e-6);
        const std::vector<std::string> first_day = stored_bodies(story.key, today);
        EXPECT_EQ(std::count(first_day.begin(), first_day.end(), story.body), 1);
    }
}

// Names in letters Windows-1252 lacks (Polish, Czech), as raw UTF-8 on a minified page served
// without a charset, as decimal and hexadecimal references, and with a charset: each story is
// stored whole, the letters as their nearest ones, and once through two passes.
TEST_F(CaptureRoad, StoriesWithLettersBeyondTheEightBitSetAreStoredWholeUnderTheirNearestLetters)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L,,,\n"
                    "TSCO,LSE,FTSE_100,UK,Tesco,TSCO.LSE,TSCO.L,TSCO.L,,,\n");
    host.entities["VOD.LSE"] = make_share("VOD", "FTSE_100", "Vodafone", "VOD.L");
    host.entities["TSCO.LSE"] = make_share("TSCO", "FTSE_100", "Tesco", "TSCO.L");
    server.set_page(
        "/news/raw",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Telecoms</title></head><body>"
        "<main><article><h2><a href=\"/news/vod-poland\">Vodafone Group appoints \xC5\x81ukasz "
        "Dvo\xC5\x99\xC3\xA1k to run its Polish arm</a></h2><p>\xC5\x81ukasz Dvo\xC5\x99\xC3\xA1k"
        " will lead Vodafone Group\xE2\x80\x99s business in Pozna\xC5\x84 and \xC5\x81\xC3\xB3"
        "d\xC5\xBA from March, the company said. </p></article></main></body></html>");
    server.set_page(
        "/news/references",
        "<html><body><p>Tom&#225;&#353; Dvo&#345;&#225;k will lead Vodafone Group&#8217;s "
        "Czech unit in Brno from January, the company said. </p><p>&#x141;ukasz Nowak joins "
        "Tesco as finance director for its stores in Gda&#x144;sk next spring, the chain said. "
        "</p></body></html>");
    test_support::http_route declared;
    declared.body = "<html><body><p>Tesco named Zs\xC3\xB3" "fia Erd\xC5\x91s and \xC8\x98"
                    "tefan Popescu to its board in Budapest and Bucharest, the chain said. "
                    "</p></body></html>";
    declared.headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    server.set_route("/news/declared", declared);

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {"/news/raw", "/news/references", "/news/declared"});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        now = today + clock_of(10, 0) + pass * 16.0 / 1440;
        ASSERT_TRUE(read_every_source(*reader));
    }
    reader->end_capture();

    const struct {
        const char* key;
        std::string body;
    } stories[] = {
        {"VOD.LSE", "Vodafone Group appoints Lukasz Dvor\xE1k to run its Polish arm"},
        {"VOD.LSE", "Lukasz Dvor\xE1k will lead Vodafone Group\x92s business in Poznan and "
                    "L\xF3" "dz from March, the company said"},
        {"VOD.LSE", "Tom\xE1\x9A Dvor\xE1k will lead Vodafone Group\x92s Czech unit in Brno from "
                    "January, the company said"},
        {"TSCO.LSE", "Lukasz Nowak joins Tesco as finance director for its stores in Gdansk "
                     "next spring, the chain said"},
        {"TSCO.LSE", "Tesco named Zs\xF3" "fia Erdos and Stefan Popescu to its board in "
                     "Budapest and Bucharest, the chain said"},
    };
    for (const auto& story : stories) {
        SCOPED_TRACE(story.body);
        const std::vector<std::string> bodies = stored_bodies(story.key, today);
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), story.body), 1) << bodies.size();
    }
    for (const char* key : {"VOD.LSE", "TSCO.LSE"})
        for (const std::string& body : stored_bodies(key, today)) {
            SCOPED_TRACE(body);
            EXPECT_EQ(body.find('?'), std::string::npos);
            EXPECT_TRUE(std::any_of(std::begin(stories), std::end(stories),
                                    [&](const auto& s) { return s.body == body; }));
        }
}

// A UTF-8 page with one Windows-1252 byte (a pasted "it\x92s"), served without a charset: its
// UTF-8 letters are read as letters and the stray byte as the quote it is, so no
// story of the page is lost or cut.
TEST_F(CaptureRoad, APageOfMixedBytesKeepsEveryStory)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "ULVR,LSE,FTSE_100,UK,Unilever,ULVR.LSE,ULVR.L,ULVR.L,,,\n"
                    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L,,,\n");
    host.entities["ULVR.LSE"] = make_share("ULVR", "FTSE_100", "Unilever", "ULVR.L");
    host.entities["VOD.LSE"] = make_share("VOD", "FTSE_100", "Vodafone", "VOD.L");
    const std::string page =
        "<html><head><title>Europe</title></head><body><p>Unilever sells its Cr\xC3\xA8me "
        "Br\xC3\xBBl\xC3\xA9" "e desserts to a French dairy group, and it\x92s keeping the "
        "ice creams, the company said. </p><p>Vodafone opened a caf\xC3\xA9 in Z\xC3\xBCrich "
        "where customers can try new handsets, the company said. </p><p>Unilever will move its "
        "Rotterdam offices to a new site by the end of next year, the company said. </p>"
        "</body></html>";
    server.set_page("/news/mixed", page);

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {"/news/mixed"});
    now = today + clock_of(10, 0);
    ASSERT_TRUE(read_every_source(*reader));
    reader->end_capture();

    const struct {
        const char* key;
        std::string body;
    } stories[] = {
        {"ULVR.LSE", "Unilever sells its Cr\xE8me Br\xFBl\xE9" "e desserts to a French dairy "
                     "group, and it\x92s keeping the ice creams, the company said"},
        {"VOD.LSE", "Vodafone opened a caf\xE9 in Z\xFCrich where customers can try new "
                    "handsets, the company said"},
        {"ULVR.LSE", "Unilever will move its Rotterdam offices to a new site by the end of next "
                     "year, the company said"},
    };
    for (const auto& story : stories) {
        SCOPED_TRACE(story.body);
        const std::vector<std::string> bodies = stored_bodies(story.key, today);
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), story.body), 1) << bodies.size();
    }
    // The page gives no other text (a story garbled or cut).
    for (const char* key : {"ULVR.LSE", "VOD.LSE"})

        for (const std::string& body : stored_bodies(key, today)) {
            SCOPED_TRACE(body);
            EXPECT_TRUE(std::any_of(std::begin(stories), std::end(stories),
                                    [&](const auto& s) { return s.body == body; }));
        }
}

// Stories naming Greek places and people, a Chinese name and an Arabic company, as raw UTF-8
// and as named references of every kind a site writes: each story is stored whole, once, the
// Greek in Latin letters, the Chinese and Arabic letters as marks that end no sentence, the
// named references as their letters; the grid counts as many stories as the page held.
TEST_F(CaptureRoad, StoriesInOtherScriptsAndNamedReferencesAreStoredWholeAndCounted)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "GLEN,LSE,FTSE_100,UK,Glencore,GLEN.LSE,GLEN.L,GLEN.L,,,\n"
                    "ULVR,LSE,FTSE_100,UK,Unilever,ULVR.LSE,ULVR.L,ULVR.L,,,\n"
                    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L,,,\n"
                    "GSK,LSE,FTSE_100,UK,GSK,GSK.LSE,GSK.L,GSK.L,,,\n");
    host.entities["GLEN.LSE"] = make_share("GLEN", "FTSE_100", "Glencore", "GLEN.L");
    host.entities["ULVR.LSE"] = make_share("ULVR", "FTSE_100", "Unilever", "ULVR.L");
    host.entities["VOD.LSE"] = make_share("VOD", "FTSE_100", "Vodafone", "VOD.L");
    host.entities["GSK.LSE"] = make_share("GSK", "FTSE_100", "GSK", "GSK.L");
    server.set_page(
        "/news/world",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>World</title></head><body>"
        "<p>Glencore ships ore to \xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF\xCE\xBD"
        "\xCE\xAF\xCE\xBA\xCE\xB7 and \xCE\xA0\xCE\xB5\xCE\xB9\xCF\x81\xCE\xB1\xCE\xB9\xCE\xAC"
        "\xCF\x82 this week, Glencore said. </p>"
        "<p>Unilever opens a plant in \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 with 300 new jobs, "
        "the company said. </p>"
        "<p>Vodafone Group hires \xCE\x93\xCE\xB9\xCF\x8E\xCF\x81\xCE\xB3\xCE\xBF\xCF\x82 "
        "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF"
        "\xCF\x82 to run its Athens arm, the company said. </p>"
        "<p>GSK names \xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E as head of its Shanghai research "
        "unit, the company said. </p>"
        "<p>Unilever signs a supply deal with \xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 \xD8\xA7\xD9\x84"
        "\xD9\x85\xD8\xB1\xD8\xA7\xD8\xB9\xD9\x8A in Riyadh, the company said. </p>"
        "</body></html>");
    server.set_page(
        "/news/named",
        "<html><body><p>Vodafone Group opens an office by the &Oslash;resund bridge and another "
        "in S&atilde;o Paulo, the company said. </p><p>Unilever buys the &Scaron;koda Foods "
        "plant and the &AElig;r&oslash; dairy for its &OElig;uvre range, the company said. </p>"
        "<p>Glencore hires Ren&eacute;e Lef&egrave;vre and Lars &THORN;&oacute;r for its "
        "&Lstrok;&oacute;d&zacute; and &Alpha;&theta;&eta;&nu;&alpha; offices, Glencore "
        "said. </p></body></html>");

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {"/news/world", "/news/named"});
    now = today + clock_of(10, 0);
    ASSERT_TRUE(read_every_source(*reader));
    std::map<std::string, capture_yield> yields = yields_by_page(*reader);
    reader->end_capture();

    const struct {
        const char* key;
        std::string body;
    } stories[] = {
        {"GLEN.LSE", "Glencore ships ore to Thessaloniki and Peiraias this week, Glencore said"},
        {"ULVR.LSE", "Unilever opens a plant in Athina with 300 new jobs, the company said"},
        {"VOD.LSE", "Vodafone Group hires Giorgos Papadopoulos to run its Athens arm, the "
                    "company said"},
        {"GSK.LSE", "GSK names ___ as head of its Shanghai research unit, the company said"},
        {"ULVR.LSE", "Unilever signs a supply deal with ____ _______ in Riyadh, the company said"},
        {"VOD.LSE", "Vodafone Group opens an office by the \xD8resund bridge and another in "
                    "S\xE3o Paulo, the company said"},
        {"ULVR.LSE", "Unilever buys the \x8Akoda Foods plant and the \xC6r\xF8 dairy for its "
                     "\x8Cuvre range, the company said"},
        {"GLEN.LSE", "Glencore hires Ren\xE9" "e Lef\xE8vre and Lars \xDE\xF3r for its "
                     "L\xF3" "dz and Athina offices, Glencore said"},
    };
    for (const auto& story : stories) {
        SCOPED_TRACE(story.body);
        const std::vector<std::string> bodies = stored_bodies(story.key, today);
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), story.body), 1) << bodies.size();
    }
    for (const char* key : {"GLEN.LSE", "ULVR.LSE", "VOD.LSE", "GSK.LSE"})
        for (const std::string& body : stored_bodies(key, today)) {
            SCOPED_TRACE(body);
            EXPECT_TRUE(std::any_of(std::begin(stories), std::end(stories),
                                    [&](const auto& s) { return s.body == body; }));
        }
    // The grid says as many stories as each page held, each of them new.
    ASSERT_EQ(yields.size(), 2u);
    for (const auto& [route, stories_on_page] : {std::pair{"/news/world", 5}, {"/news/named", 3}}) {
        SCOPED_TRACE(route);
        const capture_yield& yield = yields[server.url(route)];
        EXPECT_EQ(yield.count(), stories_on_page);
        EXPECT_EQ(yield.fresh(), stories_on_page);
    }
}

// A page of stories, each holding one everyday symbol (currency, units, fractions, marks,
// quotes, arrows, plain signs, Greek words), served in UTF-8, in Windows-1252 bytes and written
// as references: every story is stored whole, as the codec stores the same sentence written in
// UTF-8 (a reference as its raw character), and the grid counts the stories each page held.
TEST_F(CaptureRoad, StoriesHoldingSymbolsAreStoredWholeInEveryEncodingAndCounted)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "ULVR,LSE,FTSE_100,UK,Unilever,ULVR.LSE,ULVR.L,ULVR.L,,,\n");
    host.entities["ULVR.LSE"] = make_share("ULVR", "FTSE_100", "Unilever", "ULVR.L");

    // Each story differs by its page and row, so that none repeats another's words.
    const auto story = [](std::string_view symbol, std::string_view island, std::string_view desk,
                          std::size_t row) {
        return "Unilever pays 3" + std::string(symbol) + "4 bn or " + std::string(symbol) +
               "2 more for a dairy on " + std::string(island) + " island at its " +
               std::string(desk) + " desk " + std::to_string(row) + ", Unilever said";
    };
    const std::string island_utf8 = "\xC3\x86r\xC3\xB8";
    struct page {
        std::string route;
        std::string content_type;
        std::string body;
        std::vector<std::string> stored;  // what each story is stored as
    };
    page pages[] = {{"/news/utf8", "text/html; charset=utf-8", {}, {}},
                    {"/news/cp1252", "text/html; charset=windows-1252", {}, {}},
                    {"/news/references", "text/html", {}, {}}};
    for (page& p : pages)
        p.body = "<!DOCTYPE html><html><head><title>Markets</title></head><body><main>";
    for (std::size_t row = 0; row < test_support::symbol_rows.size(); ++row) {
        const test_support::symbol_row& symbol = test_support::symbol_rows[row];
        const std::string desk[] = {"raw", "bytes", "written"};
        for (std::size_t at = 0; at < std::size(pages); ++at) {
            const std::string utf8 = story(symbol.raw, island_utf8, desk[at], row);
            // A no-break space is a blank of the story, as "&nbsp;" is.
            std::string expected = platform::utf8_to_cp1252(utf8);
            std::replace(expected.begin(), expected.end(), '\xA0', ' ');
            replace_all(expected, "  ", " ");
            std::string written;
            if (at == 0) {
                written = utf8;
            } else if (at == 1) {
                // Characters the 8-bit set lacks cannot be written in its bytes.
                written = platform::utf8_to_cp1252(utf8);
                if (platform::cp1252_to_utf8(written) != utf8)
                    continue;
            } else {
                written = story(symbol.reference, "&AElig;r&oslash;", desk[at], row);
            }
            pages[at].body += "<article><p>" + written + ". </p></article>";
            pages[at].stored.push_back(expected);
        }
    }
    for (page& p : pages) {
        p.body += "</main></body></html>";
        test_support::http_route route;
        route.body = p.body;
        route.headers = {{"Content-Type", p.content_type}};
        server.set_route(p.route, route);
    }

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {pages[0].route, pages[1].route, pages[2].route});
    now = today + clock_of(10, 0);
    ASSERT_TRUE(read_every_source(*reader));
    std::map<std::string, capture_yield> yields = yields_by_page(*reader);
    reader->end_capture();

    const std::vector<std::string> bodies = stored_bodies("ULVR.LSE", today);
    std::vector<std::string> every_story;
    for (const page& p : pages)
        for (const std::string& expected : p.stored) {
            SCOPED_TRACE(p.route + ": " + expected);
            EXPECT_EQ(std::count(bodies.begin(), bodies.end(), expected), 1);
            every_story.push_back(expected);
        }
    // Nothing else: no story cut to a fragment.
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_NE(std::find(every_story.begin(), every_story.end(), body), every_story.end());
    }
    ASSERT_EQ(yields.size(), std::size(pages));
    for (const page& p : pages) {
        SCOPED_TRACE(p.route);
        const capture_yield& yield = yields[server.url(p.route)];
        EXPECT_EQ(yield.count(), static_cast<int>(p.stored.size()));
        EXPECT_EQ(yield.fresh(), static_cast<int>(p.stored.size()));
    }
}

// Link texts of a news index that end in a full stop, as raw UTF-8, as Windows-1252 bytes
// and as references, read from a server on 127.0.0.1 through the bundled web news preset:
// every headline is stored whole beside its paragraph, each once, and counted new.
TEST_F(CaptureRoad, HeadlinesEndingInAFullStopAreStored)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "TSCO,LSE,FTSE_100,UK,Tesco,TSCO.LSE,TSCO.L,TSCO.L,,,\n");
    host.entities["TSCO.LSE"] = make_share("TSCO", "FTSE_100", "Tesco", "TSCO.L");
    struct page {
        std::string route;
        std::string content_type;
        std::string half, trade_mark;  // as the page writes them
        std::string desk;
    } pages[] = {
        {"/news/utf8", "text/html; charset=utf-8", "\xC2\xBD", "\xE2\x84\xA2", ""},
        {"/news/cp1252", "text/html; charset=windows-1252", "\xBD", "\x99", " at its bytes desk"},
        {"/news/references", "text/html", "&frac12;", "&trade;", " at its written desk"},
    };
    std::vector<std::string> expected;
    for (const page& p : pages) {
        const std::string headline = "Tesco raises " + p.half + " of its prices by 3%" + p.desk +
                                     ", Tesco" + p.trade_mark + " says.";
        test_support::http_route route;
        route.body = "<!DOCTYPE html><html><head><title>Retail</title></head><body><main><ul>"
                     "<li><a href=\"/story" + p.route + "\">" + headline + "</a></li></ul>"
                     "<p>Tesco will cut the price of bread and milk" + p.desk +
                     " from Monday, the chain said. </p></main></body></html>";
        route.headers = {{"Content-Type", p.content_type}};
        server.set_route(p.route, route);
        expected.push_back("Tesco raises \xBD of its prices by 3%" + p.desk + ", Tesco\x99 says");
        expected.push_back("Tesco will cut the price of bread and milk" + p.desk +
                           " from Monday, the chain said");
    }

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {pages[0].route, pages[1].route, pages[2].route});
    now = today + clock_of(10, 0);
    ASSERT_TRUE(read_every_source(*reader));
    std::vector<int> fresh;
    {
        std::lock_guard lock(reader->sources_lock());
        for (const auto& source : reader->sources())
            fresh.push_back(source->get_update_report().yield.fresh());
    }
    reader->end_capture();

    const std::vector<std::string> bodies = stored_bodies("TSCO.LSE", today);
    for (const std::string& body : expected) {
        SCOPED_TRACE(body);
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), body), 1);
    }
    EXPECT_EQ(bodies.size(), expected.size());
    EXPECT_EQ(fresh, std::vector<int>(std::size(pages), 2));
}

// A story's page with its publication stamp and a copy of it with neither stamp nor
// dateline (a print view, its links those of the site), read side by side from a server on
// 127.0.0.1, twice: the copy's items, which bear only the moment they were read, are the
// stamped story's, not new stories. Each is stored once, at the story's own time and link.
TEST_F(CaptureRoad, ACopyWithoutAStampBesideItsStampedStoryIsNoNewStory)
{
    today = day_of(2026, 12, 15);
    load_share_list(std::string(share_list_csv()) +
                    "TSCO,LSE,FTSE_100,UK,Tesco,TSCO.LSE,TSCO.L,TSCO.L,,,\n");
    host.entities["TSCO.LSE"] = make_share("TSCO", "FTSE_100", "Tesco", "TSCO.L");
    const std::string items[] = {
        "Tesco opens twenty new stores in the north of England",
        "Tesco will open twenty stores in Hull, Leeds and York before the spring, the chain said",
        "Tesco said the new stores would bring six hundred jobs to the region",
    };
    const std::string story = "<h1>" + items[0] + "</h1><p>" + items[1] + ". </p><p>" +
                              items[2] + ". </p>";
    server.set_page("/news/tesco-stores",
                    "<!DOCTYPE html><html><head><meta property=\"article:published_time\" "
                    "content=\"2026-12-15T08:10:00Z\"><title>Retail</title></head><body>"
                    "<article>" + story + "</article></body></html>");
    server.set_page("/print/tesco-stores",
                    "<!DOCTYPE html><html><head><title>Print</title></head><body><nav><a "
                    "href=\"/news\">News</a> <a href=\"/markets\">Markets</a></nav><article>" +
                    story + "</article><footer><a href=\"/about\">About us</a></footer></body>"
                    "</html>");

    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    auto reader = preset_news_reader(dispatch, {"/news/tesco-stores", "/print/tesco-stores"});
    for (const platform::TDateTime read : {today + clock_of(10, 0), today + clock_of(10, 16)}) {
        SCOPED_TRACE(platform::FormatDateTime("hh:nn", read));
        now = read;
        ASSERT_TRUE(read_every_source(*reader));
        if (read == today + clock_of(10, 0))
            continue;
        std::lock_guard lock(reader->sources_lock());
        for (const auto& source : reader->sources())
            EXPECT_EQ(source->get_update_report().yield.fresh(), 0) << source->get_identifier();
    }
    reader->end_capture();

    const std::vector<news_article> stored = stored_news("TSCO.LSE", today);
    EXPECT_EQ(stored.size(), std::size(items));
    for (const std::string& body : items) {
        SCOPED_TRACE(body);
        const auto copies = std::count_if(stored.begin(), stored.end(),
                                          [&](const news_article& item) { return item.body == body; });
        ASSERT_EQ(copies, 1);
        const news_article& item = *std::find_if(
            stored.begin(), stored.end(), [&](const news_article& i) { return i.body == body; });
        EXPECT_NEAR(item.dt_1, today + clock_of(8, 10), 1e-6);
        EXPECT_EQ(item.link1, server.url("/news/tesco-stores"));
    }
}

// Two sources of Data Capture that read their pages by one layout: the same page's prices
// five minutes apart, the later one read first. Each source keeps its own ticks in time order,
// never the other's: the earlier page's prices are put in place beside the later ones, and
// nothing blames a clock. Before, both counted as one source (their identifier) and the
// second page's prices were dropped, "earlier than the last price its source gave".
enum class layout_form { price_files, quote_pages, teletext_pages };

class SourcesOfOneLayout : public CaptureRoad,
                           public ::testing::WithParamInterface<layout_form> {
protected:
    // A source of the form whose page shows BP and ABC at `clock`; `name` tells the sources
    // apart (a file, a path on the server, a channel).
    std::unique_ptr<data_source> source(data_reader& reader, const std::string& name,
                                        const std::string& clock, const std::string& bp,
                                        const std::string& abc)
    {
        const std::string hours = " <update_rate> 600 </update_rate> <start> 24 </start>"
                                  " <stop> 2376 </stop>";
        const std::string teletext = " P220 CEEFAX\n Prices at " + clock + " \n\n BPTT   " + bp +
                                     "  +2.75\n ABCT   " + abc + "  +0.50\n";
        std::filesystem::create_directories(reader.temp_folder());
        switch (GetParam()) {
        case layout_form::price_files: {
            const std::string file = reader.temp_folder() + "/" + name + ".txt";
            test_support::write_bytes(file, teletext);
            return std::make_unique<file_price_source>(
                "<filename> " + file + " </filename> <identifier> Teletext </identifier>"
                " <market_subgroups> FTSE_100 </market_subgroups>" + hours);
        }
        case layout_form::quote_pages:
            server.set_page("/" + name, "BP.L   " + bp + "   " + clock + "   1200300\nABC.L  " +
                                            abc + "   " + clock + "   5000\n");
            return std::make_unique<web_price_source>(
                source_block("/" + name, "FTSE_100") + " <identifier> QUOTES </identifier>",
                &reader.http());
        case layout_form::teletext_pages:
            test_support::write_bytes(reader.temp_folder() + "/" + name + "_220.txt", teletext);
            return std::make_unique<teletext_source>(
                "<channel> " + name + " </channel> <page> 220 </page> <identifier> Teletext"
                " </identifier> <market_subgroups> FTSE_100 </market_subgroups>"
                " <localtime> 0 </localtime>" + hours,
                reader.temp_folder());
        }
        return nullptr;
    }
};

TEST_P(SourcesOfOneLayout, EachSourceKeepsItsOwnPricesInTimeOrder)
{
    follow_moving_clock();
    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    reader->add_source(source(*reader, "BBCA", "16:40", "512.25", "101.50"));
    const data_source* later = reader->sources().back().get();
    const platform::TDateTime first = today + clock_of(16, 45);
    EXPECT_EQ(status_read_at(*reader, later, nullptr, first), "OK: 2 prices, 2 new");
    // The second source's page shows BP as the first's did, ABC five minutes before it.
    reader->add_source(source(*reader, "BBCB", "16:35", "511.00", "101.50"));
    const data_source* earlier = reader->sources().back().get();
    EXPECT_EQ(status_read_at(*reader, earlier, later, first + 700.0 / 86400),
              "OK: 2 prices, 2 new");
    reader->end_capture();

    const std::vector<std::pair<double, double>> bp = day_file_rows(test_support::read_bytes(
        share_of(host, "BP.LSE").get_archive_folder() + intraday_file_name("BP", today)));
    const std::vector<std::pair<double, double>> bp_expected = {
        {today + clock_of(16, 40), 512.25}, {today + clock_of(16, 35), 511.0}};
    ASSERT_EQ(bp.size(), bp_expected.size());
    for (std::size_t i = 0; i < bp.size(); ++i) {
        EXPECT_NEAR(bp[i].first, bp_expected[i].first, 1e-7) << "row " << i;
        EXPECT_DOUBLE_EQ(bp[i].second, bp_expected[i].second) << "row " << i;
    }
    const std::vector<std::pair<double, double>> abc = day_file_rows(test_support::read_bytes(
        share_of(host, "ABC.LSE").get_archive_folder() + intraday_file_name("ABC", today)));
    EXPECT_EQ(abc.size(), 2u);
    EXPECT_EQ(starting_with(activity(), "Price Update : the page's clock"),
              std::vector<std::string>{});
    EXPECT_EQ(starting_with(activity(), "Price Update : not stored"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryForm, SourcesOfOneLayout,
                         ::testing::Values(layout_form::price_files, layout_form::quote_pages,
                                           layout_form::teletext_pages));

// A page whose clock runs a few minutes fast: its line is stored at the moment it was read.
// After a restart (the shares read from their files anew, nothing else kept) the page still
// shows that line, ahead of the new reading too: it is the price stored before, not a second
// row of it at the new reading.
TEST_F(CaptureRoad, AFastPagesLineReadAgainAfterARestartIsStoredOnce)
{
    follow_moving_clock();
    const double second = 1.0 / 86400;
    const struct {
        const char* what;
        bool teletext;
        const char* clock;        // the page's
        double first, restarted;  // the readings, from the day's start
        double day;               // from the first day of the table, a Wednesday
    } moments[] = {
        {"quote page past midnight", false, "12:05 AM", 6.25 * second,
         clock_of(0, 2) + 29.5 * second, 0},
        {"quote page at noon", false, "12:04", clock_of(12, 0) + 40.75 * second,
         clock_of(12, 3) + 10.25 * second, 1},
        {"teletext page at noon", true, "12:04", clock_of(12, 0) + 40.4 * second,
         clock_of(12, 3) + 10.6 * second, 2},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        const platform::TDateTime day = today + moment.day;
        const std::string hours = " <update_rate> 600 </update_rate> <start> 0 </start>"
                                  " <stop> 2400 </stop> <market_subgroups> FTSE_100 "
                                  "</market_subgroups>";
        server.set_page("/fast", "BP.L   431.20   " + std::string(moment.clock) + "   1200300\n");
        for (const double at : {moment.first, moment.restarted}) {
            moving_clock = now = day + at - second;  // the source is due at the reading
            fill_map(host);  // a start of the program: nothing kept but the files
            source_dispatch dispatch(host, {0ms, 0ms, 0ms});
            auto reader = std::make_unique<data_reader>(context());
            reader->set_pass_pause(0ms);
            reader->set_update_handler(&dispatch);
            if (moment.teletext) {
                std::filesystem::create_directories(reader->temp_folder());
                test_support::write_bytes(reader->temp_folder() + "/BBC1_220.txt",
                                          " P220 BBC1\n Prices at " + std::string(moment.clock) +
                                              " \n\n BP AMOCO   431.20  +2.75\n");
                reader->add_source(std::make_unique<teletext_source>(
                    "<channel> BBC1 </channel> <page> 220 </page> <identifier> CEEFAX "
                    "</identifier> <localtime> 0 </localtime>" + hours,
                    reader->temp_folder()));
            } else {
                reader->add_source(std::make_unique<web_price_source>(
                    "<base_url> " + server.url("/fast") + " </base_url> <arg> NONE </arg>"
                    " <stocks_group> FTSE_100 </stocks_group>" + hours,
                    &reader->http()));
            }
            EXPECT_EQ(status_read_at(*reader, reader->sources().front().get(), nullptr, day + at),
                      at == moment.first ? "OK: 1 price, 1 new" : "OK: 1 price, 0 new");
            reader->end_capture();
        }
        const std::vector<std::pair<double, double>> rows = day_file_rows(test_support::read_bytes(
            share_of(host, "BP.LSE").get_archive_folder() + intraday_file_name("BP", day)));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].first, day + moment.first, 1e-7);
        EXPECT_DOUBLE_EQ(rows[0].second, 431.2);
    }
}

// A page giving three shares a figure of 0 or below (GRG 0.00, DOM 0, BBY -3.50) and JDW a
// price, on every price path: nothing is stored for the three, and the grid and the log say
// why, share by share. Before, the grid said "OK: 1 price, 1 new" and the log "price not
// found", for 0.00 a line that named no share.
TEST_F(CaptureRoad, PricesOfZeroOrBelowAreRefusedAndSaidOnEveryPath)
{
    follow_moving_clock();
    load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                    "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
                    "GRG,LSE,FTSE_250,UK,Greggs,GRG.LSE,GRG.L,GRG.L,GREGGS,,\n"
                    "DOM,LSE,FTSE_250,UK,Dominos,DOM.LSE,DOM.L,DOM.L,DOMINOS,,\n"
                    "BBY,LSE,FTSE_250,UK,Balfour,BBY.LSE,BBY.L,BBY.L,BALFOUR,,\n"
                    "JDW,LSE,FTSE_250,UK,Wetherspoon,JDW.LSE,JDW.L,JDW.L,WETHERSPN,,\n");
    const std::vector<std::pair<std::string, std::string>> shares = {
        {"GRG", "GREGGS"}, {"DOM", "DOMINOS"}, {"BBY", "BALFOUR"}, {"JDW", "WETHERSPN"}};
    const std::string quotes = "Prices at 10:10\nGRG.L   0.00   1000\nDOM.L   0   1000\n"
                               "BBY.L   -3.50   1000\nJDW.L   1234.50   1000\n";
    const std::string hours = " <market_subgroups> FTSE_250 </market_subgroups>"
                              " <update_rate> 600 </update_rate> <start> 24 </start>"
                              " <stop> 2376 </stop>";
    enum class path { web_page, price_file, teletext_page };
    for (const path form : {path::web_page, path::price_file, path::teletext_page}) {
        SCOPED_TRACE(static_cast<int>(form));
        std::filesystem::remove_all(install.path("data_archive/LSE"));
        for (const auto& [symbol, ceefax] : shares)
            host.entities[symbol + ".LSE"] = make_share(symbol, "FTSE_250", symbol, symbol + ".L",
                                                        ceefax);
        source_dispatch dispatch(host, {0ms, 0ms, 0ms});
        data_reader reader(context());
        reader.set_pass_pause(0ms);
        reader.set_update_handler(&dispatch);
        std::filesystem::create_directories(reader.temp_folder());
        moving_clock = now = today + clock_of(10, 11);  // the source is due at the reading
        switch (form) {
        case path::web_page:
            server.set_page("/quotes", quotes);
            reader.add_source(std::make_unique<web_price_source>(
                source_block("/quotes", "FTSE_250") + " <identifier> QUOTES </identifier>",
                &reader.http()));
            break;
        case path::price_file:
            test_support::write_bytes(reader.temp_folder() + "/prices.txt", quotes);
            reader.add_source(std::make_unique<file_price_source>(
                "<filename> " + reader.temp_folder() + "/prices.txt </filename> <identifier> "
                "PRICES </identifier>" + hours));
            break;
        case path::teletext_page:
            test_support::write_bytes(reader.temp_folder() + "/BBC1_220.txt",
                                      " P220 BBC1\n Prices at 10:10 \n GREGGS    0.00\n"
                                      " DOMINOS   0\n BALFOUR   -3.50\n WETHERSPN 1234.50\n");
            reader.add_source(std::make_unique<teletext_source>(
                "<channel> BBC1 </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
                " <localtime> 0 </localtime>" + hours,
                reader.temp_folder()));
            break;
        }
        const std::size_t logged = activity().size();
        EXPECT_EQ(status_read_at(reader, reader.sources().front().get(), nullptr,
                                 today + clock_of(10, 12)),
                  "OK: 1 price, 1 new, 3 refused: a price of 0 or below is no price");
        reader.end_capture();

        std::vector<std::string> log = activity();
        log.erase(log.begin(), log.begin() + static_cast<long>(logged));
        for (const auto& [symbol, figure] : std::vector<std::pair<std::string, std::string>>{
                 {"GRG", " p 0 "}, {"DOM", " p 0 "}, {"BBY", " p -3.5 "}}) {
            SCOPED_TRACE(symbol);
            const std::vector<std::string> refused = starting_with(
                log, "Price Update(1) : Failed : refused: a price of 0 or below is no price : " +
                         symbol + " LSE t ");
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_NE(refused[0].find(figure), std::string::npos) << refused[0];
            EXPECT_FALSE(std::filesystem::exists(
                install.path("data_archive/LSE/FTSE_250/" + symbol)));
        }
        EXPECT_EQ(starting_with(log, "Price Update(3) : Failed : price not found").size(), 0u);
        const auto jdw = day_file_rows(install.read_file(
            "data_archive/LSE/FTSE_250/JDW/" + intraday_file_name("JDW", today)));
        ASSERT_EQ(jdw.size(), 1u);
        EXPECT_DOUBLE_EQ(jdw[0].second, 1234.5);
    }
}

// A story's own page read once while another command has the share's files (a deletion, a
// load: the share's turn held): the correction of its headline, stored from the index, is put
// off, said once, and kept. A Stop while the command still runs says what is left undone; once
// the command has ended, the next pass makes the correction though it reads no page at all;
// and left undone at the close, it is kept for the next run, whose first pass makes it.
class PutOffCorrection : public CaptureRoad {
protected:
    void SetUp() override
    {
        CaptureRoad::SetUp();
        today = day_of(2025, 11, 4);
        // Sources made now are due from the next minute on.
        now = today + clock_of(20, 50);
        server.set_page("/business", news_site::index_page());
        server.set_page(story, news_site::abc_story());
        std::filesystem::create_directories(install.path("temp"));
    }

    // Where the headline's one stored copy was read.
    std::vector<std::string> headline_origins()
    {
        std::vector<std::string> origins;
        for (const news_article& item : stored_news("ABC.LSE", today))
            if (item.body == headline)
                origins.push_back(item.origin_url);
        return origins;
    }

    // The index read at 21:00, then the story's own page at 21:11 while a command holds the
    // share's turn, which it still holds when `while_held` runs; the reader is then off.
    void read_story_while_held(data_reader& reader, const std::function<void()>& while_held)
    {
        now = today + clock_of(21, 0);
        ASSERT_TRUE(read_every_source(reader));
        ASSERT_EQ(headline_origins(), std::vector<std::string>{server.url("/business")});
        test_support::lock_holder other_command(share_of(host, "ABC.LSE").rebuild_turn());
        add_preset_news_source(reader, story);
        now = today + clock_of(21, 11);
        ASSERT_TRUE(read_every_source(reader));
        EXPECT_EQ(headline_origins(), std::vector<std::string>{server.url("/business")});
        while_held();
        EXPECT_FALSE(other_command.timed_out()) << "capture waited for the command";
    }

    // Capture runs until the headline is the story's own copy, then stops between passes.
    bool corrected_by_capture(data_reader& reader)
    {
        reader.start_capture();
        const bool corrected = test_support::run_events_until(
            [&] { return headline_origins() == std::vector<std::string>{server.url(story)}; });
        return stop_between_passes(reader) && corrected;
    }

    std::size_t put_off_lines()
    {
        return starting_with(activity(), "News Update : correction put off, a command has the "
                                         "share's files : ABC.LSE")
            .size();
    }

    const std::string story = "/business/abc-holdings-outlook";
    const std::string headline = "Abc Holdings Plc lifts its outlook as lending margins hold up";
    const std::string kept_folder = install.path("temp");
    const std::string kept_file = install.path("temp/put_off_news_corrections.txt");
};

TEST_F(PutOffCorrection, IsMadeAtALaterPassThatReadsNoneOfItsPageAndAStopMeanwhileSaysSo)
{
    source_dispatch dispatch(host, {0ms, 0ms, 0ms}, kept_folder);
    auto reader = preset_news_reader(dispatch, {"/business"});
    read_story_while_held(*reader, [&] {
        // The page read again meanwhile: the same correction, kept once.
        now = today + clock_of(21, 22);
        ASSERT_TRUE(read_every_source(*reader));
        // Stop as the window presses it, after passes that tried the correction again.
        reader->start_capture();
        reader->stop();
        ASSERT_TRUE(test_support::run_events_until([&] {
            return reader->state() == capture_state::off || reader->finish_stopping();
        }));
        EXPECT_EQ(reader->status().left_undone.rfind("1 news correction (ABC.LSE: 1)", 0), 0u)
            << reader->status().left_undone;
        EXPECT_EQ(starting_with(activity(), "Data Capture : stopped : left undone : 1 news "
                                            "correction (ABC.LSE: 1)")
                      .size(),
                  1u);
    });
    // Said at each read of the page, not at every pass that tried it again.
    EXPECT_EQ(put_off_lines(), 2u);
    EXPECT_TRUE(std::filesystem::exists(kept_file));

    // 21:24: neither page is due, so no pass reads one.
    now = today + clock_of(21, 24);
    EXPECT_TRUE(corrected_by_capture(*reader));
    EXPECT_EQ(starting_with(activity(), "News Update : corrected : ABC.LSE").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(kept_file));
    reader->start_capture();
    reader->stop();
    ASSERT_TRUE(test_support::run_events_until(
        [&] { return reader->state() == capture_state::off || reader->finish_stopping(); }));
    EXPECT_EQ(reader->status().left_undone, "");
    reader->end_capture();
    EXPECT_EQ(headline_origins().size(), 1u);
}

TEST_F(PutOffCorrection, LeftUndoneAtTheCloseIsMadeAtTheNextRun)
{
    {
        source_dispatch dispatch(host, {0ms, 0ms, 0ms}, kept_folder);
        auto reader = preset_news_reader(dispatch, {"/business"});
        read_story_while_held(*reader, [&] { reader->close(); });
        EXPECT_EQ(starting_with(activity(), "Data Capture : closed : left undone : 1 news "
                                            "correction (ABC.LSE: 1)")
                      .size(),
                  1u);
    }
    source_dispatch dispatch(host, {0ms, 0ms, 0ms}, kept_folder);
    EXPECT_EQ(dispatch.put_off_work_left(), "1 news correction (ABC.LSE: 1)");
    // The next run's capture, without a source: its first passes make the correction.
    auto reader = preset_news_reader(dispatch, {});
    EXPECT_TRUE(corrected_by_capture(*reader));
    reader->end_capture();
    EXPECT_EQ(dispatch.put_off_work_left(), "");
    EXPECT_FALSE(std::filesystem::exists(kept_file));
}

} // namespace

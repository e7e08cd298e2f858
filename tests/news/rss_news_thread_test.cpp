#include <gtest/gtest.h>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "news/headline_list.h"
#include "news/rss_news_thread.h"
#include "platform/datetime.h"
#include "platform/thread.h"
#include "runtime/job_owner.h"
#include "support/charset_samples.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"

namespace {

using namespace std::chrono_literals;

const char* feed_text = "<rss version=\"2.0\"><channel><item><title>Shares rise</title>"
                        "<link>http://x.example/1</link></item></channel></rss>";

// Records what the thread hands over; the two window-thread notices run when the test thread
// (the window thread here) processes its synchronised calls.
class recording_receiver : public rss_headline_receiver {
public:
    void AddHeadlines(const std::string& text, const std::string& url,
                      platform::TDateTime read_time) override
    {
        EXPECT_FALSE(platform::is_main_thread());
        list.add_headlines(text, url, read_time);
        std::lock_guard guard(mutex);
        delivered.push_back(url);
    }
    void NewsUpdateFinished() override
    {
        EXPECT_TRUE(platform::is_main_thread());
        ++finished;
    }
    void NewsFeedStopped() override { ++stopped; }

    std::vector<std::string> deliveries()
    {
        std::lock_guard guard(mutex);
        return delivered;
    }

    headline_list list;
    std::atomic<int> finished{0};
    std::atomic<int> stopped{0};
    std::mutex mutex;
    std::vector<std::string> delivered;
};

class RssNewsThread : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return clock.load(); });
        installation_fixture::SetUp();
        timing.poll = 5ms;
        timing.settle = 1ms;
        timing.between_sources = 5ms;
    }

    // Runs the window thread's share of the work until the condition holds.
    template <class Condition>
    bool wait_until(Condition done, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            platform::process_synchronised_calls();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }

    // The feed runs as a job of the owner, as the Market Summary runs it.
    int start(const std::deque<std::string>& sources)
    {
        return jobs.start(std::make_unique<rss_news_job>(sources, &receiver, timing));
    }
    rss_news_job& feed_job(int id) { return dynamic_cast<rss_news_job&>(*jobs.find(id)); }
    // Asks the feed to stop (which aborts its fetch) until it has ended.
    void stop(int id)
    {
        jobs.cancel(id);
        while (!jobs.wait(id, 50ms))
            jobs.cancel(id);
    }

    bool logged(const std::vector<std::string>& lines, const std::string& message)
    {
        for (const auto& m : test_support::log_messages(lines))
            if (m == message)
                return true;
        return false;
    }

    std::atomic<double> clock{45000.25};
    rss_feed_timing timing;
    test_support::http_server server;
    recording_receiver receiver;
    job_owner jobs;  // destroyed first: its workers use the receiver
};

TEST_F(RssNewsThread, ReadsEachSourceAgainAfterFiveMinutes)
{
    server.set_page("/a", feed_text);
    server.set_page("/b", "<html>no feed here</html>");
    const int feed = start({server.url("/a"), server.url("/b")});
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 2; }));
    EXPECT_EQ(server.request_count(), 2u);
    // The page that is no feed is a failed read: not delivered, and logged.
    EXPECT_EQ(receiver.deliveries(), (std::vector<std::string>{server.url("/a")}));
    EXPECT_EQ(receiver.list.size(), 1u);
    EXPECT_TRUE(logged(error_lines(), "Read Error : RSS Headline : " + server.url("/b") +
                                          " : not an RSS feed (no \"<rss version=\")"));

    // Not due yet: nothing more is fetched.
    std::this_thread::sleep_for(100ms);
    platform::process_synchronised_calls();
    EXPECT_EQ(server.request_count(), 2u);

    clock = clock + 5.0 / 1440 + 1e-6;
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 4; }));
    EXPECT_EQ(server.request_count(), 4u);
    EXPECT_EQ(server.requests()[2].path, "/a");
    EXPECT_EQ(server.requests()[2].header("User-Agent"), "Mozilla/3.0 (compatible)");
    EXPECT_EQ(receiver.list.size(), 1u);  // the same item read twice stays once
    stop(feed);
    EXPECT_TRUE(logged(activity_lines(), "Start Read : RSS Headline : " + server.url("/a")));
    EXPECT_TRUE(logged(activity_lines(), "Read OK : RSS Headline : " + server.url("/a")));
    // The page that is no feed was never read OK.
    EXPECT_FALSE(logged(activity_lines(), "Read OK : RSS Headline : " + server.url("/b")));
    EXPECT_TRUE(logged(activity_lines(), "RSS News : thread terminating"));
}

TEST_F(RssNewsThread, AnUndatedItemReadAgainLaterIsListedOnce)
{
    // One item without a date, one with: both are in every read of the feed.
    server.set_page("/a", "<rss version=\"2.0\"><channel>"
                          "<item><title>Shares rise</title><link>http://x.example/1</link></item>"
                          "<item><title>Bonds fall</title><link>http://x.example/2</link>"
                          "<pubDate>Wed, 15 Mar 2023 05:00:00 GMT</pubDate></item>"
                          "</channel></rss>");
    const int feed = start({server.url("/a")});
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 1; }));
    ASSERT_EQ(receiver.list.size(), 2u);
    const double first_read = clock;

    // Read again 20 and 40 minutes on, past the window within which one body counts as the
    // same news.
    for (int read = 2; read <= 3; ++read) {
        clock = clock + 20.0 / 1440;
        ASSERT_TRUE(wait_until([&] { return receiver.finished >= read; }));
    }
    EXPECT_EQ(server.request_count(), 3u);
    stop(feed);
    const std::vector<news_article> listed = receiver.list.snapshot();
    ASSERT_EQ(listed.size(), 2u);
    // It keeps the time it was first read.
    const auto shares = std::find_if(listed.begin(), listed.end(),
                                     [](const news_article& a) { return a.body == "Shares rise"; });
    ASSERT_NE(shares, listed.end());
    EXPECT_DOUBLE_EQ(shares->dt_1, first_read);
}

// A feed served as plain "text/xml" says its encoding in its XML declaration (or by a byte-order
// mark, or by saying none, which is UTF-8): its accented titles read as written, not as "Ã©".
// A charset in the header decides as before.
TEST_F(RssNewsThread, AFeedIsReadInTheEncodingItDeclaresAndUtf8WithoutADeclaration)
{
    const std::string item = "<rss version=\"2.0\"><channel><item><title>Soci\xC3\xA9t\xC3\xA9 "
                             "G\xC3\xA9n\xC3\xA9rale rallies</title><link>http://x.example/sg"
                             "</link></item></channel></rss>";
    const auto route = [](std::string body, const char* type) {
        test_support::http_route r;
        r.body = std::move(body);
        r.headers = {{"Content-Type", type}};
        return r;
    };
    server.set_route("/declared", route("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + item, "text/xml"));
    server.set_route("/bom", route("\xEF\xBB\xBF" + item, "application/rss+xml"));
    server.set_route("/latin", route("<?xml version='1.0' encoding='ISO-8859-1'?>"
                                     "<rss version=\"2.0\"><channel><item><title>Caf\xE9 chain"
                                     "</title><link>http://x.example/c</link></item></channel></rss>",
                                     "text/xml"));
    // XML without a declaration is UTF-8; a stray Windows-1252 byte stays the quote it is.
    server.set_route("/undeclared", route("<rss version=\"2.0\"><channel><item><title>Cr\xC3\xA9"
                                          "dit Agricole and Nestl\xC3\xA9 agree a caf\xC3\xA9 deal"
                                          "</title><link>http://x.example/ca</link></item><item>"
                                          "<title>It\x92s done</title><link>http://x.example/d"
                                          "</link></item></channel></rss>", "text/xml"));
    // Letters Windows-1252 lacks are titled with their nearest letters.
    server.set_route("/names", route("<rss version=\"2.0\"><channel><item><title>Vodafone names "
                                     "\xC5\x81ukasz Dvo\xC5\x99\xC3\xA1k</title><link>"
                                     "http://x.example/v</link></item></channel></rss>",
                                     "application/rss+xml; charset=utf-8"));
    // A reply in UTF-16 by its charset alone; Greek in Latin letters, a Chinese name as marks
    // that cut no title, named references as their letters.
    const QString greek = QString::fromUtf8(
        "<rss version=\"2.0\"><channel><item><title>Glencore ships ore to "
        "\u0398\u03B5\u03C3\u03C3\u03B1\u03BB\u03BF\u03BD\u03AF\u03BA\u03B7</title><link>"
        "http://x.example/g</link></item></channel></rss>");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray utf16_feed = utf16.encode(greek);
    server.set_route("/utf16", route(std::string(utf16_feed.constData(), utf16_feed.size()),
                                     "application/rss+xml; charset=utf-16"));
    server.set_route("/named", route("<rss version=\"2.0\"><channel><item><title>Vodafone opens "
                                     "by the &amp;Oslash;resund bridge, &Scaron;koda and \xE7\x8E"
                                     "\x8B\xE5\xB0\x8F\xE6\x98\x8E</title><link>http://x.example/n"
                                     "</link></item></channel></rss>", "text/xml"));
    const int feed = start({server.url("/declared"), server.url("/bom"), server.url("/latin"),
                            server.url("/undeclared"), server.url("/names"), server.url("/utf16"),
                            server.url("/named")});
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 7; }));
    stop(feed);
    std::vector<std::string> titles;
    for (const news_article& h : receiver.list.snapshot())
        titles.push_back(h.body);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Caf\xE9 chain", "Cr\xE9" "dit Agricole and Nestl\xE9 agree a caf\xE9 deal",
                          "Glencore ships ore to Thessaloniki", "It\x92s done",
                          "Soci\xE9t\xE9 G\xE9n\xE9rale rallies", "Vodafone names Lukasz Dvor\xE1k",
                          "Vodafone opens by the \xD8resund bridge, \x8Akoda and ___"}));
}

// A feed in another character set gives the titles the same feed gives in UTF-8, whether the
// set is named by the reply's header, only by the feed's XML declaration, or by both.
TEST_F(RssNewsThread, AFeedIsReadInTheCharsetItsHeaderOrItsDeclarationNames)
{
    const auto item = [](const std::string& label, const std::string& title) {
        return "<item><title>" + label + ": " + title + "</title><link>http://x.example/" +
               label + "</link></item>";
    };
    const auto route = [](std::string body, std::string type) {
        test_support::http_route r;
        r.body = std::move(body);
        r.headers = {{"Content-Type", std::move(type)}};
        return r;
    };
    const auto& samples = test_support::charset_samples();
    std::string utf8_items;
    std::deque<std::string> urls;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const std::string set = samples[n].charset;
        const std::string row = "r" + std::to_string(n);
        utf8_items += item(row + "u", samples[n].utf8);
        const auto feed = [&](const char* mode, bool declared) {
            const std::string xml = declared ? "<?xml version=\"1.0\" encoding=\"" + set + "\"?>\n"
                                             : std::string("<?xml version=\"1.0\"?>\n");
            return xml + "<rss version=\"2.0\"><channel>" +
                   item(row + mode, test_support::encoded_in(set.c_str(), samples[n].utf8)) +
                   "</channel></rss>";
        };
        ASSERT_FALSE(test_support::encoded_in(set.c_str(), samples[n].utf8).empty()) << set;
        server.set_route("/" + row + "h", route(feed("h", false), "text/xml; charset=" + set));
        server.set_route("/" + row + "d", route(feed("d", true), "text/xml"));
        server.set_route("/" + row + "b", route(feed("b", true), "application/rss+xml; charset=" + set));
        for (const char* mode : {"h", "d", "b"})
            urls.push_back(server.url("/" + row + mode));
    }
    server.set_route("/utf8", route("<rss version=\"2.0\"><channel>" + utf8_items +
                                        "</channel></rss>", "text/xml"));
    urls.push_back(server.url("/utf8"));
    const int feed = start(urls);
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= static_cast<int>(urls.size()); }));
    stop(feed);
    std::map<std::string, std::string> titles;  // by label
    for (const news_article& h : receiver.list.snapshot()) {
        const std::size_t colon = h.body.find(": ");
        ASSERT_NE(colon, std::string::npos) << h.body;
        titles[h.body.substr(0, colon)] = h.body.substr(colon + 2);
    }
    for (std::size_t n = 0; n < samples.size(); ++n) {
        SCOPED_TRACE(samples[n].charset);
        const std::string row = "r" + std::to_string(n);
        ASSERT_EQ(titles.count(row + "u"), 1u);
        for (const char* mode : {"h", "d", "b"}) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(titles[row + mode], titles[row + "u"]);
        }
    }
}

TEST_F(RssNewsThread, FailedReadsAreLoggedAndNotDelivered)
{
    server.set_page("/down", "oops", 500);
    test_support::http_route big;
    big.body = std::string(5000, 'x');
    server.set_route("/big", big);
    timing.max_feed_bytes = 1000;
    const int feed = start({server.url("/down"), server.url("/big")});
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 2; }));
    stop(feed);
    EXPECT_TRUE(receiver.deliveries().empty());
    EXPECT_TRUE(logged(error_lines(), "Read Error : RSS Headline : " + server.url("/down")
                                          + " : status code : 500 : reason phrase : Internal Server Error"));
    // A reply cut short is said by its cause, never with the "200" it began with.
    EXPECT_TRUE(logged(error_lines(), "Read Error : RSS Headline : " + server.url("/big")
                                          + " : page too large (over 1000 bytes)"));
    for (const std::string& line : error_lines())
        EXPECT_EQ(line.find("status code : 200"), std::string::npos) << line;
}

TEST_F(RssNewsThread, StalledFetchIsAbortedAndShutdownJoinsAtOnce)
{
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/stuck", silent);
    receiver.list.set_last_feed_time(clock);
    const int feed = start({server.url("/stuck")});
    ASSERT_TRUE(server.wait_for_requests(1, 20s));

    EXPECT_FALSE(rss_feed_stalled(true, clock + 9.9 / 1440, receiver.list.last_feed_time()));
    clock = clock + 11.0 / 1440;
    ASSERT_TRUE(rss_feed_stalled(true, clock, receiver.list.last_feed_time()));
    EXPECT_FALSE(rss_feed_stalled(false, clock, receiver.list.last_feed_time()));
    feed_job(feed).abort_fetch();
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 1; }));
    EXPECT_TRUE(logged(error_lines(), "Read Error : RSS Headline : " + server.url("/stuck")
                                          + " : Aborted"));

    // Due again at once (the clock moved on): shut down in the middle of that fetch.
    clock = clock + 6.0 / 1440;
    ASSERT_TRUE(server.wait_for_requests(2, 20s));
    const auto before = std::chrono::steady_clock::now();
    stop(feed);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_TRUE(job_ended(feed_job(feed).state()));
}

TEST_F(RssNewsThread, PausesOnlyBetweenReads)
{
    server.set_page("/a", feed_text);
    const int feed = start({server.url("/a")});
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 1; }));
    jobs.pause(feed);
    ASSERT_TRUE(wait_until([&] { return feed_job(feed).held(); }));  // it reached the gate
    clock = clock + 6.0 / 1440;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.request_count(), 1u);
    jobs.resume(feed);
    ASSERT_TRUE(wait_until([&] { return receiver.finished >= 2; }));
    EXPECT_EQ(server.request_count(), 2u);
}

TEST_F(RssNewsThread, NoSourcesStopsTheFeed)
{
    const int feed = start({});
    ASSERT_TRUE(wait_until([&] { return receiver.stopped == 1; }));
    stop(feed);
    EXPECT_TRUE(logged(activity_lines(), "RSS News : thread starting"));
    EXPECT_TRUE(logged(activity_lines(), "RSS News : thread terminating"));

    rss_news_job never_started({"http://127.0.0.1:1/"}, &receiver, timing);
    never_started.request_stop();  // nothing to wait for
}

} // namespace

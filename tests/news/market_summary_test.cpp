// The Market Summary's model without a window: the source file, the feed against a real
// server, stops in the middle of a fetch, the stall check and the commands.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <thread>

#include "news/market_summary.h"
#include "platform/datetime.h"
#include "platform/thread.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"

namespace {

using namespace std::chrono_literals;

std::string summary_feed(const std::vector<std::string>& titles)
{
    std::string text = "<rss version=\"2.0\"><channel>";
    for (const auto& t : titles)
        text += "<item><title>" + t + "</title><link>http://x.example/" + t + "</link></item>";
    return text + "</channel></rss>";
}

class recording_view : public market_summary_view {
public:
    void NewsUpdateFinished() override { ++updates; }
    void NewsFeedStopped() override { ++stopped; }
    int updates = 0;
    int stopped = 0;
};

class MarketSummaryModel : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return clock.load(); });
        installation_fixture::SetUp();
        timing.poll = 5ms;
        timing.settle = 1ms;
        timing.between_sources = 5ms;
    }
    void TearDown() override
    {
        summary.reset();
        installation_fixture::TearDown();
    }

    market_summary& make_summary()
    {
        summary = std::make_unique<market_summary>(jobs, movers, install.install_dir(), timing);
        summary->set_view(&view);
        return *summary;
    }

    // Runs the window thread's share of the work until the condition holds.
    template <class Condition>
    bool wait_until(Condition done, std::chrono::milliseconds limit = 10s)
    {
        return test_support::run_events_until(done, limit);
    }

    bool error_logged(const std::string& message)
    {
        for (const auto& m : test_support::log_messages(error_lines()))
            if (m == message)
                return true;
        return false;
    }

    std::atomic<double> clock{45355.40};
    rss_feed_timing timing;
    test_support::http_server server;
    job_owner jobs;
    market_movers movers;
    recording_view view;
    std::unique_ptr<market_summary> summary;
};

TEST_F(MarketSummaryModel, ReadsTheSourceFileWordByWord)
{
    struct file_case {
        const char* name;
        const char* text;
        std::deque<std::string> sources;
    };
    const file_case cases[] = {
        {"empty", "", {}},
        {"several", "http://a.example/rss  https://b.example/feed\n\nhttp://c.example/x\r\n",
         {"http://a.example/rss", "https://b.example/feed", "http://c.example/x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.write_file("rss_headlines.news", c.text);
        EXPECT_EQ(make_summary().sources(), c.sources);
    }
    // The file gone: the list stays as it was.
    std::filesystem::remove(install.path("rss_headlines.news"));
    summary->load_news_sources();
    EXPECT_EQ(summary->sources().size(), 3u);
    EXPECT_FALSE(summary->feed_on());
}

TEST_F(MarketSummaryModel, TheFeedDeliversHeadlinesFromAServer)
{
    server.set_page("/rss", summary_feed({"Markets rally", "Oil slips"}));
    install.write_file("rss_headlines.news", server.url("/rss"));
    market_summary& s = make_summary();
    s.set_feed(true);
    EXPECT_TRUE(s.feed_on());
    EXPECT_TRUE(s.feed_running());
    ASSERT_TRUE(wait_until([&] { return view.updates >= 1; }));
    EXPECT_EQ(s.headlines().size(), 2u);
    EXPECT_EQ(s.headlines().last_feed_time(), clock.load());

    // Off: the feed is joined at once and tells nothing more.
    s.set_feed(false);
    EXPECT_FALSE(s.feed_on());
    EXPECT_FALSE(s.feed_running());
    EXPECT_TRUE(jobs.list().empty());
    const int updates = view.updates;
    clock = clock + 6.0 / 1440;
    wait_until([] { return false; }, 100ms);
    EXPECT_EQ(view.updates, updates);
    EXPECT_EQ(server.request_count(), 1u);
}

// A feed that cannot be read, or that serves something other than a feed, is no silent
// nothing: the model says which address failed and why, and the empty headline box says it too.
TEST_F(MarketSummaryModel, EveryWayAFeedFailsIsSaidWithItsAddress)
{
    server.set_page("/gone", "not here", 404);
    server.set_page("/page", "<html><body>Welcome</body></html>");
    server.set_page("/empty", "");
    test_support::http_route cut;
    cut.body = summary_feed({"Half a"});
    cut.cut_short = 50;
    server.set_route("/cut", cut);
    server.set_page("/rss", summary_feed({"Markets rally"}));
    struct row {
        const char* path;
        const char* why;  // "" for a read that went through
    };
    const row rows[] = {
        {"/gone", "HTTP 404 Not Found"},
        {"/page", "not an RSS feed (no \"<rss version=\")"},
        {"/empty", "empty reply"},
        {"/cut", "transfer closed with 50 bytes remaining to read"},
        {"/rss", ""},
    };
    const std::string at = " at " + platform::FormatDateTime("hh:nn", clock.load());
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        install.write_file("rss_headlines.news", server.url(r.path));
        market_summary& s = make_summary();
        view.updates = 0;
        s.set_feed(true);
        ASSERT_TRUE(wait_until([&] { return view.updates >= 1; }));
        if (*r.why == '\0') {
            EXPECT_EQ(s.feed_report(), "Read " + server.url(r.path) + at);
            EXPECT_EQ(s.headlines().size(), 1u);
        } else {
            const std::string report = "Could not read " + server.url(r.path) + at + " : " + r.why;
            EXPECT_EQ(s.feed_report(), report);
            EXPECT_EQ(s.headlines().size(), 0u);
            EXPECT_EQ(s.empty_headlines_text("press Feed On"),
                      "Reading 1 news feed : the headlines show here as they arrive.\n" + report);
            EXPECT_TRUE(s.feed_on());
        }
        s.set_feed(false);
    }
    EXPECT_TRUE(error_logged("Read Error : RSS Headline : " + server.url("/page") +
                             " : not an RSS feed (no \"<rss version=\")"));
    EXPECT_TRUE(error_logged("Read Error : RSS Headline : " + server.url("/empty") + " : empty reply"));
}

TEST_F(MarketSummaryModel, WithoutSourcesTheFeedSwitchesItselfOffAndIsCollected)
{
    market_summary& s = make_summary();
    s.set_feed(true);
    ASSERT_TRUE(wait_until([&] { return view.stopped == 1; }));
    EXPECT_FALSE(s.feed_on());
    ASSERT_TRUE(wait_until([&] { return jobs.list().empty(); }));
    EXPECT_FALSE(s.feed_running());

    // Reload reads the file again and switches the feed on.
    server.set_page("/rss", summary_feed({"Back again"}));
    install.write_file("rss_headlines.news", server.url("/rss"));
    s.reload();
    EXPECT_TRUE(s.feed_on());
    EXPECT_EQ(s.sources().size(), 1u);
    ASSERT_TRUE(wait_until([&] { return s.headlines().size() == 1; }));
}

TEST_F(MarketSummaryModel, StopsInTheMiddleOfASlowFetch)
{
    test_support::http_route slow;
    slow.body = summary_feed({"Late"});
    slow.chunk_size = 4;
    slow.chunk_pause = 200ms;
    server.set_route("/slow", slow);
    install.write_file("rss_headlines.news", server.url("/slow"));
    market_summary& s = make_summary();
    s.set_feed(true);
    ASSERT_TRUE(server.wait_for_requests(1, 20s));

    // A reload replaces the feed in the middle of its fetch; then the model shuts down in the
    // middle of the next one.
    const auto before = std::chrono::steady_clock::now();
    s.reload();
    ASSERT_TRUE(server.wait_for_requests(2, 20s));
    s.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_FALSE(s.feed_running());
    EXPECT_FALSE(s.feed_on());
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_EQ(s.headlines().size(), 0u);
    EXPECT_EQ(view.updates, 0);
    // Nothing starts after the shutdown.
    s.set_feed(true);
    EXPECT_FALSE(s.feed_running());
}

TEST_F(MarketSummaryModel, TheStallCheckAbortsOnlyAStuckFeed)
{
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/stuck", silent);
    install.write_file("rss_headlines.news", server.url("/stuck"));
    market_summary& s = make_summary();
    s.check_stall(clock + 1.0);  // no feed: nothing to abort

    // Switched on long after the model was made: not stalled at once.
    clock = clock + 30.0 / 1440;
    s.set_feed(true);
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    s.check_stall(clock + 9.0 / 1440);
    EXPECT_FALSE(wait_until([&] { return view.updates > 0; }, 100ms));

    s.check_stall(clock + 11.0 / 1440);
    ASSERT_TRUE(wait_until([&] { return view.updates == 1; }));
    EXPECT_TRUE(error_logged("Read Error : RSS Headline : " + server.url("/stuck") + " : Aborted"));

    // Switched off, the feed never counts as stalled.
    s.set_feed(false);
    EXPECT_FALSE(rss_feed_stalled(s.feed_on(), clock + 1.0, s.headlines().last_feed_time()));
}

TEST_F(MarketSummaryModel, PauseResetAndTheHeadlineCommands)
{
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/stuck", silent);
    install.write_file("rss_headlines.news", server.url("/stuck"));
    market_summary& s = make_summary();
    EXPECT_FALSE(s.set_feed_paused(true));  // no feed runs
    EXPECT_FALSE(s.feed_paused());

    s.set_feed(true);
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    EXPECT_TRUE(s.set_feed_paused(true));
    EXPECT_TRUE(s.feed_paused());
    // The fetch in progress ends as a read error; the paused feed then waits at its loop head.
    s.reset_reader();
    ASSERT_TRUE(wait_until([&] { return view.updates == 1; }));
    clock = clock + 6.0 / 1440;
    EXPECT_FALSE(wait_until([&] { return server.request_count() > 1; }, 200ms));
    EXPECT_TRUE(s.set_feed_paused(false));
    ASSERT_TRUE(server.wait_for_requests(2, 20s));
    // Switching on a running feed keeps it and lets it go on.
    s.set_feed_paused(true);
    s.set_feed(true);
    EXPECT_FALSE(s.feed_paused());
    EXPECT_EQ(jobs.list().size(), 1u);

    s.headlines().add_headlines(summary_feed({"A", "B", "C"}), "http://feed.example/rss", clock);
    ASSERT_EQ(s.headlines().size(), 3u);
    EXPECT_EQ(s.selected_headline(), 0);
    s.select_headline(1);
    s.delete_selected();
    ASSERT_EQ(s.headlines().size(), 2u);
    news_article left;
    ASSERT_TRUE(s.headlines().get(1, left));
    EXPECT_EQ(left.body, "C");
    s.select_headline(-1);
    s.delete_selected();  // none selected
    EXPECT_EQ(s.headlines().size(), 2u);
    s.clear_headlines();
    EXPECT_EQ(s.headlines().size(), 0u);
}

TEST_F(MarketSummaryModel, TakesTheMoversOverOnlyWhenThereAreAny)
{
    market_summary& s = make_summary();
    s.take_movers();
    EXPECT_TRUE(s.movers().empty());
    movers.replace({mover("VOD", "LSE", "FTSE_100", 101.25, -2.5)});
    s.take_movers();
    ASSERT_EQ(s.movers().size(), 1u);
    EXPECT_TRUE(movers.copy().empty());
    s.take_movers();  // an empty list keeps what is shown
    EXPECT_EQ(s.movers().size(), 1u);
}

} // namespace

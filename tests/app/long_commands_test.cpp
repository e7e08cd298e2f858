// The main window's long commands without a window: one run of each at a time, each run's end
// told once and after it has left the job owner, a stop or a close that silences what is left,
// and the news statistics' walk over the market tables, last share first.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "app/long_commands.h"
#include "app/main_services.h"
#include "market/market_info.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"

namespace {

using namespace std::chrono_literals;

class LongCommandsTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                        "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n"
                        "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
                        "MSFT,NAS,NAS_100,US,Microsoft,MSFT.NAS,MSFT,MSFT\n");
    }

    main_services services{context()};
    long_commands commands{context(), services.shares(), services.lists()};
};

TEST_F(LongCommandsTest, AnUpdateCheckRunsOnceAtATimeAndItsAnswerComesAfterItLeftTheOwner)
{
    test_support::http_server server;
    server.set_page("/v", "1.32\n");
    services.lists().set_update_check_url(server.url("/v"));
    std::optional<update_check_result> seen;
    std::size_t jobs_at_answer = 99;
    const auto on_answer = [&](const update_check_result& result) {
        seen = result;
        jobs_at_answer = services.jobs().list().size();
    };
    ASSERT_TRUE(commands.start_update_check(on_answer));
    EXPECT_TRUE(commands.update_check_running());
    EXPECT_FALSE(commands.start_update_check(on_answer));  // one at a time
    ASSERT_TRUE(test_support::run_events_until([&] { return seen.has_value(); }));
    EXPECT_EQ(seen->status, update_status::newer_available);
    EXPECT_EQ(jobs_at_answer, 0u);
    EXPECT_FALSE(commands.update_check_running());
    EXPECT_TRUE(commands.start_update_check(on_answer));  // the next one may start
    ASSERT_TRUE(test_support::run_events_until([&] { return !commands.update_check_running(); }));
}

TEST_F(LongCommandsTest, ACloseEndsTheRunsAndNothingIsToldOrStartedAfterIt)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/v", silent);
    services.lists().set_update_check_url(server.url("/v"));
    bool told = false;
    ASSERT_TRUE(commands.start_update_check([&told](const update_check_result&) { told = true; }));
    ASSERT_TRUE(commands.start_news_stats());
    ASSERT_TRUE(server.wait_for_requests(1, 20s));

    const auto started = std::chrono::steady_clock::now();
    commands.close();  // the fetch that would wait the full minute is ended
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(services.jobs().list().empty());
    EXPECT_FALSE(commands.update_check_running());
    EXPECT_FALSE(commands.news_stats_running());
    EXPECT_EQ(commands.next_news_stats_key(), std::nullopt);
    test_support::run_events_for(200ms);
    EXPECT_FALSE(told);

    bool ended = false;
    EXPECT_FALSE(commands.start_update_check([](const update_check_result&) {}));
    EXPECT_FALSE(commands.start_ts_refresh({}, [&ended] { ended = true; }));
    EXPECT_FALSE(commands.start_concept_build([&ended] { ended = true; }));
    EXPECT_FALSE(commands.start_news_stats());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(services.jobs().list().empty());
}

TEST_F(LongCommandsTest, TheNewsStatisticsWalkTheSharesLastFirstAndEnd)
{
    std::vector<std::string> all;
    {
        std::lock_guard guard(*info);
        all = info->get_all_stocks();
    }
    ASSERT_EQ(all.size(), 3u);
    ASSERT_TRUE(commands.start_news_stats());
    EXPECT_FALSE(commands.start_news_stats());  // one walk at a time
    std::vector<std::string> walked;
    while (const auto key = commands.next_news_stats_key())
        walked.push_back(*key);
    EXPECT_EQ(walked, std::vector<std::string>(all.rbegin(), all.rend()));
    EXPECT_FALSE(commands.news_stats_running());
    EXPECT_TRUE(commands.start_news_stats());  // a new walk over every share again
    EXPECT_EQ(commands.next_news_stats_key(), all.back());
}

TEST_F(LongCommandsTest, ARefreshAndAConceptBuildEachTellTheirEndOnce)
{
    int refreshes_ended = 0;
    int builds_ended = 0;
    ASSERT_TRUE(commands.start_ts_refresh({}, [&] { ++refreshes_ended; }));
    EXPECT_NE(commands.ts_refresh_job_id(), 0);
    EXPECT_FALSE(commands.start_ts_refresh({}, [&] { ++refreshes_ended; }));
    ASSERT_TRUE(commands.start_concept_build([&] { ++builds_ended; }));
    EXPECT_FALSE(commands.start_concept_build([&] { ++builds_ended; }));
    ASSERT_TRUE(test_support::run_events_until(
        [&] { return refreshes_ended == 1 && builds_ended == 1; }));
    EXPECT_EQ(commands.ts_refresh_job_id(), 0);
    EXPECT_FALSE(commands.concept_build_running());
    EXPECT_TRUE(services.jobs().list().empty());

    // A refresh stopped before its end tells nothing.
    ASSERT_TRUE(commands.start_ts_refresh({}, [&] { ++refreshes_ended; }));
    commands.stop_ts_refresh();
    EXPECT_EQ(commands.ts_refresh_job_id(), 0);
    test_support::run_events_for(200ms);
    EXPECT_EQ(refreshes_ended, 1);
    EXPECT_TRUE(services.jobs().list().empty());
}

} // namespace

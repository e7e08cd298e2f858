// The main window's long commands without a window: one run of each at a time, each run's end
// told once and after it has left the job owner, a stop or a close that silences what is left,
// and the news statistics' walk over the market tables, last share first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/concept_build_job.h"
#include "app/long_commands.h"
#include "app/main_services.h"
#include "market/market_info.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"
#include "support/unwritable_folder.h"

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

    // The job of the command's run is no longer with the job owner.
    bool left_owner(int id) { return services.jobs().find(id) == nullptr; }

    main_services services{context()};
    long_commands commands{services.jobs()};
};

TEST_F(LongCommandsTest, AnUpdateCheckRunsOnceAtATimeAndItsAnswerComesAfterItLeftTheOwner)
{
    test_support::http_server server;
    server.set_page("/v", "1.32\n");
    services.lists().set_update_check_url(server.url("/v"));
    auto answer = std::make_shared<update_check_result>();
    long_command check = update_check_command(services.lists(), 60s, answer);
    std::optional<update_check_result> seen;
    int id = 0;
    bool gone_at_answer = false;
    const auto answered = [&] {
        seen = *answer;
        gone_at_answer = left_owner(id);
    };
    ASSERT_TRUE(commands.start(check, answered));
    id = commands.job_id(check.name);
    EXPECT_NE(id, 0);
    EXPECT_TRUE(commands.running(check.name));
    EXPECT_FALSE(commands.start(check, answered));  // one at a time
    ASSERT_TRUE(test_support::run_events_until([&] { return seen.has_value(); }));
    EXPECT_EQ(seen->status, update_status::newer_available);
    EXPECT_TRUE(gone_at_answer);
    EXPECT_FALSE(commands.running(check.name));
    EXPECT_TRUE(commands.start(check, answered));  // the next one may start
    ASSERT_TRUE(test_support::run_events_until([&] { return !commands.running(check.name); }));
}

TEST_F(LongCommandsTest, ACloseEndsTheRunsAndNothingIsToldOrStartedAfterIt)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/v", silent);
    services.lists().set_update_check_url(server.url("/v"));
    bool told = false;
    long_command check =
        update_check_command(services.lists(), 60s, std::make_shared<update_check_result>());
    const auto tell = [&told] { told = true; };
    std::vector<std::string> walked;
    long_command news = news_stats_command(
        context(), [&walked](const std::string& key) { walked.push_back(key); });
    ASSERT_TRUE(commands.start(check, tell));
    ASSERT_TRUE(commands.start(news, tell));
    const int ids[] = {commands.job_id(check.name), commands.job_id(news.name)};
    ASSERT_TRUE(server.wait_for_requests(1, 20s));

    const auto started = std::chrono::steady_clock::now();
    commands.close();  // the fetch that would wait the full minute is ended
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    for (const int id : ids)
        EXPECT_TRUE(left_owner(id));
    EXPECT_FALSE(commands.running(check.name));
    EXPECT_FALSE(commands.running(news.name));
    const std::size_t walked_at_close = walked.size();
    test_support::run_events_for(200ms);
    EXPECT_FALSE(told);
    EXPECT_EQ(walked.size(), walked_at_close);  // no share's turn after the close

    bool ended = false;
    long_command refresh = ts_refresh_command(context(), services.shares(), {});
    long_command build = concept_build_command(context());
    for (long_command* command : {&check, &refresh, &build, &news}) {
        EXPECT_FALSE(commands.start(*command, [&ended] { ended = true; })) << command->name;
        EXPECT_EQ(commands.job_id(command->name), 0) << command->name;
    }
    test_support::run_events_for(200ms);
    EXPECT_FALSE(ended);
}

TEST_F(LongCommandsTest, TheNewsStatisticsWalkTheSharesLastFirstAndEnd)
{
    std::vector<std::string> all;
    {
        std::lock_guard guard(*info);
        all = info->get_all_stocks();
    }
    ASSERT_EQ(all.size(), 3u);
    std::vector<std::string> walked;
    long_command news = news_stats_command(
        context(), [&walked](const std::string& key) { walked.push_back(key); });
    bool ended = false;
    const auto end = [&ended] { ended = true; };
    ASSERT_TRUE(commands.start(news, end));
    EXPECT_FALSE(commands.start(news, end));  // one walk at a time
    ASSERT_TRUE(test_support::run_events_until([&ended] { return ended; }));
    EXPECT_EQ(walked, std::vector<std::string>(all.rbegin(), all.rend()));
    EXPECT_FALSE(commands.running(news.name));
    walked.clear();
    ended = false;
    EXPECT_TRUE(commands.start(news, end));  // a new walk over every share again
    ASSERT_TRUE(test_support::run_events_until([&ended] { return ended; }));
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.front(), all.back());
}

TEST_F(LongCommandsTest, ARefreshAndAConceptBuildEachTellTheirEndOnce)
{
    int refreshes_ended = 0;
    int builds_ended = 0;
    long_command refresh = ts_refresh_command(context(), services.shares(), {});
    const auto refresh_ended = [&] { ++refreshes_ended; };
    long_command build = concept_build_command(context());
    const auto build_ended = [&] { ++builds_ended; };
    ASSERT_TRUE(commands.start(refresh, refresh_ended));
    const int refresh_id = commands.job_id(refresh.name);
    EXPECT_NE(refresh_id, 0);
    EXPECT_FALSE(commands.start(refresh, refresh_ended));
    ASSERT_TRUE(commands.start(build, build_ended));
    const int build_id = commands.job_id(build.name);
    EXPECT_FALSE(commands.start(build, build_ended));
    ASSERT_TRUE(test_support::run_events_until(
        [&] { return refreshes_ended == 1 && builds_ended == 1; }));
    EXPECT_EQ(commands.job_id(refresh.name), 0);
    EXPECT_FALSE(commands.running(build.name));
    EXPECT_TRUE(left_owner(refresh_id));
    EXPECT_TRUE(left_owner(build_id));

    // A refresh stopped before its end tells nothing.
    ASSERT_TRUE(commands.start(refresh, refresh_ended));
    const int stopped_id = commands.job_id(refresh.name);
    commands.stop(refresh.name);
    EXPECT_EQ(commands.job_id(refresh.name), 0);
    test_support::run_events_for(200ms);
    EXPECT_EQ(refreshes_ended, 1);
    EXPECT_TRUE(left_owner(stopped_id));
}

// A concept build whose lists cannot be written says in its status line which file first
// failed and why, besides how many kinds failed.
TEST_F(LongCommandsTest, AConceptBuildThatCannotWriteItsListsSaysWhy)
{
    install.write_file("data_archive/LSE/FTSE_100/VOD/VOD_04-03-2024.news", "Vodafone rises\n");
    const std::string archive = install.path("data_archive") + "/";
    concept_build_job build(archive);
    {
        const test_support::unwritable_folder refusing(archive);
        build.execute();
    }
    EXPECT_EQ(build.state(), job_state::finished);
    const concept_build_result result = build.result();
    // Kinds with no terms (empty files) may be written as root even so.
    EXPECT_GE(result.write_failures, 2);
    // As root the read-only folder takes the files all the same; the size limit stops them.
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    EXPECT_EQ(result.files_read, 1);
    EXPECT_EQ(build.status(), "Files read : 1 : " + std::to_string(result.write_failures) +
                                  " of the 5 kinds of list could not be written: " + archive +
                                  "all_word.list: " + reason + " (see the error log)");
    EXPECT_FALSE(std::filesystem::exists(archive + "all_word.list"));
}

} // namespace

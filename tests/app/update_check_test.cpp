// The update check: version texts, and the check against a real HTTP server on 127.0.0.1,
// alone and as a job.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/update_check_job.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"

namespace {

using namespace std::chrono_literals;

// Checks how a version text is split into numeric parts and how two such lists compare, then runs
// the whole update check against pages served on the local machine. The check fetches a page,
// reads its text as a version and answers with a status, the version found and, on failure, a
// reason. The last test runs the same check as a job, where the result reaches the test through an
// end callback while events are run.
TEST(UpdateCheck, VersionTexts)
{
    using parts = std::vector<std::uint32_t>;
    struct row {
        const char* text;
        // An empty optional means the text must be refused as a whole, not read up to its first
        // bad character.
        std::optional<parts> expected;
    };
    // Blanks and line ends around the text are dropped and leading zeros do not count, so 0010.2
    // gives 10 and 2. Four parts are accepted and five refused. 9999999999 is refused because a
    // 32-bit unsigned part ends at 4294967295.
    const row rows[] = {
        {"1.31", parts{1, 31}},
        {"2", parts{2}},
        {" \t1.32\r\n", parts{1, 32}},
        {"1.31.0.7", parts{1, 31, 0, 7}},
        {"0010.2", parts{10, 2}},
        {"1.2.3.4.5", std::nullopt},
        {"1,31", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1..2", std::nullopt},
        {"-1", std::nullopt},
        {"1.31 beta", std::nullopt},
        {"1e3", std::nullopt},
        {"9999999999", std::nullopt},
        {"", std::nullopt},
        {"<html>Not here</html>", std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(parse_version(r.text), r.expected) << r.text;

    EXPECT_EQ(compare_versions({1, 31}, {1, 31}), 0);
    // A part that is absent counts as 0, so 1.31.0 equals 1.31 and 1.31 comes before 1.31.1.
    EXPECT_EQ(compare_versions({1, 31, 0}, {1, 31}), 0);
    EXPECT_GT(compare_versions({1, 32}, {1, 31}), 0);
    EXPECT_GT(compare_versions({2}, {1, 31}), 0);
    EXPECT_LT(compare_versions({1, 4}, {1, 31}), 0);  // parts are numbers, not decimals
    EXPECT_LT(compare_versions({1, 31}, {1, 31, 1}), 0);
}

TEST(UpdateCheck, AgainstTheMakersSite)
{
    test_support::http_server server;
    server.set_page("/same", "1.31");
    server.set_page("/newer", "1.32\n");
    server.set_page("/major", "2");
    server.set_page("/older", "1.30");
    server.set_page("/garbage", "<html><body>Moved</body></html>");
    server.set_page("/empty", "");
    // The body alone would read as a newer version; the 500 status has to turn it into a failed
    // check.
    server.set_page("/error", "2", 500);
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);

    struct row {
        const char* path;
        update_status status;
        const char* latest;
    };
    // These results hold for a program version from 1.31 up to, but not including, 1.32; raising
    // the program's version means changing the pages and rows too.
    const row rows[] = {
        {"/same", update_status::up_to_date, "1.31"},
        {"/newer", update_status::newer_available, "1.32"},
        {"/major", update_status::newer_available, "2"},
        {"/older", update_status::up_to_date, "1.30"},
        {"/garbage", update_status::could_not_check, ""},
        {"/empty", update_status::could_not_check, ""},
        {"/missing", update_status::could_not_check, ""},  // 404
        {"/error", update_status::could_not_check, ""},
        {"/silent", update_status::could_not_check, ""},
    };
    for (const auto& r : rows) {
        platform::http_client client;
        // Only the silent server waits out the time-out; an answer gets as long as a loaded
        // machine needs.
        client.set_transfer_timeout(std::string(r.path) == "/silent" ? 500ms : 60s);
        const auto started = std::chrono::steady_clock::now();
        const update_check_result result = check_for_update(client, server.url(r.path));
        EXPECT_EQ(result.status, r.status) << r.path;
        EXPECT_EQ(result.latest_version, r.latest) << r.path;
        // A reason is given exactly when the check failed.
        EXPECT_EQ(result.reason.empty(), r.status != update_status::could_not_check)
            << r.path << ": " << result.reason;
        // The bound lies well under the 60 s time-out, so an answered request that still waited
        // for its time-out would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << r.path;
    }

    platform::http_client client;
    const auto missing = check_for_update(client, server.url("/missing"));
    EXPECT_NE(missing.reason.find("404"), std::string::npos) << missing.reason;
}

TEST(UpdateCheck, RunsAsAJobAndAStopEndsTheFetch)
{
    test_support::http_server server;
    server.set_page("/latest_version.txt", "1.32\n");
    job_owner jobs;
    std::optional<update_check_result> seen;
    jobs.start(std::make_unique<update_check_job>(server.url("/latest_version.txt")),
               [&seen](job& ended) { seen = dynamic_cast<update_check_job&>(ended).result(); });
    ASSERT_TRUE(test_support::run_events_until([&seen] { return seen.has_value(); }));
    EXPECT_EQ(seen->status, update_status::newer_available);
    EXPECT_EQ(seen->latest_version, "1.32");

    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/latest_version.txt", silent);
    const auto started = std::chrono::steady_clock::now();
    const int id = jobs.start(std::make_unique<update_check_job>(server.url("/latest_version.txt")));
    // The first job made request one, so a count of two shows that the second fetch has reached
    // the silent server. Discarding earlier could stop the job before there was a fetch to abort.
    ASSERT_TRUE(server.wait_for_requests(2, 20s));
    jobs.discard(id);  // aborts the fetch that would wait the full minute
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

} // namespace

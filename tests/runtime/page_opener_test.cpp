// Pages opened through the desktop opener: a word with the address when the opener gives up,
// however late, none when it ends well or stays (a browser that keeps running).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "runtime/job_owner.h"
#include "runtime/page_opener.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "support/process_wait.h"
#include "support/recorded_dialogs.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;

class PageOpener : public test_support::installation_fixture {
protected:
    void TearDown() override
    {
        platform::set_document_opener({});
        installation_fixture::TearDown();
    }

    // An opener that runs the shell body; the file it touches shows that it ran.
    void opener(const std::string& name, const std::string& body)
    {
        const std::string script = install.root() + "/" + name;
        test_support::write_bytes(script, "#!/bin/sh\n: > \"" + script + ".ran\"\n" + body + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        platform::set_document_opener(script);
        ran = script + ".ran";
    }

    bool watch_ended(job_owner& jobs)
    {
        return run_events_until([&] { return jobs.list().empty(); }, test_support::process_bound);
    }

    // The commands' watches have ended; one job watches the openers still running.
    static bool only_the_late_watch(job_owner& jobs)
    {
        const auto listed = jobs.list();
        return listed.size() == 1 && listed[0].state == job_state::running;
    }

    test_support::recorded_dialogs dialogs;
    std::string ran;
};

TEST_F(PageOpener, AnOpenerThatGivesUpBringsTheAddressToTheUser)
{
    // xdg-open ends with 3 when no program on the desktop can show the page.
    opener("no_browser", "exit 3");
    job_owner jobs;
    const std::string address = "https://news.example/search?q=Acme%20Holdings";
    EXPECT_TRUE(open_page(jobs, address).started);
    ASSERT_TRUE(watch_ended(jobs));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    EXPECT_EQ(dialogs->messages[0].text, page_not_opened_text(address));
    EXPECT_NE(dialogs->messages[0].text.find(address), std::string::npos);
    const auto errors = test_support::log_messages(error_lines());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "web page : could not open " + address + " : the opener ended with code 3");

    // An address the opener must not get is refused before anything starts, and said too.
    EXPECT_FALSE(open_page(jobs, "--headless").started);
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_NE(dialogs->messages[1].text.find("--headless"), std::string::npos);
}

TEST_F(PageOpener, AnOpenerThatEndsWellOrStaysSaysNothing)
{
    opener("opens", "exit 0");
    job_owner jobs;
    EXPECT_TRUE(open_page(jobs, "https://e.example/").started);
    ASSERT_TRUE(watch_ended(jobs));
    EXPECT_TRUE(std::filesystem::exists(ran));

    // A browser that stays open is left to run once the patience is spent, and reaped when
    // it ends, never left a zombie. It stays until told to go (or, left behind by a failing
    // test, for longer than any wait on it).
    const std::string closed = install.root() + "/closed";
    const std::string turns = std::to_string(test_support::helper_life.count() * 20);
    opener("stays", "for i in $(seq " + turns + "); do [ -e \"" + closed +
                        "\" ] && break; sleep 0.05; done");
    const launch_result launched = open_page(jobs, "https://e.example/", 200ms);
    ASSERT_TRUE(launched.started);
    // The command's watch ends; one watch of the owner stays with the browser.
    ASSERT_TRUE(run_events_until([&] { return only_the_late_watch(jobs); },
                                 test_support::process_bound));
    const int pid = static_cast<int>(launched.process_id);
    EXPECT_TRUE(platform::child_running(pid));
    EXPECT_TRUE(dialogs->messages.empty());
    test_support::write_bytes(closed, "");
    ASSERT_TRUE(watch_ended(jobs));
    const std::string entry = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(run_events_until([&] { return !std::filesystem::exists(entry); },
                                 test_support::process_bound))
        << "the ended browser is still in the process table";
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(error_lines().empty());
}

// A desktop opener that takes longer than the patience to find no browser (seconds on a busy
// machine) is still said, each late one with its own address, and the openers of several
// commands that run on share one watch.
TEST_F(PageOpener, AnOpenerThatGivesUpAfterThePatienceIsStillSaid)
{
    const std::string go = install.root() + "/go";
    const std::string turns = std::to_string(test_support::helper_life.count() * 20);
    opener("slow_no_browser", "for i in $(seq " + turns + "); do [ -e \"" + go +
                                  "\" ] && break; sleep 0.05; done; exit 3");
    job_owner jobs;
    const std::string first = "https://news.example/archive";
    const std::string second = "https://news.example/other";
    ASSERT_TRUE(open_page(jobs, first, 100ms).started);
    ASSERT_TRUE(open_pages(jobs, {second}, 100ms).front().started);
    ASSERT_TRUE(run_events_until([&] { return only_the_late_watch(jobs); },
                                 test_support::process_bound));
    EXPECT_TRUE(dialogs->messages.empty());

    test_support::write_bytes(go, "");
    ASSERT_TRUE(watch_ended(jobs));
    ASSERT_EQ(dialogs->messages.size(), 2u);
    std::vector<std::string> said;
    for (const auto& m : dialogs->messages) {
        EXPECT_EQ(m.kind, platform::message_kind::error);
        said.push_back(m.text);
    }
    std::sort(said.begin(), said.end());
    std::vector<std::string> expected{page_not_opened_text(first), page_not_opened_text(second)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(said, expected);
    auto errors = test_support::log_messages(error_lines());
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "web page : could not open " + first + " : the opener ended with code 3",
                          "web page : could not open " + second + " : the opener ended with code 3"}));
}

} // namespace

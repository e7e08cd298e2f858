/*
 * Tests how programs are launched, ended and chosen, how the host is probed, and how registry
 * reads, folder search and random numbers behave. Launch tests run a recorder program and compare
 * its ".out" file with the arguments that were sent. The browser tests lean on process-wide state:
 * the registry value or opener is set first, a hardware object is built and published through
 * global_hardware, and only then is launch_browser called. The plain tests at the end use no
 * fixture and set up what they need themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "text/conversions.h"
#include "runtime/hardware.h"
#include "runtime/processes.h"
#include "runtime/program_settings.h"
#include "platform/random_numbers.h"
#include "runtime/registry_search.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/host_info.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "support/argument_recorder.h"
#include "support/installation_fixture.h"
#include "support/process_wait.h"

namespace {

namespace fs = std::filesystem;

class ProcessTest : public test_support::installation_fixture {
protected:
    void TearDown() override
    {
        // The opener is process-wide, so one left behind would leak into the next test. It is
        // cleared before the base class does its own teardown.
        platform::set_document_opener({});
        installation_fixture::TearDown();
    }
};

TEST_F(ProcessTest, ArgumentsArriveWhole)
{
    const std::string recorder = test_support::write_argument_recorder(install.root() + "/recorder");
    struct row {
        std::string argument;
        std::string expected;
    };
    // Each expected text is the argument count, then one argument per line. Quotes, semicolons, $(
    // ), backticks and * must come through unexpanded, which they would not if a shell read the
    // command line. An empty string means no argument at all, hence "0" and not one empty
    // argument.
    const row rows[] = {
        {"C:\\Program Files\\a b.txt", "1\nC:\\Program Files\\a b.txt\n"},
        {"say \"hello\" 'there'; rm -rf x", "1\nsay \"hello\" 'there'; rm -rf x\n"},
        {"$(id) `id` *", "1\n$(id) `id` *\n"},
        {"", "0\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.argument);
        // Without this, a launch that records nothing could pass on the previous row's output.
        fs::remove(recorder + ".out");
        const launch_result result = launch_program(recorder, r.argument);
        ASSERT_TRUE(result.started);
        EXPECT_GT(result.process_id, 0u);
        EXPECT_EQ(test_support::recorded_arguments(recorder), r.expected);
    }

    fs::remove(recorder + ".out");
    ASSERT_TRUE(launch_program(recorder, std::vector<std::string>{"/s", "/tmp/my script.txt"}).started);
    EXPECT_EQ(test_support::recorded_arguments(recorder), "2\n/s\n/tmp/my script.txt\n");
}

TEST_F(ProcessTest, MissingProgramIsNotStarted)
{
    const launch_result result = launch_program(install.root() + "/no such program", "x");
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.process_id, 0u);
}

TEST_F(ProcessTest, OnlyOurOwnChildIsEnded)
{
    // Both sleep for longer than any wait on them: a loaded machine does not see them end.
    const std::string life = std::to_string(test_support::helper_life.count());
    const launch_result ours = launch_program("/bin/sleep", life);
    ASSERT_TRUE(ours.started);
    EXPECT_TRUE(find_process_window(ours.process_id));

    // A process this program did not start through launch_program.
    const pid_t stranger = ::fork();
    ASSERT_GE(stranger, 0);
    // If exec fails, _exit ends the forked copy at once; otherwise it would go on through the
    // remaining tests as a second process.
    if (stranger == 0) {
        ::execl("/bin/sleep", "sleep", life.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_FALSE(kill_process(static_cast<std::uint32_t>(stranger)));
    EXPECT_FALSE(find_process_window(static_cast<std::uint32_t>(stranger)));
    EXPECT_EQ(::kill(stranger, 0), 0) << "the stranger must still run";
    EXPECT_FALSE(kill_process(static_cast<std::uint32_t>(::getpid())));
    // Handed on to kill, 0 would signal the whole process group, and 0xFFFFFFFF becomes -1, which
    // means every process the user may signal. Both would hit the test run itself, so they have to
    // be refused before a signal is sent.
    EXPECT_FALSE(kill_process(0));
    EXPECT_FALSE(kill_process(0xFFFFFFFFu));

    EXPECT_TRUE(kill_process(ours.process_id));
    // There is no wait before this check, so kill_process may return only once the child is gone.
    EXPECT_FALSE(platform::child_running(static_cast<int>(ours.process_id)));
    // Ended already: nothing left to end or show.
    EXPECT_FALSE(kill_process(ours.process_id));
    EXPECT_FALSE(find_process_window(ours.process_id));

    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
}

TEST_F(ProcessTest, BrowserOpensAllowedTargetsOnly)
{
    const std::string browser = test_support::write_argument_recorder(install.root() + "/browser");
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Browser", browser));
    hardware host;
    global_hardware = &host;
    EXPECT_EQ(host.get_browser_path(), browser);

    install.write_file("doc/help page.html", "<html></html>");
    for (const std::string& target :
         {std::string("https://www.example.com/search?q=a b"), install.path("doc/help page.html")}) {
        SCOPED_TRACE(target);
        fs::remove(browser + ".out");
        const launch_result result = launch_browser(target);
        ASSERT_TRUE(result.started);
        EXPECT_EQ(test_support::recorded_arguments(browser), "1\n" + target + "\n");
    }

    // write_file starts from the installation folder, so this file lands one level above it. It
    // exists, so the refusal below comes from where it lies and not from its being missing.
    install.write_file("../outside.html", "x");
    for (const std::string& target : {std::string("--headless"), std::string("ftp://example.com/x"),
                                     install.root() + "/outside.html", std::string("")}) {
        SCOPED_TRACE(target);
        const launch_result result = launch_browser(target);
        EXPECT_FALSE(result.started);
        EXPECT_EQ(result.process_id, 0u);
    }
}

TEST_F(ProcessTest, WithoutABrowserTheDesktopOpenerIsUsed)
{
    const std::string opener = test_support::write_argument_recorder(install.root() + "/opener");
    platform::set_document_opener(opener);
    hardware host;
    global_hardware = &host;
    EXPECT_EQ(host.get_browser_path(), "");

    ASSERT_TRUE(launch_browser("mailto:someone@example.com").started);
    EXPECT_EQ(test_support::recorded_arguments(opener), "1\nmailto:someone@example.com\n");
}

TEST_F(ProcessTest, HostProbe)
{
    const std::string viewer = test_support::write_argument_recorder(install.root() + "/vtplus/bin/vtplus32");
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Teletext Viewer", viewer));
    hardware host;
    EXPECT_TRUE(host.get_os_text().starts_with("Linux - Version ")) << host.get_os_text();
    EXPECT_FALSE(host.get_cpu_identifier().empty());
    EXPECT_GT(host.get_total_physical_memory(), 0u);
    EXPECT_LE(host.get_available_physical_memory(), host.get_total_physical_memory());
    EXPECT_EQ(host.get_connection_kind(), "MODEM");
    EXPECT_TRUE(host.is_teletext_viewer_found());
    EXPECT_EQ(host.get_teletext_viewer_name(), "Hauppauge WinTV");
    EXPECT_EQ(host.get_teletext_viewer_path(), viewer);

    // A configured path that is not there, or not a program, counts as no viewer.
    install.write_file("readme.txt", "text");
    // A new hardware object is built after each write, so the result of an earlier probe cannot
    // answer for the new value. The bare name is refused even though a program of that name exists
    // deeper under the root.
    for (const std::string& configured :
         {install.root() + "/missing/vtplus32", install.path("readme.txt"), std::string("vtplus32")}) {
        SCOPED_TRACE(configured);
        ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Teletext Viewer", configured));
        hardware other;
        EXPECT_FALSE(other.is_teletext_viewer_found());
        EXPECT_EQ(other.get_teletext_viewer_name(), "No Teletext");
        EXPECT_EQ(other.get_teletext_viewer_path(), "");
    }
}

TEST(HostProbe, OsDescription)
{
    platform::os_version version;
    version.major = 5;
    version.minor = 1;
    version.build = 2600;
    EXPECT_EQ(os_description(version), "Linux - Version 5.1 (Build: 2600)");
}

TEST(RegistrySearch, TreeSearchAndRegistryRead)
{
    test_support::temp_install inst;
    inst.write_file("a/b/c/firefox", "x");
    inst.write_file("a/other", "x");
    const file_search_result found = find_file_in_tree("firefox", inst.path("a"));
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.path, inst.path("a/b/c/firefox"));
    const file_search_result missing = find_file_in_tree("iexplore", inst.path("a"));
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.path, "");

    // These reads must come before the write below, which creates the registry file.
    EXPECT_EQ(read_registry_string("Software/Nobody/Settings", "Path"), "");
    EXPECT_FALSE(platform::file_exists(platform::registry_file())) << "a read never creates the key";
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Path", "/srv/v"));
    EXPECT_EQ(read_registry_string(settings_registry_key, "Path"), "/srv/v");
    EXPECT_EQ(read_registry_string(settings_registry_key, "Missing"), "");
}

TEST(RandomNumbers, RangesIncludeBothEnds)
{
    std::set<int> ints;
    for (int i = 0; i < 5000; ++i) {
        const int v = random_int(20, 50);
        ASSERT_GE(v, 20);
        ASSERT_LE(v, 50);
        ints.insert(v);
    }
    // 20 to 50 holds 31 values when both ends count. With even draws, the chance that a given
    // value is missed 5000 times is about e^-164.
    EXPECT_EQ(ints.size(), 31u);

    std::set<std::int64_t> longs;
    // 2^40 does not fit in 32 bits, so a truncated result would fail the range checks. The seven
    // values run from base - 3 to base + 3.
    const std::int64_t base = std::int64_t{1} << 40;
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t v = random_int64(base - 3, base + 3);
        ASSERT_GE(v, base - 3);
        ASSERT_LE(v, base + 3);
        longs.insert(v);
    }
    EXPECT_EQ(longs.size(), 7u);
    // Ranges wider than 32 bits are reachable too.
    bool high_half = false;
    // About 1023 in 1024 values of this range lie above 2^40, so the first draw nearly always ends
    // the loop, while a 32-bit result could never get there.
    for (int i = 0; i < 64 && !high_half; ++i)
        high_half = random_int64(0, std::int64_t{1} << 50) > (std::int64_t{1} << 40);
    EXPECT_TRUE(high_half);

    bool zero = false, one = false;
    // Both ends must turn up within a million draws, so random_double needs steps coarse enough to
    // hit 0.0 and 1.0 exactly; a full 53-bit fraction would practically never do so.
    for (int i = 0; i < 1000000 && !(zero && one); ++i) {
        const double v = random_double(0.0, 1.0);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        zero = zero || v == 0.0;
        one = one || v == 1.0;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(RandomNumbers, DegenerateRanges)
{
    // Reversed bounds give back the first one instead of failing, and equal bounds leave a single
    // possible value.
    EXPECT_EQ(random_int(5, 4), 5);
    EXPECT_EQ(random_int(7, 7), 7);
    EXPECT_EQ(random_int64(7, 7), 7);
    EXPECT_EQ(random_double(2.5, 2.5), 2.5);
}

TEST(RandomNumbers, DrawsInTheSameSecondDiffer)
{
    // A stopped clock: a generator seeded from it on every call would repeat itself.
    platform::set_clock([] { return platform::EncodeDate(2006, 12, 11) + 0.5; });
    std::set<int> ints;
    std::set<std::string> identifiers;
    for (int i = 0; i < 20; ++i) {
        ints.insert(random_int(0, 1000000000));
        identifiers.insert(random_letters(10));
    }
    platform::set_clock({});
    EXPECT_GT(ints.size(), 15u);
    EXPECT_EQ(identifiers.size(), 20u);
}

} // namespace

/*
 * Starts real child processes and checks how they get their arguments, are waited for and are
 * ended, then which targets may be opened as documents and how the opener program is called. Where
 * a child must be ready first, its shell writes a file and the test waits for it, so that no
 * signal comes too early. The document opener is set for the whole process and is put back after
 * use.
 */
#include "platform/process.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <memory>

#include "support/process_wait.h"
#include "support/temp_install.h"

extern char** environ;

using namespace platform;
using namespace std::chrono_literals;

namespace {

TEST(Process, AwkwardArgumentsArriveIntact)
{
    test_support::temp_install install;
    const std::string out = install.path("args.txt");
    // After `sh -c` and the script, the next argument becomes $0 and the rest $@, so the output
    // path travels as $0 and is not printed. printf repeats its format for each argument, so an
    // empty one shows as [] and a split one adds a line.
    const std::vector<std::string> args = {"-c", "printf '[%s]\\n' \"$@\" > \"$0\"", out,
                                           "two words", "it's", "\"quoted\"", "", "$HOME", "a;b|c", "*"};
    child_process child = start_process("/bin/sh", args);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(test_support::read_bytes(out), "[two words]\n[it's]\n[\"quoted\"]\n[]\n[$HOME]\n[a;b|c]\n[*]\n");
    EXPECT_FALSE(child.running());
}

TEST(Process, EndsOnlyItsOwnChild)
{
    test_support::temp_install install;
    // An unrelated process, started behind the layer's back. Both sleep for longer than any
    // wait on them, so that a loaded machine does not see them end by themselves.
    const std::string life = std::to_string(test_support::helper_life.count());
    pid_t stranger = 0;
    std::string sh = "/bin/sleep", secs = life;
    char* argv[] = {sh.data(), secs.data(), nullptr};
    ASSERT_EQ(posix_spawn(&stranger, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    // Kills and reaps the stranger on every way out, since a failed ASSERT returns from the test
    // at once. It points at a local, so the deleter frees no memory.
    const std::unique_ptr<pid_t, void (*)(pid_t*)> end_stranger(&stranger, [](pid_t* pid) {
        ::kill(*pid, SIGKILL);
        ::waitpid(*pid, nullptr, 0);
    });

    const std::string ready = install.path("ready");
    // exec turns the shell into sleep under the same pid, so the signal reaches the sleeper and
    // not a shell in front of it.
    child_process child =
        start_process("sh", {"-c", "echo up > \"$0\"; exec sleep " + life, ready});
    ASSERT_TRUE(child.started());
    ASSERT_FALSE(test_support::file_text_once_it_holds(ready).empty());
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(is_own_child(child.pid()));

    EXPECT_FALSE(is_own_child(stranger));
    EXPECT_FALSE(terminate_child(stranger));
    // To kill(2), 0 means the caller's own process group and -1 every process it may signal, so
    // neither may be passed on as a child.
    EXPECT_FALSE(terminate_child(0));
    EXPECT_FALSE(terminate_child(-1));

    EXPECT_TRUE(child.terminate());
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.wait(), 128 + SIGTERM);
    EXPECT_FALSE(child.terminate());  // already ended: nothing to end

    EXPECT_EQ(::kill(stranger, 0), 0) << "the unrelated process must survive";
}

TEST(Process, AStubbornChildIsForcedAfterTheGrace)
{
    test_support::temp_install install;
    const std::string ready = install.path("ready");
    // The trap is set before the ready file is written; a SIGTERM that came earlier would end the
    // shell and the forced kill would go untested.
    child_process child = start_process("/bin/sh", {"-c", "trap '' TERM; echo up > \"$0\"; while :; do sleep 1; done", ready});
    ASSERT_FALSE(test_support::file_text_once_it_holds(ready).empty());
    EXPECT_TRUE(child.terminate(100ms));
    EXPECT_FALSE(child.running());
}

TEST(Process, StartFailureIsReported)
{
    std::string error;
    child_process child = start_process("/nonexistent/program", {}, &error);
    EXPECT_FALSE(child.started());
    EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.wait(), -1);
}

TEST(Process, OpensOnlyWebMailAndInstallationFiles)
{
    test_support::temp_install install;
    install.write_file("doc/help page.html", "<html/>");
    // The link lies inside the installation but leads out of it, so the path's text alone cannot
    // decide.
    std::filesystem::create_symlink("/etc/passwd", install.path("doc/escape.html"));
    const std::string dir = install.install_dir();

    // Dots are judged by where they lead: doc/../doc comes back inside and passes,
    // doc/../../config leaves and fails. A plain path must be absolute, and %20 in a file URL
    // matches the blank in the name.
    const struct {
        std::string target;
        bool allowed;
    } rows[] = {
        {"http://example.com/a?b=c&d", true},
        {"HTTPS://example.com/", true},
        {"mailto:someone@example.com", true},
        {install.path("doc/help page.html"), true},
        {"file://" + install.path("doc/help%20page.html"), true},
        {install.path("doc/../doc/help page.html"), true},
        {install.path("doc/../../config/registry.ini"), false},
        {install.path("doc/escape.html"), false},
        {install.path("doc/missing.html"), false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
        {"doc/help page.html", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"smb://host/share", false},
        {"http:/x", false},
        {"http://example.com/\nsecond", false},
        {"", false},
        {"-e", false},
    };
    for (const auto& r : rows) {
        std::string error;
        EXPECT_EQ(document_allowed(r.target, dir, &error), r.allowed) << r.target;
        EXPECT_EQ(error.empty(), r.allowed) << r.target << ": " << error;
    }
}

TEST(Process, OpenerReceivesTheTargetAsOneArgument)
{
    test_support::temp_install install;
    const std::string log = install.path("opened.txt");
    // Logs the argument count and the first argument, so a target split at its blank would show 2|
    // instead of 1|.
    install.write_file("opener.sh", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(install.path("opener.sh"), std::filesystem::perms::owner_all);
    install.write_file("doc/help page.html", "<html/>");
    set_document_opener(install.path("opener.sh"));

    EXPECT_TRUE(open_document(install.path("doc/help page.html"), install.install_dir()));
    // Waiting for the first line before opening again fixes the order of the lines compared at the
    // end.
    ASSERT_FALSE(test_support::file_text_once_it_holds(log).empty());
    std::string error;
    EXPECT_FALSE(open_document("file:///etc/passwd", install.install_dir(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(open_document("https://example.com/?q=a b", install.install_dir()));
    EXPECT_NE(test_support::file_text_once_it_holds(log, "https").find("https"), std::string::npos);
    set_document_opener("");
    EXPECT_EQ(document_opener(), "xdg-open");

    EXPECT_EQ(test_support::read_bytes(log),
              "1|" + install.path("doc/help page.html") + "\n1|https://example.com/?q=a b\n");
}

} // namespace

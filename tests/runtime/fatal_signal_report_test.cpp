// The crash report of fatal signals, provoked in forked children that end as the signal ends
// them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/thread.h"
#include "runtime/fatal_signal_report.h"
#include "runtime/job.h"
#include "runtime/job_owner.h"
#include "support/temp_install.h"

namespace {

using test_support::read_bytes;

// The address and thread sanitizers report a bad access, a bus error and an arithmetic fault
// themselves and end the program their own way rather than by the signal.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizer_ends_faults = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitizer_ends_faults = true;
#else
constexpr bool sanitizer_ends_faults = false;
#endif
#else
constexpr bool sanitizer_ends_faults = false;
#endif

// Runs `crash` in a child with the report installed; the child's wait status.
template <typename Crash>
int status_of_crashing_child(const std::string& report, Crash crash)
{
    const pid_t child = ::fork();
    if (child == 0) {
        fatal_signal_report installed(report, "2.4.1");
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(FatalSignalReport, AnAbortWritesTheReportAndStillEndsByTheSignal)
{
    test_support::temp_install install;
    const std::string report = install.path("VelmoraFree.errorlog");
    const int status = status_of_crashing_child(report, [] { std::abort(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string text = read_bytes(report);
    EXPECT_NE(text.find("*** FATAL EXCEPTION - Attempting to log system's state ***\n"
                        "<<< ERROR INFORMATION >>>\n"
                        "        Handler: Signal\n"
                        "          ERROR: SIGABRT - Aborted\n"
                        "< APPLICATION STATE >\n"
                        "       Severity: * FATAL *\n"
                        "        Version: 2.4.1\n"
                        "< SYSTEM STATE >\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    Date & Time: 20"), std::string::npos) << text;
    EXPECT_NE(text.find("< CALL STACK >\n"), std::string::npos) << text;

    // A second crash appends its report to the first.
    status_of_crashing_child(report, [] { std::abort(); });
    const std::string both = read_bytes(report);
    EXPECT_EQ(both.substr(0, text.size()), text);
    EXPECT_NE(both.find("ERROR: SIGABRT", text.size()), std::string::npos);
}

TEST(FatalSignalReport, EveryFatalSignalIsReportedAndNamed)
{
    const std::pair<int, const char*> rows[] = {
        {SIGSEGV, "SIGSEGV - Segmentation fault"}, {SIGBUS, "SIGBUS - Bus error"},
        {SIGFPE, "SIGFPE - Arithmetic fault"},      {SIGILL, "SIGILL - Illegal instruction"},
    };
    for (const auto& [signal_number, name] : rows) {
        test_support::temp_install install;
        const std::string report = install.path("VelmoraFree.errorlog");
        const int status = status_of_crashing_child(
            report, [signal_number = signal_number] { ::kill(::getpid(), signal_number); });
        if (!sanitizer_ends_faults || signal_number == SIGILL) {
            ASSERT_TRUE(WIFSIGNALED(status)) << name;
            EXPECT_EQ(WTERMSIG(status), signal_number) << name;
        }
        EXPECT_NE(read_bytes(report).find(std::string("ERROR: ") + name), std::string::npos)
            << name;
    }
}

// Deeper and deeper until the thread's stack is gone; stop_depth is never reached.
volatile int stop_depth = -1;
int overflow_stack(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == stop_depth)
        return 0;
    return overflow_stack(depth + 1) + frame[0];
}

class overflowing_thread : public platform::thread {
protected:
    void execute() override { overflow_stack(0); }
};

class overflowing_job : public job {
public:
    overflowing_job() : job("overflow") {}

protected:
    void run() override { overflow_stack(0); }
};

// A stack overflow on a thread of the platform layer or on a job's worker writes its report
// as one on the window thread does: each of those threads has a signal stack of its own.
TEST(FatalSignalReport, AStackOverflowOnAWorkerThreadIsReported)
{
    if (sanitizer_ends_faults)
        GTEST_SKIP() << "the sanitizer reports a stack overflow itself";
    const std::pair<const char*, void (*)()> rows[] = {
        {"platform thread",
         [] {
             overflowing_thread worker;
             worker.start();
             worker.wait_for();
         }},
        {"job worker",
         [] {
             job_owner jobs;
             const int id = jobs.start(std::make_unique<overflowing_job>());
             jobs.wait(id, std::chrono::seconds(60));
         }},
    };
    for (const auto& [thread_kind, crash] : rows) {
        test_support::temp_install install;
        const std::string report = install.path("VelmoraFree.errorlog");
        const int status = status_of_crashing_child(report, crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << thread_kind;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV) << thread_kind;
        EXPECT_NE(read_bytes(report).find("ERROR: SIGSEGV - Segmentation fault"), std::string::npos)
            << thread_kind;
    }
}

TEST(FatalSignalReport, ABadMemoryAccessIsReported)
{
    test_support::temp_install install;
    const std::string report = install.path("VelmoraFree.errorlog");
    const int status = status_of_crashing_child(report, [] {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    // Ended by the fault (or, under the address sanitizer, by its report of it).
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(read_bytes(report).find("ERROR: SIGSEGV - Segmentation fault"), std::string::npos);
}

TEST(FatalSignalReport, TheHandlersBeforeComeBackAndOnlyOneReportIsInstalled)
{
    struct sigaction before {};
    ::sigaction(SIGABRT, nullptr, &before);
    {
        fatal_signal_report first("/tmp/never-written.errorlog", "");
        EXPECT_TRUE(first.installed());
        fatal_signal_report second("/tmp/never-written-either.errorlog", "");
        EXPECT_FALSE(second.installed());
        struct sigaction during {};
        ::sigaction(SIGABRT, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGABRT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // No crash, no file.
    EXPECT_NE(::access("/tmp/never-written.errorlog", F_OK), 0);
}

} // namespace

// A suite program for skipped_cases_test.sh, with the suites' own entry: one case passes, one
// cannot run here and says why on two lines (unless SKIP_PROBE_CAN_RUN is set), and one runs
// the program again for that case in a process of its own (when SKIP_PROBE_RUN_AGAIN is set),
// as the road runs itself for a second start.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

TEST(SkipProbe, Runs)
{
    EXPECT_EQ(1 + 1, 2);
}

TEST(SkipProbe, CannotRunHere)
{
    if (std::getenv("SKIP_PROBE_CAN_RUN") == nullptr)
        GTEST_SKIP() << "no tmpfs could be mounted\nthe namespace is not ours";
}

TEST(SkipProbe, RunsItselfAgain)
{
    if (std::getenv("SKIP_PROBE_RUN_AGAIN") == nullptr)
        return;
    const std::string again = "'" + std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_filter=SkipProbe.CannotRunHere >/dev/null 2>&1";
    EXPECT_EQ(std::system(again.c_str()), 0);
}

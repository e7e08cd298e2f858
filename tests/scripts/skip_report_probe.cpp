// A suite program for skipped_cases_test.sh, with the suites' own entry: one case passes, and
// one cannot run here and says why on two lines.
#include <gtest/gtest.h>

TEST(SkipProbe, Runs)
{
    EXPECT_EQ(1 + 1, 2);
}

TEST(SkipProbe, CannotRunHere)
{
    GTEST_SKIP() << "no tmpfs could be mounted\nthe namespace is not ours";
}

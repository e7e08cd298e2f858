// Entry of the window test suites: the program's own application object on the offscreen
// platform, so that an exception escaping an event handler takes the same road as in the
// running program.
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/private_home.h"
#include "support/skip_report.h"
#include "ui/app/velmora_application.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const test_support::private_home home;
    velmora_application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    test_support::report_skipped_cases();
    return RUN_ALL_TESTS();
}

// Entry of the core test suites: a QGuiApplication on the offscreen platform, so that
// painting, fonts and queued calls to the main thread work without a display.
#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/private_home.h"
#include "support/skip_report.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const test_support::private_home home;
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    test_support::report_skipped_cases();
    return RUN_ALL_TESTS();
}

// Ending the program from outside while a message box or a menu runs its own event loop: the
// box is answered No, control returns to the outermost loop, and only then is the main window
// closed, once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "main_window_fixture.h"
#include "ui/app/termination_request.h"

namespace {

using test_support::wait_until;

TEST(TerminationRequest, AQuestionBoxIsAnsweredNoBeforeTheMainWindowCloses)
{
    int closed = 0;
    termination_request request([&closed] { ++closed; }, 0);
    int answer = -1;
    int closed_while_asking = -1;
    QTimer::singleShot(0, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("VelmoraFree"),
                        QStringLiteral("Download it?"), QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(30, [&request] { request.request(); });
        answer = box.exec();
        closed_while_asking = closed;  // the handler goes on before the close
    });
    ASSERT_TRUE(wait_until([&closed] { return closed == 1; }));
    EXPECT_NE(answer, QMessageBox::Yes);
    EXPECT_EQ(closed_while_asking, 0);
    EXPECT_TRUE(request.done());

    // Later requests add nothing.
    request.request();
    QApplication::processEvents();
    EXPECT_EQ(closed, 1);
}

TEST(TerminationRequest, BoxesOpenedOneAfterAnotherAndAMenuAreAllClosed)
{
    int closed = 0;
    termination_request request([&closed] { ++closed; }, 0);
    int boxes = 0;
    QTimer::singleShot(0, [&] {
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        QTimer::singleShot(30, [&request] { request.request(); });
        menu.exec(QPoint(10, 10));
        // The handler opens a box after another, as an update check can.
        for (int i = 0; i < 2; ++i) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("VelmoraFree"),
                            QStringLiteral("Message"));
            box.exec();
            ++boxes;
        }
    });
    ASSERT_TRUE(wait_until([&closed] { return closed == 1; }));
    EXPECT_EQ(boxes, 2);
}

TEST(TerminationRequest, WithNothingOpenTheMainWindowClosesAtOnce)
{
    int closed = 0;
    termination_request request([&closed] { ++closed; }, 0);
    request.request();
    EXPECT_EQ(closed, 1);
}

TEST(TerminationRequest, ARequestDuringTheStartUpWaitsForTheEventLoop)
{
    int closed = 0;
    termination_request request([&closed] { ++closed; }, 1);
    request.request();  // no event loop runs yet
    QApplication::processEvents();  // as the start-up does while its splash window draws
    EXPECT_EQ(closed, 0);
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(closed, 1);
}

// The program catches the signals before its QApplication exists: a SIGTERM then is noted at
// once (a refused copy ends without its box) and, once the event loop watches the signals,
// makes the request rather than being lost or killing the program.
TEST(TerminationRequest, ASignalCaughtBeforeTheEventLoopWatchesIsNotLost)
{
    ASSERT_TRUE(termination_request::catch_terminate_signals());
    EXPECT_FALSE(termination_request::signal_received());
    ASSERT_EQ(std::raise(SIGTERM), 0);  // would end this test program if not caught
    EXPECT_TRUE(termination_request::signal_received());

    int closed = 0;
    termination_request request([&closed] { ++closed; }, 0);
    ASSERT_TRUE(request.route_terminate_signals());
    EXPECT_FALSE(request.requested());  // only the event loop reads the pair
    EXPECT_TRUE(wait_until([&closed] { return closed == 1; }));
    EXPECT_TRUE(request.requested());
}

} // namespace

#include "platform/coalesced_notice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "support/event_wait.h"

using namespace std::chrono_literals;
using platform::coalesced_notice;

using test_support::run_events_until;

TEST(CoalescedNotice, ManyNoticesFromWorkersGiveFewCallsOnTheWindowThread)
{
    std::atomic<int> calls{0};
    std::atomic<bool> all_on_window_thread{true};
    coalesced_notice notice(50ms, [&] {
        ++calls;
        if (!platform::is_main_thread())
            all_on_window_thread = false;
    });

    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 10'000; ++i)
                notice.notify();
        });
    for (auto& s : senders)
        s.join();

    ASSERT_TRUE(run_events_until([&] { return calls.load() > 0; }));
    // Every notice was sent before the first call could run, so they all fold into it;
    // nothing else is pending.
    QCoreApplication::processEvents();
    notice.flush();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(all_on_window_thread);
}

TEST(CoalescedNotice, CallsKeepTheirIntervalAndANoticeDuringACallIsNotLost)
{
    std::vector<std::chrono::steady_clock::time_point> times;
    coalesced_notice* self = nullptr;
    coalesced_notice notice(100ms, [&] {
        times.push_back(std::chrono::steady_clock::now());
        if (times.size() == 1)
            self->notify();  // a change that arrives while the view repaints
    });
    self = &notice;

    notice.notify();
    ASSERT_TRUE(run_events_until([&] { return times.size() >= 2; }));
    EXPECT_GE(times[1] - times[0], 95ms);
}

TEST(CoalescedNotice, DestroyedWithACallPendingNeverCalls)
{
    std::atomic<int> calls{0};
    {
        coalesced_notice notice(0ms, [&] { ++calls; });
        notice.notify();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.load(), 0);
}

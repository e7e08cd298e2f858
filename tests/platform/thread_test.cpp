#include "platform/thread.h"
#include "platform/signal_stack.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Counts loop passes, honouring the pause gate and the terminate flag as a capture loop does.
class counting_thread : public thread {
public:
    ~counting_thread() override
    {
        terminate();
        wait_for();
    }
    std::atomic<int> passes{0};

protected:
    void execute() override
    {
        for (;;) {
            if (!pause_point())
                break;
            ++passes;
            std::this_thread::sleep_for(1ms);
        }
        set_return_value(passes);
    }
};

class lambda_thread : public thread {
public:
    explicit lambda_thread(std::function<void(lambda_thread&)> body) : body_(std::move(body)) {}
    ~lambda_thread() override
    {
        terminate();
        wait_for();
    }
    using thread::synchronize;
    using thread::sleep_for;

protected:
    void execute() override { body_(*this); }

private:
    std::function<void(lambda_thread&)> body_;
};

bool eventually(const std::function<bool()>& condition)
{
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(Thread, CreatedSuspendedThenPauseResumeTerminateJoin)
{
    counting_thread t;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.passes, 0);
    EXPECT_TRUE(t.suspended());
    EXPECT_TRUE(t.wait_for(0ms));  // never started: nothing to wait for

    t.resume();
    ASSERT_TRUE(eventually([&] { return t.passes > 3; }));

    t.suspend();
    // The loop reaches its gate: the next pause point it comes to holds it. (A count of its
    // calls taken here could already hold that one call, and then wait for a next that never
    // comes.)
    ASSERT_TRUE(eventually([&] { return t.waiting_at_gate(); }));
    const int paused_at = t.passes;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(t.passes, paused_at);
    EXPECT_FALSE(t.wait_for(10ms));

    t.resume();
    ASSERT_TRUE(eventually([&] { return t.passes > paused_at + 3; }));

    t.suspend();
    t.terminate();  // a paused loop still sees the flag
    EXPECT_TRUE(t.terminated());
    const int result = t.wait_for();
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(result, t.passes);
}

TEST(Thread, SynchronisedCallRunsOnTheWindowThread)
{
    ASSERT_TRUE(is_main_thread());
    std::atomic<bool> ran_on_main{false};
    lambda_thread t([&](lambda_thread& self) {
        self.synchronize([&] { ran_on_main = is_main_thread(); });
    });
    t.start();
    // The window thread is in its event loop, as in the running program.
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    give_up.start(5000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (t.finished())
            QCoreApplication::exit(0);
    });
    poll.start(5);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    t.wait_for();
    EXPECT_TRUE(ran_on_main);
}

TEST(Thread, SynchronisedCallsCompleteWhileTheWindowThreadWaits)
{
    // The shutdown case: the window thread stops a worker and waits for it while the worker
    // is blocked in (or about to make) synchronised calls.
    std::vector<int> seen_on_main;
    lambda_thread t([&](lambda_thread& self) {
        for (int i = 0; i < 50; ++i)
            self.synchronize([&seen_on_main, i] {
                if (is_main_thread())
                    seen_on_main.push_back(i);
            });
        while (self.sleep_for(1000ms)) {
        }
        self.synchronize([&seen_on_main] { seen_on_main.push_back(-1); });
    });
    t.start();
    std::this_thread::sleep_for(5ms);
    t.terminate();
    t.wait_for();  // no event loop runs here: the wait itself must carry the calls
    ASSERT_EQ(seen_on_main.size(), 51u);
    EXPECT_EQ(seen_on_main.front(), 0);
    EXPECT_EQ(seen_on_main.back(), -1);
}

TEST(Thread, AConditionWaitOnTheWindowThreadServesTheCallsItWaitsOn)
{
    // The worker must reach the window thread before it can make the condition true, and no
    // event loop runs while the window thread waits.
    std::atomic<bool> done{false};
    std::atomic<bool> served_on_main{false};
    lambda_thread t([&](lambda_thread& self) {
        self.synchronize([&served_on_main] { served_on_main = is_main_thread(); });
        done = true;
        wake_waiting_threads();
    });
    t.start();
    EXPECT_TRUE(wait_serving_calls([&done] { return done.load(); }, 20s));
    EXPECT_TRUE(served_on_main);
    t.wait_for();
    // A condition that never holds ends at the time-out.
    EXPECT_FALSE(wait_serving_calls([] { return false; }, 20ms));
}

TEST(Thread, ErrorsStayInsideTheThread)
{
    lambda_thread failing([](lambda_thread&) { throw std::runtime_error("disk full"); });
    failing.start();
    failing.wait_for();
    EXPECT_EQ(failing.fatal_error(), "disk full");

    // An exception of a synchronised call reaches the worker that made it.
    std::string caught;
    lambda_thread sync_error([&](lambda_thread& self) {
        try {
            self.synchronize([] { throw std::runtime_error("bad grid"); });
        } catch (const std::exception& e) {
            caught = e.what();
        }
    });
    sync_error.start();
    sync_error.wait_for();
    EXPECT_EQ(caught, "bad grid");
    EXPECT_EQ(sync_error.fatal_error(), "");
}

TEST(Thread, OnTerminateRunsOnTheWindowThreadBeforeTheWaitEnds)
{
    bool ended_on_main = false;
    lambda_thread t([](lambda_thread&) {});
    t.set_on_terminate([&] { ended_on_main = is_main_thread(); });
    t.start();
    t.wait_for();
    EXPECT_TRUE(ended_on_main);
}

TEST(Thread, DestroyingARunningThreadStopsIt)
{
    auto t = std::make_unique<counting_thread>();
    t->start();
    ASSERT_TRUE(eventually([&] { return t->passes > 0; }));
    t.reset();  // must neither hang nor crash
    SUCCEED();
}

} // namespace

namespace {

void* current_signal_stack()
{
    stack_t current{};
    return ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0
               ? current.ss_sp
               : nullptr;
}

} // namespace

// The crash report's stack and a thread's own are the same object: the one made last is used,
// and each puts back the stack the thread had before it.
TEST(Thread, ASignalStackPutsBackTheOneTheThreadHad)
{
    std::thread([] {
        void* const before = current_signal_stack();
        {
            const thread_signal_stack outer;
            ASSERT_TRUE(outer.set());
            void* const outer_stack = current_signal_stack();
            EXPECT_NE(outer_stack, before);
            {
                const thread_signal_stack inner;
                ASSERT_TRUE(inner.set());
                EXPECT_NE(current_signal_stack(), outer_stack);
            }
            EXPECT_EQ(current_signal_stack(), outer_stack);
        }
        EXPECT_EQ(current_signal_stack(), before);
    }).join();
}

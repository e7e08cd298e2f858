/*
 * Exercises the detection of a stalled capture and the restart that follows. A pure function
 * judges three activity times against the clock, and the watchdog applies it at each tick, asking
 * one callback whether a source is inside its hours and another to restart. The activity times
 * live in the settings, so what one tick leaves there decides the outcome of the next. The last
 * tests use a real reader to check how its capture thread is replaced and how it answers the
 * question about hours.
 */
#include <future>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/stall_watchdog.h"
#include "capture_fixture.h"
#include "runtime/logs.h"

namespace capture_test {
namespace {

using namespace std::chrono_literals;

// Times are counted in days, so a minute is 1/1440.
constexpr double one_minute = 1.0 / 1440.0;

// One recent activity of the three is enough to prevent a stall, and an age of exactly 20 minutes
// does not count as older. The elapsed time leaves the read out: with news 40, price 30 and read
// 25 minutes old it is 30, the age of the later of news and price.
TEST(StallState, StalledOnlyWhenAllThreeActivitiesAreOlderThanTwentyMinutes)
{
    const platform::TDateTime now = wednesday_at(12);
    struct row {
        const char* what;
        double news_age, price_age, read_age;  // minutes
        bool stalled;
        double elapsed;  // minutes, when stalled
    };
    const row rows[] = {
        {"all 25 minutes old", 25, 25, 25, true, 25},
        {"elapsed from the later of price and news", 40, 30, 25, true, 30},
        {"a read 5 minutes ago keeps it alive", 40, 30, 5, false, 0},
        {"a news update 19 minutes ago", 19, 30, 30, false, 0},
        {"exactly 20 minutes is not older", 20, 20, 20, false, 0},
    };
    for (const auto& r : rows) {
        const stall_state state =
            stall_state_at(now, now - r.news_age * one_minute, now - r.price_age * one_minute,
                           now - r.read_age * one_minute);
        EXPECT_EQ(state.stalled, r.stalled) << r.what;
        if (r.stalled) {
            EXPECT_NEAR(state.elapsed / one_minute, r.elapsed, 1e-6) << r.what;
        }
    }
}

class StallWatchdog : public capture_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        // Everything happened at the start; the clock then moves on.
        std::lock_guard guard(*settings);
        settings->reset_update_times();
    }

    // The restart callback looks up restart_answer when it is called, so a test can let one tick
    // fail and the next succeed. By default capture is on and a source is inside its hours, which
    // leaves the activity times to decide.
    stall_watchdog::outcome tick(bool capture_on = true, bool in_window = true)
    {
        return watchdog.tick(capture_on, [in_window] { return in_window; },
                             [this] {
                                 ++restarts;
                                 return restart_answer;
                             });
    }

    // Reads the fixture's clock, so advance_seconds moves the watchdog's time without waiting.
    stall_watchdog watchdog{[this] { return now(); }};
    int restarts = 0;
    bool restart_answer = true;
};

TEST_F(StallWatchdog, OffOrOutsideEverySourcesHoursWritesNothing)
{
    advance_seconds(3600);
    // Taken after an hour without activity, long past the limit. An ordinary tick logs at least
    // its "begin" line, so an unchanged count shows that these two outcomes are decided before any
    // logging.
    const std::size_t before = activity_lines().size();
    EXPECT_EQ(tick(false), stall_watchdog::outcome::capture_off);
    // A night with no source inside its hours: no stall is declared, nothing is restarted.
    EXPECT_EQ(tick(true, false), stall_watchdog::outcome::nothing_due);
    EXPECT_EQ(activity_lines().size(), before);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(restarts, 0);
}

// Counted in minutes from the start: the price update comes at 30, the tick at 40 is fine, and at
// 55 the last activity is 25 minutes old. That restart sets the times to 55, so the ticks at 60
// and 75 see ages of 5 and 20 and do nothing.
TEST_F(StallWatchdog, ActivityGivesOkAndAStallRestartsOnceUntilTwentyMoreMinutesPass)
{
    advance_seconds(30 * 60);
    log_activity("Price Update : VOD.LSE");  // noted by the settings at the clock's time
    advance_seconds(10 * 60);
    EXPECT_EQ(tick(), stall_watchdog::outcome::ok);
    EXPECT_TRUE(activity_logged("datacapture : stall check : begin"));
    EXPECT_TRUE(activity_logged("datacapture : stall check : OK"));

    advance_seconds(15 * 60);  // 25 minutes without anything
    EXPECT_EQ(tick(), stall_watchdog::outcome::restarted);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(error_logged("datacapture : stalled"));
    EXPECT_TRUE(activity_logged("datareader : stalled : restart OK"));
    // Without this reset the old times would still look stalled and the next tick would restart
    // again.
    EXPECT_DOUBLE_EQ(settings->get_last_price_update(), now());
    EXPECT_DOUBLE_EQ(settings->get_last_read_ok(), now());

    advance_seconds(5 * 60);
    EXPECT_EQ(tick(), stall_watchdog::outcome::ok);
    advance_seconds(15 * 60);
    EXPECT_EQ(tick(), stall_watchdog::outcome::ok);  // 20 minutes: not yet
    EXPECT_EQ(restarts, 1);
}

TEST_F(StallWatchdog, AFailedRestartKeepsTheTimesAndIsTriedAgainAtTheNextTick)
{
    restart_answer = false;
    advance_seconds(25 * 60);
    const platform::TDateTime before = settings->get_last_price_update();
    EXPECT_EQ(tick(), stall_watchdog::outcome::restart_failed);
    // The times stay as they were, so five minutes later the age is 30 minutes and the stall is
    // found again without a new waiting period.
    EXPECT_DOUBLE_EQ(settings->get_last_price_update(), before);
    EXPECT_FALSE(activity_logged("datareader : stalled : restart OK"));
    EXPECT_FALSE(activity_logged("datacapture : stall check : OK"));
    advance_seconds(5 * 60);
    restart_answer = true;
    EXPECT_EQ(tick(), stall_watchdog::outcome::restarted);
    EXPECT_EQ(restarts, 2);
}

// The restart never lets a new thread run beside the old one: the old thread is aborted and
// joined first, and when it does not end within the bound nothing is replaced.
TEST_F(StallWatchdog, ReplacingTheCaptureThreadWaitsForTheOldOneWithABound)
{
    data_reader reader(context());
    reader.set_pass_pause(0ms);
    // The first fetch blocks on this future until the test sets the promise, which imitates a read
    // that cannot be interrupted. The counters are atomic because the capture thread changes them
    // while the test thread reads them.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> inside{0};
    std::atomic<int> most_inside{0};
    std::atomic<int> fetches{0};
    reader.add_source(std::make_unique<test_source>("HANG", [&] {
        const int now_inside = ++inside;
        // Keeps the highest number of fetches seen running together; 1 at the end means that the
        // old and new threads never overlapped.
        most_inside = std::max(most_inside.load(), now_inside);
        if (++fetches == 1)
            released.wait();  // a fetch that no abort reaches
        --inside;
        return std::string("text");
    }));
    advance_seconds(600);
    reader.start_capture();
    // Waits until the thread is really inside the blocked fetch; replacing it earlier could
    // succeed and prove nothing.
    ASSERT_TRUE(pump_until([&] { return inside.load() == 1; }));

    const auto threads_created = [this] {
        const auto lines = activities();
        return std::count(lines.begin(), lines.end(), std::string("datathread created"));
    };
    const long created = threads_created();
    // The old thread cannot end within 200 ms, so the call gives up with an error line and creates
    // no second thread.
    EXPECT_FALSE(reader.replace_capture_thread(200ms));
    EXPECT_TRUE(error_logged("datareader : capture thread did not end within 200 ms"));
    EXPECT_EQ(threads_created(), created);

    release.set_value();
    // The fetch can return now, so the old thread ends and exactly one new one is created. The
    // 5000 ms are an upper bound for slow machines.
    EXPECT_TRUE(reader.replace_capture_thread(5000ms));
    EXPECT_EQ(threads_created(), created + 1);
    EXPECT_FALSE(reader.reading_event().is_set());
    EXPECT_FALSE(reader.is_updating());

    // The first fetch moved the next update on by a period, so the clock has to pass it before the
    // new thread has anything to fetch.
    advance_seconds(600);
    reader.start_capture();
    ASSERT_TRUE(pump_until([&] { return fetches.load() >= 2; }));
    EXPECT_EQ(most_inside.load(), 1);
    // Ends capture while the locals that the fetch holds by reference still exist; they are
    // destroyed before the reader, which was declared first.
    reader.end_capture();
}

// A reader with no sources answers false. With one source from 8 to 17, Wednesday noon is inside
// and 23:00 is not.
TEST_F(StallWatchdog, SourcesInsideTheirHoursAreTold)
{
    data_reader reader(context());
    EXPECT_FALSE(reader.any_source_in_time_window(now()));
    auto source = std::make_unique<test_source>("A");
    // The hours are set before the source is handed over, since the local pointer is empty after
    // the move.
    source->set_fields({.start = 8.0 / 24, .stop = 17.0 / 24});
    reader.add_source(std::move(source));
    EXPECT_TRUE(reader.any_source_in_time_window(wednesday_at(12)));
    EXPECT_FALSE(reader.any_source_in_time_window(wednesday_at(23)));
    EXPECT_FALSE(reader.any_source_in_time_window(saturday_at(12)));  // a weekday kind
}

} // namespace
} // namespace capture_test

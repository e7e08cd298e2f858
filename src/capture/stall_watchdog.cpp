/*
 * Decides at each tick whether capture has stalled and has it restarted if so. A tick passes two
 * gates, capture on and a source in its hours, before it reads the clock and the logged activity
 * times and hands them to stall_state_at, which keeps no state.
 */
#include "capture/stall_watchdog.h"

#include <algorithm>

#include "runtime/logs.h"

stall_state stall_state_at(platform::TDateTime now, platform::TDateTime last_news_update,
                           platform::TDateTime last_price_update, platform::TDateTime last_read_ok)
{
    const platform::TDateTime limit = now - stall_watchdog::stall_limit;
    stall_state state;
    // One recent time of the three is enough to rule out a stall. At 12:00, with prices at 11:30,
    // news at 11:10 and a read at 11:35, all are older than 11:40: stalled, elapsed 30 minutes.
    if (last_news_update < limit && last_price_update < limit && last_read_ok < limit) {
        state.stalled = true;
        state.elapsed = now - std::max(last_price_update, last_news_update);
    }
    return state;
}

stall_watchdog::stall_watchdog(clock_function clock) : clock_(std::move(clock)) {}

stall_watchdog::outcome stall_watchdog::tick(bool capture_on,
                                             const std::function<bool()>& any_source_in_window,
                                             const std::function<bool()>& restart)
{
    if (!capture_on)
        return outcome::capture_off;
    // Without a callback the check goes ahead.
    if (any_source_in_window && !any_source_in_window())
        return outcome::nothing_due;

    log_activity("datacapture : stall check : begin");
    const platform::TDateTime now = clock_();
    const activity_times last = last_activity_times();
    const stall_state state = stall_state_at(now, last.news_update, last.price_update, last.read_ok);
    if (state.stalled && state.elapsed > stall_limit) {
        log_error("datacapture : stalled");
        // A missing callback counts as a failed restart.
        if (!restart || !restart())
            return outcome::restart_failed;
        reset_activity_times();
        log_activity("datareader : stalled : restart OK");
        return outcome::restarted;
    }
    log_activity("datacapture : stall check : OK");
    return outcome::ok;
}

#pragma once
// The capture stall watchdog: while capture is on, a tick every five minutes looks at the
// activity times the program settings keep (the last price update, news update and
// successful read, noted from the activity log) and, when none of them is younger than 20
// minutes, has the capture thread replaced and capture started again.
//
// A tick while no source may update (outside every source's hours, or a weekend for the
// kinds that keep to weekdays) checks nothing: capture brings nothing in then by design,
// and a stall found on a quiet night would restart capture every 25 minutes until morning.
//
// The clock is injectable; the activity times are those the activity log notes
// (last_activity_times in runtime/logs.h).
#include <functional>

#include "platform/datetime.h"

// The stall test at the moment `now` over three activity times: stalled when all three are
// older than 20 minutes; elapsed is then now less the later of the price and news updates.
struct stall_state {
    bool stalled = false;
    double elapsed = 0.0;  // days
};
stall_state stall_state_at(platform::TDateTime now, platform::TDateTime last_news_update,
                           platform::TDateTime last_price_update, platform::TDateTime last_read_ok);

class stall_watchdog {
public:
    using clock_function = std::function<platform::TDateTime()>;
    enum class outcome {
        capture_off,     // nothing written
        nothing_due,     // no source inside its hours: nothing checked, nothing written
        ok,              // "datacapture : stall check : OK"
        restarted,       // "datareader : stalled : restart OK"
        restart_failed,  // the restart gave up; the activity times stay, the next tick retries
    };

    static constexpr double stall_limit = 20.0 / 1440.0;  // 20 minutes, in days

    explicit stall_watchdog(clock_function clock = &platform::Now);

    // One tick. capture_on: capture is not off. any_source_in_window:
    // asked only while capture is on. restart: replaces the capture thread and starts
    // capture; true when it did. After a successful restart the four activity times are set
    // to now, so the next stall can only be declared 20 minutes later.
    outcome tick(bool capture_on, const std::function<bool()>& any_source_in_window,
                 const std::function<bool()>& restart);

    platform::TDateTime now() const { return clock_(); }

private:
    clock_function clock_;
};

#pragma once
// Moments of other time zones on this computer's clock. The program's clock is the computer's
// local time (Now()), whatever zone the computer keeps (the TZ variable, or the system's own
// setting); a page that names the zone of its clock ("4:30 PM ET", "16:30 CET") is brought to
// that clock with its zone's rule on the page's date, read from the system's time-zone data.
// A region's rule gives its summer time: New York's clock is 5 hours behind Universal Time in
// winter and 4 in summer. Every function here is safe to call from any thread.
#include "platform/datetime.h"

namespace platform {

// A zone a page may write: a region's rule by its time-zone data name ("America/New_York"),
// or a fixed offset from Universal Time when region is null. fixed_minutes also stands for
// the region's offset when the system holds no data for it.
struct clock_zone {
    const char* region = nullptr;
    int fixed_minutes = 0;  // east of Universal Time
};

// Minutes east of Universal Time of the zone's clock at the moment `utc`.
int zone_offset_minutes(const clock_zone& zone, TDateTime utc);

// The moment the zone's clock shows `zone_time` at, on this computer's clock. A time the
// zone's clock skips when it goes forward is read with the offset from before the change; one
// it shows twice when it goes back, as the first.
TDateTime zone_time_to_local(const clock_zone& zone, TDateTime zone_time);

// What the zone's clock shows at the moment this computer's clock shows `local_time`.
TDateTime local_time_to_zone(const clock_zone& zone, TDateTime local_time);

// Universal Time to this computer's clock, and back.
TDateTime utc_to_local(TDateTime utc);
TDateTime local_to_utc(TDateTime local_time);

} // namespace platform

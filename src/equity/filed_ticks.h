#pragma once
// Where a share files the ticks it records (equity::offer_price_point), and how it tells a
// repeat of a tick its day file holds. A second holds one price: a tick for a second the day
// file holds (or is about to hold) with another price (a second source stating the same
// minute, a page written again for a minute already read, with new prices) goes to the first
// free second after it within its minute, and is a repeat when its price stands on one of the
// seconds passed on the way. Crowded: every second from its time to the end of its minute
// holds another price; it is then neither stored nor recorded, and the log says so. After a
// start, the day file is read once, when the tick's day is first met, to tell a repeat of what
// an earlier run stored, wherever it stands in the file.
#include <vector>

#include "geometry/geometry.h"

// What the day file of a tick's day holds at the tick's time (as written), counting the ticks
// due for that file already: nothing, this very price, or another price.
enum class filed_time { none, same_price, other_price };

// A day's ticks as its day file has them (times and prices as written): the whole file, read
// when the day is first met, and every tick made due for it since, sorted by time.
struct filed_day {
    double day = 0.0;
    std::vector<vector2D> ticks;
};

// Where a tick read from a page may be moved when its second holds another price: to a free
// second not after the moment its page was read and after the last tick its source gave the
// share, the first after its time within its minute, else the nearest before it; crowded when
// there is none. A tick offered without bounds moves only forward, as far as a tick may be
// ahead. A source is one the user set up (its address or file), never the layout identifier
// several of them may share: another source's late tick is put in place, not bounded here.
struct tick_bounds {
    double after = 0.0;   // the source's last tick of the share (0: none)
    double latest = 0.0;  // the moment the tick's page was read
    double stored = 0.0;  // set when the share takes the tick: the time it holds it at
};

#pragma once
// A share's own price read from a page, entering the share: the tick is recorded as a point
// (with its own admission test and "Price Update(1)" line), the ticks it made due are saved,
// and one line names the route. The caller holds the share's lock.
#include <optional>

#include "equity/price_origin.h"
#include "equity/price_record.h"
#include "equity/tick_outcome.h"

class equity;

// How a share's price was read from the page; each route has its own log name and its own
// sign of a result that found nothing usable.
enum class page_route {
    // "Price Update(3)": the page layout the source names; a volume of 0 is no tick.
    plain,
    // "Price Update(5)": the rules of a price hint; a price of 0 is no tick (the volume is
    // -1 when the hint's rules find none).
    hint,
};

// What became of a share's price read from a page: no outcome when the page held none.
struct share_tick {
    std::optional<tick_outcome> outcome;
    bool save_failed = false;  // ticks due for the share's day files could not be written
};

// A result that does not count as found records nothing and writes
// "<route> : Failed : price not found <symbol> <market> t <time> p <price> " (ending with a
// blank), with the numbers the search returned. A tick the share drops as stale gives
// "<route> : dropped : <symbol> <market>".
// `origin` says who gave the page: the share keeps it with the tick.
share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin);

#pragma once
// A share's own price read from a page, entering the share: every tick a page (a quote page,
// a price file, a teletext page, the demo's page) gives a time passes this one door. Its time
// is admitted first (page_tick_order), then the tick is recorded as a point (with its own
// admission test and "Price Update(1)" line) or as a quote row's price ("Price Update(2)"),
// the ticks it made due are saved, and one line names the route. The caller holds the
// share's lock.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "capture/source_identity.h"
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
    // "Price Update(2)": a row of the quote service's table, found by the share's quote
    // symbol; stored and saved at once.
    table,
};

// What became of a share's price read from a page: no outcome when the page held none.
struct share_tick {
    std::optional<tick_outcome> outcome;
    bool save_failed = false;  // ticks due for the share's day files could not be written
};

// The times a page gives its ticks, held to two rules for every source:
// - no tick is stored after the moment its page was read: a time up to the clock tolerance
//   ahead of the reading (a page whose clock runs fast, under the refusal of
//   dates/clock_day.h) is stored at the reading; one further ahead is left to the share,
//   which refuses it;
// - one source's ticks of a share stay in time order: a tick whose time lies before the last
//   one the source gave the share (its clock ran fast, then slow) is a new price all the same,
//   stored at the first second after that last one (never after the reading), and the share's
//   day file never goes back in time for it. The same time read again (a page not changed
//   since) stands where it was stored.
// A tick whose second holds another price (another source's, or the source's own read at the
// same second) is moved by the share within these two bounds (equity::tick_bounds).
// A source is a row of Data Capture (source_identity), never the layout identifier that
// several rows may share: another source's ticks bound nothing here, and a late one is put in
// place by the share. Safe to use from several threads.
class page_tick_order {
public:
    struct admission {
        price_record tick;          // as it may be offered to the share
        bool after_reading = false; // its page time lay after the reading
        bool went_back = false;     // its page time lay before the source's last tick
        // The order knows the source's last tick of the share (not so before the source's
        // first tick of the share since the start).
        bool source_known = false;
        double source_last = 0.0;   // where the source's last tick of the share went (0: none)
    };
    admission admit(const source_identity& source, const std::string& share_key,
                    const price_record& page_tick, double read_at) const;
    // The share took the tick (recorded now or before): the source's last of the share.
    void note_taken(const source_identity& source, const std::string& share_key,
                    double page_time, double stored_time);
    void forget();

private:
    struct last_tick {
        double page_time = 0.0;
        double stored_time = 0.0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<source_identity, std::string>, last_tick> last_;
};

// Which source's page gave the tick, the layout it was read by, when it was read, and the
// order its ticks are held to.
struct page_reading {
    page_tick_order& order;
    std::string layout;  // the source's identifier, by which a page without a price hint is read
    source_identity source;
    double read_at = 0.0;
};

// A result that does not count as found records nothing and writes
// "<route> : Failed : price not found <symbol> <market> t <time> p <price> " (ending with a
// blank), with the numbers the search returned. A tick the share drops as stale gives
// "<route> : dropped : <symbol> <market>". The first tick a source gives a share after a start
// is checked against the day files, which hold what the source gave before the start: a line
// of a page whose clock ran fast or went back was stored near its page time, not at it (at a
// reading, or after the source's last tick), and is a repeat where its price stands there.
// `origin` says who gave the page: the share keeps it with the tick.
share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin, const page_reading& reading);

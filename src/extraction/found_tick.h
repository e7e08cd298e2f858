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
    // "Price Update(5)": the rules of a price hint (the volume is -1 when the hint's rules
    // find none).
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

// The times a page gives its ticks, held to three rules for every source:
// - no tick is stored after the moment its page was read: a time up to the clock tolerance
//   ahead of the reading (a page whose clock runs fast, under the refusal of
//   dates/clock_day.h) is stored at the reading; one further ahead is left to the share,
//   which refuses it;
// - one source's ticks of a share stay in time order: a tick whose time lies before the last
//   one the source gave the share (its clock ran fast, then slow) is a new price all the same,
//   stored at the first second after that last one (never after the reading), and the share's
//   day file never goes back in time for it. The same time read again (a page not changed
//   since) stands where it was stored;
// - a price the source gave the share last, on that day, is that very tick, whatever time the
//   page writes beside it now (a page stamping its lines with its own clock, slow, fast or
//   right, read again before the price moved): it stands where it was stored.
// A tick whose second holds another price (another source's, or the source's own read at the
// same second) is moved by the share within these bounds (equity::tick_bounds).
// A source is a row of Data Capture (source_identity), never the layout identifier that
// several rows may share: another source's ticks bound nothing here, and a late one is put in
// place by the share. The sources' last ticks are kept in a file across runs, so a restart
// forgets none of them. Safe to use from several threads.
class page_tick_order {
public:
    // `file` keeps the sources' last ticks between runs ("" keeps them in memory only); those
    // it holds are read now.
    explicit page_tick_order(std::string file = {});

    struct admission {
        price_record tick;          // as it may be offered to the share
        bool after_reading = false; // its page time lay after the reading
        bool went_back = false;     // its page time lay before the source's last tick
        // The order knows the source's last tick of the share (not so before the source's
        // first tick of the share, nor when the file was lost).
        bool source_known = false;
        double source_last = 0.0;   // where the source's last tick of the share went (0: none)
    };
    admission admit(const source_identity& source, const std::string& share_key,
                    const price_record& page_tick, double read_at) const;
    // The share took the tick (recorded now or before): the source's last of the share.
    void note_taken(const source_identity& source, const std::string& share_key,
                    const price_record& page_tick, double stored_time);
    // Writes the last ticks to the file when some changed since it was last written, leaving
    // out those of the days before yesterday, which order nothing any more.
    void save();

private:
    struct last_tick {
        double page_time = 0.0;
        double stored_time = 0.0;
        double price = 0.0;
    };
    using tick_key = std::pair<source_identity, std::string>;
    void read_file();

    const std::string file_;
    mutable std::mutex mutex_;
    std::map<tick_key, last_tick> last_;
    bool changed_ = false;      // since the file was last written
    bool save_failed_ = false;  // the last write failed, which the log has said
};

// Which source's page gave the tick, the layout it was read by, when it was read, and the
// order its ticks are held to.
struct page_reading {
    page_tick_order& order;
    std::string layout;  // the source's identifier, by which a page without a price hint is read
    source_identity source;
    double read_at = 0.0;
};

// A price of 0 or below found on the page is offered to the share as it stands, which refuses
// it as no price (tick_outcome::unpriced) and logs it with the share. A result that does not
// count as found records nothing and writes
// "<route> : Failed : price not found <symbol> <market> t <time> p <price> " (ending with a
// blank), with the numbers the search returned. A tick the share drops as stale gives
// "<route> : dropped : <symbol> <market>". A tick of a source whose last tick of the share the
// order does not know (its file lost, or written by a run killed before it) is checked against
// the day files, which hold what the source gave before: a line of a page whose clock ran fast
// or went back was stored near its page time, not at it (at a reading, or after the source's
// last tick), and is a repeat where its price stands there.
// `origin` says who gave the page: the share keeps it with the tick.
share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin, const page_reading& reading);

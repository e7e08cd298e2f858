#pragma once
// The capture sources: the interface every kind of source answers, through which the capture
// thread chooses, updates and reads them and the Data Capture window lists, rates and saves
// them. The source list owns its sources and destroys them through this interface.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "capture/source_identity.h"
#include "capture/source_kind.h"
#include "equity/price_origin.h"
#include "equity/tick_outcome.h"
#include "platform/datetime.h"

// What the extraction made of one captured text: what became of each price it gave, or how
// many articles it read. Unknown when the receiver of the text does not say.
struct capture_yield {
    enum class unit { unknown, prices, articles };
    unit what = unit::unknown;
    // Prices: each price the text gave, counted by its fate (stored new, a repeat of what the
    // archive holds, dropped and why).
    tick_tally ticks;
    // Articles: how many the text gave, and of them how many were stored for the first time
    // (-1 when not told).
    int articles = 0;
    int fresh_articles = -1;
    // Of them, how many gave a time later than a clock may run ahead of the computer's (the
    // page's clock runs fast), and were dated when they were read.
    int fast_clock_articles = 0;
    // Shares whose prices could not be stored in the archive (a full disk, a folder that
    // cannot be written): they are kept in memory and tried again at the next save.
    int unsaved = 0;

    static capture_yield of_prices(const tick_tally& ticks, int unsaved = 0)
    {
        capture_yield yield;
        yield.what = unit::prices;
        yield.ticks = ticks;
        yield.unsaved = unsaved;
        return yield;
    }
    static capture_yield of_articles(int found, int fresh = -1, int fast_clock = 0)
    {
        capture_yield yield;
        yield.what = unit::articles;
        yield.articles = found;
        yield.fresh_articles = fresh;
        yield.fast_clock_articles = fast_clock;
        return yield;
    }
    // The prices the shares took (new or repeats) or passed over as older than their own,
    // or the articles read.
    int count() const { return what == unit::prices ? ticks.found() - ticks.faults() : articles; }
    // Of them, how many were new; -1 when not told.
    int fresh() const
    {
        return what == unit::prices ? ticks[tick_outcome::fresh] : fresh_articles;
    }
    // Prices found, and each refused or dropped for a fault: the read lost all it found. A
    // page showing prices older than those held (a page frozen at its close) loses nothing.
    bool stored_nothing_found() const { return what == unit::prices && ticks.lost_all(); }
    // Prices found and none taken, for a fault or as older than those held: the read stored
    // nothing, though a page frozen at its close is no failure.
    bool took_nothing_found() const
    {
        return what == unit::prices && ticks.found() > 0 && ticks.recorded() == 0;
    }
};

// How a source's last update went, for the Data Capture window's grid.
struct update_report {
    enum class state { none, ok, unchanged, failed };
    state outcome = state::none;  // none: not updated since it was made
    std::string reason;           // why it failed; for an OK read, what part of it failed
    platform::TDateTime when = 0.0;  // when the update ended
    capture_yield yield;          // what the text of an OK update gave, once it is known
    // Whether the user's Stop cut the last update short. A read stopped before it brought
    // anything tells nothing of its source: the fields above stay as the update before it left
    // them (a failure stays one). One stopped after some of its requests is an update of what
    // they brought, its reason naming only failures of its own.
    enum class stop { none, nothing_read, part_read };
    stop stopped = stop::none;
    platform::TDateTime stopped_when = 0.0;  // when the stopped update ended
};

class data_source {
public:
    virtual ~data_source() = default;

    // Which of the kinds the source is; handed to the extraction with every text.
    virtual source_kind kind() const = 0;
    // Handed to the extraction with every text: the layout of its pages, which many sources
    // may share (for a news source, the origin its articles are given).
    virtual std::string get_identifier() const = 0;
    // The place the source reads (its address, file or page), which tells it from the other
    // sources of its kind.
    virtual std::string get_place() const = 0;
    // The source as the user set it up, handed to the extraction with every text.
    source_identity identity() const { return {kind(), get_place()}; }
    // Writes the kind's tagged configuration block.
    virtual void write_config(std::ostream& out) const = 0;
    // Fetches the source's text when it may be updated now; see scheduled_source.
    virtual void update() = 0;
    // The text of the last update, after the source's post-processing.
    virtual std::string get_text() const = 0;

    virtual bool is_enabled() const = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    // Fractions of a day.
    virtual double get_start_time() const = 0;
    virtual double get_stop_time() const = 0;
    // Seconds.
    virtual int get_update_rate() const = 0;
    virtual void set_update_rate(int seconds) = 0;
    virtual platform::TDateTime get_next_update() const = 0;
    virtual platform::TDateTime get_last_update() const = 0;
    // How overdue the source is, in update periods; 0 when it is not due.
    virtual double get_due_factor() const = 0;
    // The market subgroups whose shares the text serves (names separated by white space).
    virtual std::string get_market_subgroups() const = 0;

    // How the last update went; read from the window thread while the capture thread updates.
    virtual update_report get_update_report() const { return {}; }
    // Noted by the capture thread once the extraction has worked through the text of the
    // last update.
    virtual void set_update_yield(const capture_yield& /*yield*/) {}
    // Why the source does not update at the moment `now` although it is switched on:
    // "weekend" or "outside hours"; "" when its time window lets it update.
    virtual std::string resting_reason(platform::TDateTime /*now*/) const { return {}; }
    // The post-processing commands the source has already run on its text, so that the
    // extraction does not run them a second time.
    virtual std::string get_post_processing() const { return {}; }
    // Whose prices the source gives: simulated for the demo's pages, a market's otherwise.
    virtual price_origin prices_origin() const { return price_origin::real; }
    // Whether the time of day (and, for the kinds that keep to weekdays, the day) lets the
    // source update at the moment `now`, whether or not it is due yet. A source switched off
    // counts as outside.
    virtual bool in_time_window(platform::TDateTime now) const = 0;
};

using source_list = std::vector<std::unique_ptr<data_source>>;

// Ordering by due factor, lowest first. A factor that is not a finite number counts as 0.
bool compare_sources_by_due_factor(const data_source* a, const data_source* b);

// Puts the most overdue source at the head: sorted by due factor, lowest first, then
// reversed, so sources with equal factors end up in the reverse of their previous order.
// Each source's factor is taken once, at the start, so that a clock moving during the sort
// cannot make the order inconsistent.
void sort_sources_by_due_factor(source_list& sources);

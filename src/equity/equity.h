#pragma once
// One listed share: its identity from the share list, six price series, the ticks captured
// but not yet written to its day files, and its lock. The share's archive files (day files,
// end-of-day file, time-series file, day news files) live in its archive folder
// (archive/archive_folder.h). What is made of the share from outside, through this interface,
// lies beside it: readings of its prices (equity/share_prices.h), its archive files read and
// its time-series file written (equity/share_files.h), its news (equity/equity_news.h), its
// search terms and derivative codes (equity/equity_search_terms.h).
//
// Locking: apart from lock() and unlock() and the rebuild and edit entries (rebuild_series,
// with_aside, edit_series), no operation takes the equity's own lock. Callers hold it around
// every use of the series and the save bookkeeping (the main window's map lock first, then one
// equity's lock); a reader that reads the series without it takes views in a moment
// (views()). Inside, operations take the settings lock while the installation folder is
// copied, the market_info lock around a lookup and the instrument folder's lock around file
// work, each briefly. The identity never changes after construction and is read without a
// lock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_folder.h"
#include "geometry/geometry.h"
#include "equity/filed_ticks.h"
#include "equity/origin_marks.h"
#include "equity/price_origin.h"
#include "equity/price_record.h"
#include "equity/series_journal.h"
#include "equity/series_kind.h"
#include "equity/share_identity.h"
#include "equity/shared_series.h"
#include "equity/tick_listeners.h"
#include "equity/tick_outcome.h"
#include "equity/time_series.h"
#include "equity/traded_entity.h"
#include "platform/datetime.h"
#include "platform/locks.h"

class news_holdings;  // equity/news_holdings.h
class series_editor;  // equity/series_editor.h

class equity : public traded_entity {
public:
    // The share list's columns 0, 1, 2, 3, 4, 6, 7, 8, 9 and 10 of a row; the download symbol
    // (column 7) is not kept. `archive` holds the share's archive folder. Writes "Creating
    // Equity : <key>" and no file: a day file is written when the day's first tick is saved.
    equity(const archive_location& archive, const std::string& symbol, const std::string& market,
           const std::string& market_subgroup, const std::string& region, const std::string& name,
           const std::string& quote_symbol, const std::string& download_symbol,
           const std::string& ceefax_symbol, const std::string& teletext_symbol,
           const std::string& videotext_symbol);
    // Writes "Equity Destroyed : <name>". Ticks not yet written stay unwritten.
    ~equity() override;

    // Taking the lock puts the points recorded aside while a view read in place, once none reads.
    void lock() override;
    void unlock() override;
    bool try_lock();

    // --- Identity -------------------------------------------------------------------------
    std::string get_name() const { return name; }
    std::string get_symbol() const { return symbol; }
    std::string get_market() const { return market; }
    std::string get_key() const { return key; }
    std::string get_quote_symbol() const { return quote_symbol; }
    std::string get_market_subgroup() const { return market_subgroup; }
    std::string get_region() const { return region; }
    std::string get_profile_symbol() const { return profile_symbol; }
    std::string get_stock_future_symbol() const { return stock_future_symbol; }
    std::string get_ceefax_symbol() const { return ceefax_symbol; }
    std::string get_teletext_symbol() const { return teletext_symbol; }
    std::string get_videotext_symbol() const { return videotext_symbol; }
    std::unique_ptr<std::vector<std::string>> new_name_list() const;
    // The share as price-update log lines name it: "<symbol> <market>".
    std::string log_identity() const { return symbol + " " + market; }
    // "<installation folder>/data_archive/<market>/<subgroup>/<symbol>/"; "" when the share's
    // identity cannot name a folder.
    std::string get_archive_folder() const;
    // The archive the share's folder lies in, for the upkeep tools run on the share's files.
    const archive_location& get_archive() const { return archive; }
    // Its symbol, market and archive folder, as its files and log lines name it.
    share_identity identity() const { return {symbol, market, get_archive_folder()}; }

    // --- Series (caller holds the lock) ---------------------------------------------------
    // Whoever reads them meets a day's end-of-day row as the day's figures take it: a row the
    // demo made, of a day a market has priced since, is the row the day's ticks make now
    // (take_rows_as_figures, below), however the series were loaded or the tick came.
    // The series as they stand, for reading.
    using series_kind = ::series_kind;  // equity/series_kind.h
    const time_series& series(series_kind kind) const;
    const time_series& get_price_series() const { return price_series.points(); }
    const time_series& get_open_series() const { return open_series.points(); }
    const time_series& get_high_series() const { return high_series.points(); }
    const time_series& get_low_series() const { return low_series.points(); }
    const time_series& get_close_series() const { return close_series.points(); }
    const time_series& get_volume_series() const { return volume_series.points(); }
    // The series as they stand, for a reader that reads them without the lock (a chart): taken
    // in a moment, shared with every other reader, and never changed under it (a change puts
    // new points in the series' place, equity/shared_series.h).
    using series_views = ::series_views;  // equity/shared_series.h
    series_views views() const;
    // The series are changed through a series_editor (equity/series_editor.h), held only
    // inside edit_series, rebuild_series and with_aside.
    int get_price_count() const { return static_cast<int>(price_series.size()); }
    // The share's last price, the one entry for every figure made of it (the grid, the
    // portfolio's valuation and closes, the movers): the newest stored price at or before now
    // (equity/latest_price.h: never the point of an end-of-day row in the future or behind a
    // tick of its day), of the prices its day's figures take (figure_prices_of): the newest of
    // those, of that day or, when it has none, of the days before. (0, 0) when none.
    vector2D get_last_price_point() const;
    double get_last_price() const { return get_last_price_point().y; }
    // The day's points of the price series that figures are made of, in time order, as the
    // rule of a day's figures keeps them (archive/day_figures.h): without prices of 0 or
    // below, and once a tick of the day is a market's, without the demo's simulated ticks and
    // the point of an end-of-day row the demo made. A day the demo alone priced keeps them:
    // they are all the share has.
    std::vector<vector2D> figure_prices_of(platform::TDateTime day) const;
    // The point is one of the demo's simulated ticks, as its day's marks name them.
    bool is_simulated_tick(vector2D point) const;
    // The demo's simulated ticks of the day, written or due, in simulated_tick_order.
    std::vector<vector2D> simulated_ticks_of(platform::TDateTime day) const;
    // -1 when there is no volume.
    double get_last_volume() const;

    // --- Price updates (caller holds the lock) --------------------------------------------
    // What became of a tick offered to the share: refused, or passed over as stale; recorded, but
    // a repeat of a tick the share's day file holds or is about to hold (the same time and
    // price, as the file writes them), so not stored again (nor put in the series a second
    // time when it holds that point already); or recorded and due for its day file; or
    // crowded out of its minute. Where a tick is filed: equity/filed_ticks.h.
    using tick_outcome = ::tick_outcome;  // equity/tick_outcome.h
    // A tick's time may lie ahead of now by as much as another machine's clock may run ahead
    // of ours (dates/clock_day.h): a page stamping its quotes with its own clock is read at
    // once. Later than that, it is refused as ahead (a clock running fast), with a line in
    // the error log. A price of 0 or below is no trade: refused as unpriced.
    // `origin` says who gave the tick, a market or the demo's simulation (Real and simulated
    // prices, below); none for a point the share held already, put back.
    // "Price Update(1)": records a tick not later than that; never saves. Stale when the tick
    // lies more than the late-tick tolerance behind the price its age is measured against
    // (Real and simulated prices), which the activity log says; a tick that far behind which
    // the day file holds already is a repeat, recorded nowhere again and logged as no fault.
    // `bounds`, for a tick read from a page, limit where it may be moved (equity/filed_ticks.h).
    using tick_bounds = ::tick_bounds;
    tick_outcome offer_price_point(const price_record& tick,
                                   std::optional<price_origin> origin = std::nullopt,
                                   tick_bounds* bounds = nullptr);
    bool add_price_point(const price_record& tick)
    {
        return fate_of(offer_price_point(tick)).recorded;
    }
    // "Price Update(2)": records a tick not later than that, then saves. Refused as
    // offer_price_point.
    tick_outcome offer_price(platform::TDateTime time, double price, double volume,
                             std::optional<price_origin> origin = std::nullopt,
                             tick_bounds* bounds = nullptr);
    // The times from `from` to `to` at which the day files hold (or are about to hold) a tick
    // of `price`, as they write them, in order.
    std::vector<double> filed_price_times(double from, double to, double price);
    void update_extra() override {}

    // --- Day files (caller holds the lock; their reading: equity/share_files.h) -------------
    // Appends every captured tick not yet written to the day file of its own date, creating
    // the share's folder and the file with its header as needed, each simulated tick's mark
    // first: a day's rows are written only once its due marks are, so a tick and its mark are
    // kept together or neither. Ticks and marks that cannot be written stay due for the next
    // save and the failure goes to the error log. False when some could not be written.
    bool save_intraday();

    // --- Rebuilds and copies ----------------------------------------------------------------
    // A command that rebuilds or merges into the series (Load All, a chart's load, a download,
    // a reload after an upkeep command) works on a share set aside, so that every reader sees
    // the series as they were until the new ones are whole. `build` runs on the aside share
    // (this share's identity and archive, its series empty or a copy of this share's), holding
    // this share's rebuild turn but not its lock, so one rebuild of a share runs at a time and
    // capture and the windows go on. When it answers true the aside's series are put in place
    // under the lock, with the ticks recorded meanwhile added after them as they came (a tick
    // the rebuild read from its day file already is not added twice); false (a stop, a
    // failure) or an exception leaves the series as they were. True when put in place.
    // While another rebuild has the turn, `stop_asked` is asked every few milliseconds: a
    // stop then ends the wait and builds nothing. It is asked once more when the build is
    // whole: a stop then puts nothing in place. A thread that holds the turn already (a
    // command rewriting the share's files, run_in_share_turn) rebuilds in it. `build` is given
    // the aside's editor, never the share's: an edit of the share itself (edit_series,
    // series_edit) or a second rebuild of it within the build is refused (std::logic_error
    // naming the share), as the build's series would take their place.
    enum class series_start { empty, current };
    bool rebuild_series(series_start start,
                        const std::function<bool(series_editor& aside)>& build,
                        const std::function<bool()>& stop_asked = {});
    // `load` on a share set aside with empty series, for a reading of the archive that leaves
    // the share's series alone, then `read` of what it loaded, as every reader of a share's
    // series finds it (take_rows_as_figures); the caller holds no lock.
    void with_aside(const std::function<void(series_editor& aside)>& load,
                    const std::function<void(const series_editor& aside)>& read);
    // The turn rebuild_series holds: the turn of the share's folder (archive/share_turn.h),
    // which every command rewriting the share's files holds too (run_in_share_turn). An
    // edit made in place (a chart's close, a reload of a few days) takes it through
    // edit_series; with the share's lock held only a try may be made.
    share_turn& rebuild_turn();
    // The one entry for a change of the series in place: `edit` runs holding the rebuild turn
    // (its own thread's already, as a command rewriting the share's files holds it; else
    // tried, never waited for: while another thread has it the series are left alone and the
    // answer is false) and the share's lock, which the caller may hold already. The lock is
    // waited for, or with lock_wait::only_try only tried, as the turn (a thread that must not
    // wait for a share another thread holds: the window thread's rebuild of the movers).
    // Refused within a rebuild of the share (rebuild_series).
    enum class lock_wait { wait, only_try };
    bool edit_series(const std::function<void(series_editor& share)>& edit,
                     lock_wait lock = lock_wait::wait);

    // What the share's recent news files hold (equity/news_holdings.h), for the news it stores
    // (equity/equity_news.h).
    news_holdings& recent_news() { return *news_; }

    // --- Change notices: any thread, without the lock (equity/tick_listeners.h) ------------
    std::uint64_t add_tick_listener(std::function<void()> f) { return listeners_.add(std::move(f)); }
    void remove_tick_listener(std::uint64_t id) { listeners_.remove(id); }

    // --- Real and simulated prices (caller holds the lock) ---------------------------------
    // A tick recorded with its origin (offer_price_point, offer_price) is known by it: a
    // simulated tick is named in its day's marks beside the day file (equity/origin_marks.h),
    // written with its row (save_intraday), so every run knows it. The demo gives way to a real
    // source share by share (the price road passes the share over for the demo once it has a
    // real price: in this run, or today's day file holds one from an earlier run), and no
    // filter run without the user's command judges the share's real prices against simulated
    // ones among them. Nor does the age check of a tick: it measures against the newest price
    // that is no simulated one, of this run or an earlier one, so a real close read in the
    // evening is stored beside the demo's evening prices, after a restart too. Nor does any
    // figure: see get_last_price_point.
    // This run's prices of that origin, or today's in the archive.
    bool has_prices(price_origin origin);

    // --- Save bookkeeping (caller holds the lock) ------------------------------------------
    platform::TDateTime get_last_save_time() const { return last_save_time; }
    vector2D get_last_saved_point() const { return last_saved_point; }
    // Ticks recorded since the last save; after a save, the ticks and marks it could not write.
    std::int32_t get_unsaved_count() const { return unsaved_count; }

private:
    friend class series_editor;
    friend class series_edit;

    // The changes a series_editor makes (equity/series_editor.h).
    time_series& changing(series_kind kind);
    void replace_series(series_kind kind, time_series&& points);
    void clear_prices();
    void keep_only_last_price();
    int restore_latest_prices();

    // A share set aside for a rebuild: the identity, archive and ticks due of `of`, its
    // series empty (caller holds of's lock). Writes no log line.
    explicit equity(equity& of);
    // The steps of rebuild_series around its build: a share set aside, its series empty or
    // copies of this share's, and the ticks recorded from then on kept (the share's lock is
    // taken); then, under the lock, the series built on it put in this share's place with
    // those ticks after them.
    std::unique_ptr<equity> set_aside(series_start start);
    void put_in_place(equity& built);

    // Steps shared by offer_price_point and offer_price once the tick is admitted; stale
    // when the tick is too old to be recorded.
    tick_outcome record_tick(const price_record& tick, std::optional<price_origin> origin,
                             tick_bounds* bounds);
    // A tick recorded (now or before) at `point` is known by its origin.
    void note_origin(vector2D point, std::optional<price_origin> origin);
    // What the day file of the tick's day holds at the tick's time (equity/filed_ticks.h).
    using filed_time = ::filed_time;
    filed_time filed_at(const price_record& tick);
    // Where a tick is filed (equity/filed_ticks.h), within `bounds` when given: other_price
    // when there is no second for it.
    filed_time place_tick(price_record& tick, const tick_bounds* bounds);
    void note_filed(const price_record& tick);
    // The filed ticks of the day, read from its day file when first asked for.
    std::vector<vector2D>& filed_ticks_of(double day);
    void log_stale_tick(const std::string& update, const price_record& tick) const;
    // A tick offered later than a clock may run ahead, or without a usable time or price:
    // logged, and ahead or refused.
    tick_outcome refuse_tick(const std::string& update, const price_record& tick) const;
    // After a save: the ticks of the days it could not write (sorted) stay due, the others
    // leave the due list and are the last saved.
    void keep_unsaved_ticks(const std::vector<double>& failed_days);
    // The price the age of a tick of that time is measured against.
    vector2D age_reference(double offered_time);
    void announce_tick();

    std::unique_ptr<news_holdings> news_;

    platform::critical_section lock_section;
    int lock_depth = 0;  // how often the holder entered lock_section
    std::string name;
    std::string symbol;
    std::string key;
    std::string quote_symbol;
    std::string ceefax_symbol;
    std::string teletext_symbol;
    std::string videotext_symbol;
    std::string market;
    std::string market_subgroup;
    std::string region;
    archive_location archive;
    // The share's folder in the archive, named once: the identity it is made of never changes.
    std::string archive_folder;
    shared_series price_series;
    shared_series open_series;
    shared_series high_series;
    shared_series low_series;
    shared_series close_series;
    shared_series volume_series;
    // Moves on with every change of the series (series_views::version).
    std::uint64_t version_ = 0;
    platform::TDateTime last_save_time = 0.0;
    vector2D last_saved_point;
    std::int32_t unsaved_count = 0;
    std::string profile_symbol;
    std::string stock_future_symbol;
    // Recorded ticks not yet written to a day file, in the order they were recorded.
    std::vector<price_record> unsaved_ticks;
    // The filed ticks of the last few days met (equity/filed_ticks.h).
    std::vector<filed_day> filed_days;
    // The newest price point when the series were last emptied: a tick put back after the
    // clear (the stock chart's close) is on file or due already and must not be written twice.
    vector2D cleared_last_point;
    bool has_cleared_last_point = false;
    // What note_origin kept: whether each origin gave prices in this run, and the simulated
    // ticks of the days met, as the archive marks them with those due for it. A cache of the
    // archive's marks as well, filled by readings (the last price), under the share's lock.
    bool real_prices = false;
    bool simulated_prices = false;
    mutable origin_marks origins;
    // A share set aside: the marks of the simulated ticks due when it was set aside (the ticks
    // it was given to write, in simulated_tick_order), which the archive does not hold yet.
    std::vector<vector2D> due_marks_set_aside;

    std::array<shared_series*, 6> all_series();
    shared_series& stored(series_kind kind);
    // A change through an editor: on an aside share, or on the share in its turn and outside
    // its rebuild (held by the editor's making; asserted).
    void assert_editable() const;
    // Refuses (std::logic_error) a change of the share itself within its rebuild, which the
    // thread holding the turn runs.
    void refuse_within_rebuild(const char* what) const;
    // A change of the series: the version moves on and the listeners are told.
    void note_series_changed();
    // The series hold a day's end-of-day row as its figures take it: a row the demo made, of a
    // day a market has priced since, gives way to the row the day's ticks make now
    // (archive/day_row.h), so that every reader of the series (a chart's line, an export, the
    // prices a chart of two shares loads) draws the day of the market's prices. Made for the
    // days a change may have touched: every day after a change through an editor, the day of
    // each tick recorded that is no simulated one. Made before the lock is let go (unlock), and
    // on a share set aside once its load is done (rebuild_series, with_aside), so that no
    // reader meets the demo's row of such a day.
    void take_rows_as_figures();
    struct untaken_rows {
        bool every_day = false;
        std::vector<double> days;
        bool any() const { return every_day || !days.empty(); }
    };
    untaken_rows untaken_rows_;
    // Points recorded aside while a view read, put in place when none reads (lock()).
    void put_aside_points_in_place() noexcept;
    series_journal journal;
    // The turn rebuild_turn gives, found once: the share's folder never changes, and finding
    // its turn builds the folder's path and searches the run's turns under their lock.
    std::once_flag turn_found;
    share_turn* found_turn = nullptr;
    bool aside = false;  // a rebuild's share: no log of its making and end
    // A rebuild's build runs (read and written by the turn's holder only).
    bool rebuilding_ = false;

    tick_listeners listeners_;
};

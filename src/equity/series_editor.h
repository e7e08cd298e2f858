#pragma once
// The right to change a share's series (equity.h), which only its holder has, and the scope
// that holds it for an edit in place. An editor is made by the share alone: by
// equity::edit_series and series_edit on the share itself, its turn and lock held, and by
// equity::rebuild_series and equity::with_aside on a share set aside, which no other thread
// knows. No editor exists without that right: the share offers no change itself, an editor is
// neither made from a share nor copied, and an edit that may not wait for the turn runs only
// once it has it (edit_series). Readers that hold views keep theirs; every change tells the
// share's listeners.
#include <vector>

#include "equity/price_origin.h"
#include "equity/series_kind.h"
#include "geometry/geometry.h"
#include "equity/share_identity.h"

class equity;
class time_series;

// What a load (equity/share_files.h and the commands' loads) has of the share it fills: who
// the share is, its series to read and to change, and the changes the share makes itself. It
// gives no share: on a rebuild the share is one set aside and half made.
class series_editor {
public:
    series_editor(const series_editor&) = delete;
    series_editor& operator=(const series_editor&) = delete;

    // Who the share is, for the files a load reads and the lines it logs.
    const share_identity& identity() const { return identity_; }
    // A series as it stands.
    const time_series& series(series_kind kind) const;
    // The demo's simulated ticks of the day (equity::simulated_ticks_of).
    std::vector<vector2D> simulated_ticks_of(double day) const;
    // A series open to change.
    time_series& changing(series_kind kind);
    // The same change made by putting `points` in the series' place.
    void replace_series(series_kind kind, time_series&& points);
    // Empties the six series; ticks not yet written stay due.
    void clear_prices();
    // Empties the six series but for the share's last price (equity::get_last_price_point)
    // with the last volume, put back as a tick the share holds already: on file or due, it is
    // not written again. A share without a price keeps none.
    void keep_only_last_price();
    // After a reload of part of the history (a chart's visible days, the last few days): the
    // newest day file that holds a tick, when the series holds nothing as late, and the ticks
    // recorded but not yet written, so that the latest price is again the latest one stored,
    // not an end-of-day row's open. Points the series holds already are not added twice.
    // The prices added.
    int restore_latest_prices();
    // Whether the share has prices of that origin (equity::has_prices).
    bool has_prices(price_origin origin);
    // The ticks recorded but not yet written appended to their day files (equity::save_intraday),
    // so that a filter of the files in the edit judges them and a reload reads them there; false
    // when some could not be written (they stay due). Only on the share itself: the ticks of a
    // share set aside are the share's own, written by it (std::logic_error).
    bool save_due_ticks();

private:
    friend class equity;
    friend class series_edit;
    explicit series_editor(equity& share);

    equity& share_;
    share_identity identity_;
};

// The right to change a share's series in place for a scope (what edit_series holds while its
// edit runs): the share's turn, found held by this thread already or else waited for (the
// caller holds no lock of the share), then its lock, both held from its making to its end.
// Refused within a rebuild of the share (std::logic_error naming the share). An edit that must
// not wait for another thread's turn is equity::edit_series, which runs its edit only when the
// turn was free.
class series_edit {
public:
    explicit series_edit(equity& share);
    ~series_edit();
    series_edit(const series_edit&) = delete;
    series_edit& operator=(const series_edit&) = delete;

    series_editor& operator*() { return editor_; }
    series_editor* operator->() { return &editor_; }

private:
    friend class equity;
    // The turn taken already, by this thread (not to be let go here) or just now by the
    // share's try (let go at the end).
    struct turn_taken {
        bool let_go_at_end = false;
    };
    series_edit(equity& share, turn_taken taken);
    void hold();

    equity& share_;
    series_editor editor_;
    bool own_turn_ = false;
};

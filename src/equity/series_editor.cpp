#include "equity/series_editor.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "archive/share_turn.h"
#include "equity/equity.h"

series_editor::series_editor(equity& share)
    : share_(share), identity_(share.identity())
{
}

const time_series& series_editor::series(series_kind kind) const
{
    return share_.series(kind);
}

std::vector<vector2D> series_editor::simulated_ticks_of(double day) const
{
    return share_.simulated_ticks_of(day);
}

time_series& series_editor::changing(series_kind kind)
{
    return share_.changing(kind);
}

void series_editor::replace_series(series_kind kind, time_series&& points)
{
    share_.replace_series(kind, std::move(points));
}

void series_editor::clear_prices()
{
    share_.clear_prices();
}

void series_editor::keep_only_last_price()
{
    share_.keep_only_last_price();
}

int series_editor::restore_latest_prices()
{
    return share_.restore_latest_prices();
}

bool series_editor::has_prices(price_origin origin)
{
    return share_.has_prices(origin);
}

bool series_editor::save_due_ticks()
{
    if (share_.aside)
        throw std::logic_error("a save of the due ticks of " + share_.log_identity() +
                               " set aside: they are the share's own to write");
    return share_.save_intraday();
}

series_edit::series_edit(equity& share) : share_(share), editor_(share)
{
    share_turn& turn = share_.rebuild_turn();
    if (!turn.held_here()) {
        turn.lock();
        own_turn_ = true;
    }
    hold();
}

series_edit::series_edit(equity& share, turn_taken taken)
    : share_(share), editor_(share), own_turn_(taken.let_go_at_end)
{
    hold();
}

void series_edit::hold()
{
    // A rebuild holds the turn: found running only when this thread holds it already, so the
    // turn is then not this edit's to let go.
    try {
        share_.refuse_within_rebuild("an edit");
    } catch (...) {
        if (own_turn_)
            share_.rebuild_turn().unlock();
        throw;
    }
    share_.lock();
}

series_edit::~series_edit()
{
    share_.unlock();
    if (own_turn_)
        share_.rebuild_turn().unlock();
}

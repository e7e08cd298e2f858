// The rebuild of the share's series aside, put in place whole, and the edit made in place.
#include "equity/equity.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "archive/share_turn.h"
#include "equity/price_record.h"
#include "equity/series_editor.h"
#include "equity/series_journal.h"

namespace {

// The share's rebuild marked as running for a scope: an edit of the share itself on the
// build's thread is refused meanwhile (equity::refuse_within_rebuild).
class rebuild_running {
public:
    explicit rebuild_running(bool& flag) : flag_(flag) { flag_ = true; }
    ~rebuild_running() { flag_ = false; }
    rebuild_running(const rebuild_running&) = delete;
    rebuild_running& operator=(const rebuild_running&) = delete;

private:
    bool& flag_;
};

} // namespace

bool equity::rebuild_series(series_start start,
                            const std::function<bool(series_editor& aside)>& build,
                            const std::function<bool()>& stop_asked)
{
    const share_turn_hold turn(rebuild_turn(), stop_asked);
    if (!turn.held())
        return false;
    refuse_within_rebuild("a rebuild");
    const rebuild_running running(rebuilding_);
    // However the build ends, the journal stops keeping ticks for it; put in place, its ticks
    // go after the built series.
    struct journal_end {
        equity& share;
        bool taken = false;
        ~journal_end()
        {
            if (!taken) {
                std::lock_guard guard(share);
                share.journal.release();
            }
        }
    } journal_kept{*this};
    const std::unique_ptr<equity> aside = set_aside(start);
    series_editor aside_editor(*aside);
    if (!build(aside_editor))
        return false;
    // Outside the share's lock: the series go in place as their figures take them.
    aside->take_rows_as_figures();
    // A stop asked while the build worked: what it built goes with it.
    if (stop_asked && stop_asked())
        return false;
    put_in_place(*aside);
    journal_kept.taken = true;
    return true;
}

std::unique_ptr<equity> equity::set_aside(series_start start)
{
    std::unique_ptr<equity> aside;
    series_views taken;
    {
        std::lock_guard guard(*this);
        aside.reset(new equity(*this));
        if (start == series_start::current)
            taken = views();
        journal.hold();
    }
    // The series as they stood are copied without the share's lock (a long history takes a
    // while): the views keep them as they were taken while the share goes on recording (a tick
    // that would move their points waits aside meanwhile), and the ticks recorded meanwhile
    // are held for the build. Each view is let go as soon as its series is copied.
    if (start == series_start::current) {
        series_view* from[] = {&taken.price, &taken.open,  &taken.high,
                               &taken.low,   &taken.close, &taken.volume};
        for (std::size_t i = 0; const auto mine : aside->all_series()) {
            series_view& view = *from[i++];
            const std::span<const vector2D> points = view.points();
            mine->assign(time_series(points.begin(), points.end()));
            view = {};
        }
    }
    return aside;
}

void equity::put_in_place(equity& built)
{
    time_series& built_prices = built.price_series.change();
    time_series& built_volumes = built.volume_series.change();
    time_series::sort_by_time(built_prices);
    built.price_series.make_room();
    built.volume_series.make_room();
    std::lock_guard guard(*this);
    // The built series hold their rows as figures; of the ticks recorded meanwhile, the days
    // are looked at again before the lock is let go.
    untaken_rows_ = {};
    for (const price_record& tick : journal.release()) {
        // The build may have read the tick from its day file, saved meanwhile.
        const auto same_time = std::equal_range(built_prices.begin(), built_prices.end(),
                                                vector2D(tick.time, 0.0));
        if (std::find(same_time.first, same_time.second, vector2D(tick.time, tick.price)) ==
            same_time.second) {
            add_recorded_tick(built_prices, &built_volumes, tick);
            untaken_rows_.days.push_back(std::floor(tick.time));
        }
    }
    // The new series take the place of the old ones whole: the old ones go with the aside
    // share once the lock is let go, or with the last reader's view of them.
    const auto theirs = built.all_series();
    for (std::size_t i = 0; const auto mine : all_series())
        mine->swap(*theirs[i++]);
    note_series_changed();
}

share_turn& equity::rebuild_turn()
{
    std::call_once(turn_found, [this] {
        const std::string folder = get_archive_folder();
        found_turn = folder.empty() ? &journal.turn() : &share_files_turn(folder);
    });
    return *found_turn;
}

void equity::with_aside(const std::function<void(series_editor& aside)>& load,
                        const std::function<void(const series_editor& aside)>& read)
{
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this));
    }
    series_editor editor(*aside_share);
    load(editor);
    aside_share->take_rows_as_figures();
    read(editor);
}

bool equity::edit_series(const std::function<void(series_editor& share)>& edit,
                         lock_wait lock)
{
    // Tried, never waited for: the edit is made only in the turn.
    share_turn& turn = rebuild_turn();
    const bool own_thread_holds_it = turn.held_here();
    if (!own_thread_holds_it && !turn.try_lock())
        return false;
    // The lock only tried is held from the try to the edit's end, the edit taking it once more.
    std::unique_lock<equity> tried;
    if (lock == lock_wait::only_try) {
        if (!try_lock()) {
            if (!own_thread_holds_it)
                turn.unlock();
            return false;
        }
        tried = std::unique_lock<equity>(*this, std::adopt_lock);
    }
    series_edit held(*this, series_edit::turn_taken{!own_thread_holds_it});
    edit(*held);
    return true;
}

// The rebuild of the share's series aside, put in place whole, and the edit made in place.
#include "equity/equity.h"

#include <algorithm>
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

bool equity::rebuild_series(series_start start,
                            const std::function<bool(series_editor& aside)>& build,
                            const std::function<bool()>& stop_asked)
{
    const share_turn_hold turn(rebuild_turn(), stop_asked);
    if (!turn.held())
        return false;
    refuse_within_rebuild("a rebuild");
    // Until it ends, an edit of the share itself on this thread (the build's) is refused.
    struct rebuilding {
        bool& flag;
        explicit rebuilding(bool& f) : flag(f) { flag = true; }
        ~rebuilding() { flag = false; }
        rebuilding(const rebuilding&) = delete;
        rebuilding& operator=(const rebuilding&) = delete;
    } building(rebuilding_);
    std::unique_ptr<equity> aside_share;
    series_views taken;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this));
        if (start == series_start::current)
            taken = views();
        journal.hold();
    }
    // The series as they stood are copied without the share's lock (a long history takes a
    // while): the views keep them as they were taken while the share goes on recording, and
    // the ticks recorded meanwhile are held for the build.
    if (start == series_start::current) {
        const series_view* from[] = {&taken.price, &taken.open,  &taken.high,
                                     &taken.low,   &taken.close, &taken.volume};
        for (std::size_t i = 0; const auto mine : aside_share->all_series()) {
            const std::span<const vector2D> points = from[i++]->points();
            mine->assign(time_series(points.begin(), points.end()));
        }
        taken = {};
    }
    // However the build ends, the journal stops keeping ticks for it.
    struct release_on_exit {
        equity& share;
        bool armed = true;
        ~release_on_exit()
        {
            if (armed) {
                std::lock_guard guard(share);
                share.journal.release();
            }
        }
    } release{*this};
    series_editor aside_editor(*aside_share);
    if (!build(aside_editor))
        return false;
    // A stop asked while the build worked: what it built goes with it.
    if (stop_asked && stop_asked())
        return false;
    equity& built = *aside_share;
    time_series& built_prices = built.price_series.change();
    time_series& built_volumes = built.volume_series.change();
    time_series::sort_by_time(built_prices);
    built.price_series.make_room();
    built.volume_series.make_room();
    std::lock_guard guard(*this);
    release.armed = false;
    for (const price_record& tick : journal.release()) {
        // The build may have read the tick from its day file, saved meanwhile.
        const auto same_time = std::equal_range(built_prices.begin(), built_prices.end(),
                                                vector2D(tick.time, 0.0));
        if (std::find(same_time.first, same_time.second, vector2D(tick.time, tick.price)) ==
            same_time.second)
            add_recorded_tick(built_prices, &built_volumes, tick);
    }
    // The new series take the place of the old ones whole: the old ones go with the aside
    // share once the lock is let go, or with the last reader's view of them.
    const auto theirs = built.all_series();
    for (std::size_t i = 0; const auto mine : all_series())
        mine->swap(*theirs[i++]);
    note_series_changed();
    return true;
}

share_turn& equity::rebuild_turn()
{
    std::call_once(turn_found, [this] {
        const std::string folder = get_archive_folder();
        found_turn = folder.empty() ? &journal.turn() : &share_files_turn(folder);
    });
    return *found_turn;
}

void equity::with_aside(const std::function<void(series_editor& aside)>& use)
{
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this));
    }
    series_editor editor(*aside_share);
    use(editor);
}

bool equity::edit_series(const std::function<void(series_editor& share)>& edit)
{
    // Tried, never waited for: the edit is made only in the turn.
    share_turn& turn = rebuild_turn();
    const bool own_thread_holds_it = turn.held_here();
    if (!own_thread_holds_it && !turn.try_lock())
        return false;
    series_edit held(*this, series_edit::turn_taken{!own_thread_holds_it});
    edit(*held);
    return true;
}

// The rebuild of the share's series aside, put in place whole, and the copies that readers
// draw from without the share's lock.
#include "equity/equity.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/share_turn.h"
#include "equity/price_record.h"
#include "equity/series_journal.h"

bool equity::rebuild_series(series_start start, const std::function<bool(equity& aside)>& build,
                            const std::function<bool()>& stop_asked)
{
    const share_turn_hold turn(rebuild_turn(), stop_asked);
    if (!turn.held())
        return false;
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this, start));
        journal.hold_from(journal.now());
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
    if (!build(*aside_share))
        return false;
    // A stop asked while the build worked: what it built goes with it.
    if (stop_asked && stop_asked())
        return false;
    equity& built = *aside_share;
    time_series::sort_by_time(built.price_series);
    std::lock_guard guard(*this);
    release.armed = false;
    for (const price_record& tick : journal.release()) {
        // The build may have read the tick from its day file, saved meanwhile.
        const auto same_time = std::equal_range(built.price_series.begin(),
                                                built.price_series.end(), vector2D(tick.time, 0.0));
        if (std::find(same_time.first, same_time.second, vector2D(tick.time, tick.price)) ==
            same_time.second)
            add_recorded_tick(built.price_series, &built.volume_series, tick);
    }
    // The old series go with the aside share, once the lock is let go.
    const auto theirs = built.all_series();
    for (std::size_t i = 0; const auto mine : all_series())
        mine->swap(*theirs[i++]);
    journal.note_changed();
    return true;
}

series_turn& equity::rebuild_turn()
{
    const std::string folder = get_archive_folder();
    return folder.empty() ? journal.turn() : share_files_turn(folder);
}

void equity::with_aside(const std::function<void(equity& aside)>& use)
{
    std::unique_ptr<equity> aside_share;
    {
        std::lock_guard guard(*this);
        aside_share.reset(new equity(*this, series_start::empty));
    }
    use(*aside_share);
}

void equity::update_copy(series_copy& copy) const
{
    std::vector<price_record> ticks;
    if (copy.made && journal.ticks_since(copy.seen, ticks)) {
        for (const price_record& tick : ticks)
            add_recorded_tick(copy.price, nullptr, tick);
    } else {
        copy.price.assign(price_series.begin(), price_series.end());
        copy.open.assign(open_series.begin(), open_series.end());
        copy.high.assign(high_series.begin(), high_series.end());
        copy.low.assign(low_series.begin(), low_series.end());
        copy.close.assign(close_series.begin(), close_series.end());
        copy.made = true;
    }
    copy.seen = journal.now();
}

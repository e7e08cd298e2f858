#include "app/market_movers_update.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "app/share_registry.h"
#include "archive/day_file.h"
#include "archive/share_file_writes.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/tick_filters.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "equity/share_prices.h"
#include "platform/datetime.h"
#include "runtime/logs.h"

namespace {

// Holds one share's lock for a scope, also when a reading raises. Only tried when asked: the
// window thread's rebuild does not wait for a share another thread holds.
class share_lock {
public:
    explicit share_lock(equity& share, bool only_try = false)
        : share_(share), held_(only_try ? share.try_lock() : (share.lock(), true))
    {
    }
    ~share_lock()
    {
        if (held_)
            share_.unlock();
    }
    share_lock(const share_lock&) = delete;
    share_lock& operator=(const share_lock&) = delete;
    bool held() const { return held_; }

private:
    equity& share_;
    bool held_;
};

mover reading_of(equity& share, platform::TDateTime day)
{
    // The list of an earlier day shows that day's prices, not the new day's first ticks.
    double last_price = share.get_last_price();
    const double move = day_change_percent(share, day, &last_price);
    return mover(share.get_symbol(), share.get_market(), share.get_market_subgroup(), last_price,
                 move);
}

// The latest day, at or before `latest`, on which the share's move can be measured: two
// prices at or after 07:12 of that day, of those its figures are made of; -1 when there is
// none.
platform::TDateTime last_measured_day(equity& share, platform::TDateTime latest)
{
    const time_series& prices = share.get_price_series();
    auto end = std::lower_bound(prices.begin(), prices.end(), vector2D(latest + 1, 0.0));
    while (end != prices.begin()) {
        const platform::TDateTime day = std::floor((end - 1)->x);
        if (day_move_measurable(share, day))
            return day;
        end = std::lower_bound(prices.begin(), end, vector2D(day, 0.0));
    }
    return -1;
}

// The day the movers are of: the latest day, today at the latest, on which a share's move
// can be measured. Between midnight and the new day's first prices at or after 07:12 (and at
// weekends) that is the last trading day, whose movers the list goes on showing rather than
// none; a new day's ticks before 07:12 measure nothing yet. Without any measured move, the
// latest day on which a share has a price.
platform::TDateTime movers_day(const std::vector<equity*>& shares, bool only_try)
{
    const platform::TDateTime today = platform::Date();
    platform::TDateTime measured = -1;
    platform::TDateTime priced = -1;
    for (equity* share : shares) {
        share_lock guard(*share, only_try);
        if (!guard.held())
            continue;
        if (share->get_price_count() > 0)
            priced = std::max(priced, std::floor(share->get_last_price_point().x));
        measured = std::max(measured, last_measured_day(*share, today));
    }
    if (measured >= 0)
        return measured;
    return priced < 0 ? today : std::min(priced, today);
}

// "dd/mm/yyyy hh:nn:ss" of each time, in order, joined by ", ".
std::string removed_times_text(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::string text;
    for (const double time : times) {
        if (!text.empty())
            text += ", ";
        text += platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", whole_second_time(time));
    }
    return text;
}

// The limits of the bad-tick filter the movers and the stock chart use.
constexpr double jump_limit = 0.35;
constexpr double upper_factor = 1.4;
constexpr double lower_factor = 0.35;
constexpr int days_checked = 2;

// A share's recent day files cleaned of bad ticks and its prices of those days read again, in
// its edit: the share is reached through its editor alone.
void clean_recent_days(series_editor& editor, const archive_location& archive)
{
    const share_identity& who = editor.identity();
    const platform::TDateTime now = platform::Now();
    std::vector<double> removed;
    const int count =
        rewrite_folder_files(who.archive_folder, nullptr, [&](share_file_writes& writes) {
            return filter_intraday_files(writes, archive, who.symbol, who.market,
                                         now - days_checked, now, jump_limit, upper_factor,
                                         lower_factor, {}, nullptr, &removed);
        });
    // Nobody asked for this deletion: the log says what went.
    if (count > 0)
        log_activity("Market Movers : bad ticks removed from the day files : " +
                     who.log_identity() + " : " + std::to_string(count) + " : " +
                     removed_times_text(removed));
    editor.clear_prices();
    load_recent_intraday(editor, days_checked);
    editor.restore_latest_prices();
}

} // namespace

std::vector<mover> read_market_movers(const std::vector<equity*>& shares,
                                      platform::TDateTime* day_of_readings, mover_readings* kept)
{
    const bool only_try = kept != nullptr;
    const platform::TDateTime day = movers_day(shares, only_try);
    if (day_of_readings != nullptr)
        *day_of_readings = day;
    std::vector<mover> readings;
    readings.reserve(shares.size());
    for (equity* share : shares) {
        share_lock guard(*share, only_try);
        if (guard.held()) {
            readings.push_back(reading_of(*share, day));
            if (kept != nullptr)
                (*kept)[share->get_key()] = readings.back();
            continue;
        }
        const auto last = kept->find(share->get_key());
        readings.push_back(last != kept->end()
                               ? last->second
                               : mover(share->get_symbol(), share->get_market(),
                                       share->get_market_subgroup(), 0.0, 0.0));
    }
    return rank_market_movers(readings, [&](std::size_t index, const mover& reading) {
        equity& share = *shares[index];
        const archive_location archive = share.get_archive();
        // The check, the save, the files' filter and the reload are made in one edit of the
        // share, through its one entry: its turn and lock held throughout (never while a
        // command rebuilds the share or rewrites its files), so no tick is recorded between
        // the save and the reload. On the window thread the lock is only tried, as the turn.
        bool mixed = false;
        const bool edited = share.edit_series(
            [&archive, &mixed](series_editor& editor) {
                // A share whose prices mix the demo's simulation with a real source's moves by
                // the gap between the two, not by a bad tick: a real price between simulated
                // ones far from it would be taken for one and deleted.
                mixed = editor.has_prices(price_origin::simulated) &&
                        editor.has_prices(price_origin::real);
                if (mixed)
                    return;
                // Ticks not yet in the day files are written first, so the filter judges them.
                editor.save_due_ticks();
                clean_recent_days(editor, archive);
            },
            only_try ? equity::lock_wait::only_try : equity::lock_wait::wait);
        share_lock guard(share, only_try);
        if (!edited || !guard.held())
            return reading;
        const mover read_again = reading_of(share, day);
        if (kept != nullptr && !mixed)
            (*kept)[share.get_key()] = read_again;
        return read_again;
    });
}

void update_market_movers(market_movers& movers, share_registry& shares, mover_readings& kept)
{
    std::lock_guard movers_guard(movers.section());
    // A road that holds the map waits for a share a job holds: the list stays as it is.
    shares.try_with_entities([&movers, &kept](const traded_entity_map& entities) {
        // A failure leaves the list empty.
        movers.replace({});
        platform::TDateTime day = 0;
        std::vector<mover> list = read_market_movers(equities_of(entities), &day, &kept);
        movers.replace(std::move(list), day);
    });
}

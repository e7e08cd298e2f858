#include "app/market_movers_update.h"

#include "app/share_registry.h"
#include "archive_upkeep/tick_filters.h"
#include "platform/datetime.h"

namespace {

// Holds one share's lock for a scope, also when a reading raises.
class share_lock {
public:
    explicit share_lock(equity& share) : share_(share) { share_.lock(); }
    ~share_lock() { share_.unlock(); }
    share_lock(const share_lock&) = delete;
    share_lock& operator=(const share_lock&) = delete;

private:
    equity& share_;
};

mover reading_of(const equity& share)
{
    return mover(share.get_symbol(), share.get_market(), share.get_market_subgroup(),
                 share.get_last_price(), share.get_day_change_percent());
}

// The limits of the bad-tick filter the movers and the stock chart use.
constexpr double jump_limit = 0.35;
constexpr double upper_factor = 1.4;
constexpr double lower_factor = 0.35;
constexpr int days_checked = 2;

} // namespace

std::vector<mover> read_market_movers(const std::vector<equity*>& shares)
{
    std::vector<mover> readings;
    readings.reserve(shares.size());
    for (equity* share : shares) {
        share_lock guard(*share);
        readings.push_back(reading_of(*share));
    }
    return rank_market_movers(readings, [&](std::size_t index, const mover&) {
        equity& share = *shares[index];
        share_lock guard(share);
        // Ticks not yet in the day files are written first, so the reload loses none.
        share.save_intraday();
        const platform::TDateTime now = platform::Now();
        filter_intraday_files(share.get_archive(), share.get_symbol(), share.get_market(),
                              now - days_checked, now, jump_limit, upper_factor, lower_factor);
        share.clear_prices();
        share.load_recent_intraday(days_checked);
        return reading_of(share);
    });
}

void update_market_movers(market_movers& movers, share_registry& shares)
{
    std::lock_guard movers_guard(movers.section());
    movers.replace({});
    shares.with_entities([&movers](const traded_entity_map& entities) {
        movers.replace(read_market_movers(equities_of(entities)));
    });
}

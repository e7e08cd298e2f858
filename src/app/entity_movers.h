#pragma once
// The market movers rebuilt from a map of traded entities held under a lock of its own (the
// master map of the shares is one; a test's map another), in the lock order of
// app/market_movers_update.h, whose readings it uses (that file never uses this one).
#include <mutex>
#include <vector>

#include "app/market_movers_update.h"
#include "equity/equity.h"
#include "news/market_movers.h"
#include "platform/datetime.h"
#include "platform/locks.h"

// Empties `movers`, then fills it from every equity of `entities`. A failure propagates and
// leaves the list empty.
template <class EntityMap>
void update_market_movers(market_movers& movers, platform::critical_section& map_lock,
                          const EntityMap& entities)
{
    std::lock_guard movers_guard(movers.section());
    movers.replace({});
    std::lock_guard map_guard(map_lock);
    platform::TDateTime day = 0;
    std::vector<mover> list = read_market_movers(equities_of(entities), &day);
    movers.replace(std::move(list), day);
}

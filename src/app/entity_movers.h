#pragma once
// The market movers rebuilt from a map of traded entities held under a lock of its own (the
// master map of the shares is one; a test's map another), in the lock order of
// app/market_movers_update.h.
#include <mutex>
#include <vector>

#include "app/market_movers_update.h"
#include "equity/equity.h"
#include "news/market_movers.h"
#include "platform/datetime.h"
#include "platform/locks.h"

// Every equity of `entities` (a map from share key to an owning or plain pointer to a
// traded_entity); other traded entities are passed over.
template <class EntityMap>
std::vector<equity*> equities_of(const EntityMap& entities)
{
    std::vector<equity*> shares;
    shares.reserve(entities.size());
    for (const auto& entry : entities) {
        if (auto* share = dynamic_cast<equity*>(&*entry.second))
            shares.push_back(share);
    }
    return shares;
}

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

#pragma once
// The main window's once-a-minute rebuild of its market movers list from its map of traded
// entities. It runs on the window thread and never lets other handlers run in the middle: it
// holds the movers lock, then the map lock, then one share's lock at a time, in that order,
// from the first share to the last, so no shutdown can take the map or a share away meanwhile.
#include <vector>

#include "news/market_movers.h"
#include "platform/datetime.h"

class equity;
class share_registry;

// One reading of every share (under its own lock) and the ranked list built from them. The
// readings are of the latest day on which a share's move can be measured (two prices at or
// after 07:12): today once they are in; after midnight, before 07:12 and at weekends, the last
// trading day, with that day's last prices. A share
// that moved more than 50 % has its day files of the last two days cleaned of bad ticks, and
// its prices in memory read again from those files, so the same bad tick is not found again at
// the next rebuild; the activity log names the share and the times of the rows removed. A
// share whose prices of this run mix the demo's simulated ones and a real source's is not
// cleaned: its move is the gap between the two, and its real prices are kept.
// `day`, when given, is set to the day of the readings.
// With `kept` (the window thread's rebuild), a share is read only when its lock is free: one
// that a job holds (a load of its whole history) is not waited for, and its reading from the
// last rebuild that read it stands, kept by share key; it is neither measured for the day nor
// cleaned this time.
std::vector<mover> read_market_movers(const std::vector<equity*>& shares,
                                      platform::TDateTime* day = nullptr,
                                      mover_readings* kept = nullptr);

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

// Empties `movers`, then fills it from every equity of the master map of the shares, under
// its lock, for the window thread: neither the map nor a share is waited for. While another
// thread holds the map the list stays as it is; a share held elsewhere keeps its reading in
// `kept`, as read_market_movers says. A failure propagates and leaves the list empty.
void update_market_movers(market_movers& movers, share_registry& shares, mover_readings& kept);

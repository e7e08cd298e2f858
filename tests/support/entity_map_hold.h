#pragma once
// A capture host's hold on one share of a map that a test or benchmark keeps by key: the map's
// lock, then the share's own lock, for as long as the hold lives, as the program's share
// registry takes them. The share is null, only the map's lock held, for a key not in the map.
#include <mutex>
#include <string>

#include "equity/traded_entity.h"
#include "extraction/extraction_host.h"
#include "platform/locks.h"

namespace test_support {

template <class Map>
class entity_map_hold : public extraction_host::entity_hold {
public:
    entity_map_hold(platform::critical_section& map_lock, Map& map, const std::string& key)
        : map_(map_lock)
    {
        const auto found = map.find(key);
        entity_ = found == map.end() ? nullptr : found->second.get();
        if (entity_ != nullptr)
            entity_->lock();
    }
    ~entity_map_hold() override
    {
        if (entity_ != nullptr)
            entity_->unlock();
    }
    traded_entity* entity() const override { return entity_; }

private:
    std::lock_guard<platform::critical_section> map_;
    traded_entity* entity_ = nullptr;
};

} // namespace test_support

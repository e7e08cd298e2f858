#include "extraction/share_groups.h"

#include <unordered_set>

#include "equity/equity.h"
#include "text/string_helpers.h"

std::vector<std::string> split_group_names(std::string_view subgroups)
{
    return split_string(subgroups, " \n\t");
}

std::vector<std::string> group_member_keys(market_tables tables,
                                           const std::vector<std::string>& groups)
{
    std::vector<std::string> keys;
    keys.reserve(250);
    std::unordered_set<std::string> listed;
    for (const auto& group : groups) {
        const auto members =
            tables.read([&](const market_info& info) { return info.get_group_members(group); });
        if (!members)
            continue;
        for (auto& key : *members)
            if (listed.insert(key).second)
                keys.push_back(std::move(key));
    }
    return keys;
}

share_hold::share_hold(extraction_host& host, std::string key)
    : host_(host), key_(std::move(key))
{
    acquire();
}

void share_hold::acquire()
{
    host_.lock_entities();
    map_held_ = true;
    try {
        traded_entity* found = host_.find_entity(key_);
        if (found != nullptr) {
            found->lock();
            entity_ = found;
            share_ = dynamic_cast<equity*>(entity_);
        }
    } catch (...) {
        // The constructor's caller never gets an object whose destructor would let go.
        release();
        throw;
    }
}

void share_hold::release()
{
    if (entity_ != nullptr)
        entity_->unlock();
    entity_ = nullptr;
    share_ = nullptr;
    if (map_held_)
        host_.unlock_entities();
    map_held_ = false;
}

equity* share_hold::reacquire()
{
    release();
    acquire();
    return share_;
}

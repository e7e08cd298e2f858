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
    hold_ = host_.hold_entity(key_);
    share_ = dynamic_cast<equity*>(hold_->entity());
}

void share_hold::release()
{
    share_ = nullptr;
    hold_.reset();
}

equity* share_hold::reacquire()
{
    release();
    acquire();
    return share_;
}

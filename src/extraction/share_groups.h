#pragma once
// The shares a source's market subgroups name, and how a road holds one of them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "extraction/extraction_host.h"

class equity;

// The group names of a source's market subgroups text (separated by blanks, newlines, tabs).
std::vector<std::string> split_group_names(std::string_view subgroups);

// The share keys of the groups, in the order of the names and, within a group, of the
// reference tables; a share in two of the groups is listed once (at its first place). An
// unknown group adds nothing, and so does every group without tables. Takes the tables' lock
// for each group.
std::vector<std::string> group_member_keys(market_tables tables,
                                           const std::vector<std::string>& groups);

// The map lock and the lock of the entity at one key, released in the opposite order when the
// hold ends or is let go, also when an exception passes. The equity is null when the key is
// not in the map or its entity is no equity.
class share_hold {
public:
    share_hold(extraction_host& host, std::string key);
    ~share_hold() { release(); }
    share_hold(const share_hold&) = delete;
    share_hold& operator=(const share_hold&) = delete;

    equity* share() const { return share_; }
    // Unlocks the entity, then the map.
    void release();
    // Takes the map lock and looks the key up again: the map may have changed while it was
    // free. Null when the key no longer names an equity.
    equity* reacquire();

private:
    void acquire();

    extraction_host& host_;
    std::string key_;
    std::unique_ptr<extraction_host::entity_hold> hold_;
    equity* share_ = nullptr;
};

#pragma once
// The day's most strongly moving shares: every share whose change on the day exceeds a tenth
// of a percent, largest move first, at most 75. The main window rebuilds the list once a
// minute while capture is on; the Market Summary takes it over (copy and empty) for its grid.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"
#include "platform/locks.h"

struct mover {
    mover() = default;
    mover(std::string symbol_, std::string market_, std::string market_subgroup_,
          double last_price_, double day_change_percent_)
        : symbol(std::move(symbol_)), market(std::move(market_)),
          market_subgroup(std::move(market_subgroup_)), last_price(last_price_),
          day_change_percent(day_change_percent_)
    {
    }
    bool operator==(const mover&) const = default;

    std::string symbol;
    std::string market;
    std::string market_subgroup;
    double last_price = 0;
    double day_change_percent = 0;
};

// The last reading of each share, by share key, that a rebuild of the list keeps for a share
// it finds held elsewhere.
using mover_readings = std::unordered_map<std::string, mover>;

// symbol + "." + market: the share's key in the main window's map and the grid's "Stock".
std::string dotted_name(const mover& m);

inline constexpr double mover_threshold_percent = 0.1;
// A move beyond this is more likely a bad tick than news: the share's recent day files are
// filtered and its prices read again before it is listed.
inline constexpr double implausible_move_percent = 50.0;
inline constexpr std::size_t max_movers = 75;

// Builds the movers list from one reading of every share (a mover record per share, in the
// map's order). A reading beyond implausible_move_percent is passed to `recheck` with its
// index, which cleans the share's data and gives the share's reading afterwards; that reading
// is listed as it is. Readings of 0.1 % or less are left out, the rest ordered by the size of the move,
// largest first, and cut to max_movers.
std::vector<mover> rank_market_movers(const std::vector<mover>& readings,
                                      const std::function<mover(std::size_t, const mover&)>& recheck);

// The main window's movers list and the lock that guards nothing else.
class market_movers {
public:
    // Replaces the list under the lock; `day` is the day the moves are of (0: today).
    void replace(std::vector<mover> list, platform::TDateTime day = 0);
    // The day of the list last put in (0: today).
    platform::TDateTime day() const;
    // The list, emptied, when it holds at least one mover; an empty list otherwise.
    std::vector<mover> take();
    std::vector<mover> copy() const;

    platform::critical_section& section() const { return lock_; }

private:
    mutable platform::critical_section lock_;
    std::vector<mover> list_;
    platform::TDateTime day_ = 0;
};

#pragma once
// What became of a tick offered to a share, and one count of the ticks of a read by that
// fate, which travels unchanged from the share through the price road to the capture grid. A
// new fate is an enumerator here and its row in tick_fates; the count, the road and the grid
// follow from the row.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

enum class tick_outcome {
    // Recorded and due for its day file: a price stored for the first time.
    fresh,
    // Recorded, but its day file holds it already (the same time and price): not stored again.
    repeat,
    // Passed over as stale: more than the late-tick tolerance behind the share's last price
    // (a page frozen at its close, read after later prices came). The page works; it has
    // nothing newer to give.
    stale,
    // Refused: later than a clock may run ahead of the computer's (a page whose clock runs
    // fast, or whose time zone is set wrong).
    ahead,
    // Refused: no usable time or price.
    refused,
    // Refused: a price of 0 or below, which is no trade (a quote table's empty cell).
    unpriced,
    // Every second from its time to the end of its minute holds another price (for a page's
    // tick: every one of its minute not after the reading and after its source's last tick).
    crowded,
};

struct tick_fate {
    tick_outcome outcome;
    bool recorded;  // the share took the tick (stored now or before)
    // A tick the share did not take for a fault the user must mend (a source's clock, its
    // page): a read whose ticks all met such fates has failed. A stale tick is no fault.
    bool fault;
    // What the capture grid says after the count of such ticks ("2 new", "3 dropped: ..."); ""
    // for a fate the grid leaves unsaid.
    std::string_view words;
};

// One row per outcome, in the order of the enumeration, which is the order the grid names them.
inline constexpr std::array tick_fates{
    tick_fate{tick_outcome::fresh, true, false, "new"},
    tick_fate{tick_outcome::repeat, true, false, ""},
    tick_fate{tick_outcome::stale, false, false, "older than the prices held, not stored"},
    tick_fate{tick_outcome::ahead, false, true, "refused: the page's clock is ahead of this computer's"},
    tick_fate{tick_outcome::refused, false, true, "refused: no usable time or price (see the logs)"},
    tick_fate{tick_outcome::unpriced, false, true, "refused: a price of 0 or below is no price"},
    tick_fate{tick_outcome::crowded, false, true,
              "dropped: every second of their minute holds another price"},
};

constexpr bool tick_fates_follow_the_enumeration()
{
    for (std::size_t i = 0; i < tick_fates.size(); ++i)
        if (static_cast<std::size_t>(tick_fates[i].outcome) != i)
            return false;
    return true;
}
static_assert(tick_fates_follow_the_enumeration(), "one row of tick_fates per tick_outcome, in order");

constexpr const tick_fate& fate_of(tick_outcome outcome)
{
    return tick_fates[static_cast<std::size_t>(outcome)];
}

// How many ticks of a read met each fate.
class tick_tally {
public:
    constexpr tick_tally() = default;
    // One tick of each outcome given.
    constexpr tick_tally(std::initializer_list<tick_outcome> outcomes)
    {
        for (const tick_outcome outcome : outcomes)
            add(outcome);
    }

    constexpr void add(tick_outcome outcome, int ticks = 1)
    {
        counts_[static_cast<std::size_t>(outcome)] += ticks;
    }
    constexpr int operator[](tick_outcome outcome) const
    {
        return counts_[static_cast<std::size_t>(outcome)];
    }
    // Ticks the shares took, stored now or before.
    constexpr int recorded() const { return sum(true); }
    // Ticks found and not taken.
    constexpr int dropped() const { return sum(false); }
    // Ticks not taken for a fault (tick_fate::fault).
    constexpr int faults() const
    {
        int total = 0;
        for (const tick_fate& fate : tick_fates)
            total += fate.fault ? (*this)[fate.outcome] : 0;
        return total;
    }
    // Every tick of the read.
    constexpr int found() const { return recorded() + dropped(); }
    // Ticks were found and every one met a fault: none was taken or passed over as stale. The
    // read lost what it found.
    constexpr bool lost_all() const { return faults() > 0 && faults() == found(); }
    constexpr tick_tally& operator+=(const tick_tally& other)
    {
        for (std::size_t i = 0; i < counts_.size(); ++i)
            counts_[i] += other.counts_[i];
        return *this;
    }
    constexpr bool operator==(const tick_tally&) const = default;

private:
    constexpr int sum(bool recorded) const
    {
        int total = 0;
        for (const tick_fate& fate : tick_fates)
            if (fate.recorded == recorded)
                total += (*this)[fate.outcome];
        return total;
    }

    std::array<int, tick_fates.size()> counts_{};
};

#pragma once
// How a share's series changed since a moment: every tick recorded, in order, and a generation
// that any other change (a load, a clear, a rebuild put in place) moves on. A rebuild made
// aside takes the ticks recorded while it worked. The share holds it under its lock; the
// rebuild turn is taken without the lock, before it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "archive/share_turn.h"
#include "equity/price_record.h"
#include "equity/time_series.h"

// The rebuild turn (archive/share_turn.h).
using series_turn = share_turn;

class series_journal {
public:
    struct mark {
        std::uint64_t generation = 0;
        std::uint64_t ticks = 0;
    };
    mark now() const { return {generation_, ticks_}; }

    void note_tick(const price_record& tick);
    void note_changed();
    // While a rebuild works aside, every tick recorded from its start is kept for it, whatever
    // else changes meanwhile.
    void hold_from(const mark& from);
    // The ticks kept since hold_from, and the hold ended.
    std::vector<price_record> release();

    // One rebuild of the share at a time: held by a rebuild from its start to its end, and by
    // an edit made in place that must not fall between the two. A command waiting for its
    // turn waits a little at a time, to meet a stop.
    series_turn& turn() { return turn_; }

private:
    void forget_old();

    std::uint64_t generation_ = 0;
    std::uint64_t ticks_ = 0;
    // Ticks numbered first_ .. ticks_ - 1.
    std::deque<price_record> recent_;
    std::uint64_t first_ = 0;
    bool holding_ = false;
    std::uint64_t held_from_ = 0;
    series_turn turn_;
};

// A tick into a price and a volume series as the share records one: after the points of its
// time, before the end-of-day points that lie later.
void add_recorded_tick(time_series& prices, time_series* volumes, const price_record& tick);

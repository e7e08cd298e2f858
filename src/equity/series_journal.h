#pragma once
// The ticks a share records while a rebuild of its series works aside, for the rebuild to add
// after the series it built. The share holds it under its lock; the rebuild turn is taken
// without the lock, before it.
#include <vector>

#include "archive/share_turn.h"
#include "equity/price_record.h"
#include "equity/time_series.h"

class series_journal {
public:
    // Every tick recorded from now on is kept, whatever else changes meanwhile.
    void note_tick(const price_record& tick);
    void hold();
    // The ticks kept since hold, and the hold ended.
    std::vector<price_record> release();

    // The turn of a share without a folder (equity::rebuild_turn): held by a rebuild from its
    // start to its end, and by an edit made in place that must not fall between the two.
    share_turn& turn() { return turn_; }

private:
    std::vector<price_record> held_;
    bool holding_ = false;
    share_turn turn_;
};

// A tick into a price and a volume series as the share records one: after the points of its
// time, before the end-of-day points that lie later.
void add_recorded_tick(time_series& prices, time_series* volumes, const price_record& tick);

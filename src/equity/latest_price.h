#pragma once
// The price a share shows as its latest: the newest stored price at or before now. The price
// series holds an end-of-day row's open at 08:00:57.6 of its date (archive/eod_file.h), a
// time that stands for the whole day, not for a moment of it; so that point is never the
// latest price while it lies in the future (today's row before 08:00:57), nor when the series
// holds a tick of its day before it (the row condenses that day's ticks, so they are the
// newer prices). Ticks count whatever their time: capture stores none later than a
// clock running a little ahead of ours may name.
#include <cstddef>
#include <span>

#include "geometry/geometry.h"
#include "platform/datetime.h"

// The index of the latest price in a series sorted by time; prices.size() when none.
std::size_t latest_price_index(std::span<const vector2D> prices, platform::TDateTime now);
// That point; (0, 0) when none.
vector2D latest_price_point(std::span<const vector2D> prices, platform::TDateTime now);

#pragma once
// Readings of a share's stored prices, made from its series as they stand (equity::series);
// the caller holds the share's lock.
#include <utility>

#include "geometry/geometry.h"
#include "platform/datetime.h"

class equity;

// (0, 0) for an index outside the series.
vector2D get_price_at(const equity& share, int index);
// (0, 0) for an index not below the count; a negative index raises std::out_of_range.
vector2D get_open_at(const equity& share, int index);
vector2D get_high_at(const equity& share, int index);
vector2D get_close_at(const equity& share, int index);
rectangle get_price_extent(const equity& share);
double get_max_price_between(const equity& share, platform::TDateTime start,
                             platform::TDateTime end);
// (first point later than start, first point not earlier than end); the count when no point
// qualifies.
std::pair<int, int> get_price_index_range(const equity& share, platform::TDateTime start,
                                          platform::TDateTime end);
std::pair<int, int> get_open_index_range(const equity& share, platform::TDateTime start,
                                         platform::TDateTime end);
// The share's move on `day` in percent, made of the day's prices that figures are made of
// (equity::figure_prices_of): the last against the first at or after 07:12; 0 without two
// such prices at different times or without a positive last. `last_price`, when given, is set
// to the day's last price when the day has one.
double day_change_percent(const equity& share, platform::TDateTime day,
                          double* last_price = nullptr);
// Whether the share's move on `day` can be measured: two such prices at or after 07:12.
bool day_move_measurable(const equity& share, platform::TDateTime day);
// The move of today.
double get_day_change_percent(const equity& share);
// True when the last price and the one before it, of at least three, lie less than 42 minutes
// apart and differ by more than 1 %.
bool has_sudden_jump(const equity& share);

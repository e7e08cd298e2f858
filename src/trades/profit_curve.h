#pragma once
// The stepping of the profit curves: points (price, profit at that price) over a range of
// prices, the i-th at from + i * step (a price within a millionth of a step of to is to). A
// step that is not positive, or too small to move the price any further, ends the curve there
// instead of looping without end.
#include <functional>
#include <vector>

#include "geometry/geometry.h"

using profit_at = std::function<double(double price)>;

// The simple kinds' curve: the first point at from + step, the last at the first price that
// reaches or passes to; empty when from >= to.
std::vector<vector2D> profit_curve_after_from(double from, double to, double step,
                                              const profit_at& profit);

// The composite's curve: the first point at from itself, then every step while the price is
// at most to (to included when a step reaches it); empty when from > to.
std::vector<vector2D> profit_curve_from(double from, double to, double step,
                                        const profit_at& profit);

#pragma once
// The shared constants in one include: time units, chart colour schemes, the pattern
// vocabulary, and the two infinities the chart and analysis code compare against.
#include <limits>

#include "plotting/colour_schemes.h"
#include "regex/text_patterns.h"
#include "platform/time_units.h"

inline constexpr double minus_infinity = -std::numeric_limits<double>::infinity();
inline constexpr double plus_infinity = std::numeric_limits<double>::infinity();

#pragma once
// A count of shares or contracts times a whole factor (a trade executed several times over),
// held at the limits of a 32-bit count instead of overflowing.
#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int scaled_count(int count, int factor)
{
    const long long product = static_cast<long long>(count) * factor;
    return static_cast<int>(std::clamp<long long>(product, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

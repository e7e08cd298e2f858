#pragma once
// The am/pm word of a clock time and the rule of the 12-hour clock, shared by the readers of
// free text and of RFC 822 stamps.

enum class day_half { none, am, pm };

// The 24-hour hour of an hour read with its am/pm word: 12 am is 0, a pm hour before 12 gains
// 12, and any other hour (or one read without a word) stays as it is.
constexpr int hour_of_day(day_half half, int hour)
{
    if (half == day_half::pm && hour < 12)
        return hour + 12;
    if (half == day_half::am && hour == 12)
        return 0;
    return hour;
}

#pragma once
// Pins platform::Now() to one moment for the lifetime of a test.
#include <gtest/gtest.h>

#include "platform/datetime.h"

class fixed_clock {
public:
    explicit fixed_clock(platform::TDateTime now) { set(now); }
    fixed_clock(int year, int month, int day, int hour = 12, int minute = 0)
    {
        set(platform::EncodeDate(year, month, day) + platform::EncodeTime(hour, minute, 0, 0));
    }
    ~fixed_clock() { platform::set_clock({}); }
    fixed_clock(const fixed_clock&) = delete;
    fixed_clock& operator=(const fixed_clock&) = delete;

    void set(platform::TDateTime now)
    {
        platform::set_clock([now] { return now; });
    }
};

inline double day_of(int year, int month, int day)
{
    return platform::EncodeDate(year, month, day);
}

inline double clock_of(int hour, int minute, int second = 0)
{
    return ((hour * 60 + minute) * 60 + second) / 86400.0;
}

// Tests run during 2025 unless they say otherwise: two-digit years up to 26 are 20xx.
class text_dates_test : public ::testing::Test {
protected:
    fixed_clock clock_{2025, 3, 15};
};

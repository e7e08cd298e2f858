#pragma once
// Price series for the indicator tests: published closing prices laid one a day, and days of
// intraday prices built from a high, a low and a close.
#include <vector>

#include "equity/time_series.h"

namespace indicator_test {

// One price a day from `first_day`, at `time_of_day`.
inline time_series daily(const std::vector<double>& closes, double first_day = 0.0,
                         double time_of_day = 0.0)
{
    time_series s;
    for (std::size_t i = 0; i < closes.size(); ++i)
        s.emplace_back(first_day + static_cast<double>(i) + time_of_day, closes[i]);
    return s;
}

struct day_bar {
    double day;  // the day's number; its prices lie inside it
    double high;
    double low;
    double close;  // at 17:00, the UK close
};

// The low at 10:00, the high at 13:00 and the close at 17:00 of each day.
inline time_series intraday(const std::vector<day_bar>& bars)
{
    time_series s;
    for (const day_bar& b : bars) {
        s.emplace_back(b.day + 10.0 / 24.0, b.low);
        s.emplace_back(b.day + 13.0 / 24.0, b.high);
        s.emplace_back(b.day + 17.0 / 24.0, b.close);
    }
    return s;
}

} // namespace indicator_test

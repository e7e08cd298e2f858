#pragma once
// A clock time without a date read at a moment of one day, and the day it belongs to: the
// cases every reader of such a time (the quote page, the teletext page, a price hint's page,
// a news page's headline times) is run through, so that all of them answer alike.
namespace test_support {

struct clock_day_case {
    const char* what;
    int now_hour, now_minute, now_second;     // when the page is read
    int page_hour, page_minute, page_second;  // the clock time the page writes
    int day;  // the day of the page's time: -1 the day before, 0 the day of reading, 1 the next
    // The page's clock runs further ahead than a clock may: the time lies beyond the latest
    // moment a share stores, and is refused.
    bool fast = false;
};

inline constexpr clock_day_case clock_day_cases[] = {
    {"a page 5 s ahead", 22, 56, 33, 22, 56, 38, 0},
    {"a page 1 s ahead", 22, 56, 33, 22, 56, 34, 0},
    {"the same second", 22, 56, 33, 22, 56, 33, 0},
    {"a page behind", 22, 56, 33, 22, 50, 0, 0},
    {"a page four minutes ahead", 12, 0, 0, 12, 4, 0, 0},
    {"a time later in the day than a clock runs ahead", 10, 0, 0, 16, 30, 0, -1},
    {"a page six minutes ahead", 12, 0, 0, 12, 6, 0, 0, true},
    {"a page seven minutes ahead", 21, 15, 0, 21, 22, 0, 0, true},
    {"a page thirty minutes ahead", 12, 0, 0, 12, 30, 0, 0, true},
    {"a page fifty-nine minutes ahead", 12, 0, 0, 12, 59, 0, 0, true},
    {"a time sixty-one minutes ahead", 12, 0, 0, 13, 1, 0, -1},
    {"a page three hours behind", 21, 0, 0, 18, 0, 0, 0},
    {"a time before midnight read just after it", 0, 0, 2, 23, 59, 58, -1},
    {"a time after midnight on a clock ahead, read just before it", 23, 59, 58, 0, 0, 3, 1},
    {"a page four minutes ahead across midnight", 23, 58, 0, 0, 2, 0, 1},
    {"a page seven minutes ahead across midnight", 23, 58, 0, 0, 5, 0, 1, true},
    {"a page thirty minutes ahead across midnight", 23, 50, 0, 0, 20, 0, 1, true},
    {"a page seven minutes ahead just after midnight", 0, 2, 0, 0, 9, 0, 0, true},
    {"a page three hours behind across midnight", 1, 0, 0, 22, 0, 0, -1},
};

} // namespace test_support

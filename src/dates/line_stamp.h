#pragma once
// A price line's date and clock, read alike on every page, file and teletext page that gives
// prices: the clock time as read_clock_at reads it (its am/pm and zone words, the dot form, a
// time counted back, a clock on a named day) and the day written right before it on its line:
// - a date, with or without its year: "31 Dec", "Dec 31, 2025", "31/12", "31/12/25",
//   "31.12.", "31.12.2025", "31-Dec-25", "31-12-2025", "2025-12-31" (written_date_before; a
//   date without its year takes the year nearest the reading);
// - else a weekday's name alone ("Tue 16:30", "Tuesday 4:30 PM"): the latest such day, by the
//   rule for clock times without a date with a week for a day: today's when the time lies no
//   more than an hour ahead, else the week before's;
// - else none: the clock is put on its day by the rule for clock times without a date
//   (dates/clock_day.h).
// Where a line writes a date or a clock, no figure of it (a price, a volume) is read: the
// stamps' places are kept as stamp_spans.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "dates/date_reading.h"
#include "dates/time_recognition.h"

// The day written before a clock time.
struct written_day {
    date_reading date;           // a date
    int weekday = 0;             // else a weekday named alone: 1 Sunday ... 7 Saturday; 0 none
    std::size_t begin = std::string_view::npos;  // where it is written; npos for none
    bool found() const { return date.recognised || weekday != 0; }
    // The moment of a clock time (as clock_moment takes it) on this day; a time that says its
    // own day ("2 hours ago", "yesterday 9.12am") is that moment whatever the line writes.
    double moment(double time_of_day, const page_zone& zone, const relative_time& relative,
                  double now, double shift = 0.0) const;
};

// The day written right before a clock time that begins at `clock_begin`, on its line.
written_day written_day_before(std::string_view text, std::size_t clock_begin);

// The clock time at `clock_begin` with the day written before it.
struct line_stamp {
    clock_reading clock;  // not found: no clock time begins there
    written_day day;
    std::size_t begin() const { return day.found() ? day.begin : clock.begin; }
    std::size_t end() const { return clock.end; }
    // The moment on the computer's clock; `otherwise` stands for the zone when the clock names
    // none, `shift` (a fraction of a day) moves a written clock.
    double moment(double now, const page_zone& otherwise = {}, double shift = 0.0) const;
};
line_stamp line_stamp_at(std::string_view text, std::size_t clock_begin);

// The places of a text where dates and clocks are written, out of bounds for its figures.
class stamp_spans {
public:
    stamp_spans() = default;
    // Every clock time of the text with the day written before it.
    explicit stamp_spans(std::string_view text);
    // One more place, [begin, end).
    void add(std::size_t begin, std::size_t end);
    // True when [begin, end) shares a character with a stamp.
    bool overlaps(std::size_t begin, std::size_t end) const;

private:
    // Sorted by their beginnings and kept apart: overlapping places are joined.
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

#pragma once
// Times of day in clock texts ("9:05", "4:30pmET", "10:30 CET", "4:30 p.m.") as fractions of
// a day, with the zone a text names after its clock. A named zone ("ET", "EST", "CT", "PT",
// "GMT", "UTC", "BST", "UK", "CET", "CEST" and the like: the table in the source) is brought to
// the computer's clock by page_zone, with that zone's rule on the page's date: the time as
// written is never shifted by a fixed number of hours.
// The am/pm word ("am", "AM", "pm", "PM", or "a.m." / "p.m." in any letter case) and the zone
// word are read only right after the clock time and only as whole words: "PMI", "ETF",
// "stream" or "market" change nothing.
//
// Every reader of a clock time on a page, a file or a feed reads it through read_clock_at, so
// that "4:30pm", "4:30 PM", "4:30 p.m.", "4:30:15 PM ET" and "16:30:45" come out alike
// wherever they are written. So are the forms many sites write instead: the dot form "9.12am"
// or "11.42 pm" (with its am/pm word only: "9.12" alone is a number), a time counted back from
// the reading ("2 hours ago", "5 mins ago", "2h ago", "an hour ago", "just now") and a clock
// on a named day ("yesterday 9.12am", "Today at 09:40"). The last two say their own day:
// clock_reading::moment puts each on the computer's clock.
#include <cstddef>
#include <string>
#include <string_view>

#include "dates/date_reading.h"

#include "platform/errors.h"
#include "platform/zone_clock.h"

// Raised by find_time_with_format when the format asks for a clock time and the text
// holds none.
class missing_clock_time : public platform::EConvertError {
public:
    explicit missing_clock_time(const std::string& text);
};

// The zone a clock time names, if it names one. Every reader that puts a zoned clock time on
// a day goes through on_day or placed, so that it lands on the computer's clock.
struct page_zone {
    bool named = false;
    platform::clock_zone zone;
    std::string_view word;  // as the table spells it ("ET", "CEST")
    // The time of day `time` (a fraction, perhaps beyond 0..1) of the page's date `day` (a
    // whole day of the zone's calendar) as a moment of the computer's clock; day + time when
    // no zone is named.
    double on_day(double day, double time) const;
    // The time of day put on its day by the rule for clock times without a date
    // (dates/clock_day.h), reckoned on the zone's own clock from `now` (the computer's), as a
    // moment of the computer's clock.
    double placed(double time, double now) const;
};

// The zone of the table that the word names, in any letter case (a feed's "Cet"); not named
// for any other word.
page_zone zone_named(std::string_view word);

// A time that says its own day: counted back from the reading, or a clock on a named day.
struct relative_time {
    enum class form { none, ago, on_day };
    form written = form::none;
    double ago = 0.0;   // form::ago: how long before the reading, as a fraction of a day
    int days_back = 0;  // form::on_day: 0 for "today", 1 for "yesterday"
    bool stated() const { return written != form::none; }
};

// The moment a clock time names on the computer's clock: a relative one counted from `now`
// (the moment it was read), one on a named day on that day of the zone's calendar, and any
// other put on its day by the rule for clock times without a date (dates/clock_day.h).
// `zone` is the one the text names (or the one its reader assumes); `shift` (a fraction of a
// day) moves a written clock, never a time counted back.
double clock_moment(double time_of_day, const page_zone& zone, const relative_time& relative,
                    double now, double shift = 0.0);

// The same on the date a page writes beside the clock (`day`, a whole day of the zone's
// calendar) in place of the rule for clock times without a date; a time that says its own day
// is still that moment.
double clock_moment_on(double day, double time_of_day, const page_zone& zone,
                       const relative_time& relative, double now, double shift = 0.0);

// A clock time read where it stands in a longer text: "h:mm" or "hh:mm" (not inside a longer
// number), optional ":ss", then up to three white-space characters and an am/pm word, and a
// zone word after it or after the clock, again with up to three white-space characters
// before it ("4:30 PM EST", "4:30pmET", "11:05:26 PM GMT", "16:30 CET"); or one of the dot,
// counted-back and named-day forms above.
struct clock_reading {
    bool found = false;
    std::size_t begin = 0;  // the clock's first digit
    std::size_t end = 0;    // one past its last digit or word
    int seconds = 0;        // since midnight, as written: the am/pm word applied, no zone shift
    int written_hour = 0;   // the hour as written, before the am/pm word
    bool has_seconds = false;
    bool has_half = false;  // an am/pm word was read
    std::size_t clock_end = 0;  // one past the digits and the am/pm word, before a zone word
    page_zone zone;         // the zone word read after it, if any
    relative_time relative; // the day it says, if it says one
    // The written time as a fraction of a day (0 for a time counted back).
    double time_of_day() const;
    // clock_moment of the reading, with `otherwise` for its zone when it names none.
    double moment(double now, const page_zone& otherwise = {}, double shift = 0.0) const;
    // clock_moment_on of the reading.
    double moment_on(double day, double now, const page_zone& otherwise = {},
                     double shift = 0.0) const;
};

// The clock time starting at `at`; not found when none starts there or its hour or minute is
// no time of a clock ("25:10").
clock_reading read_clock_at(std::string_view text, std::size_t at);

// The first clock time that starts at or after `from` and before `before`.
clock_reading find_clock(std::string_view text, std::size_t from,
                         std::size_t before = std::string_view::npos);

// A text that, blanks, tabs, line feeds and a closing full stop or comma aside, is a day's
// name alone, with no clock ("yesterday", "Today"): how many days before the reading it names
// (0 for today, 1 for yesterday); -1 for any other text.
int named_day_alone(std::string_view text);

// A text that, blanks, tabs and line feeds at its ends aside, is one clock time as
// read_clock_at reads it: its time as written (not recognised for any other text) and the zone
// it names. 12 am is 00 and 12 pm is 12.
struct clock_text_reading {
    date_reading time;
    page_zone zone;
    relative_time relative;
    // clock_moment of the reading (time.value, its zone and day).
    double moment(double now, double shift = 0.0) const;
    // clock_moment_on of the reading.
    double moment_on(double day, double now, double shift = 0.0) const;
};
clock_text_reading read_clock_text(const std::string& text);

// The time of day of such a text as written, without its zone; 0 for any other text.
double find_time_in_text(const std::string& text);

// The time of day of a text read in the form named by format (the expression text of
// FORMAT_12H or TIME_DIGIT, compared exactly), plus hour_offset hours. The clock time is the
// first one anywhere in the text; FORMAT_12H also reads the am/pm and zone words after it (a
// zone it names stands in place of the offset), TIME_DIGIT the am/pm word only (its caller's
// hour offset stands for the zone). Any other format gives hour_offset / 24 alone. Raises
// missing_clock_time when the format is one of the two and the text has no clock time.
clock_text_reading read_clock_text_with_format(const std::string& format, const std::string& text,
                                               double hour_offset);
double find_time_with_format(const std::string& format, const std::string& text, double hour_offset);

// The same readings with a flag that tells a real midnight from no time: `recognised` is false
// where the functions above give 0 because nothing could be read (for example "25:10").
date_reading read_time_in_text(const std::string& text);
date_reading read_time_with_format(const std::string& format, const std::string& text,
                                   double hour_offset);

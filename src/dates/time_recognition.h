#pragma once
// Times of day in clock texts ("9:05", "4:30pmET", "10:30 CET", "4:30 p.m.") as fractions of
// a day. US Eastern ("et", "ET", "est", "EST") times are moved 5 hours on and Central European
// ("cet", "CET") times 1 hour back to GMT; the shifts are fixed, with no summer time.
// The am/pm word ("am", "AM", "pm", "PM", or "a.m." / "p.m." in any letter case) and the zone
// word are read only right after the clock time and only as whole words: "PMI", "ETF",
// "CEST", "stream" or "market" change nothing.
//
// Every reader of a clock time on a page, a file or a feed reads it through read_clock_at, so
// that "4:30pm", "4:30 PM", "4:30 p.m.", "4:30:15 PM ET" and "16:30:45" come out alike
// wherever they are written.
#include <cstddef>
#include <string>
#include <string_view>

#include "dates/date_reading.h"

#include "platform/errors.h"

// Raised by find_time_with_format when the format asks for a clock time and the text
// holds none.
class missing_clock_time : public platform::EConvertError {
public:
    explicit missing_clock_time(const std::string& text);
};

// A clock time read where it stands in a longer text: "h:mm" or "hh:mm" (not inside a longer
// number), optional ":ss", then up to three white-space characters and an am/pm word, and a
// zone word after it or after the clock, again with up to three white-space characters
// before it ("4:30 PM EST", "4:30pmET", "11:05:26 PM GMT", "16:30 CET").
struct clock_reading {
    bool found = false;
    std::size_t begin = 0;  // the clock's first digit
    std::size_t end = 0;    // one past its last digit or word
    int seconds = 0;        // since midnight, as written: the am/pm word applied, no zone shift
    int written_hour = 0;   // the hour as written, before the am/pm word
    bool has_seconds = false;
    bool has_half = false;  // an am/pm word was read
    std::size_t clock_end = 0;  // one past the digits and the am/pm word, before a zone word
    bool zoned = false;     // a zone word was read
    int zone_hours = 0;     // hours that bring the written time to GMT
    // The written time as a fraction of a day, and the same brought to GMT by the zone word
    // (it may then lie below 0 or past 1).
    double time_of_day() const;
    double time_at_gmt() const;
};

// The clock time starting at `at`; not found when none starts there or its hour or minute is
// no time of a clock ("25:10").
clock_reading read_clock_at(std::string_view text, std::size_t at);

// The first clock time that starts at or after `from` and before `before`.
clock_reading find_clock(std::string_view text, std::size_t from,
                         std::size_t before = std::string_view::npos);

// The time of day of a text that, blanks, tabs and line feeds at its ends aside, is one clock
// time as read_clock_at reads it, brought to GMT by its zone word; 0 for any other text.
// 12 am is 00 and 12 pm is 12. A time that "pm" or a zone shift pushes past midnight lies
// beyond 0..1, so that added to a date it lands on the next or the previous day.
double find_time_in_text(const std::string& text);

// The time of day of a text read in the form named by format (the expression text of
// FORMAT_12H or TIME_DIGIT, compared exactly), plus hour_offset hours. The clock time is the
// first one anywhere in the text; FORMAT_12H also reads the am/pm and zone words after it,
// TIME_DIGIT the am/pm word only (its caller's hour offset stands for the zone). Any other
// format gives hour_offset / 24 alone. Raises missing_clock_time when the format is one of
// the two and the text has no clock time.
double find_time_with_format(const std::string& format, const std::string& text, double hour_offset);

// The same readings with a flag that tells a real midnight from no time: `recognised` is false
// where the functions above give 0 because nothing could be read (for example "25:10").
date_reading read_time_in_text(const std::string& text);
date_reading read_time_with_format(const std::string& format, const std::string& text,
                                   double hour_offset);

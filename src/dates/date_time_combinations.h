#pragma once
// A date text and a time text read together into one date-time value (date + time of day).
// A time of day beyond 0..1 (an hour offset across midnight) moves the result into the
// previous or the next day. A time that names its zone ("4:30 PM ET") is read on the date in
// that zone's calendar and brought to the computer's clock with the zone's rule on that date.
// A time that says its own day ("2 hours ago", "yesterday 9.12am") is that moment, reckoned
// from now, whatever the date text says.
#include <string>

#include "dates/date_reading.h"

// find_date_in_text of the date text + read_clock_text of the time text.
double find_date_time_in_text(const std::string& date_text, const std::string& time_text);
// find_date_with_format + read_clock_text_with_format (which may raise missing_clock_time).
double find_date_time_with_format(const std::string& date_format, const std::string& date_text,
                                  const std::string& time_format, const std::string& time_text,
                                  double hour_offset);
// guess_date_in_text of the date text + read_clock_text of the time text.
double guess_date_time_in_text(const std::string& date_text, const std::string& time_text);

// The same sums, recognised only when the date text held a date (and, with a format, the time
// text a time of day).
date_reading read_date_time_in_text(const std::string& date_text, const std::string& time_text);
date_reading read_date_time_with_format(const std::string& date_format, const std::string& date_text,
                                        const std::string& time_format, const std::string& time_text,
                                        double hour_offset);
date_reading read_guessed_date_time(const std::string& date_text, const std::string& time_text);

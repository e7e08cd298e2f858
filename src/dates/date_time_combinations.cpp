#include "dates/date_time_combinations.h"

#include "dates/date_candidates.h"
#include "dates/date_recognition.h"
#include "dates/time_recognition.h"
#include "platform/datetime.h"

namespace {

// The date with the time of day on it; a time that names its zone lands on the computer's
// clock, as long as there is a date to put it on.
date_reading with_time(date_reading date, const clock_text_reading& time)
{
    // A time that says its own day ("2 hours ago", "yesterday 9.12am") is that moment,
    // whatever date stands beside it.
    if (time.relative.stated())
        return {time.moment(platform::Now()), true};
    const double time_of_day = time.time.value;
    date.value = date.recognised ? time.zone.on_day(date.value, time_of_day) : date.value + time_of_day;
    return date;
}

} // namespace

date_reading read_date_time_in_text(const std::string& date_text, const std::string& time_text)
{
    return with_time(read_date_in_text(date_text), read_clock_text(time_text));
}

date_reading read_date_time_with_format(const std::string& date_format, const std::string& date_text,
                                        const std::string& time_format, const std::string& time_text,
                                        double hour_offset)
{
    const date_reading date = read_date_with_format(date_format, date_text);
    const clock_text_reading time = read_clock_text_with_format(time_format, time_text, hour_offset);
    date_reading reading = with_time(date, time);
    reading.recognised = reading.recognised && time.time.recognised;
    return reading;
}

date_reading read_guessed_date_time(const std::string& date_text, const std::string& time_text)
{
    return with_time(read_guessed_date(date_text), read_clock_text(time_text));
}

double find_date_time_in_text(const std::string& date_text, const std::string& time_text)
{
    return read_date_time_in_text(date_text, time_text).value;
}

double find_date_time_with_format(const std::string& date_format, const std::string& date_text,
                                  const std::string& time_format, const std::string& time_text,
                                  double hour_offset)
{
    return read_date_time_with_format(date_format, date_text, time_format, time_text, hour_offset).value;
}

double guess_date_time_in_text(const std::string& date_text, const std::string& time_text)
{
    return read_guessed_date_time(date_text, time_text).value;
}

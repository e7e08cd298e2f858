// Dates, clock times and RFC 822 stamps: every date written in one of the fixed forms, every
// clock text and every stamp reads back as the moment it was written from; any other text
// reads without a fault and says whether it held a date.
#include <cmath>

#include <fuzzer/FuzzedDataProvider.h>

#include "dates/date_recognition.h"
#include "dates/month_names.h"
#include "dates/rss_date.h"
#include "dates/time_recognition.h"
#include "fuzz_support.h"
#include "platform/datetime.h"
#include "platform/zone_clock.h"
#include "regex/text_patterns.h"

namespace {

int days_in_month(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string whitespace(FuzzedDataProvider& input, int least, int most)
{
    std::string out;
    const int n = input.ConsumeIntegralInRange(least, most);
    for (int i = 0; i < n; ++i)
        out += " \t\r\v\f\n"[input.ConsumeIntegralInRange(0, 5)];
    return out;
}

std::string number(int value, bool padded)
{
    std::string text = std::to_string(value);
    return padded && text.size() < 2 ? "0" + text : text;
}

void check_date_forms(FuzzedDataProvider& input)
{
    const bool two_digit_year = input.ConsumeBool();
    int year = two_digit_year ? input.ConsumeIntegralInRange(0, 99)
                              : input.ConsumeIntegralInRange(1000, 2999);
    const int month = input.ConsumeIntegralInRange(1, 12);
    const int day = input.ConsumeIntegralInRange(1, days_in_month(year, month));
    const std::string year_text = two_digit_year ? number(year, true) : std::to_string(year);
    const int written_year = two_digit_year ? platform::widen_two_digit_year(year) : year;
    if (two_digit_year && !(written_year >= 1 && day <= days_in_month(written_year, month)))
        return;
    const bool pad_day = input.ConsumeBool();
    const bool pad_month = input.ConsumeBool();
    const std::string comma = input.ConsumeBool() ? "," : "";

    std::string text;
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:  // 21 March 2005
        text = number(day, pad_day) + whitespace(input, 1, 5) +
               std::string(long_month_names[month - 1]) + comma + whitespace(input, 1, 4) + year_text;
        break;
    case 1:  // March 21, 2005
        text = std::string(long_month_names[month - 1]) + whitespace(input, 1, 3) +
               number(day, pad_day) + comma + whitespace(input, 1, 3) + year_text;
        break;
    case 2:  // 21 Mar 05
        text = number(day, pad_day) + whitespace(input, 1, 5) +
               std::string(short_month_names[month - 1]) + comma + whitespace(input, 1, 4) + year_text;
        break;
    case 3:  // Mar 21 2005
        text = std::string(short_month_names[month - 1]) + whitespace(input, 1, 3) +
               number(day, pad_day) + comma + whitespace(input, 1, 3) + year_text;
        break;
    case 4:  // 21/03/2005
    case 5:  // 21-03-05
    {
        const std::string s = input.ConsumeBool() ? "/" : "-";
        text = number(day, pad_day) + s + number(month, pad_month) + s + year_text;
        break;
    }
    default: {  // 12/25/2005: month first is read so only where day first names no month
        if (day < 20)
            return;
        const std::string s = input.ConsumeBool() ? "/" : "-";
        text = number(month, pad_month) + s + number(day, pad_day) + s + year_text;
        break;
    }
    }
    const std::string padded = whitespace(input, 0, 2) + text + whitespace(input, 0, 2);
    // The trim takes blanks, tabs and line feeds only.
    if (padded.find_first_of("\r\v\f") < padded.find_first_not_of(" \t\r\v\f\n") ||
        padded.find_last_of("\r\v\f") > padded.find_last_not_of(" \t\r\v\f\n"))
        return;
    const date_reading read = read_date_in_text(padded);
    const double expected = platform::EncodeDate(written_year, month, day);
    FUZZ_CHECK(read.recognised && read.value == expected,
               fuzz::shown(padded) + " read " + std::to_string(read.value) + " expected " +
                   std::to_string(expected));
    FUZZ_CHECK(find_date_in_text(padded) == expected, fuzz::shown(padded));
}

void check_clock(FuzzedDataProvider& input)
{
    const int hour = input.ConsumeIntegralInRange(0, 23);
    const int minute = input.ConsumeIntegralInRange(0, 59);
    static constexpr const char* markers[] = {"", "am", "AM", "pm", "PM"};
    static constexpr const char* zones[] = {"", "gmt", "GMT", "et", "ET", "est", "EST", "cet", "CET"};
    const std::string marker = markers[input.ConsumeIntegralInRange(0, 4)];
    const std::string zone = zones[input.ConsumeIntegralInRange(0, 8)];
    const std::string text = number(hour, input.ConsumeBool()) + ":" + number(minute, true) +
                             whitespace(input, 0, 3) + marker + zone;
    if (!text.empty() && (text.back() == '\r' || text.back() == '\v' || text.back() == '\f'))
        return;
    int h = hour;
    if ((marker == "pm" || marker == "PM") && h < 12)
        h += 12;
    else if ((marker == "am" || marker == "AM") && h == 12)
        h = 0;
    // The time as written; the zone word is read beside it, and stands in place of an offset.
    const double expected = (h * 60 + minute) / 1440.0;
    const clock_text_reading read = read_clock_text(text);
    FUZZ_CHECK(read.time.recognised && std::fabs(read.time.value - expected) < 1e-12,
               fuzz::shown(text) + " read " + std::to_string(read.time.value));
    FUZZ_CHECK(read.zone.named == !zone.empty(), fuzz::shown(text));
    const double offset = input.ConsumeIntegralInRange(-12, 12);
    FUZZ_CHECK(std::fabs(find_time_with_format(std::string(text_patterns::FORMAT_12H), text, offset) -
                         (expected + (zone.empty() ? offset / 24.0 : 0.0))) < 1e-12,
               fuzz::shown(text));
}

void check_stamp(FuzzedDataProvider& input)
{
    static constexpr const char* weekdays[] = {"", "Mon, ", "Tue, ", "sun, "};
    const int year = input.ConsumeIntegralInRange(1900, 2099);
    const int month = input.ConsumeIntegralInRange(1, 12);
    const int day = input.ConsumeIntegralInRange(1, days_in_month(year, month));
    const int hour = input.ConsumeIntegralInRange(0, 23);
    const int minute = input.ConsumeIntegralInRange(0, 59);
    const bool with_seconds = input.ConsumeBool();
    const int second = with_seconds ? input.ConsumeIntegralInRange(0, 59) : 0;
    std::string zone;
    int zone_minutes = 0;
    const int z = input.ConsumeIntegralInRange(0, static_cast<int>(rss_zone_offsets.size()));
    if (z < static_cast<int>(rss_zone_offsets.size())) {
        zone = rss_zone_offsets[z].zone;
        zone_minutes = rss_zone_offsets[z].hours * 60;
    } else {
        const int hh = input.ConsumeIntegralInRange(0, 14);
        const int mm = input.ConsumeIntegralInRange(0, 59);
        const bool west = input.ConsumeBool();
        zone = (west ? "-" : "+") + number(hh, true) + number(mm, true);
        zone_minutes = (west ? -1 : 1) * (hh * 60 + mm);
    }
    const std::string stamp = weekdays[input.ConsumeIntegralInRange(0, 3)] + std::to_string(day) +
                              " " + std::string(short_month_names[month - 1]) + " " +
                              std::to_string(year) + " " + number(hour, true) + ":" +
                              number(minute, true) +
                              (with_seconds ? ":" + number(second, true) : std::string()) + " " +
                              zone;
    // The moment on the computer's clock, whatever zone it keeps.
    const double expected = platform::utc_to_local(platform::EncodeDate(year, month, day) +
                                                   platform::EncodeTime(hour, minute, second, 0) -
                                                   zone_minutes / 1440.0);
    const double read = parse_rss_date_time(stamp, -12345);
    FUZZ_CHECK(std::fabs(read - expected) < 1e-9,
               fuzz::shown(stamp) + " read " + std::to_string(read));
}

// Outside text: no fault, and an unread text says so with the documented values.
void check_any_text(const std::string& text)
{
    const date_reading date = read_date_in_text(text);
    FUZZ_CHECK(std::isfinite(date.value), fuzz::shown(text));
    if (!date.recognised)
        FUZZ_CHECK(date.value == 36526 || date.value == 0.0, fuzz::shown(text));
    const date_reading time = read_time_in_text(text);
    FUZZ_CHECK(std::isfinite(time.value), fuzz::shown(text));
    if (!time.recognised)
        FUZZ_CHECK(time.value == 0.0, fuzz::shown(text));
    for (const std::string_view format : {text_patterns::FORMAT_12H, text_patterns::TIME_DIGIT}) {
        try {
            FUZZ_CHECK(std::isfinite(find_time_with_format(std::string(format), text, 1)),
                       fuzz::shown(text));
        } catch (const missing_clock_time&) {
        }
    }
    for (const std::string_view format :
         {text_patterns::FW_LONG_DATE, text_patterns::UK_DATE, text_patterns::US_DATE1}) {
        FUZZ_CHECK(std::isfinite(find_date_with_format(std::string(format), text)),
                   fuzz::shown(text));
    }
    const double stamp = parse_rss_date_time(text, -12345);
    FUZZ_CHECK(stamp == -12345 || std::isfinite(stamp), fuzz::shown(text));
    // Every clock of the text lies inside it, after the one before, and is a time of a day.
    std::size_t from = 0;
    for (clock_reading clock = find_clock(text, 0); clock.found; clock = find_clock(text, from)) {
        FUZZ_CHECK(clock.begin >= from && clock.begin < clock.end && clock.end <= text.size() &&
                       clock.clock_end <= clock.end,
                   fuzz::shown(text));
        FUZZ_CHECK(clock.time_of_day() >= 0.0 && clock.time_of_day() < 1.0, fuzz::shown(text));
        from = clock.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        check_date_forms(input);
        break;
    case 1:
        check_clock(input);
        break;
    case 2:
        check_stamp(input);
        break;
    default:
        check_any_text(input.ConsumeRemainingBytesAsString());
        break;
    }
    return 0;
}

/*
 * Turns the values of the configuration blocks into text and back: element lines with escaped
 * values, numbers in a form free of the locale, and times of day as fractions. Writing a time
 * tests each candidate text with the reading function, so the two conversions have to change
 * together. Bad numbers become 0 instead of raising an error, while a bad clock item gives -1.
 */
#include "capture/source_blocks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "text/conversions.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

void write_source_element(std::ostream& out, std::string_view tag, std::string_view value,
                          bool blank_after)
{
    out << " <" << tag << "> " << escape_tagged_text(value) << " </" << tag << '>';
    if (blank_after)
        out << ' ';
    out << '\n';
    out.flush();
}

std::string source_value(std::string_view block, std::string_view tag)
{
    // The element is cut out before its value is unescaped; the other way round, an escaped tag in
    // the value would turn into a real one and end the element early.
    return unescape_tagged_text(tagged_value(block, tag));
}

std::string trimmed_address(std::string_view text)
{
    return std::string(trimmed_view(text, " \t\r\n\v\f"));
}

namespace {

constexpr double milliseconds_per_day = 86400000.0;

std::string format_general(double value, int digits)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

double millisecond_of(double fraction)
{
    return std::round(fraction * milliseconds_per_day);
}

} // namespace

std::string format_general6(double value)
{
    return format_general(value, 6);
}

double stored_time_to_fraction(std::string_view stored)
{
    double value = 0.0;
    if (!try_string_to_double(stored, value) || !std::isfinite(value))
        return 0.0;
    return value / 2400.0;
}

std::string fraction_to_stored_time(double fraction)
{
    // Written as a negation so that a NaN, for which both comparisons are false, comes here too
    // and is stored as "0".
    if (!(fraction >= 0.0 && fraction <= 1.0))
        return format_general6(fraction * 2400.0);
    // The text is made from the millisecond alone, so that it reads back as the millisecond
    // it was made from and is written again as the same text.
    const double millisecond = millisecond_of(fraction);
    // One stored unit is 86400000 / 2400 = 36000 ms: 07:00 is 25200000 ms and gives 700.
    const double stored = millisecond / 36000.0;
    std::string text;
    // 23:59 is 86340000 ms, or 2398.333...: six digits give 2398.33, which reads back 120 ms
    // early, and nine are the first to match. Seventeen digits are enough to tell any two doubles
    // apart.
    for (int digits = 6; digits <= 17; ++digits) {
        text = format_general(stored, digits);
        if (millisecond_of(stored_time_to_fraction(text)) == millisecond)
            break;
    }
    return text;
}

double clock_item_to_fraction(std::string_view hhmm)
{
    if (hhmm.size() != 4 || !std::all_of(hhmm.begin(), hhmm.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
        return -1.0;
    const int hours = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int minutes = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
    // "2400" is refused here, so the latest time is 23:59, 1439/1440 of a day.
    if (hours > 23 || minutes > 59)
        return -1.0;
    return (hours * 60 + minutes) / 1440.0;
}

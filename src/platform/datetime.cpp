/*
 * Converts between calendar dates, clock times, text and a single number that counts days from 30
 * Dec 1899, with the time of day as the fraction. Decoding and formatting first round the number
 * to whole milliseconds in split(), then take the day and the time from that one result.
 * Formatting walks a format string over the broken-down fields; parsing moves a scanner through
 * the text and hands the numbers to the TryEncode functions, which check the ranges. The current
 * time comes from a replaceable clock shared by the threads under a mutex, and it also decides the
 * year of dates typed with two year digits or none.
 */
#include "platform/datetime.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/time.h>

#include "platform/letter_case.h"

namespace platform {

namespace {

constexpr long long ms_per_day = 86400000LL;

// Days from 1 Jan 1970 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
constexpr long long days_from_civil(long long y, unsigned m, unsigned d)
{
    // January and February count as the last months of the previous year, which puts the leap day
    // at the very end of the counted year.
    y -= m <= 2;
    // Eras are blocks of 400 years. Subtracting 399 first makes the division round down for
    // negative years too, so yoe stays within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. For 1 April m - 3 is 1, and (153 + 2) / 5 gives 31,
    // the length of March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years; 719468 is the distance from 1 March of year 0 to
    // 1 Jan 1970.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of days_from_civil: it must use the same March-based year and the same 719468 shift,
// or dates would not survive a round trip.
void civil_from_days(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get their calendar year back
    // here.
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// 30 Dec 1899 counted from 1 Jan 1970. A compile-time constant: date-times that other files
// compute while the program's statics are set up must not see it still 0.
constexpr long long epoch_offset = days_from_civil(1899, 12, 30);

// Whole milliseconds of the value, rounded once, so that the date and the time of day
// always agree (23:59:59.9996 becomes the next midnight rather than second 60).
long long to_msecs(TDateTime value)
{
    // Beyond the years 1..9999 nothing is meaningful; keep the arithmetic defined.
    if (!(value > -700000.0))
        value = -700000.0;
    else if (value > 3000000.0)
        value = 3000000.0;
    // The clamp keeps the product within long long. A NaN ends up at the lower limit, because the
    // negated comparison is true for it.
    return std::llround(value * static_cast<double>(ms_per_day));
}

// Division rounding towards minus infinity, for a positive b. Plain division would round -1 /
// 86400000 to 0 and put a moment before the epoch on the wrong day.
long long floor_div(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The time runs forward from midnight for negative values too: -0.25 is -21600000 ms, which gives
// day -1 and 64800000 ms, so 18:00 on 29 Dec 1899. msec_of_day is within 0..86399999.
void split(TDateTime value, long long& day, long long& msec_of_day)
{
    const long long ms = to_msecs(value);
    day = floor_div(ms, ms_per_day);
    msec_of_day = ms - day * ms_per_day;
}

// The function is held by shared_ptr so that a reader can copy the pointer under the mutex and
// call it after unlocking, even if another thread replaces the clock meanwhile.
struct clock_holder {
    std::mutex mutex;
    std::shared_ptr<std::function<TDateTime()>> clock;
};

clock_holder& the_clock()
{
    // Built on first use, so code that asks for the time while statics are being set up finds a
    // working mutex.
    static clock_holder holder;
    return holder;
}

// Local wall-clock time, cut down to whole milliseconds. Date and time come from the same reading,
// so they cannot fall on different sides of midnight.
TDateTime system_now()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const time_t secs = tv.tv_sec;
    tm local{};
    localtime_r(&secs, &local);
    const TDateTime date =
        static_cast<double>(days_from_civil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                            static_cast<unsigned>(local.tm_mday)) -
                            epoch_offset);
    // tm_sec may be 60 in a leap second; holding it at 59 keeps the sum below a full day.
    const long long ms = (local.tm_hour * 3600LL + local.tm_min * 60LL + std::min(local.tm_sec, 59)) * 1000LL +
                         tv.tv_usec / 1000;
    return date + static_cast<double>(ms) / static_cast<double>(ms_per_day);
}

const std::array<std::string, 12> short_months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string, 12> long_months = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
const std::array<std::string, 7> short_days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::array<std::string, 7> long_days = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
// The name lookups return references, so a number out of range needs a lasting empty string to
// refer to.
const std::string no_name;

// The fixed regional settings.
constexpr char date_separator = '/';
constexpr char time_separator = ':';
const std::string short_date_format = "dd/mm/yyyy";
const std::string long_date_format = "dd mmmm yyyy";
const std::string short_time_format = "hh:nn";
const std::string long_time_format = "hh:nn:ss";
const std::string time_am_string = "AM";
const std::string time_pm_string = "PM";

// pos must not lie beyond the end of the text, or the unsigned subtraction wraps round. At the end
// itself the answer is false for a non-empty prefix.
bool starts_with_nocase(const std::string& text, std::size_t pos, std::string_view prefix)
{
    if (text.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[pos + i]) != lower(prefix[i]))
            return false;
    return true;
}

// Pads with zeros on the left up to min_digits: 7 with 2 gives "07", while a longer number is
// written in full. The minus sign does not count as a digit.
void append_number(std::string& out, long long value, int min_digits)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    (void)ec;
    if (value < 0)
        out += '-';
    for (int pad = min_digits - static_cast<int>(end - buf); pad > 0; --pad)
        out += '0';
    out.append(buf, end);
}

// weekday runs from 1 for Sunday to 7 for Saturday, the numbering that ShortDayName and
// LongDayName take.
struct broken_down {
    int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0, weekday = 0;
    bool has_time = false;
};

broken_down break_down(TDateTime value)
{
    long long day = 0, ms = 0;
    split(value, day, ms);
    broken_down b;
    civil_from_days(day + epoch_offset, b.year, b.month, b.day);
    b.hour = static_cast<int>(ms / 3600000);
    b.min = static_cast<int>(ms / 60000 % 60);
    b.sec = static_cast<int>(ms / 1000 % 60);
    b.msec = static_cast<int>(ms % 1000);
    // Day 0 gives 13 % 7 + 1 = 7. Adding 7 lifts the negative remainder of days before the epoch:
    // day -1 gives 12 % 7 + 1 = 6, a Friday.
    b.weekday = static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;  // day 0 was a Saturday
    // Exactly midnight counts as having no time, which makes the "c" format leave the time out.
    b.has_time = ms != 0;
    return b;
}

// Does an am/pm marker follow (outside quotes)? Then hours are on the 12-hour clock.
bool twelve_hour_follows(const std::string& f, std::size_t pos)
{
    // Holds the quote character that opened the current literal, so a marker inside quotes does
    // not switch the clock.
    char quote = 0;
    for (std::size_t i = pos; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (starts_with_nocase(f, i, "am/pm") || starts_with_nocase(f, i, "a/p") ||
            starts_with_nocase(f, i, "ampm"))
            return true;
    }
    return false;
}

void format_into(std::string& out, const std::string& f, const broken_down& b, int depth)
{
    // The "c", "t" and "ddddd" tokens expand through further calls; the limit ends the expansion
    // should one of the shared formats ever contain such a token itself.
    if (depth > 2)
        return;
    // The last letter seen outside quotes. Separators do not change it, so it still says 'h' after
    // the colon of "hh:mm".
    char last_token = 0;
    std::size_t i = 0;
    const std::size_t n = f.size();
    // Measures the run of one letter, in either case, and moves i past it. A branch that uses it
    // must pass the letter standing at i, or i does not advance and the loop never ends.
    auto count_run = [&](char letter) {
        std::size_t j = i;
        while (j < n && lower(f[j]) == letter)
            ++j;
        const int count = static_cast<int>(j - i);
        i = j;
        return count;
    };
    while (i < n) {
        char token = lower(f[i]);
        if (std::isalpha(static_cast<unsigned char>(token))) {
            // An "m" run straight after the hours means minutes: in "dd/mm hh:mm" the first "mm"
            // is the month, the second the minutes.
            if (token == 'm' && last_token == 'h')
                token = 'n';
            last_token = token;
        }
        switch (token) {
        case 'y': {
            // One or two letters write the year within its century, 2024 as "24"; three or more
            // write four digits.
            const int count = count_run('y');
            if (count <= 2)
                append_number(out, b.year % 100, 2);
            else
                append_number(out, b.year, 4);
            break;
        }
        case 'm': {
            // The letter count doubles as the padding: March is "3" for "m" and "03" for "mm".
            const int count = count_run('m');
            if (count <= 2)
                append_number(out, b.month, count);
            else if (count == 3)
                out += ShortMonthName(b.month);
            else
                out += LongMonthName(b.month);
            break;
        }
        case 'd': {
            const int count = count_run('d');
            if (count <= 2)
                append_number(out, b.day, count);
            else if (count == 3)
                out += ShortDayName(b.weekday);
            else if (count == 4)
                out += LongDayName(b.weekday);
            else if (count == 5)
                format_into(out, short_date_format, b, depth + 1);
            else
                format_into(out, long_date_format, b, depth + 1);
            break;
        }
        case 'h': {
            const int count = count_run('h');
            int hour = b.hour;
            // i already stands behind the hour letters, so the search covers the rest of the
            // format. Hour 0 becomes 12 and hour 13 becomes 1.
            if (twelve_hour_follows(f, i)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            append_number(out, hour, count >= 2 ? 2 : 1);
            break;
        }
        case 'n': {
            // Either "n" itself or an "m" run standing for minutes.
            const char letter = lower(f[i]);
            // token was changed to 'n' for an "m" run, so the run has to be counted by the letter
            // really written.
            const int count = count_run(letter);
            append_number(out, b.min, count >= 2 ? 2 : 1);
            break;
        }
        case 's': {
            const int count = count_run('s');
            append_number(out, b.sec, count >= 2 ? 2 : 1);
            break;
        }
        case 'z': {
            const int count = count_run('z');
            // Fewer than three letters write the bare number: 7 ms is "7" for "z" and "007" for
            // "zzz".
            append_number(out, b.msec, count >= 2 ? 3 : 1);
            break;
        }
        case 't': {
            const int count = count_run('t');
            format_into(out, count == 1 ? short_time_format : long_time_format, b, depth + 1);
            break;
        }
        case 'c':
            // Takes a single letter instead of a run, unlike the other date and time tokens.
            ++i;
            format_into(out, short_date_format, b, depth + 1);
            if (b.has_time) {
                out += ' ';
                format_into(out, long_time_format, b, depth + 1);
            }
            break;
        case 'a': {
            const bool pm = b.hour >= 12;
            // In "am/pm" the afternoon letters stand at offsets 3 and 4, so "AM/PM" writes "PM"
            // and "am/pm" writes "pm".
            if (starts_with_nocase(f, i, "am/pm")) {
                // The case of the marker follows the case written in the format.
                const char first = pm ? f[i + 3] : f[i];
                const char second = pm ? f[i + 4] : f[i + 1];
                out += first;
                out += second;
                i += 5;
            } else if (starts_with_nocase(f, i, "a/p")) {
                out += pm ? f[i + 2] : f[i];
                i += 3;
            } else if (starts_with_nocase(f, i, "ampm")) {
                // This form ignores the case written in the format and uses the fixed marker
                // texts.
                out += pm ? time_pm_string : time_am_string;
                i += 4;
            } else {
                // An "a" that starts no marker is ordinary text.
                out += f[i];
                ++i;
            }
            break;
        }
        case '/':
            out += date_separator;
            ++i;
            break;
        case ':':
            out += time_separator;
            ++i;
            break;
        case '\'':
        case '"': {
            const char quote = f[i];
            std::size_t j = i + 1;
            while (j < n && f[j] != quote)
                ++j;
            // The text between the quotes is copied as it stands. Without a closing quote j stops
            // at n, so the literal runs to the end of the format.
            out.append(f, i + 1, j - i - 1);
            i = j < n ? j + 1 : j;
            break;
        }
        default:
            out += f[i];
            ++i;
            break;
        }
    }
}

// --- parsing -------------------------------------------------------------------------

struct scanner {
    // Only a reference: the text must outlive the scanner.
    const std::string& s;
    std::size_t pos = 0;

    void blanks()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
    }
    bool at_end() const { return pos >= s.size(); }
    // Reads an unsigned number; digits tells how many were typed.
    bool number(int& value, int& digits)
    {
        blanks();
        value = 0;
        digits = 0;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            // Nine digits fit an int whatever they are; a tenth makes the number fail instead of
            // overflowing.
            if (digits >= 9)
                return false;
            value = value * 10 + (s[pos] - '0');
            ++digits;
            ++pos;
        }
        return digits > 0;
    }
    // Blanks are skipped even when no character matches, so a caller that wants the old position
    // back after a failure must save it.
    bool one_of(std::string_view chars)
    {
        blanks();
        if (pos < s.size() && chars.find(s[pos]) != std::string_view::npos) {
            ++pos;
            return true;
        }
        return false;
    }
};

int current_year()
{
    // Goes through Now(), so a clock put in with set_clock also governs how short years are read.
    int y = 0, m = 0, d = 0;
    DecodeDate(Now(), y, m, d);
    return y;
}

// Reads day, month and an optional year, in that order. On false the scanner may already have
// moved, so a new attempt at the text needs a fresh one.
bool scan_date(scanner& sc, TDateTime& result)
{
    constexpr std::string_view separators = "/-.";
    int day = 0, month = 0, year = 0, digits = 0, year_digits = 0;
    if (!sc.number(day, digits) || !sc.one_of(separators) || !sc.number(month, digits))
        return false;
    // Without a year the scanner returns to just behind the month, leaving what follows, such as a
    // time, to the caller.
    const std::size_t before_year = sc.pos;
    if (sc.one_of(separators)) {
        if (!sc.number(year, year_digits))
            return false;
    } else {
        sc.pos = before_year;
    }
    // The number of digits typed decides, not the value: "24" is widened to a full year, while
    // "024" stays the year 24.
    if (year_digits == 0) {
        year = current_year();
    } else if (year_digits <= 2) {
        year = widen_two_digit_year(year);
    }
    return TryEncodeDate(year, month, day, result);
}

bool scan_am_pm(scanner& sc, int& hour)
{
    sc.blanks();
    // -1 stands for no marker found; otherwise this is the number of hours to add.
    int add = -1;
    // The longer marker is tried first; matching "a" first would leave the "m" of "am" behind as
    // unread text.
    for (std::string_view marker : {"am", "a"}) {
        if (starts_with_nocase(sc.s, sc.pos, marker)) {
            sc.pos += marker.size();
            add = 0;
            break;
        }
    }
    if (add < 0)
        for (std::string_view marker : {"pm", "p"}) {
            if (starts_with_nocase(sc.s, sc.pos, marker)) {
                sc.pos += marker.size();
                add = 12;
                break;
            }
        }
    if (add < 0)
        return true;  // no marker: 24-hour clock
    if (hour < 1 || hour > 12)
        return false;
    // 12 am gives 0 + 0 = 0, 12 pm gives 0 + 12 = 12 and 1 pm gives 1 + 12 = 13.
    hour = hour % 12 + add;
    return true;
}

bool scan_time(scanner& sc, TDateTime& result)
{
    int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
    if (!sc.number(hour, digits))
        return false;
    bool has_minutes = false;
    if (sc.one_of(":")) {
        if (!sc.number(min, digits))
            return false;
        has_minutes = true;
        if (sc.one_of(":")) {
            if (!sc.number(sec, digits))
                return false;
            if (sc.one_of(".")) {
                if (!sc.number(msec, digits) || digits > 3)
                    return false;
                // Scales the digits as a decimal fraction: ".5" becomes 500 ms and ".05" becomes
                // 50 ms.
                for (; digits < 3; ++digits)
                    msec *= 10;
            }
        }
    }
    // When there are no minutes, the search for ":" has already skipped the blanks, so the
    // position moves past this point only if a marker is read. "9 am" is therefore a time, and "9"
    // followed by blanks is not.
    const std::size_t before_marker = sc.pos;
    if (!scan_am_pm(sc, hour))
        return false;
    if (!has_minutes && sc.pos == before_marker)
        return false;  // a lone number is not a time
    return TryEncodeTime(hour, min, sec, msec, result);
}

// Being noreturn lets StrToDateTime end on this call without a return value.
[[noreturn]] void bad(const std::string& text, const char* what)
{
    throw EConvertError("'" + text + "' is not a valid " + what);
}

} // namespace

// Places the year in the hundred years that end with next year. If the current year is 2024 the
// window ends at 2025, so 25 becomes 2025 and 26 becomes 1926. Numbers outside 0..99 come back
// unchanged.
int widen_two_digit_year(int year)
{
    if (year < 0 || year > 99)
        return year;
    const int last_year_of_window = current_year() + 1;
    const int century = last_year_of_window / 100 * 100;
    return century + year <= last_year_of_window ? century + year : century - 100 + year;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // 0 for a month out of range, so no day passes a check against it.
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Leaves result untouched when it returns false. 1 Jan 1900 gives 2, as 30 Dec 1899 is day 0.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<double>(days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                 epoch_offset);
    return true;
}

// Refuses 24:00 and second 60, so the fraction stays below 1. 18:00 gives 64800000 / 86400000 =
// 0.75.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    const long long ms = ((hour * 60LL + min) * 60LL + sec) * 1000LL + msec;
    result = static_cast<double>(ms) / static_cast<double>(ms_per_day);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    long long d = 0, ms = 0;
    split(value, d, ms);
    civil_from_days(d + epoch_offset, year, month, day);
}

// Uses the same rounding as DecodeDate, so the two can be called on one value and their results
// belong together.
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    long long d = 0, ms = 0;
    split(value, d, ms);
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value)
{
    return break_down(value).weekday;
}

// The clock is asked anew on each call; code that needs a matching date and time should call this
// once and split the result.
TDateTime Now()
{
    const std::optional<TDateTime> set = set_clock_now();
    return set ? *set : system_now();
}

std::optional<TDateTime> set_clock_now()
{
    // Only the pointer is copied under the lock. The clock runs after unlocking, so it may itself
    // call set_clock without a deadlock.
    std::shared_ptr<std::function<TDateTime()>> clock;
    {
        auto& holder = the_clock();
        std::lock_guard lock(holder.mutex);
        clock = holder.clock;
    }
    if (clock && *clock)
        return (*clock)();
    return std::nullopt;
}

TDateTime Date()
{
    // Floor, not truncation, so that days before the epoch also start at their own midnight.
    return std::floor(Now());
}

TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::floor(now);
}

void set_clock(std::function<TDateTime()> clock)
{
    auto& holder = the_clock();
    // An empty function is stored as null, which brings back the system clock. The allocation is
    // done before the lock is taken.
    auto next = clock ? std::make_shared<std::function<TDateTime()>>(std::move(clock)) : nullptr;
    std::lock_guard lock(holder.mutex);
    holder.clock = std::move(next);
}

std::string FormatDateTime(const std::string& format, TDateTime value)
{
    std::string out;
    out.reserve(format.size() + 16);
    // An empty format means "c": the short date, followed by the long time unless it is midnight.
    format_into(out, format.empty() ? std::string("c") : format, break_down(value), 0);
    return out;
}

std::string DateToStr(TDateTime value)
{
    return FormatDateTime(short_date_format, value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(long_time_format, value);
}

std::string DateTimeToStr(TDateTime value)
{
    return FormatDateTime("c", value);
}

TDateTime StrToDate(const std::string& text)
{
    scanner sc{text};
    TDateTime result = 0;
    if (!scan_date(sc, result))
        bad(text, "date");
    // Trailing blanks are accepted; other text after the date, even a valid time, is an error.
    sc.blanks();
    if (!sc.at_end())
        bad(text, "date");
    return result;
}

TDateTime StrToTime(const std::string& text)
{
    scanner sc{text};
    TDateTime result = 0;
    if (!scan_time(sc, result))
        bad(text, "time");
    sc.blanks();
    if (!sc.at_end())
        bad(text, "time");
    return result;
}

// Accepts a date, a date with a time, or a time alone. Once a date has been read, the text is no
// longer tried as a time alone; a date without a time means its midnight.
TDateTime StrToDateTime(const std::string& text)
{
    scanner sc{text};
    TDateTime date = 0, time = 0;
    if (scan_date(sc, date)) {
        sc.blanks();
        if (sc.at_end())
            return date;
        if (scan_time(sc, time)) {
            sc.blanks();
            if (sc.at_end())
                return date + time;
        }
        bad(text, "date and time");
    }
    // The failed date scan has moved its scanner, so the time is read from the start: "10:30"
    // stops the date scan at the colon and then gives 0.4375.
    scanner time_only{text};
    if (scan_time(time_only, time)) {
        time_only.blanks();
        if (time_only.at_end())
            return time;
    }
    bad(text, "date and time");
}

const std::string& ShortMonthName(int month)
{
    return month >= 1 && month <= 12 ? short_months[static_cast<std::size_t>(month - 1)] : no_name;
}

const std::string& LongMonthName(int month)
{
    return month >= 1 && month <= 12 ? long_months[static_cast<std::size_t>(month - 1)] : no_name;
}

// Takes the numbers DayOfWeek returns, 1 for Sunday; a number outside 1..7 gives the empty name.
const std::string& ShortDayName(int day)
{
    return day >= 1 && day <= 7 ? short_days[static_cast<std::size_t>(day - 1)] : no_name;
}

const std::string& LongDayName(int day)
{
    return day >= 1 && day <= 7 ? long_days[static_cast<std::size_t>(day - 1)] : no_name;
}

} // namespace platform

#pragma once
// Date-time values as day counts: day 0 is 30 Dec 1899, the time of day is the fraction
// (1 Jan 1900 = 2, 1 Jan 2000 = 36526, 0.5 = noon). The whole day of a negative value is
// its floor, so -1.25 is 28 Dec 1899 at 18:00.
//
// Formatting and parsing use fixed regional settings: short date "dd/mm/yyyy", long time
// "hh:nn:ss", English month and day names, "." as decimal separator. Nothing here reads the
// process locale.
#include <functional>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace platform {

using TDateTime = double;

// Encoding raises EConvertError on a bad field (month 13, day 0 or past the month's end,
// hour 24, minute 60 ...).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// The same, answering false instead of raising.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Sunday = 1 ... Saturday = 7.
int DayOfWeek(TDateTime value);

// The clock. Tests set a fixed or advancing clock; set_clock({}) restores the system clock.
TDateTime Now();
TDateTime Date();   // today at midnight
TDateTime Time();   // the fraction of Now()
void set_clock(std::function<TDateTime()> clock);
// The moment the clock set by set_clock shows; none while the system clock runs.
std::optional<TDateTime> set_clock_now();

// Format letters: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm a/p ampm,
// "/" and ":" as the fixed separators, '...' and "..." literal runs; "m"/"mm" right after
// "h"/"hh" mean minutes. "c" is short date then long time (time left out at midnight).
std::string FormatDateTime(const std::string& format, TDateTime value);

std::string DateToStr(TDateTime value);      // "dd/mm/yyyy"
std::string TimeToStr(TDateTime value);      // "hh:nn:ss"
std::string DateTimeToStr(TDateTime value);  // "dd/mm/yyyy hh:nn:ss" (time left out at midnight)

// Parse under the fixed settings; raise EConvertError on bad text.
// Dates: "d/m/yyyy", "d/m/yy" (two-digit years through the platform's century window),
// "-" or "." also accepted as separators. Times: "h:n", "h:n:s", optional "am"/"pm".
TDateTime StrToDate(const std::string& text);
TDateTime StrToTime(const std::string& text);
TDateTime StrToDateTime(const std::string& text);

// Two-digit years slide with the clock: from 00 up to next year's last two digits they
// belong to next year's century, later ones to the century before ("26" is 2026 and "27" is
// 1927 during 2025). Values outside 0..99 are returned unchanged. Every place that widens a
// two-digit year uses this rule.
int widen_two_digit_year(int year);

// English names, 1-based (January = 1, Sunday = 1).
const std::string& ShortMonthName(int month);  // "Jan"
const std::string& LongMonthName(int month);   // "January"
const std::string& ShortDayName(int day);      // "Sun"
const std::string& LongDayName(int day);       // "Sunday"

} // namespace platform

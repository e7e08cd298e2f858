#pragma once
// Dates read from loose day, month and year tokens ("21 March 2008", "March 21st",
// "12/03/08"): every reading of the tokens is tried and the valid date nearest to now wins.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_reading.h"

struct date_search_result {
    bool found = false;
    double date = -1.0;  // midnight of the chosen date; -1.0 when nothing was found
};

bool day_out_of_range(int day);
bool month_out_of_range(int month);
// Gregorian calendar validity of a day, month and year (29 February only in leap years).
bool valid_day_month(int day, int month, int year);
// The date of the triple, or 0.0 when it names no day the platform can encode.
double safe_encode_date(int day, int month, int year);
// safe_encode_date of the first three values (day, month, year); 0.0 for a shorter list.
double date_from_triple(const std::vector<int>& values);

using day_month_year = std::array<int, 3>;
// Every (day, month, year), days outermost and years innermost.
std::vector<day_month_year> day_month_year_combinations(const std::vector<int>& days,
                                                        const std::vector<int>& months,
                                                        const std::vector<int>& years);

// True when first lies strictly nearer to now than second. Two dates equally far from now
// on either side order the earlier first, so the ordering is a strict weak one for a sort.
bool closer_to_now(double first, double second, double now);
// The same against platform::Now(), read once for both values.
bool closer_to_now(double first, double second);

// Reads a text of two or three tokens (split at blanks, hyphens, commas and slashes) in
// every way day, month and year can be spread over them, each token taking at most one of
// the three roles, and returns the valid date from 1 January of first_year to 1 January of
// last_year (both included) nearest to now. Two tokens (a date without its year) are read in
// the previous, the current and the next year, whatever the window: the nearest to now wins,
// ahead of it or behind.
date_search_result collect_date_candidates(const std::string& text, int first_year, int last_year);

// The candidate search over 1980 .. next_year(), falling back to find_date_in_text when it
// finds nothing. guess_date_in_text keeps that reader's 1 January 2000 for a text it cannot
// read; read_guessed_date says whether anything was recognised.
double guess_date_in_text(const std::string& text);
date_reading read_guessed_date(const std::string& text);

// A date as a page writes it beside a price: one of the fixed forms with its year ("31 Dec
// 2025", "31/12/2025", "12/31/25"), or a day and month without one ("31 Dec", "Dec 31",
// "31/12"), which takes the year that puts it nearest the reading, as collect_date_candidates
// reads it (which also reads a month's name and a full year around a day, "December 31st,
// 2024"). Not recognised for any other text: a price is never filed on 1 January 2000, nor
// under a year read from anything but the date.
date_reading read_written_date(const std::string& text);

// The date written right before a clock time that begins at `clock_begin` ("31 Dec 16:30",
// "Dec 31, 2025 4:30 PM", "31/12 16:30"): the last one, two or three words before it on its
// line, with only blanks and a comma between, read by read_written_date. Only words a date is
// written in are read (a month's name, numbers joined by "/", a day's or a year's number), and
// the date names its month, so a price, a change or a volume before the clock is never taken
// for one. Not recognised when no date stands there; `date_begin`, when given, is set to where
// the date begins.
date_reading written_date_before(std::string_view text, std::size_t clock_begin,
                                 std::size_t* date_begin = nullptr);

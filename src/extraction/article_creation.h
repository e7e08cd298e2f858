#pragma once
// One article per text chunk of a news page, with the links, dates and times that stand near
// the chunk: the nearest one after it and the nearest one at or before it, each only within
// the association window. A chunk before every item of a list takes the first item for both;
// a chunk after every item takes nothing from that list. Date-times are read from the date
// and time texts; one that is negative or in the future gets the current year, except, with
// keep_written_years, a future one whose date text writes its year (the news road asks for
// that: "10 February 2026" on a page is meant as written).
#include <memory>
#include <string>
#include <vector>

#include "news/article.h"
#include "regex/regex_finders.h"

// An item is near a chunk when their offsets differ by less than this many characters.
inline constexpr int association_window = 1750;

// Null when there are no chunks. Links, dates and times are in offset order; any may be null.
std::unique_ptr<std::vector<article>> CreateArticle(const std::string& identifier,
                                                    const std::vector<text_match>* links,
                                                    const std::vector<text_match>* chunks,
                                                    const std::vector<text_match>* dates,
                                                    const std::vector<text_match>* times,
                                                    bool keep_written_years = false);

// The texts of a list that go with a chunk at `position` (first: at or before it, second:
// after it); either is left as it was when nothing qualifies.
void associate_nearby(const std::vector<text_match>* items, int position, std::string& first,
                      std::string& second);

// A date-time that is negative or later than now moved to the current year with its month,
// day and time of day; false (value unchanged) when that day does not exist this year.
bool repair_date_time(double& value, double now);

// True when the date text writes its year: a four-digit year from 1900 to 2099, or a numeric
// date of three parts ("10/02/26").
bool date_text_has_year(const std::string& date_text);

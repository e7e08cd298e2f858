#pragma once
// One article per text chunk of a news page, with the links, dates and times that stand near
// the chunk: the nearest one after it and the nearest one at or before it, each only within
// the association window. A chunk before every item of a list takes the first item for both;
// a chunk after every item takes nothing from that list. Date-times are read from the date
// and time texts (a date without a time of day stands at its start, "00:00", as a dateline's
// date alone does); one that is negative or in the future gets the current year, except, with
// keep_written_years, a future one whose date text writes its year ("10 February 2026" on a
// page is meant as written; the news road then reads it as an event the story looks forward
// to, below). A chunk without a date takes the day its time (the page's, else the time of the
// call) falls on by the rule for clock times without a date (dates/clock_day.h): a headline's
// "23:50" read at 00:05 is yesterday's. No
// story is dated after the moment it was read: one whose time lies up to an hour ahead (a
// page whose clock runs fast) is dated at that moment, its date and time texts saying that
// moment (what it shows is what it is stored at), and the error log says so when it lies
// further ahead than a clock may run.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extraction/publication_stamp.h"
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

// What the page says of its own dates beyond the pieces found in its text.
struct page_dating {
    // When the page was published, if it says so.
    publication_stamp published;
    // Each list item of the page text as [begin, end) offsets, ordered by begin; nested items
    // come after the item that holds them.
    std::vector<std::pair<int, int>> list_items;
    // Where the page was read from: the story a stamped page's own text belongs to.
    std::string page_address;
};

// The list items (<li> ... </li>) of a page text; an item left open ends where the text ends.
std::vector<std::pair<int, int>> find_list_items(std::string_view text);

// CreateArticle for a whole news page, with what the page says of its dates:
// - a chunk in a list item (a headline with its own link, date or time) takes the link, date
//   and time of its own item as both first and second, not those of the items around it; what
//   its item does not state it takes from beside it only outside the other items (a heading's
//   date), never from another item: an entry without a time bears the moment it was read;
// - on a page that states its publication time, a chunk takes that date and time for what
//   its own list item does not state: dates and times in its text are events the story looks
//   forward or back to, not the story's own. When the page gives its date only, the chunk
//   stands at the start of that day ("00:00"): a clock time in the text is an event too;
// - on such a stamped page (a story), a chunk outside a list item links to the page itself
//   (page_address), not to the links that stand near it (a section, a topic, a share);
// - on a page without a publication stamp that writes a story's date and time beside its
//   words, in one place outside the list items (the line under its headline: "10:20",
//   "Updated 10:20", "14 Jan 2025, 10:20", on its own or as a chunk that says nothing else),
//   every chunk outside the list items takes that date and time, as from a stamp: its
//   headline and its paragraphs are one story, and the times in their words are events;
// - on a page without a publication stamp, whatever its own item does not state follows the
//   rules of CreateArticle above;
// - a date named in a chunk's own words ("results due 18 December", "AGM on 3 February") is
//   an event the story tells of, not its date: the chunk takes it only when the page gives
//   nothing else (no date outside its words, no time outside them, no stamp). An entry's own
//   time ("<time>09:40</time>") so stands, on the day the rule for clock times puts it. The
//   words are those of every chunk of the entry, and the entry is dated once: its headline and
//   its paragraph take one date, whichever of them names a date;
// - an entry's own date without a time of day ("30 December", "yesterday" alone) dates it at
//   the start of that day, "00:00", neither at the reading's clock nor at the page's stamp;
// - a time that says its own day ("2 hours ago", "yesterday 9.12am") is that moment,
//   reckoned from the reading, whatever date stands beside it;
// - whatever dates it, no chunk is dated after the moment the page was read: a date still
//   ahead once read (results due in March, a call tomorrow, a written year kept, a date
//   without its year whose nearest year lies ahead) is an event the story looks forward to,
//   and the chunk is dated at that moment, its date and time texts saying so, as one without
//   a time of its own is.
std::unique_ptr<std::vector<article>> CreateArticle(const std::string& identifier,
                                                    const std::vector<text_match>* links,
                                                    const std::vector<text_match>* chunks,
                                                    const std::vector<text_match>* dates,
                                                    const std::vector<text_match>* times,
                                                    const page_dating& dating);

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

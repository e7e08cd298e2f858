#pragma once
// A share's price and its date-time in a captured price text, read the way a price hint
// describes the text:
// 1. a copy of the text runs the hint's preprocessing commands; then every thousands
//    separator is removed, every decimal separator becomes "." and every field separator one
//    blank (thousands first, so "1.234,5" with "." for thousands and "," for decimals reads
//    1234.5);
// 2. the share's identifier of the hint's kind, as a whole word, followed by white space and
//    a figure and one white-space character gives the price (symbol_price_search.h): the
//    number after the gap, never digits of the identifier; a figure of 0 or below is given as
//    it stands, for the share to refuse as no price;
// 3. the date and time stamps of the text are found by the hint's patterns and the stamp
//    belonging to the price is chosen by the hint's association modes; no time stamp means
//    no price. A date stamp never begins inside a number (a price's decimals are no day),
//    and a clock's digits are never a year: a date stamp ends where a clock time begins in
//    it ("31 Dec 16" of "31 Dec 16:30" is "31 Dec");
// 4. the hint's localtime hours are added. The day is the date stamp's (read_written_date: a
//    date without its year takes the year nearest the reading), or without date stamps the
//    day written right before the clock time, as every price line's is read
//    (dates/line_stamp.h); without a day it can read, the clock time is put on its day by the
//    one rule for clock times without a date (dates/clock_day.h). With a date pattern, the
//    days written right before the time stamps in forms the pattern does not find ("31.12.",
//    "31-Dec-25", "Tue") are date stamps as well;
// 5. with a volume pattern, the volume stamp the hint's volume association mode ties to the
//    price among the stamps of the share's record (extraction/share_records.h) gives the
//    volume (its first number); -1 when the record holds none. The record is the share's line
//    and the lines below it up to the next share's line; for LAST_BEFORE the lines above it
//    after the previous share's line and its own; for NEAREST both. So a line without a
//    volume takes none of the next share's, and a layout that writes a share's figures on
//    lines of their own keeps them. A hint without a volume pattern asks for no volume: the
//    result carries 0, which the price road records as no volume (-1).
// No figure (the price, a volume) is read inside a date or a clock: inside a stamp of the
// hint's patterns, nor inside a date and clock of the text as every price line's are read
// ("2025" of "31 Dec 2025 16:30" is no volume, "31" no price), and no price outside the
// share's record ("12" of "BP.L\n12 ABC.L 2100.50").
// Pattern settings that are no valid expression are logged once and give no price.
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capture/price_hint.h"
#include "dates/line_stamp.h"
#include "equity/price_record.h"
#include "extraction/expression_cache.h"
#include "extraction/page_memo.h"
#include "extraction/share_records.h"
#include "extraction/symbol_price_search.h"
#include "regex/regex_finders.h"

class equity;

class hint_price_reader {
public:
    // `tables` name the other shares, which bound each share's record.
    price_search_result find_price_by_hint(const equity& share, const std::string& text,
                                           const price_hint& hint,
                                           market_tables tables = {}) const;

private:
    struct prepared_text {
        std::string text;                  // after preprocessing and separators
        std::vector<text_match> dates;     // empty: the clock times alone say when
        std::vector<written_day> days;     // the day each of the dates names
        std::vector<text_match> times;
        std::vector<text_match> volumes;   // none inside a date or a clock
        stamp_spans stamps;                // the dates and clocks: no figure is read there
        share_records records;             // where each share's figures stand
        bool usable = true;                // false when a stamp pattern does not compile
    };
    std::shared_ptr<const prepared_text> prepare(const std::string& text, const price_hint& hint,
                                                 market_tables tables) const;
    // The compiled stamp pattern, or an empty object after logging (once) that it is bad.
    bool stamp_expression(const std::string& setting, compiled_regex& expression) const;

    mutable expression_cache symbols_;
    mutable page_memo<prepared_text> texts_;
    mutable std::mutex reported_mutex_;
    mutable std::set<std::string> reported_;
};

// The names a hint's identifier kind calls shares by: one naming for a named kind, otherwise
// all of them.
page_naming hint_naming(const std::string& kind);

// The share's identifiers that a hint's identifier kind selects: one for a named kind (an
// empty one when the share has none), otherwise all of them.
std::vector<std::string> hint_identifiers(const equity& share, const std::string& kind);

// The candidate that an association mode ties to the position p (candidates in text order,
// at least one): FIRST, FIRST_AFTER, LAST_BEFORE, NEAREST (the earlier on equal distances),
// LAST; anything else acts as FIRST.
const text_match& associate_candidate(const std::vector<text_match>& candidates, int p,
                                      std::string_view mode);

// Every occurrence of `from`, left to right, becomes `to`; what a replacement puts in is not
// searched again. An empty `from` changes nothing.
void replace_each(std::string& text, std::string_view from, std::string_view to);

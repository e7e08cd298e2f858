#include "dates/date_candidates.h"

#include "fixed_clock.h"
#include "dates/month_names.h"

namespace {

using date_candidates = text_dates_test;

TEST_F(date_candidates, validity_follows_the_gregorian_calendar)
{
    const struct {
        int day, month, year;
        bool valid;
    } cases[] = {
        {29, 2, 2008, true},  {29, 2, 2007, false}, {29, 2, 2000, true}, {29, 2, 1900, false},
        {28, 2, 1900, true},  {31, 4, 2008, false}, {30, 4, 2008, true}, {31, 12, 2008, true},
        {0, 1, 2008, false},  {32, 1, 2008, false}, {1, 0, 2008, false}, {1, 13, 2008, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid_day_month(c.day, c.month, c.year), c.valid) << c.day << '/' << c.month << '/' << c.year;
        EXPECT_EQ(safe_encode_date(c.day, c.month, c.year),
                  c.valid ? day_of(c.year, c.month, c.day) : 0.0);
    }
    EXPECT_EQ(safe_encode_date(1, 1, 0), 0.0);  // beyond the platform's years
    EXPECT_EQ(date_from_triple({21, 3, 2008}), day_of(2008, 3, 21));
    EXPECT_EQ(date_from_triple({21, 3}), 0.0);
}

TEST_F(date_candidates, combinations_run_days_outermost_and_years_innermost)
{
    const auto combinations = day_month_year_combinations({1, 2}, {3}, {2000, 2001});
    const std::vector<day_month_year> expected = {
        {1, 3, 2000}, {1, 3, 2001}, {2, 3, 2000}, {2, 3, 2001}};
    EXPECT_EQ(combinations, expected);
    EXPECT_TRUE(day_month_year_combinations({}, {3}, {2000}).empty());
}

TEST_F(date_candidates, readings_of_two_and_three_tokens)
{
    const struct {
        const char* text;
        double date;  // -1: nothing found
    } cases[] = {
        {"29 Feb 2008", day_of(2008, 2, 29)},
        {"29 Feb 2007", -1},
        {"31 April 2008", -1},
        {"30 April 2008", day_of(2008, 4, 30)},
        {"21 March 2008", day_of(2008, 3, 21)},
        {"March 21 2008", day_of(2008, 3, 21)},
        {"2008 March 21", day_of(2008, 3, 21)},
        {"21-March-2008", day_of(2008, 3, 21)},
        {" \"21 March, 2008\" ", day_of(2008, 3, 21)},
        {"21st March 2008", day_of(2008, 3, 21)},  // the ordinal day is read like the others
        {"21/03/2008", day_of(2008, 3, 21)},
        {"12/03/25", day_of(2025, 3, 12)},  // 25 is this year, not 1925
        {"12/03", day_of(2025, 3, 12)},
        {"03/03/2025", day_of(2025, 3, 3)},  // one number in two tokens is still a date
        {"March 2008", -1},
        {"Mayfair 21", -1},
        {"", -1},
        {"21", -1},
        {"on 21 March 2008", -1},
        {"21\tMarch\t2008", -1},
    };
    for (const auto& c : cases) {
        const date_search_result result = collect_date_candidates(c.text, 1980, 2026);
        EXPECT_EQ(result.found, c.date >= 0) << '"' << c.text << '"';
        EXPECT_EQ(result.date, c.date) << '"' << c.text << '"';
    }
}

// Date fields as quote pages, feed items and news pages print them. Each token of the text is
// the day, the month or the year, never two of them at once; before, a token could be read as
// both day and month, which made dates the text does not say.
TEST_F(date_candidates, each_token_fills_one_role)
{
    const struct {
        const char* text;
        double date;  // -1: nothing found
        const char* why;
    } cases[] = {
        {"2024-06-03", day_of(2024, 6, 3), "an ISO date; was 6 June (06 as day and month)"},
        {"30/02/2024", -1, "no such day; was 2 February (02 as day and month)"},
        {"2024/11/05", day_of(2024, 11, 5), "was 11 November (11 as day and month)"},
        {"21-03-24", day_of(2024, 3, 21), "was 24 March (24 as day and year)"},
        {"12/03/24", day_of(2024, 12, 3), "was 24 December (24 as day and year)"},
        {"02/02/25", day_of(2025, 2, 2), "was 25 February (25 as day and year)"},
        {"1/6/25", day_of(2025, 1, 6), "6 Jan or 1 Jun, the nearer; was 25 January"},
        {"06/05/2024", day_of(2024, 6, 5), "6 May or 5 June, the nearer; was 6 June"},
        {"7 Jul 2024", day_of(2024, 7, 7), "a month word leaves one token for the day"},
        {"Nov 11, 2024", day_of(2024, 11, 11), "unchanged"},
        {"March 3", day_of(2025, 3, 3), "unchanged"},
    };
    for (const auto& c : cases) {
        const date_search_result result = collect_date_candidates(c.text, 1980, 2026);
        EXPECT_EQ(result.found, c.date >= 0) << '"' << c.text << "\": " << c.why;
        EXPECT_EQ(result.date, c.date) << '"' << c.text << "\": " << c.why;
    }
    // With no reading left the fixed-form reader has the last word: no such day there either.
    EXPECT_EQ(guess_date_in_text("30/02/2024"), 0.0);
    EXPECT_FALSE(read_guessed_date("30/02/2024").recognised);
}

// Where the form fixes the order of day, month and year, the form decides; nearness to now
// only chooses between the readings the form allows. Before, the nearest date won whatever
// the form said.
TEST_F(date_candidates, the_form_fixes_the_order_where_it_can)
{
    const struct {
        const char* text;
        double date;  // -1: nothing found
        const char* why;
    } cases[] = {
        {"2024-02-03", day_of(2024, 2, 3), "a leading year is year, month, day; was 2 March"},
        {"2024/12/01", day_of(2024, 12, 1), "was 12 January"},
        {"2024-2-3", day_of(2024, 2, 3), "single digits too"},
        {"2024-13-01", -1, "no month 13, and not 13 January"},
        {"2024-02-30", -1, "no such day, and not 2 ... of month 30"},
        {"21-Mar-08", day_of(2008, 3, 21), "day, month word, year; was 8 March 2021"},
        {"05-Jan-24", day_of(2024, 1, 5), "was 24 January 2005"},
        {"01-Feb-25", day_of(2025, 2, 1), "was 25 February 2001"},
        {"Mar 21, 08", day_of(2008, 3, 21), "month word, day, year; was 8 March 2021"},
        {"Jan 05 24", day_of(2024, 1, 5), "was 24 January 2005"},
        {"31-Feb-08", -1, "no such day"},
        {"03/02/2024", day_of(2024, 3, 2), "a trailing year leaves both orders; the nearer wins"},
        {"21 Mar 2008", day_of(2008, 3, 21), "unchanged"},
        {"2008 March 21", day_of(2008, 3, 21), "unchanged"},
    };
    for (const auto& c : cases) {
        const date_search_result result = collect_date_candidates(c.text, 1980, 2026);
        EXPECT_EQ(result.found, c.date >= 0) << '"' << c.text << "\": " << c.why;
        EXPECT_EQ(result.date, c.date) << '"' << c.text << "\": " << c.why;
    }
}

// A date without its year takes the year that puts it nearest the moment it is read: last
// year's, this year's or next year's, ahead of now or behind it.
TEST(date_candidates_clock, day_and_month_alone_take_the_year_nearest_now)
{
    fixed_clock clock(2009, 1, 10);
    EXPECT_EQ(collect_date_candidates("March 21st", 1980, next_year()).date, day_of(2009, 3, 21));
    EXPECT_EQ(collect_date_candidates("21 Mar", 1980, next_year()).date, day_of(2009, 3, 21));
    EXPECT_EQ(collect_date_candidates("21 Dec", 1980, next_year()).date, day_of(2008, 12, 21));
    clock.set(day_of(2009, 12, 1));
    EXPECT_EQ(collect_date_candidates("21 Mar", 1980, next_year()).date, day_of(2010, 3, 21));
    EXPECT_EQ(collect_date_candidates("21 Mar", 1980, 2009).date, day_of(2010, 3, 21));
    EXPECT_EQ(collect_date_candidates("12/03", 1980, next_year()).date, day_of(2009, 12, 3));
    // An annual meeting named in November: the coming February, nine months from the last.
    clock.set(day_of(2025, 11, 4));
    EXPECT_EQ(guess_date_in_text("3 February"), day_of(2026, 2, 3));
    EXPECT_EQ(guess_date_in_text("30 October"), day_of(2025, 10, 30));
    EXPECT_EQ(guess_date_in_text("3 February 2025"), day_of(2025, 2, 3));
}

// "12/03" offers four dates: 12 March and 3 December of this year and of last year. It used to
// offer eight, 3 March and 12 December too, which read one number as both day and month; at
// these moments one of those would have won.
TEST(date_candidates_clock, a_day_and_month_pair_offers_four_dates)
{
    const struct {
        int year, month, day;
        double date;
    } cases[] = {
        {2025, 3, 4, day_of(2025, 3, 12)},    // was 3 March 2025
        {2025, 12, 10, day_of(2025, 12, 3)},  // was 12 December 2025
        {2025, 1, 5, day_of(2024, 12, 3)},    // was 12 December 2024
        {2025, 6, 1, day_of(2025, 3, 12)},
    };
    for (const auto& c : cases) {
        fixed_clock clock(c.year, c.month, c.day);
        EXPECT_EQ(collect_date_candidates("12/03", 1980, next_year()).date, c.date)
            << c.day << '/' << c.month << '/' << c.year;
    }
}

TEST(date_candidates_clock, equal_distances_prefer_the_past)
{
    // "12/03" offers 3 December 2024 and 12 March 2025, both 49.5 days from now.
    fixed_clock clock(2025, 1, 21, 12, 0);
    EXPECT_EQ(collect_date_candidates("12/03", 1980, 2026).date, day_of(2024, 12, 3));
    const double now = day_of(2025, 1, 21) + 0.5;
    EXPECT_TRUE(closer_to_now(now - 4.5, now + 4.5, now));
    EXPECT_FALSE(closer_to_now(now + 4.5, now - 4.5, now));
    EXPECT_FALSE(closer_to_now(now, now, now));
    EXPECT_TRUE(closer_to_now(now - 1, now + 2));
}

TEST_F(date_candidates, window_bounds_are_included)
{
    EXPECT_EQ(collect_date_candidates("1 Jan 2009", 1980, 2009).date, day_of(2009, 1, 1));
    EXPECT_FALSE(collect_date_candidates("2 Jan 2009", 1980, 2009).found);
    EXPECT_EQ(collect_date_candidates("1 Jan 1980", 1980, 2009).date, day_of(1980, 1, 1));
    EXPECT_FALSE(collect_date_candidates("31 Dec 1979", 1980, 2009).found);
}

TEST_F(date_candidates, guess_falls_back_to_the_fixed_forms)
{
    EXPECT_EQ(guess_date_in_text("21 March 2008"), day_of(2008, 3, 21));
    // A tab joins "21" and "March" into one token, which the candidate search cannot read.
    EXPECT_EQ(guess_date_in_text("21\tMarch 2005"), day_of(2005, 3, 21));
    // No candidate and no real day: the fixed-form reader's answers, flagged as no date.
    EXPECT_EQ(guess_date_in_text("29 Feb 2007"), 0.0);
    EXPECT_FALSE(read_guessed_date("29 Feb 2007").recognised);
    EXPECT_EQ(guess_date_in_text("Posted on 21 March 2005"), 36526.0);
    EXPECT_FALSE(read_guessed_date("Posted on 21 March 2005").recognised);
    EXPECT_TRUE(read_guessed_date("12/03/25").recognised);
}

} // namespace

namespace {

// The date a page writes right before a clock, and the words before a clock that are none: a
// price, a change, a volume or a symbol is never read as a day or a year.
TEST(date_candidates_clock, the_date_written_before_a_clock)
{
    fixed_clock clock(2025, 12, 31, 23, 57);
    const struct {
        const char* line;  // a clock "16:30" follows
        double date;       // 0: none
        const char* begins_at;
    } lines[] = {
        {"BP.L 431.20 31 Dec ", day_of(2025, 12, 31), "31 Dec"},
        {"BP.L 431.20 2 Jan ", day_of(2026, 1, 2), "2 Jan"},
        {"BP.L 431.20 31/12 ", day_of(2025, 12, 31), "31/12"},
        {"BP.L 431.20 Dec 31, ", day_of(2025, 12, 31), "Dec 31"},
        {"BP.L 431.20 31 Dec 2016 ", day_of(2016, 12, 31), "31 Dec 2016"},
        {"BP.L 431.20 December 31st, 2024 ", day_of(2024, 12, 31), "December 31st"},
        {"BP.L 431.20 31/12/2024 ", day_of(2024, 12, 31), "31/12/2024"},
        {"Prices at 30 Dec ", day_of(2025, 12, 30), "30 Dec"},
        {"BP.L 431.20 31.12. ", day_of(2025, 12, 31), "31.12."},
        {"BP.L 431.20 31.12.2024 ", day_of(2024, 12, 31), "31.12.2024"},
        {"BP.L 431.20 31.12.24 ", day_of(2024, 12, 31), "31.12.24"},
        {"BP.L 431.20 04-Nov-25 ", day_of(2025, 11, 4), "04-Nov-25"},
        {"BP.L 431.20 Dec-31-2024 ", day_of(2024, 12, 31), "Dec-31-2024"},
        {"BP.L 431.20 31-12-2024 ", day_of(2024, 12, 31), "31-12-2024"},
        {"BP.L 431.20 2024-12-31 ", day_of(2024, 12, 31), "2024-12-31"},
        {"BP.L 431.20 31/12/24 ", day_of(2024, 12, 31), "31/12/24"},
        {"BP.L 431.20 ", 0.0, ""},
        {"BP.L 31.12 ", 0.0, ""},
        {"BP.L 431.20 -3.50 ", 0.0, ""},
        {"BP.L 431.20 3-4 ", 0.0, ""},
        {"BP.L 431.20 1.2.3 ", 0.0, ""},
        {"BP.L 431.20 Tue ", 0.0, ""},
        {"BP.L 431.20 1200300 ", 0.0, ""},
        {"BP.L 431.20 +1.5 Mar ", 0.0, ""},
        {"BP.L 431.20 31 ", 0.0, ""},
        {"Last trade ", 0.0, ""},
        {"31 Dec\n", 0.0, ""},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        const std::string text = std::string(l.line) + "16:30";
        std::size_t begin = 0;
        const date_reading date = written_date_before(text, text.size() - 5, &begin);
        EXPECT_EQ(date.recognised, l.date != 0.0);
        if (!date.recognised)
            continue;
        EXPECT_EQ(date.value, l.date);
        EXPECT_EQ(text.substr(begin).rfind(l.begins_at, 0), 0u);
    }
}

} // namespace

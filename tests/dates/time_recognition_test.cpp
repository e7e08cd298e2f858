#include "dates/time_recognition.h"

#include <string>

#include "fixed_clock.h"
#include "regex/text_patterns.h"

namespace {

constexpr double time_tolerance = 1e-12;

// The time as written, and the zone a word after it names: the zone is brought to the
// computer's clock only on a date (zone_clock_test and the price and news paths pin that).
TEST(time_recognition, clock_times_with_am_pm_and_zone_words)
{
    const struct {
        std::string text;
        double time;
        std::string_view zone;
    } cases[] = {
        {"9:05", clock_of(9, 5), ""},
        {"21:30 GMT", clock_of(21, 30), "GMT"},
        {" 4:30pmET\n", clock_of(16, 30), "ET"},
        {"10:30 CET", clock_of(10, 30), "CET"},
        {"10:30 est", clock_of(10, 30), "EST"},
        {"1:05 pm", clock_of(13, 5), ""},
        {"11:59 PM", clock_of(23, 59), ""},
        {"12:30 am", clock_of(0, 30), ""},
        {"12:05 AM", clock_of(0, 5), ""},
        {"12:30 pm", clock_of(12, 30), ""},
        {"0:30 am", clock_of(0, 30), ""},
        {"10:30\r", clock_of(10, 30), ""},
        {"\t07:45  \n", clock_of(7, 45), ""},
        // A clock that gives its seconds keeps them.
        {"10:30:15", clock_of(10, 30, 15), ""},
        {"4:05:59 pm", clock_of(16, 5, 59), ""},
        {"23:59:59 GMT", clock_of(23, 59, 59), "GMT"},
        // A zone word after the am/pm word and a blank, as pages print it.
        {"4:30 pm ET", clock_of(16, 30), "ET"},
        {"4:30:15 PM EST", clock_of(16, 30, 15), "EST"},
        {"5:30 PM BST", clock_of(17, 30), "BST"},
        {"17:30 CEST", clock_of(17, 30), "CEST"},
        {"9:30 am PT", clock_of(9, 30), "PT"},
        {"16:30 UK", clock_of(16, 30), "UK"},
        {"16:30 utc", clock_of(16, 30), "UTC"},
        {"8:15PMEST", clock_of(20, 15), "EST"},
    };
    for (const auto& c : cases) {
        const clock_text_reading reading = read_clock_text(c.text);
        EXPECT_TRUE(reading.time.recognised) << '"' << c.text << '"';
        EXPECT_NEAR(reading.time.value, c.time, time_tolerance) << '"' << c.text << '"';
        EXPECT_NEAR(find_time_in_text(c.text), c.time, time_tolerance) << '"' << c.text << '"';
        EXPECT_EQ(reading.zone.named, !c.zone.empty()) << '"' << c.text << '"';
        EXPECT_EQ(reading.zone.word, c.zone) << '"' << c.text << '"';
    }
}

TEST(time_recognition, texts_that_are_not_one_clock_time_give_0)
{
    // Two-letter zone words in small letters are words of the text ("pt", "uk"), as is "wet".
    for (const char* text : {"4:30 Pm", "at 10:30", "10.30", "", " \t\n", "10:30:155", "10:30:6",
                             "25:10", "29:59", "10:30 pm\r", "10:30 XST", "10:30 pt", "10:30 uk", "10:30 wet"})
        EXPECT_EQ(find_time_in_text(text), 0.0) << '"' << text << '"';
}

TEST(time_recognition, readings_tell_midnight_from_no_time)
{
    EXPECT_TRUE(read_time_in_text("12:00 am").recognised);
    EXPECT_EQ(read_time_in_text("12:00 am").value, 0.0);
    EXPECT_FALSE(read_time_in_text("25:10").recognised);
    const std::string time_digit(text_patterns::TIME_DIGIT);
    EXPECT_TRUE(read_time_with_format(time_digit, "0:00", 0).recognised);
    EXPECT_FALSE(read_time_with_format(time_digit, "25:10", 0).recognised);
}

TEST(time_recognition, named_formats_with_an_hour_offset)
{
    const std::string time_digit(text_patterns::TIME_DIGIT);
    const std::string format_12h(text_patterns::FORMAT_12H);
    const struct {
        const std::string& format;
        std::string text;
        double offset;
        double time;
    } cases[] = {
        {time_digit, "16:35", -1, clock_of(15, 35)},
        {format_12h, "4:00pm", 5, clock_of(21, 0)},
        {time_digit, "00:15", -1, -clock_of(0, 45)},
        {time_digit, "10:30:15", 0, clock_of(10, 30, 15)},
        {time_digit, "18:46:27", -1, clock_of(17, 46, 27)},
        {time_digit, "10:30:155", 0, clock_of(10, 30)},
        // The hour offset stands for the zone, but "pm" still says the afternoon.
        {time_digit, "4:00pm", 0, clock_of(16, 0)},
        {time_digit, "4:00 PM ET", -1, clock_of(15, 0)},
        {format_12h, "12:15am", 5, clock_of(5, 15)},
        {format_12h, "11:00 pm", 5, 1 + clock_of(4, 0)},
        // The am/pm and zone words are read after the clock time only, as whole words: "et"
        // inside "market" is no zone word (it used to move this to 21:00).
        {format_12h, "market close 4:00pm", 0, clock_of(16, 0)},
        // A zone word stands in place of the offset: the written time, its zone kept aside.
        {format_12h, "4:00 pm ET", 0, clock_of(16, 0)},
        {format_12h, "4:00 pm ET", 5, clock_of(16, 0)},
        {format_12h, "4:00pm", 0, clock_of(16, 0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(find_time_with_format(c.format, c.text, c.offset), c.time, time_tolerance) << '"' << c.text << '"';

    for (const char* format : {"", "FORMAT_12H", "HH:MM"})
        EXPECT_NEAR(find_time_with_format(format, "16:35", 5), 5 / 24.0, time_tolerance) << format;
}

// Times as news pages, quote pages and feed items print them. The am/pm and zone words count
// only as whole words right after the clock time; before, a search anywhere in the text found
// them inside other words and moved the time by hours.
TEST(time_recognition, words_inside_other_words_leave_the_time_alone)
{
    const std::string format_12h(text_patterns::FORMAT_12H);
    const struct {
        const char* text;
        double time;
        const char* why;
    } cases[] = {
        {"Latest: FTSE 100 closes at 4:35pm", clock_of(16, 35), "\"est\" in \"Latest\" added 5 hours"},
        {"UK services PMI beats forecasts at 9:30", clock_of(9, 30), "\"PM\" in \"PMI\" added 12 hours"},
        {"Live stream: Fed decision at 12:30", clock_of(12, 30), "\"am\" in \"stream\" made it 00:30"},
        {"Xetra closes 17:30 CESTA", clock_of(17, 30), "\"EST\" in \"CEST\" added 5 hours"},
        {"Weekly ETF flows published 10:30", clock_of(10, 30), "\"ET\" in \"ETF\" added 5 hours"},
        {"Nasdaq opens 9:30am ET", clock_of(9, 30), "whole words after the time still count"},
        {"Wall St close 4:00pmET", clock_of(16, 0), "the words may run together"},
        {"Bank of England rate decision 12:00 GMT", clock_of(12, 0), "unchanged"},
        {"Trading halted 10:15 PMI data due", clock_of(10, 15), "\"PMI\" after the time is no \"PM\""},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(find_time_with_format(format_12h, c.text, 0), c.time, time_tolerance) << '"' << c.text << "\": " << c.why;

    // A whole-text time reads no word out of a longer one either.
    EXPECT_EQ(find_time_in_text("9:30 PMI"), 0.0);
    EXPECT_EQ(find_time_in_text("17:30 CESTA"), 0.0);
    EXPECT_EQ(find_time_in_text("16:00 ETF"), 0.0);
}

// "a.m." and "p.m." are am and pm in any letter case, with or without a blank before them;
// after the dot a blank may come before the zone word, as US news pages print it. They used to
// be dropped, leaving the time 12 hours out (or unread in a text that is only the time).
TEST(time_recognition, dotted_am_and_pm)
{
    const std::string format_12h(text_patterns::FORMAT_12H);
    const struct {
        const char* text;
        double in_text;      // find_time_in_text
        double with_format;  // find_time_with_format, FORMAT_12H, no offset
    } cases[] = {
        {"4:30 p.m.", clock_of(16, 30), clock_of(16, 30)},
        {"4:30p.m.", clock_of(16, 30), clock_of(16, 30)},
        {"11:15 A.M.", clock_of(11, 15), clock_of(11, 15)},
        {"9:00 P.m.", clock_of(21, 0), clock_of(21, 0)},
        {"12:05 a.m.", clock_of(0, 5), clock_of(0, 5)},
        {"12:30 p.m.", clock_of(12, 30), clock_of(12, 30)},
        {"4:30 p.m. ET", clock_of(16, 30), clock_of(16, 30)},
        {"8:15 p.m.EST", clock_of(20, 15), clock_of(20, 15)},
        {"Fed chair speaks at 2:30 p.m. ET", 0.0, clock_of(14, 30)},
        {"Apple earnings call 5:00 P.M. EST; shares slip", 0.0, clock_of(17, 0)},
        {"Markets close 4 p.m. ET, futures 4:15 p.m.", 0.0, clock_of(16, 15)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(find_time_in_text(c.text), c.in_text, time_tolerance) << '"' << c.text << '"';
        EXPECT_NEAR(find_time_with_format(format_12h, c.text, 0), c.with_format, time_tolerance) << '"' << c.text << '"';
    }
}

TEST(time_recognition, named_formats_without_a_clock_time_raise)
{
    const std::string time_digit(text_patterns::TIME_DIGIT);
    const std::string format_12h(text_patterns::FORMAT_12H);
    EXPECT_THROW(find_time_with_format(time_digit, "n/a", -1), missing_clock_time);
    EXPECT_THROW(find_time_with_format(format_12h, "", 5), platform::EConvertError);
    EXPECT_NO_THROW(find_time_with_format("", "n/a", 5));
}

// A clock time neither begins nor ends inside a longer number: addresses, version numbers and
// long figures are no times. Before, "http://192.168.0.10:5050/quotes" read as 10:50.
TEST(time_recognition, no_clock_time_inside_a_longer_number)
{
    const std::string format_12h(text_patterns::FORMAT_12H);
    const std::string time_digit(text_patterns::TIME_DIGIT);
    const struct {
        std::string text;
        double time;  // -1: no clock time in the text
    } cases[] = {
        {"http://192.168.0.10:5050/quotes", -1},
        {"http://192.168.0.10:5050/quotes updated 4:30 pm", clock_of(16, 30)},
        {"ref 110:505", -1},
        {"build 2.10:45", -1},
        {"4:30.5", -1},
        {"12:300", -1},
        {"0.5 at 9:05", clock_of(9, 5)},
        {"closed at 4:30.", clock_of(4, 30)},
        {"(9:05)", clock_of(9, 5)},
        {"12:30:15", clock_of(12, 30, 15)},
        {"v.10:45", clock_of(10, 45)},  // a dot without a digit before it is no number
        {"3 4:05", clock_of(4, 5)},
    };
    for (const auto& c : cases) {
        if (c.time < 0) {
            EXPECT_THROW(find_time_with_format(time_digit, c.text, 0), missing_clock_time) << '"' << c.text << '"';
            EXPECT_THROW(find_time_with_format(format_12h, c.text, 0), missing_clock_time) << '"' << c.text << '"';
        } else {
            EXPECT_NEAR(find_time_with_format(format_12h, c.text, 0), c.time, time_tolerance) << '"' << c.text << '"';
        }
    }
    EXPECT_FALSE(read_time_in_text("192.168.0.10:50").recognised);
    EXPECT_FALSE(read_time_in_text("10:5050").recognised);
    EXPECT_NEAR(find_time_in_text(" 10:50 "), clock_of(10, 50), time_tolerance);
}

} // namespace

namespace {

// The forms index pages write beside their headlines and quote pages beside their prices:
// the dot form of UK sites, times counted back from the reading and clocks on a named day.
// Each is read wherever it stands, as a whole text or inside a longer one, and lands on the
// moment it names; a figure that only looks like one is no time. They used to be no time at
// all, so an entry or a price carrying one took the moment it was read.
TEST(time_recognition, dot_forms_and_times_that_say_their_own_day)
{
    const double now = day_of(2025, 11, 4) + clock_of(10, 0);
    fixed_clock clock(now);
    const struct {
        std::string text;
        double moment;  // -1: no clock time
    } cases[] = {
        {"9.12am", day_of(2025, 11, 4) + clock_of(9, 12)},
        {"11.42pm", day_of(2025, 11, 3) + clock_of(23, 42)},  // not yet today: yesterday's
        {"9.12 a.m.", day_of(2025, 11, 4) + clock_of(9, 12)},
        {"11.42 PM", day_of(2025, 11, 3) + clock_of(23, 42)},
        {"12.05am", day_of(2025, 11, 4) + clock_of(0, 5)},
        {"2 hours ago", now - clock_of(2, 0)},
        {"5 mins ago", now - clock_of(0, 5)},
        {"1 min ago", now - clock_of(0, 1)},
        {"2h ago", now - clock_of(2, 0)},
        {"45m ago", now - clock_of(0, 45)},
        {"an hour ago", now - clock_of(1, 0)},
        {"A minute ago", now - clock_of(0, 1)},
        {"30 seconds ago", now - clock_of(0, 0, 30)},
        {"3 days ago", now - 3},
        {"120 mins ago", now - clock_of(2, 0)},
        {"one day ago", now - 1},
        {"3 Weeks ago", now - 21},
        {"just now", now},
        {"yesterday 9.12am", day_of(2025, 11, 3) + clock_of(9, 12)},
        {"Yesterday at 16:30", day_of(2025, 11, 3) + clock_of(16, 30)},
        {"yesterday, 11.42pm", day_of(2025, 11, 3) + clock_of(23, 42)},
        {"Today 09:40", day_of(2025, 11, 4) + clock_of(9, 40)},
        // Numbers, not times.
        {"9.12", -1},
        {"512.25", -1},
        {"13.30pm", -1},
        {"\xA3" "4.50 p.m.", -1},
        {"$4.50pm", -1},
        {"2.5 hours ago", -1},
        {"1200 mins ago", -1},
        {"2 hours", -1},
        {"2 hours later", -1},
        {"yesterday", -1},
        {"v2 hours ago", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const clock_text_reading whole = read_clock_text(c.text);
        EXPECT_EQ(whole.time.recognised, c.moment >= 0);
        if (c.moment >= 0) {
            EXPECT_NEAR(whole.moment(now), c.moment, 1e-9);
        }
        const std::string sentence = "BP Plc results, updated " + c.text + ", shares up";
        const clock_reading found = find_clock(sentence, 0);
        EXPECT_EQ(found.found, c.moment >= 0);
        if (c.moment >= 0) {
            EXPECT_NEAR(found.moment(now), c.moment, 1e-9);
            EXPECT_EQ(sentence.substr(found.begin, found.end - found.begin), c.text);
        }
    }
}

} // namespace

#include "dates/rss_date.h"

#include <string>

#include "fixed_clock.h"
#include "support/computer_zone.h"

namespace {

using rss_dates = text_dates_test;

constexpr double rss_tolerance = 1e-9;
constexpr double fallback = 12345.5;

double moment(int year, int month, int day, int hour, int minute, int second = 0)
{
    return platform::EncodeDate(year, month, day) + platform::EncodeTime(hour, minute, second, 0);
}

TEST_F(rss_dates, stamps_are_brought_to_universal_time)
{
    const struct {
        std::string stamp;
        double expected;
    } cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00:00 UT", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00:00 Z", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00:00 EST", moment(2003, 6, 10, 9, 0)},
        {"Tue, 10 Jun 2003 04:00:00 EDT", moment(2003, 6, 10, 8, 0)},
        {"Tue, 10 Jun 2003 04:00:00 CST", moment(2003, 6, 10, 10, 0)},
        {"Tue, 10 Jun 2003 04:00:00 MDT", moment(2003, 6, 10, 10, 0)},
        {"Tue, 10 Jun 2003 04:00:00 PST", moment(2003, 6, 10, 12, 0)},
        {"Sat, 31 Dec 2005 22:30:00 PDT", moment(2006, 1, 1, 5, 30)},
        {"Tue, 10 Jun 2003 04:00:00 +0000", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00:00 -0500", moment(2003, 6, 10, 9, 0)},
        {"Tue, 10 Jun 2003 04:00:00 +0100", moment(2003, 6, 10, 3, 0)},
        {"Tue, 10 Jun 2003 04:00:00 +0530", moment(2003, 6, 9, 22, 30)},
        {"Tue, 10 June 2003 04:00:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 JUN 2003 04:00:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00:00 GMT extra words", moment(2003, 6, 10, 4, 0)},
        // Stamps as real feeds write them.
        {"Mon, 06 Jan 2025 14:03:27 +0000", moment(2025, 1, 6, 14, 3, 27)},
        {"Thu, 16 Jan 2025 09:30:00 -0500", moment(2025, 1, 16, 14, 30)},
        {"Wed, 02 Oct 2002 08:00:00 EST", moment(2002, 10, 2, 13, 0)},
        {"Fri, 7 Mar 2025 7:05 GMT", moment(2025, 3, 7, 7, 5)},
        {"10 Jun 2003 04:00:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"Tue, 10 Jun 2003 04:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"10 Jun 2003 04:00 -0400", moment(2003, 6, 10, 8, 0)},
        {"Tue, 10 Jun 03 04:00:00 GMT", moment(2003, 6, 10, 4, 0)},
        {"Thu, 01 Jan 98 00:00:00 EST", moment(1998, 1, 1, 5, 0)},
        {"Tue, 10 Jun 2003 04:00:00", moment(2003, 6, 10, 4, 0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parse_rss_date_time(c.stamp, fallback), c.expected, rss_tolerance) << '"' << c.stamp << '"';
}

// The text of an item's pubDate element, as the feed writes it.
std::string pub_date_of(const std::string& item)
{
    const std::string open = "<pubDate>", close = "</pubDate>";
    const std::size_t begin = item.find(open) + open.size();
    return item.substr(begin, item.find(close) - begin);
}

// Pretty-printed feeds put a line feed and indentation around the stamp. The white space is read
// as if it were not there; before, a leading line feed gave the fallback and a zone followed by
// a line feed was an unknown zone, read as Universal Time.
TEST_F(rss_dates, white_space_around_the_stamp_of_a_feed_item)
{
    const struct {
        std::string item;
        double expected;
    } cases[] = {
        {"<item>\n  <title>FTSE 100 closes higher as miners rally</title>\n  <pubDate>\n"
         "    Mon, 06 Jan 2025 16:35:00 GMT\n  </pubDate>\n</item>",
         moment(2025, 1, 6, 16, 35)},
        {"<item>\n\t<title>Fed holds rates steady</title>\n\t<pubDate>Wed, 29 Jan 2025 14:00:00 EST\n"
         "\t</pubDate>\n</item>",
         moment(2025, 1, 29, 19, 0)},
        {"<item><title>Oil slips</title><pubDate>\r\n  Thu, 16 Jan 2025 09:30:00 -0500\r\n</pubDate></item>",
         moment(2025, 1, 16, 14, 30)},
        // Folded over two lines, as RFC 822 allows.
        {"<item><pubDate>Fri, 07 Mar 2025\n   07:05:00 PST</pubDate></item>", moment(2025, 3, 7, 15, 5)},
    };
    for (const auto& c : cases) {
        const std::string stamp = pub_date_of(c.item);
        EXPECT_NEAR(parse_rss_date_time(stamp, fallback), c.expected, rss_tolerance) << '"' << stamp << '"';
    }
}

// Zone names count in any letter case, and numeric zones may be written with a colon, as many
// feeds print them. ET, CET and BST are read as every clock time reads them, with their
// region's summer time (June here); other zones RFC 822 does not name are still read as
// Universal Time. The computer keeps UTC here.
TEST_F(rss_dates, zones_in_any_letter_case_and_with_a_colon)
{
    const struct {
        std::string stamp;
        double expected;
        const char* why;
    } cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 est", moment(2003, 6, 10, 9, 0), "was read as Universal Time"},
        {"Thu, 16 Jan 2025 09:30:00 edt", moment(2025, 1, 16, 13, 30), "was read as Universal Time"},
        {"Mon, 06 Jan 2025 14:03:27 gmt", moment(2025, 1, 6, 14, 3, 27), ""},
        {"Sat, 01 Feb 2025 23:15:00 Pst", moment(2025, 2, 2, 7, 15), "was 1 February"},
        {"Mon, 06 Jan 2025 08:00:00 z", moment(2025, 1, 6, 8, 0), ""},
        {"Fri, 07 Mar 2025 07:05:00 +01:00", moment(2025, 3, 7, 6, 5), "was read as Universal Time"},
        {"Fri, 07 Mar 2025 07:05:00 -05:00", moment(2025, 3, 7, 12, 5), "was read as Universal Time"},
        {"Fri, 07 Mar 2025 07:05:00 +05:30", moment(2025, 3, 7, 1, 35), "was read as Universal Time"},
        {"Fri, 07 Mar 2025 07:05 +01:00", moment(2025, 3, 7, 6, 5), "no seconds"},
        {"Tue, 10 Jun 2003 04:00:00 BST", moment(2003, 6, 10, 3, 0), "was read as Universal Time"},
        {"Tue, 10 Jun 2003 04:00:00 cet", moment(2003, 6, 10, 2, 0), "was a fixed hour"},
        {"Tue, 10 Jun 2003 04:00:00 ET", moment(2003, 6, 10, 8, 0), "was a fixed 5 hours"},
        {"Tue, 10 Jun 2003 04:00:00 XYZ", moment(2003, 6, 10, 4, 0), "no zone known: unchanged"},
        {"Tue, 10 Jun 2003 04:00:00 +01:75", moment(2003, 6, 10, 4, 0), "no such offset: unchanged"},
    };
    const test_support::computer_zone utc("UTC");
    for (const auto& c : cases)
        EXPECT_NEAR(parse_rss_date_time(c.stamp, fallback), c.expected, rss_tolerance) << '"' << c.stamp << "\" " << c.why;
}

// The moment lands on the computer's clock, whatever zone it keeps: a computer keeping UK time
// shows 05:00 in June at 04:00 GMT, one keeping New York's 00:00.
TEST_F(rss_dates, stamps_land_on_the_computers_clock)
{
    const struct {
        const char* computer;
        std::string stamp;
        double expected;
    } cases[] = {
        {"Europe/London", "Tue, 10 Jun 2003 04:00:00 GMT", moment(2003, 6, 10, 5, 0)},
        {"Europe/London", "Tue, 10 Dec 2003 04:00:00 GMT", moment(2003, 12, 10, 4, 0)},
        {"Europe/London", "Tue, 10 Jun 2003 04:00:00 +0200", moment(2003, 6, 10, 3, 0)},
        {"America/New_York", "Tue, 10 Jun 2003 04:00:00 GMT", moment(2003, 6, 10, 0, 0)},
        {"America/New_York", "Tue, 10 Jun 2003 04:00:00 EDT", moment(2003, 6, 10, 4, 0)},
        {"America/New_York", "Wed, 10 Dec 2003 04:00:00 ET", moment(2003, 12, 10, 4, 0)},
    };
    for (const auto& c : cases) {
        const test_support::computer_zone computer(c.computer);
        EXPECT_NEAR(parse_rss_date_time(c.stamp, fallback), c.expected, rss_tolerance)
            << '"' << c.stamp << "\" on a computer keeping " << c.computer;
    }
}

TEST_F(rss_dates, unreadable_stamps_give_the_fallback)
{
    for (const char* stamp : {"Tue, 10 Juin 2003 04:00:00 GMT", "Tue, 31 Jun 2003 04:00:00 GMT",
                              "Tue, 10 Jun 2003 24:00:00 GMT", "Tue, 10 Jun 2003 04:60:00 GMT",
                              "Tue, 10 Jun 2003", "Tue, 0 Jun 2003 04:00:00 GMT", "Tue, xx Jun 2003 04:00:00 GMT",
                              "Tue, 10 Jun 2003 4h:00:00 GMT", "", "\n    \n", "yesterday", "2003-06-10T04:00:00Z",
                              "Tue, 10 Jun 2003 noon 04:00:00 GMT"})
        EXPECT_EQ(parse_rss_date_time(stamp, fallback), fallback) << '"' << stamp << '"';
}

// A 12-hour clock with its am/pm word before the zone. Before, "PM" was taken as the zone (an
// unknown one, so Universal Time) and the real zone was dropped: 04:35 UT. An am/pm word with
// an hour that no 12-hour clock shows gives the fallback, never a third answer.
TEST_F(rss_dates, twelve_hour_clocks_with_a_zone)
{
    const struct {
        std::string stamp;
        double expected;
    } cases[] = {
        {"Tue, 04 Nov 2025 4:35 PM EST", moment(2025, 11, 4, 21, 35)},
        {"Tue, 04 Nov 2025 4:35 pm EST", moment(2025, 11, 4, 21, 35)},
        {"Tue, 04 Nov 2025 04:35:10 PM GMT", moment(2025, 11, 4, 16, 35, 10)},
        {"Tue, 04 Nov 2025 9:05 AM -0500", moment(2025, 11, 4, 14, 5)},
        {"Tue, 04 Nov 2025 12:10 AM GMT", moment(2025, 11, 4, 0, 10)},
        {"Tue, 04 Nov 2025 12:10 PM GMT", moment(2025, 11, 4, 12, 10)},
        {"Tue, 04 Nov 2025 11:30 p.m. PST", moment(2025, 11, 5, 7, 30)},
        {"Tue, 04 Nov 2025 4:35 PM", moment(2025, 11, 4, 16, 35)},
        {"Tue, 04 Nov 2025 16:35 PM EST", fallback},
        {"Tue, 04 Nov 2025 0:35 AM EST", fallback},
        {"Tue, 04 Nov 2025 4:35PM EST", moment(2025, 11, 4, 21, 35)},
        {"Tue, 04 Nov 2025 4:35pm", moment(2025, 11, 4, 16, 35)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parse_rss_date_time(c.stamp, fallback), c.expected, rss_tolerance) << '"' << c.stamp << '"';
}

} // namespace

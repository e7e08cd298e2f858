#pragma once
// RFC 822 date stamps of RSS items: "Tue, 10 Jun 2003 04:00:00 GMT".
#include <array>
#include <string>
#include <string_view>

// The moment the stamp names, on the computer's clock (its local time, as Now() gives it):
// the weekday and the seconds may be left out, and the clock may be a 12-hour one ("4:35 PM",
// "4:35pm", "4:35 p.m.") read as read_clock_at reads every clock time; zones are UT, GMT, Z
// and the North American EST/EDT/CST/CDT/MST/MDT/PST/PDT of RFC 822 in any letter case, with
// their fixed offsets (a feed's program writes them as they are meant), numeric offsets such
// as "-0500" or "+01:00", and the other zone words a clock time on a page may name ("ET",
// "CET", "BST"), with their region's rule on the stamp's date; any other zone word is read as
// Universal Time; two-digit years are widened. White space around and inside the stamp (line feeds and indentation of
// a pretty-printed feed) only separates its fields. A stamp that cannot be read gives
// fallback.
double parse_rss_date_time(const std::string& stamp, double fallback);

struct rss_zone_offset {
    std::string_view zone;
    int hours;  // offset from Universal Time
};
// The named zones of RFC 822 with their offsets; a stamp's zone matches in any letter case.
inline constexpr std::array<rss_zone_offset, 11> rss_zone_offsets = {{
    {"UT", 0},   {"GMT", 0},  {"Z", 0},    {"EST", -5}, {"EDT", -4}, {"CST", -6},
    {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}}};

#pragma once
// RFC 822 date stamps of RSS items: "Tue, 10 Jun 2003 04:00:00 GMT".
#include <array>
#include <string>
#include <string_view>

// The moment the stamp names, brought to Universal Time: the weekday and the seconds may be
// left out, and the clock may be a 12-hour one ("4:35 PM", "4:35pm", "4:35 p.m.") read as
// read_clock_at reads every clock time; zones are UT, GMT, Z, the North American
// EST/EDT/CST/CDT/MST/MDT/PST/PDT, ET and CET in any letter case and numeric offsets such
// as "-0500" or "+01:00"; other zone words ("BST") are read as Universal Time; two-digit
// years are widened. White space around and inside the stamp (line feeds and indentation of
// a pretty-printed feed) only separates its fields. A stamp that cannot be read gives
// fallback.
double parse_rss_date_time(const std::string& stamp, double fallback);

struct rss_zone_offset {
    std::string_view zone;
    int hours;  // offset from Universal Time
};
// The named zones of RFC 822 with their offsets; a stamp's zone matches in any letter case.
// "ET" and "CET" are read as every clock time reads them, with the same fixed offsets.
inline constexpr std::array<rss_zone_offset, 13> rss_zone_offsets = {{
    {"UT", 0},   {"GMT", 0},  {"Z", 0},    {"EST", -5}, {"EDT", -4}, {"CST", -6},
    {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}, {"ET", -5},
    {"CET", 1}}};

#include "dates/line_stamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dates/clock_day.h"
#include "dates/date_candidates.h"
#include "platform/datetime.h"
#include "platform/zone_clock.h"

namespace {

constexpr std::size_t most_stamps = 1000;

bool between_line_words(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

char small_letter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct weekday_word {
    std::string_view word;
    int weekday;  // Sunday 1
};

// As pages write them, in small letters: the name, its three letters and the longer
// abbreviations of Tuesday and Thursday.
constexpr std::array<weekday_word, 17> weekday_words{{
    {"sunday", 1},   {"sun", 1},      {"monday", 2},  {"mon", 2},   {"tuesday", 3},
    {"tues", 3},     {"tue", 3},      {"wednesday", 4}, {"wed", 4}, {"thursday", 5},
    {"thurs", 5},    {"thur", 5},     {"thu", 5},     {"friday", 6}, {"fri", 6},
    {"saturday", 7}, {"sat", 7},
}};

// The weekday a word names in any letter case, a closing full stop allowed; 0 for none.
int weekday_of(std::string_view word)
{
    if (word.ends_with('.'))
        word.remove_suffix(1);
    for (const weekday_word& day : weekday_words)
        if (word.size() == day.word.size() &&
            std::equal(word.begin(), word.end(), day.word.begin(),
                       [](char w, char d) { return small_letter(w) == d; }))
            return day.weekday;
    return 0;
}

} // namespace

written_day written_day_before(std::string_view text, std::size_t clock_begin)
{
    written_day day;
    std::size_t date_begin = clock_begin;
    day.date = written_date_before(text, clock_begin, &date_begin);
    if (day.date.recognised) {
        day.begin = date_begin;
        return day;
    }
    // The word right before the clock, on its line.
    std::size_t end = std::min(clock_begin, text.size());
    while (end > 0 && between_line_words(text[end - 1]))
        --end;
    std::size_t begin = end;
    while (begin > 0 && !between_line_words(text[begin - 1]) && text[begin - 1] != '\n' &&
           text[begin - 1] != '\r')
        --begin;
    day.weekday = weekday_of(text.substr(begin, end - begin));
    if (day.weekday != 0)
        day.begin = begin;
    return day;
}

double written_day::moment(double time_of_day, const page_zone& zone,
                           const relative_time& relative, double now, double shift) const
{
    if (date.recognised)
        return clock_moment_on(date.value, time_of_day, zone, relative, now, shift);
    if (weekday == 0 || relative.stated())
        return clock_moment(time_of_day, zone, relative, now, shift);
    // The latest such day of the zone's calendar; a week before when the time on it lies
    // further ahead than a clock may run fast.
    const double zone_now = zone.named ? platform::local_time_to_zone(zone.zone, now) : now;
    double on = std::floor(zone_now);
    while (platform::DayOfWeek(on) != weekday)
        on -= 1;
    if (on + time_of_day + shift > zone_now + fast_clock_limit)
        on -= 7;
    return zone.on_day(on, time_of_day + shift);
}

line_stamp line_stamp_at(std::string_view text, std::size_t clock_begin)
{
    line_stamp stamp;
    stamp.clock = read_clock_at(text, clock_begin);
    if (stamp.clock.found)
        stamp.day = written_day_before(text, stamp.clock.begin);
    return stamp;
}

double line_stamp::moment(double now, const page_zone& otherwise, double shift) const
{
    return day.moment(clock.time_of_day(), clock.zone.named ? clock.zone : otherwise,
                      clock.relative, now, shift);
}

stamp_spans::stamp_spans(std::string_view text)
{
    std::size_t count = 0;
    for (clock_reading clock = find_clock(text, 0); clock.found && count < most_stamps;
         clock = find_clock(text, clock.end), ++count) {
        const written_day day = written_day_before(text, clock.begin);
        add(day.found() ? day.begin : clock.begin, clock.end);
    }
}

void stamp_spans::add(std::size_t begin, std::size_t end)
{
    if (end <= begin)
        return;
    auto at = std::lower_bound(spans_.begin(), spans_.end(), std::make_pair(begin, end));
    at = spans_.insert(at, {begin, end});
    // Join it with the one before and those after that it reaches.
    if (at != spans_.begin() && std::prev(at)->second >= at->first) {
        std::prev(at)->second = std::max(std::prev(at)->second, at->second);
        at = std::prev(spans_.erase(at));
    }
    while (std::next(at) != spans_.end() && std::next(at)->first <= at->second) {
        at->second = std::max(at->second, std::next(at)->second);
        spans_.erase(std::next(at));
    }
}

bool stamp_spans::overlaps(std::size_t begin, std::size_t end) const
{
    if (end <= begin)
        return false;
    // The first span that ends after `begin`.
    const auto at = std::upper_bound(
        spans_.begin(), spans_.end(), begin,
        [](std::size_t position, const std::pair<std::size_t, std::size_t>& span) {
            return position < span.second;
        });
    return at != spans_.end() && at->first < end;
}

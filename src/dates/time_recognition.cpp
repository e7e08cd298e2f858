#include "dates/time_recognition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "dates/clock_day.h"
#include "dates/day_half.h"
#include "regex/text_patterns.h"
#include "text/string_helpers.h"
#include "platform/datetime.h"
#include "platform/zone_clock.h"

missing_clock_time::missing_clock_time(const std::string& text)
    : platform::EConvertError("'" + text + "' holds no clock time")
{
}

namespace {

constexpr double seconds_per_day = 86400.0;
// White space that may stand between a clock time and its am/pm word, and between a dotted
// "a.m." or "p.m." and a zone word.
constexpr std::size_t max_blanks = 3;

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text without the blanks, tabs and line feeds at its ends.
std::string_view trimmed_clock_text(std::string_view text)
{
    static const byte_set trimmed(" \t\n");
    return trimmed_view(text, trimmed);
}

std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    for (std::size_t n = 0; n < max_blanks && at < text.size() && is_space(text[at]); ++n)
        ++at;
    return at;
}

struct clock_time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::size_t end = 0;  // one past the last minute (or second) digit
};

bool clock_digits_at(std::string_view text, std::size_t at, clock_time& clock);
bool dotted_clock_at(std::string_view text, std::size_t at, clock_time& clock);

// Digits, or a digit-dot run ("192.168.0.10"), reach up to `at` from the left.
bool number_before(std::string_view text, std::size_t at)
{
    if (at == 0 || at > text.size())
        return false;
    const char before = text[at - 1];
    return is_ascii_digit(before) || (before == '.' && at >= 2 && is_ascii_digit(text[at - 2]));
}

// Digits, or a dot and a digit, go on from `at`.
bool number_after(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return false;
    return is_ascii_digit(text[at]) || (text[at] == '.' && at + 1 < text.size() && is_ascii_digit(text[at + 1]));
}

// A clock time "h:mm" or "hh:mm" (first hour digit 0-2, first minute digit 0-5) starting at
// `at`, the longer one when both fit, with its seconds when ":ss" follows (first digit 0-5). A clock neither begins nor ends inside a longer number:
// "http://192.168.0.10:5050/" or "110:505" hold no time.
bool clock_at(std::string_view text, std::size_t at, clock_time& clock)
{
    if (number_before(text, at))
        return false;
    if (!clock_digits_at(text, at, clock))
        return false;
    return !number_after(text, clock.end);
}

bool clock_digits_at(std::string_view text, std::size_t at, clock_time& clock)
{
    const auto minutes_after = [&](std::size_t i, char separator) {
        return i + 2 < text.size() && text[i] == separator && text[i + 1] >= '0' &&
               text[i + 1] <= '5' && is_ascii_digit(text[i + 2]);
    };
    const auto minutes_at = [&](std::size_t i) { return minutes_after(i, ':'); };
    if (at + 4 < text.size() && text[at] >= '0' && text[at] <= '2' && is_ascii_digit(text[at + 1])
        && minutes_at(at + 2)) {
        clock = {(text[at] - '0') * 10 + (text[at + 1] - '0'), (text[at + 3] - '0') * 10 + (text[at + 4] - '0'),
                 0, at + 5};
    } else if (at < text.size() && is_ascii_digit(text[at]) && minutes_at(at + 1)) {
        clock = {text[at] - '0', (text[at + 2] - '0') * 10 + (text[at + 3] - '0'), 0, at + 4};
    } else {
        return dotted_clock_at(text, at, clock);
    }
    // Seconds that run on into a longer number ("10:30:155") are left out, as before.
    if (minutes_at(clock.end) && !number_after(text, clock.end + 3)) {
        clock.second = (text[clock.end + 1] - '0') * 10 + (text[clock.end + 2] - '0');
        clock.end += 3;
    }
    return true;
}

// The leftmost clock time of the text; throws missing_clock_time when there is none.
clock_time first_clock(std::string_view text)
{
    clock_time clock;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (is_ascii_digit(text[at]) && clock_at(text, at, clock))
            return clock;
    throw missing_clock_time(std::string(text));
}

struct marker_word {
    day_half marker = day_half::none;
    std::size_t length = 0;
    bool dotted = false;
};

// "am", "AM", "pm" or "PM" as written, or "a.m." / "p.m." in any letter case (the last dot
// may be left out) at `at`.
marker_word marker_at(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(std::min(at, text.size()));
    if (rest.size() >= 3 && rest[1] == '.' && lower(rest[2]) == 'm') {
        const char first = lower(rest[0]);
        if (first == 'a' || first == 'p')
            return {first == 'a' ? day_half::am : day_half::pm,
                    rest.size() >= 4 && rest[3] == '.' ? std::size_t{4} : std::size_t{3}, true};
    }
    if (rest.size() < 2)
        return {};
    // Both letters small or both capitals.
    if ((rest[0] == 'a' && rest[1] == 'm') || (rest[0] == 'A' && rest[1] == 'M'))
        return {day_half::am, 2, false};
    if ((rest[0] == 'p' && rest[1] == 'm') || (rest[0] == 'P' && rest[1] == 'M'))
        return {day_half::pm, 2, false};
    return {};
}

struct zone_word {
    std::string_view word;
    platform::clock_zone zone;
};

// The zones a page may name after its clock. A region's name and the name of its standard
// time ("ET", "EST", "CET", "UK") follow the region's rule on the page's date, summer time
// too: pages write "EST" and "CET" the year round for the clock of New York or of Paris. A
// summer time's own name ("EDT", "BST", "CEST") is written only while it holds and is read as
// its fixed offset, as are Universal Time's names ("GMT", "UTC") and zones without summer
// time. A region's offset here is the one its word names, used where the system holds no
// rules for the region.
constexpr zone_word zone_words[] = {
    {"GMT", {nullptr, 0}},
    {"UTC", {nullptr, 0}},
    {"BST", {nullptr, 60}},
    {"UK", {"Europe/London", 0}},
    {"WET", {"Europe/Lisbon", 0}},
    {"WEST", {nullptr, 60}},
    {"CET", {"Europe/Paris", 60}},
    {"CEST", {nullptr, 120}},
    {"MEZ", {"Europe/Berlin", 60}},
    {"MESZ", {nullptr, 120}},
    {"EET", {"Europe/Athens", 120}},
    {"EEST", {nullptr, 180}},
    {"ET", {"America/New_York", -300}},
    {"EST", {"America/New_York", -300}},
    {"EDT", {nullptr, -240}},
    {"CT", {"America/Chicago", -360}},
    {"CST", {"America/Chicago", -360}},
    {"CDT", {nullptr, -300}},
    {"MT", {"America/Denver", -420}},
    {"MST", {"America/Denver", -420}},
    {"MDT", {nullptr, -360}},
    {"PT", {"America/Los_Angeles", -480}},
    {"PST", {"America/Los_Angeles", -480}},
    {"PDT", {nullptr, -420}},
    {"JST", {nullptr, 540}},
    {"HKT", {nullptr, 480}},
    {"SGT", {nullptr, 480}},
    {"AEST", {"Australia/Sydney", 600}},
    {"AEDT", {nullptr, 660}},
};

// Small letters name a zone only in words of three letters or more, and "et" (as pages have
// long written it); "ct", "pt" or "uk", "wet" or "west" in small letters are words of the text.
bool zone_word_matches(std::string_view written, std::string_view word)
{
    if (written.size() != word.size())
        return false;
    bool as_written = true;
    bool in_small_letters = true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        as_written = as_written && written[i] == word[i];
        in_small_letters = in_small_letters && written[i] == lower(word[i]);
    }
    if (as_written)
        return true;
    return in_small_letters && (word.size() >= 3 || word == "ET") && word != "WET" && word != "WEST";
}

// The zone word at `at`, a whole word in capitals (or in small letters, as above); null when
// there is none.
const zone_word* zone_at(std::string_view text, std::size_t at)
{
    std::size_t end = std::min(at, text.size());
    while (end < text.size() && is_letter(text[end]))
        ++end;
    if (end < text.size() && is_ascii_digit(text[end]))
        return nullptr;
    const std::string_view written = text.substr(std::min(at, text.size()), end - std::min(at, text.size()));
    // Every zone word has two to four letters.
    if (written.size() < 2 || written.size() > 4)
        return nullptr;
    for (const auto& zone : zone_words)
        if (zone_word_matches(written, zone.word))
            return &zone;
    return nullptr;
}

// A word ends where no letter or digit runs on; a dotted marker ends at its dot.
bool word_ends_at(std::string_view text, std::size_t at)
{
    return at >= text.size() || !(is_letter(text[at]) || is_ascii_digit(text[at])) || text[at - 1] == '.';
}

// The dot form of many UK pages, "9.12am", "11.42 pm", "9.12 a.m.": an hour of the 12-hour
// clock, a full stop, two minute digits and an am/pm word. Without the word the digits are a
// number ("9.12" is a price), never a time.
bool dotted_clock_at(std::string_view text, std::size_t at, clock_time& clock)
{
    std::size_t i = at;
    int hour = 0;
    while (i < text.size() && i - at < 2 && is_ascii_digit(text[i]))
        hour = hour * 10 + (text[i++] - '0');
    if (i == at || hour < 1 || hour > 12 || i + 2 >= text.size() || text[i] != '.' ||
        text[i + 1] < '0' || text[i + 1] > '5' || !is_ascii_digit(text[i + 2]))
        return false;
    // A sum of money is no time: 4.50 p.m. after a pound sign is a price a month. The signs
    // are the dollar, the pound and the euro, in Windows-1252 or as the last byte of the
    // pound's or the euro's UTF-8.
    const char before = at > 0 ? text[at - 1] : '\0';
    if (before == '$' || before == '\xA3' || before == '\x80' || before == '\xAC')
        return false;
    const std::size_t end = i + 3;
    const std::size_t word = skip_blanks(text, end);
    const marker_word marker = marker_at(text, word);
    if (marker.length == 0 || !word_ends_at(text, word + marker.length))
        return false;
    clock = {hour, (text[i + 1] - '0') * 10 + (text[i + 2] - '0'), 0, end};
    return true;
}

struct time_words {
    day_half marker = day_half::none;
    const zone_word* zone = nullptr;
    std::size_t end = 0;  // one past the last character that belongs to the time
    std::size_t marker_end = 0;  // one past the clock's digits and its am/pm word
};

// The am/pm word and the zone word after a clock time ending at `at`: up to three white-space
// characters, then an am/pm word, a zone word or an am/pm word followed by a zone word, with up
// to three white-space characters between them ("4:30 PM EST", "4:30pmET", "4:30 p.m. ET").
// Each counts only as a whole word, so "PMI", "ETF" or "CESTA" add nothing. `end` lies after
// the last word read, or at `at` when there is none.
time_words words_after_clock(std::string_view text, std::size_t at)
{
    const std::size_t start = skip_blanks(text, at);
    const marker_word marker = marker_at(text, start);
    if (marker.length > 0) {
        const std::size_t after_marker = start + marker.length;
        const std::size_t zone_start = skip_blanks(text, after_marker);
        if (const zone_word* zone = zone_at(text, zone_start))
            return {marker.marker, zone, zone_start + zone->word.size(), after_marker};
        if (word_ends_at(text, after_marker))
            return {marker.marker, nullptr, after_marker, after_marker};
        return {day_half::none, nullptr, at, at};
    }
    if (const zone_word* zone = zone_at(text, start))
        return {day_half::none, zone, start + zone->word.size(), at};
    return {day_half::none, nullptr, at, at};
}

// Seconds since midnight of a 12-hour reading. 12 am is 00 and 12 pm is 12. False for an hour that is no hour of a
// clock ("25:10").
bool twelve_hour_seconds(const clock_time& clock, const time_words& words, int& seconds)
{
    if (clock.hour > 23 || clock.minute > 59)
        return false;
    const int hour = hour_of_day(words.marker, clock.hour);
    seconds = (hour * 60 + clock.minute) * 60 + clock.second;
    return true;
}

// A clock that could not be read as hours and minutes gets one more chance as a time text of
// the regional format; failing that it is no time (0).
bool regional_time(const std::string& text, double& value)
{
    try {
        value = platform::StrToTime(text);
        return true;
    } catch (const platform::EConvertError&) {
        return false;
    }
}

bool same_word(std::string_view written, std::string_view word)
{
    return written.size() == word.size() &&
           std::equal(written.begin(), written.end(), word.begin(),
                      [](char w, char c) { return lower(w) == c; });
}

// The run of letters at `at`.
std::string_view letters_at(std::string_view text, std::size_t at)
{
    std::size_t end = std::min(at, text.size());
    while (end < text.size() && is_letter(text[end]))
        ++end;
    return text.substr(std::min(at, text.size()), end - std::min(at, text.size()));
}

bool starts_word(std::string_view text, std::size_t at)
{
    return at == 0 || !(is_letter(text[at - 1]) || is_ascii_digit(text[at - 1]));
}

struct time_unit {
    std::string_view word;
    double days;
};

// The units a time counted back is written in, in small letters ("5 mins", "2h", "3 days").
constexpr time_unit time_units[] = {
    {"s", 1 / seconds_per_day},    {"sec", 1 / seconds_per_day},    {"secs", 1 / seconds_per_day},
    {"second", 1 / seconds_per_day}, {"seconds", 1 / seconds_per_day},
    {"m", 60 / seconds_per_day},   {"min", 60 / seconds_per_day},   {"mins", 60 / seconds_per_day},
    {"minute", 60 / seconds_per_day}, {"minutes", 60 / seconds_per_day},
    {"h", 1.0 / 24},               {"hr", 1.0 / 24},                {"hrs", 1.0 / 24},
    {"hour", 1.0 / 24},            {"hours", 1.0 / 24},
    {"d", 1.0},                    {"day", 1.0},                    {"days", 1.0},
    {"wk", 7.0},                   {"wks", 7.0},                    {"week", 7.0},
    {"weeks", 7.0},
};

clock_reading reading_at(std::string_view text, std::size_t at);

// Whether a unit of time_units may begin at `at`: most words after a number begin none.
bool unit_may_start(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return false;
    switch (lower(text[at])) {
    case 's': case 'm': case 'h': case 'd': case 'w':
        return true;
    default:
        return false;
    }
}

// The rest of a time counted back, after its count: the unit from `after_count` on, then
// "ago". A count written in words ("an", "one") takes a unit of three letters or more, set
// off by white space.
clock_reading counted_back_after(std::string_view text, std::size_t at, std::size_t after_count,
                                 int count, bool in_words)
{
    const std::size_t unit_at = skip_blanks(text, after_count);
    if (in_words && unit_at == after_count)
        return {};
    if (!unit_may_start(text, unit_at))
        return {};
    const std::string_view unit = letters_at(text, unit_at);
    if (unit.size() > 7)
        return {};
    const time_unit* found = nullptr;
    for (const time_unit& candidate : time_units)
        if (same_word(unit, candidate.word) && !(in_words && unit.size() < 3))
            found = &candidate;
    if (found == nullptr || (unit_at + unit.size() < text.size() &&
                             is_ascii_digit(text[unit_at + unit.size()])))
        return {};
    const std::size_t ago_at = skip_blanks(text, unit_at + unit.size());
    const std::string_view ago = letters_at(text, ago_at);
    if (ago_at == unit_at + unit.size() || !same_word(ago, "ago"))
        return {};
    clock_reading reading;
    reading.found = true;
    reading.begin = at;
    reading.end = reading.clock_end = ago_at + ago.size();
    reading.relative = {relative_time::form::ago, count * found->days, 0};
    return reading;
}

// "2 hours ago", "5 mins ago", "2h ago" at `at`, a digit that no number before it runs into
// (its callers see to that); not found for any other text.
clock_reading counted_back_at(std::string_view text, std::size_t at)
{
    if (!starts_word(text, at))
        return {};
    std::size_t i = at;
    int count = 0;
    while (i < text.size() && i - at < 3 && is_ascii_digit(text[i]))
        count = count * 10 + (text[i++] - '0');
    if (i < text.size() && (is_ascii_digit(text[i]) || text[i] == '.' || text[i] == ','))
        return {};
    return counted_back_after(text, at, i, count, false);
}

// "just now" after its first word, which ends at `i`.
clock_reading just_now_after(std::string_view text, std::size_t at, std::size_t i)
{
    const std::size_t now_at = skip_blanks(text, i);
    const std::string_view now = letters_at(text, now_at);
    if (now_at == i || !same_word(now, "now") || (now_at + 3 < text.size() && is_ascii_digit(text[now_at + 3])))
        return {};
    clock_reading reading;
    reading.found = true;
    reading.begin = at;
    reading.end = reading.clock_end = now_at + now.size();
    reading.relative = {relative_time::form::ago, 0.0, 0};
    return reading;
}

// A clock on a named day ("yesterday 9.12am", "Today at 09:40", "yesterday, 16:30") after
// the day's name, which ends at `i`.
clock_reading named_day_after(std::string_view text, std::size_t at, std::size_t i, bool yesterday)
{
    const std::size_t word_end = i;
    if (i < text.size() && text[i] == ',')
        ++i;
    std::size_t clock_start = skip_blanks(text, i);
    if (same_word(letters_at(text, clock_start), "at")) {
        const std::size_t after_at = clock_start + 2;
        clock_start = skip_blanks(text, after_at);
        if (clock_start == after_at)
            return {};
    }
    if (clock_start == word_end || clock_start >= text.size() || !is_ascii_digit(text[clock_start]))
        return {};
    clock_reading reading = reading_at(text, clock_start);
    if (!reading.found || reading.relative.stated())
        return {};
    reading.begin = at;
    reading.relative = {relative_time::form::on_day, 0.0, yesterday ? 1 : 0};
    return reading;
}

// The time a word at `at` begins: "an hour ago", "one day ago", "just now" or a clock on a
// named day; not found for any other word. The word is read once and its length picks the
// form it may begin.
clock_reading word_time_at(std::string_view text, std::size_t at)
{
    if (!starts_word(text, at))
        return {};
    const std::string_view word = letters_at(text, at);
    const std::size_t end = at + word.size();
    switch (word.size()) {
    case 1:
    case 2:
    case 3:
        if ((same_word(word, "a") || same_word(word, "an") || same_word(word, "one")) &&
            !number_before(text, at))
            return counted_back_after(text, at, end, 1, true);
        return {};
    case 4:
        return same_word(word, "just") ? just_now_after(text, at, end) : clock_reading{};
    case 5:
        return same_word(word, "today") ? named_day_after(text, at, end, false) : clock_reading{};
    case 9:
        return same_word(word, "yesterday") ? named_day_after(text, at, end, true) : clock_reading{};
    default:
        return {};
    }
}

// The reading of a clock time that clock_at found at `at`: its am/pm and zone words after it;
// not found when its hour or minute is no time of a clock ("25:10").
clock_reading clock_reading_from(std::string_view text, std::size_t at, const clock_time& clock)
{
    if (clock.hour > 23 || clock.minute > 59)
        return {};
    const time_words words = words_after_clock(text, clock.end);
    clock_reading reading;
    reading.found = true;
    reading.begin = at;
    reading.end = words.end;
    reading.seconds =
        (hour_of_day(words.marker, clock.hour) * 60 + clock.minute) * 60 + clock.second;
    reading.written_hour = clock.hour;
    reading.has_seconds = clock.end - at >= 7;
    reading.has_half = words.marker != day_half::none;
    reading.clock_end = words.marker_end;
    if (words.zone != nullptr)
        reading.zone = {true, words.zone->zone, words.zone->word};
    return reading;
}

// The clock time at `at` with its words, or not found. Only a digit or a letter begins one,
// and no digit inside a longer number. The run of digits and what follows it tell which form
// may stand there: a clock has one or two digits before its colon or dot, a time counted back
// up to three before white space or its unit.
clock_reading reading_at(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return {};
    if (is_letter(text[at]))
        return word_time_at(text, at);
    if (!is_ascii_digit(text[at]) || number_before(text, at))
        return {};
    std::size_t digits_end = at + 1;
    while (digits_end < text.size() && digits_end - at < 4 && is_ascii_digit(text[digits_end]))
        ++digits_end;
    const std::size_t digits = digits_end - at;
    const char next = digits_end < text.size() ? text[digits_end] : '\0';
    if (digits <= 2 && (next == ':' || next == '.')) {
        clock_time clock;
        if (clock_at(text, at, clock))
            return clock_reading_from(text, at, clock);
        return {};
    }
    if (digits <= 3 && unit_may_start(text, skip_blanks(text, digits_end)))
        return counted_back_at(text, at);
    return {};
}

// Whether a reading may begin with the character: a digit, or the first letter of "a", "an",
// "one", "just", "today" or "yesterday" in any letter case.
constexpr std::array<bool, 256> reading_starts = [] {
    std::array<bool, 256> starts{};
    for (char c = '0'; c <= '9'; ++c)
        starts[static_cast<unsigned char>(c)] = true;
    for (const char c : std::string_view("aojty")) {
        starts[static_cast<unsigned char>(c)] = true;
        starts[static_cast<unsigned char>(c - 'a' + 'A')] = true;
    }
    return starts;
}();

} // namespace

page_zone zone_named(std::string_view word)
{
    for (const auto& zone : zone_words)
        if (word.size() == zone.word.size() &&
            std::equal(word.begin(), word.end(), zone.word.begin(),
                       [](char w, char z) { return lower(w) == lower(z); }))
            return {true, zone.zone, zone.word};
    return {};
}

double page_zone::on_day(double day, double time) const
{
    return named ? platform::zone_time_to_local(zone, day + time) : day + time;
}

double page_zone::placed(double time, double now) const
{
    if (!named)
        return place_clock_time(time, now);
    return platform::zone_time_to_local(
        zone, place_clock_time(time, platform::local_time_to_zone(zone, now)));
}

double clock_moment(double time_of_day, const page_zone& zone, const relative_time& relative,
                    double now, double shift)
{
    switch (relative.written) {
    case relative_time::form::ago:
        return now - relative.ago;
    case relative_time::form::on_day: {
        const double zone_day = std::floor(zone.named ? platform::local_time_to_zone(zone.zone, now) : now);
        return zone.on_day(zone_day - relative.days_back, time_of_day + shift);
    }
    case relative_time::form::none:
        break;
    }
    return zone.placed(time_of_day + shift, now);
}

double clock_moment_on(double day, double time_of_day, const page_zone& zone,
                       const relative_time& relative, double now, double shift)
{
    if (relative.stated())
        return clock_moment(time_of_day, zone, relative, now, shift);
    return zone.on_day(day, time_of_day + shift);
}

double clock_reading::time_of_day() const
{
    return seconds / seconds_per_day;
}

double clock_reading::moment(double now, const page_zone& otherwise, double shift) const
{
    return clock_moment(time_of_day(), zone.named ? zone : otherwise, relative, now, shift);
}

double clock_reading::moment_on(double day, double now, const page_zone& otherwise,
                                double shift) const
{
    return clock_moment_on(day, time_of_day(), zone.named ? zone : otherwise, relative, now, shift);
}

double clock_text_reading::moment(double now, double shift) const
{
    return clock_moment(time.value, zone, relative, now, shift);
}

double clock_text_reading::moment_on(double day, double now, double shift) const
{
    return clock_moment_on(day, time.value, zone, relative, now, shift);
}

clock_reading read_clock_at(std::string_view text, std::size_t at)
{
    return reading_at(text, at);
}

clock_reading find_clock(std::string_view text, std::size_t from, std::size_t before)
{
    const std::size_t last = std::min(before, text.size());
    for (std::size_t at = from; at < last; ++at) {
        const char c = text[at];
        if (!reading_starts[static_cast<unsigned char>(c)])
            continue;
        // Neither a digit inside a number nor a letter inside a word starts a reading.
        if (is_ascii_digit(c) ? number_before(text, at) : !starts_word(text, at))
            continue;
        const clock_reading reading = reading_at(text, at);
        if (reading.found)
            return reading;
    }
    return {};
}

int named_day_alone(std::string_view text)
{
    constexpr std::string_view around = " \t\r\n";
    while (!text.empty() && around.find(text.front()) != std::string_view::npos)
        text.remove_prefix(1);
    while (!text.empty() && (around.find(text.back()) != std::string_view::npos ||
                             text.back() == '.' || text.back() == ','))
        text.remove_suffix(1);
    if (same_word(text, "today"))
        return 0;
    if (same_word(text, "yesterday"))
        return 1;
    return -1;
}

clock_text_reading read_clock_text(const std::string& text)
{
    const std::string_view trimmed = trimmed_clock_text(text);
    // The text is one clock time with its words and nothing else.
    clock_time clock;
    const bool digit_first = !trimmed.empty() && is_ascii_digit(trimmed[0]);
    if (!digit_first || !clock_at(trimmed, 0, clock)) {
        // A time counted back or on a named day, or nothing.
        const clock_reading relative =
            digit_first ? counted_back_at(trimmed, 0) : reading_at(trimmed, 0);
        if (relative.found && relative.end == trimmed.size())
            return {{relative.time_of_day(), true}, relative.zone, relative.relative};
        return {};
    }
    const clock_reading reading = clock_reading_from(trimmed, 0, clock);
    if (reading.found) {
        // A bare clock may carry white space the trim leaves ("10:30\r").
        const std::size_t end =
            reading.has_half || reading.zone.named ? reading.end : skip_blanks(trimmed, reading.end);
        if (end == trimmed.size())
            return {{reading.time_of_day(), true}, reading.zone, {}};
        return {};
    }
    double value = 0.0;
    if (regional_time(std::string(trimmed), value))
        return {{value, true}, {}, {}};
    return {};
}

date_reading read_time_in_text(const std::string& text)
{
    return read_clock_text(text).time;
}

clock_text_reading read_clock_text_with_format(const std::string& format, const std::string& text,
                                               double hour_offset)
{
    const std::string_view trimmed = trimmed_clock_text(text);
    const double offset = hour_offset / 24.0;
    int seconds = 0;
    bool read = true;
    page_zone zone;
    if (format == text_patterns::FORMAT_12H) {
        const clock_time clock = first_clock(trimmed);
        const time_words words = words_after_clock(trimmed, clock.end);
        read = twelve_hour_seconds(clock, words, seconds);
        if (words.zone != nullptr)
            zone = {true, words.zone->zone, words.zone->word};
    } else if (format == text_patterns::TIME_DIGIT) {
        // The offset stands for the zone here; an am/pm word still says which half of the day.
        const clock_time clock = first_clock(trimmed);
        const time_words words = words_after_clock(trimmed, clock.end);
        read = twelve_hour_seconds(clock, {words.marker, nullptr, words.end, words.marker_end},
                                   seconds);
    }
    // A zone the text names says more than the offset its caller assumed.
    if (read)
        return {{seconds / seconds_per_day + (zone.named ? 0.0 : offset), true}, zone, {}};
    double value = 0.0;
    if (regional_time(std::string(trimmed), value))
        return {{value + offset, true}, {}, {}};
    return {};
}

date_reading read_time_with_format(const std::string& format, const std::string& text,
                                   double hour_offset)
{
    return read_clock_text_with_format(format, text, hour_offset).time;
}

double find_time_in_text(const std::string& text)
{
    return read_time_in_text(text).value;
}

double find_time_with_format(const std::string& format, const std::string& text, double hour_offset)
{
    return read_time_with_format(format, text, hour_offset).value;
}

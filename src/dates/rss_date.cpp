#include "dates/rss_date.h"

#include <algorithm>
#include <string_view>
#include <array>
#include <cstddef>
#include <string>

#include "text/string_helpers.h"
#include "market/market_calendar.h"
#include "dates/time_recognition.h"
#include "dates/month_names.h"
#include "platform/datetime.h"
#include "platform/zone_clock.h"

namespace {

// White space counts as a separator: pretty-printed feeds put line feeds and indentation
// around the stamp, and RFC 822 lets a stamp fold over lines.
bool separates_fields(char c)
{
    return c == ':' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
           c == '\f';
}

// The fields of a piece of a stamp, the maximal runs of bytes between separators, as views
// of the stamp: the first few of them and how many there are. A stamp reads no more than four
// fields before its clock and two after it.
class stamp_fields {
public:
    explicit stamp_fields(std::string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && separates_fields(text[i]))
                ++i;
            if (i == text.size())
                break;
            const std::size_t start = i;
            while (i < text.size() && !separates_fields(text[i]))
                ++i;
            if (count_ < kept_.size())
                kept_[count_] = text.substr(start, i - start);
            ++count_;
        }
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The field at `at`; empty beyond the ones kept.
    std::string_view operator[](std::size_t at) const { return at < kept_.size() ? kept_[at] : std::string_view(); }

private:
    std::array<std::string_view, 4> kept_{};
    std::size_t count_ = 0;
};

// A field of 1..max_digits decimal digits and nothing else.
bool read_digits(std::string_view piece, std::size_t max_digits, int& value)
{
    if (piece.empty() || piece.size() > max_digits || !std::all_of(piece.begin(), piece.end(), is_ascii_digit))
        return false;
    value = 0;
    for (char c : piece)
        value = value * 10 + (c - '0');
    return true;
}

bool same_letters(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return lower(x) == lower(y);
    });
}

// Minutes east of Universal Time of the zone at pieces[at]: a zone RFC 822 names, in any
// letter case, "+hhmm" / "-hhmm", or "+hh:mm" / "-hh:mm", which the split has cut into "+hh"
// and "mm". Other zones are taken as Universal Time here (those a clock time may name are
// read before).
int zone_minutes(const stamp_fields& pieces, std::size_t at)
{
    if (at >= pieces.size())
        return 0;
    const std::string_view zone = pieces[at];
    for (const auto& entry : rss_zone_offsets)
        if (same_letters(zone, entry.zone))
            return entry.hours * 60;
    if (zone.size() < 3 || (zone[0] != '+' && zone[0] != '-'))
        return 0;
    int hours = 0, minutes = 0;
    if (zone.size() == 5 && read_digits(zone.substr(1), 4, hours)) {
        minutes = hours % 100;
        hours /= 100;
    } else if (!(zone.size() == 3 && read_digits(zone.substr(1), 2, hours) && at + 1 < pieces.size()
                 && pieces[at + 1].size() == 2 && read_digits(pieces[at + 1], 2, minutes))) {
        return 0;
    }
    if (minutes >= 60)
        return 0;
    const int offset = hours * 60 + minutes;
    return zone[0] == '-' ? -offset : offset;
}

bool rfc_822_zone(std::string_view word)
{
    return std::any_of(rss_zone_offsets.begin(), rss_zone_offsets.end(),
                       [&](const rss_zone_offset& entry) { return same_letters(word, entry.zone); });
}

} // namespace

double parse_rss_date_time(const std::string& stamp, double fallback)
{
    try {
        // The clock as every clock time is read ("4:35 PM", "4:35pm", "04:35:10 p.m."); the
        // date before it and the zone after it are the stamp's own fields.
        const clock_reading clock = find_clock(stamp, 0);
        // A stamp is a date and a clock: a time counted back or a named day is none.
        if (!clock.found || clock.relative.stated())
            return fallback;
        // An am/pm word with an hour that no 12-hour clock shows is no time at all.
        if (clock.has_half && (clock.written_hour < 1 || clock.written_hour > 12))
            return fallback;
        const stamp_fields pieces(std::string_view(stamp).substr(0, clock.begin));
        std::size_t at = 0;
        // The day of the week is optional and never read: skip a leading word.
        if (!pieces.empty() && std::none_of(pieces[0].begin(), pieces[0].end(), is_ascii_digit))
            ++at;
        // Day, month and year, and nothing else before the clock.
        if (pieces.size() != at + 3)
            return fallback;
        int day = 0, year = 0;
        const int month = month_from_word(std::string(pieces[at + 1]));
        const std::string_view year_piece = pieces[at + 2];
        if (!read_digits(pieces[at], 2, day) || month == 0 || !read_digits(year_piece, 4, year))
            return fallback;
        if (year_piece.size() <= 2)
            year = platform::widen_two_digit_year(year);
        const stamp_fields zone_pieces(std::string_view(stamp).substr(clock.clock_end));
        const double date = encode_date_time(day, month, year, 0, 0, 0, 0);
        // A zone word RFC 822 does not name but a page may ("ET", "CET", "BST") follows its
        // region's rule, as on a page.
        if (!zone_pieces.empty() && !rfc_822_zone(zone_pieces[0]))
            if (const page_zone named = zone_named(zone_pieces[0]); named.named)
                return named.on_day(date, clock.time_of_day());
        const int zone = zone_minutes(zone_pieces, 0);
        return platform::utc_to_local(date + clock.time_of_day() - zone / 1440.0);
    } catch (...) {
        // 31 June and the like.
        return fallback;
    }
}

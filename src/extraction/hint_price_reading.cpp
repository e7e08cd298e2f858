#include "extraction/hint_price_reading.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <boost/regex.hpp>

#include "dates/clock_day.h"
#include "dates/date_candidates.h"
#include "dates/time_recognition.h"
#include "equity/equity.h"
#include "extraction/page_pieces.h"
#include "platform/datetime.h"
#include "regex/text_patterns.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/string_helpers.h"
#include "web/post_processing.h"

namespace {

constexpr unsigned max_stamp_candidates = 1000;

// What shapes a prepared text besides the text itself: the hint's settings.
std::string memo_key(const price_hint& hint)
{
    std::string key;
    for (const std::string* part :
         {&hint.symbol_price_pattern, &hint.preprocessing, &hint.decimal_separator,
          &hint.thousands_separator, &hint.field_separator, &hint.datestamp_pattern,
          &hint.timestamp_pattern, &hint.volume_pattern}) {
        key.append(*part);
        key.push_back('\0');
    }
    return key;
}

// The first run of digits (with one decimal point at most) in a volume stamp; -1 without one.
double first_number_in(const std::string& stamp)
{
    const std::size_t begin = stamp.find_first_of("0123456789");
    if (begin == std::string::npos)
        return -1.0;
    std::size_t end = begin;
    bool point = false;
    while (end < stamp.size() &&
           (std::isdigit(static_cast<unsigned char>(stamp[end])) || (stamp[end] == '.' && !point))) {
        point = point || stamp[end] == '.';
        ++end;
    }
    double value = -1.0;
    return try_string_to_double(stamp.substr(begin, end - begin), value) ? value : -1.0;
}

std::string stamp_expression_text(const std::string& setting)
{
    return is_pattern_name(setting) ? pattern_for_name(setting) : setting;
}

// The vocabulary's patterns of clock times with their am/pm and zone words, by name or text.
bool is_clock_pattern(const std::string& setting)
{
    const std::string text = stamp_expression_text(setting);
    return text == text_patterns::TIME_STAMP || text == text_patterns::FORMAT_12H;
}

// The date stamps of the text, as find_all_matches finds them, but that none begins inside a
// number: "20 Dec 31" of "431.20 Dec 31, 2025" takes a price's decimals for the day and the
// day for the year. The search goes on from the next character, where the date the page
// writes is found ("Dec 31, 2025").
std::vector<text_match> find_date_stamps(std::string_view text, const compiled_regex& dates)
{
    const auto in_number = [&](std::size_t at) {
        const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
        return at > 0 && (digit(at - 1) ||
                          (at > 1 && (text[at - 1] == '.' || text[at - 1] == ',') && digit(at - 2)));
    };
    std::vector<text_match> stamps;
    std::size_t from = 0;
    text_match match;
    for (unsigned searches = 0; searches < 4 * max_stamp_candidates &&
                                stamps.size() < max_stamp_candidates && from <= text.size();
         ++searches) {
        match = text_match{};
        if (!find_match_from(text, from, dates, match))
            break;
        const auto at = static_cast<std::size_t>(match.offset);
        if (in_number(at)) {
            from = at + 1;
            continue;
        }
        from = std::max(at + match.text.size(), at + 1);
        stamps.push_back(std::move(match));
    }
    return stamps;
}

// A clock's digits are never a year: a date stamp that runs into a clock time ("31 Dec 16" of
// "31 Dec 16:30", read as 2016) ends where the clock begins, and one that begins with a clock
// is none. The clocks are the time stamps found and every clock time the text writes.
void cut_dates_at_clocks(std::string_view text, const std::vector<text_match>& times,
                         std::vector<text_match>& dates)
{
    for (text_match& date : dates) {
        const auto begin = static_cast<std::size_t>(date.offset);
        std::size_t cut = begin + date.text.size();
        for (const text_match& time : times)
            if (time.offset >= date.offset && static_cast<std::size_t>(time.offset) < cut)
                cut = static_cast<std::size_t>(time.offset);
        if (const clock_reading clock = find_clock(text, begin, cut); clock.found)
            cut = clock.begin;
        if (cut - begin == date.text.size())
            continue;
        date.text.resize(cut - begin);
        while (!date.text.empty() && (date.text.back() == ' ' || date.text.back() == '\t'))
            date.text.pop_back();
    }
    std::erase_if(dates, [](const text_match& m) { return m.text.empty(); });
}

// The dates a hint's pattern finds, with the day each names, joined by the days the text
// writes right before its time stamps in forms the pattern does not find ("31.12. 16:30",
// "31-Dec-25 16:30", "Tue 16:30"): the association modes choose among them all, in text order.
void add_written_days(std::string_view text, const std::vector<text_match>& times,
                      std::vector<text_match>& dates, std::vector<written_day>& days)
{
    struct dated_stamp {
        text_match match;
        written_day day;
    };
    std::vector<dated_stamp> stamps;
    stamp_spans found;
    for (text_match& date : dates) {
        const auto begin = static_cast<std::size_t>(date.offset);
        found.add(begin, begin + date.text.size());
        written_day day;
        day.date = read_written_date(date.text);
        day.begin = begin;
        stamps.push_back({std::move(date), day});
    }
    for (const text_match& time : times) {
        const auto clock = static_cast<std::size_t>(time.offset);
        const written_day day = written_day_before(text, clock);
        if (!day.found() || found.overlaps(day.begin, clock))
            continue;
        found.add(day.begin, clock);
        std::string_view written = text.substr(day.begin, clock - day.begin);
        while (!written.empty() && (written.back() == ' ' || written.back() == '\t' ||
                                    written.back() == ','))
            written.remove_suffix(1);
        stamps.push_back({{static_cast<int>(day.begin), std::string(written)}, day});
    }
    std::stable_sort(stamps.begin(), stamps.end(), [](const dated_stamp& a, const dated_stamp& b) {
        return a.match.offset < b.match.offset;
    });
    dates.clear();
    days.clear();
    for (dated_stamp& stamp : stamps) {
        dates.push_back(std::move(stamp.match));
        days.push_back(stamp.day);
    }
}

// Where a stamp's text stands without the white space around it.
std::pair<std::size_t, std::size_t> stamp_body(const text_match& stamp)
{
    const std::string_view body = trimmed_view(stamp.text, " \t\r\n\f\v");
    const auto begin = static_cast<std::size_t>(stamp.offset) +
                       static_cast<std::size_t>(body.data() - stamp.text.data());
    return {begin, begin + body.size()};
}

// The volume stamps of a share's record that the association mode looks among: before the
// name for LAST_BEFORE, on both sides for NEAREST, after it (on its line and below) for the
// others.
std::vector<text_match> volumes_of_record(const std::vector<text_match>& volumes,
                                          const share_record& record, std::string_view mode)
{
    std::vector<text_match> own;
    for (const text_match& volume : volumes) {
        const auto [begin, end] = stamp_body(volume);
        const bool held = mode == "LAST_BEFORE" ? record.before_holds(begin, end)
                          : mode == "NEAREST"   ? record.holds(begin, end)
                                                : record.after_holds(begin, end);
        if (held)
            own.push_back(volume);
    }
    return own;
}

} // namespace

void replace_each(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty() || text.find(from) == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, at)) {
        out.append(text, at, found - at).append(to);
        at = found + from.size();
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

page_naming hint_naming(const std::string& kind)
{
    if (kind == "CEEFAX_SYMBOL")
        return page_naming::ceefax;
    if (kind == "TELETEXT_SYMBOL")
        return page_naming::teletext;
    if (kind == "VIDEOTEXT_SYMBOL")
        return page_naming::videotext;
    if (kind == "STOCK_INDEX" || kind == "INDEX")
        return page_naming::key;
    if (kind == "YAHOO_INDEX")
        return page_naming::quote;
    if (kind == "SYMBOL")
        return page_naming::symbol;
    return page_naming::every;
}

std::vector<std::string> hint_identifiers(const equity& share, const std::string& kind)
{
    const page_naming naming = hint_naming(kind);
    std::vector<std::string> names = share_names(share, naming);
    // A named kind gives the share's one identifier, empty when it has none.
    if (naming != page_naming::every && names.empty())
        names.emplace_back();
    return names;
}

const text_match& associate_candidate(const std::vector<text_match>& candidates, int p,
                                      std::string_view mode)
{
    // The first candidate that starts after p.
    const auto after = std::upper_bound(
        candidates.begin(), candidates.end(), p,
        [](int position, const text_match& candidate) { return position < candidate.offset; });
    const bool has_after = after != candidates.end();
    const bool has_before = after != candidates.begin();
    if (mode == "LAST")
        return candidates.back();
    if (mode == "FIRST_AFTER")
        return has_after ? *after : candidates.back();
    if (mode == "LAST_BEFORE")
        return has_before ? *std::prev(after) : candidates.front();
    if (mode == "NEAREST") {
        if (!has_before)
            return candidates.front();
        if (!has_after)
            return candidates.back();
        const text_match& before = *std::prev(after);
        return std::abs(after->offset - p) < std::abs(p - before.offset) ? *after : before;
    }
    return candidates.front();
}

bool hint_price_reader::stamp_expression(const std::string& setting,
                                         compiled_regex& expression) const
{
    const std::string text = stamp_expression_text(setting);
    {
        std::lock_guard guard(reported_mutex_);
        if (reported_.count(text) != 0) {
            expression = compiled_regex();
            return false;
        }
    }
    try {
        expression = cached_regex(text);
        return true;
    } catch (const boost::regex_error&) {
        std::lock_guard guard(reported_mutex_);
        if (reported_.insert(text).second)
            log_error("Price Hint : bad stamp pattern skipped : " + setting);
        expression = compiled_regex();
        return false;
    }
}

std::shared_ptr<const hint_price_reader::prepared_text> hint_price_reader::prepare(
    const std::string& text, const price_hint& hint, market_tables tables) const
{
    return texts_.get(text, memo_key(hint), [&] {
        prepared_text prepared;
        prepared.text = text;
        apply_post_processing(hint.preprocessing, prepared.text);
        replace_each(prepared.text, hint.thousands_separator, "");
        replace_each(prepared.text, hint.decimal_separator, ".");
        replace_each(prepared.text, hint.field_separator, " ");

        compiled_regex dates;
        compiled_regex times;
        // An empty date pattern finds no stamp (today stands in); an empty time pattern
        // finds none, so no price has a time.
        if (!hint.datestamp_pattern.empty()) {
            if (!stamp_expression(hint.datestamp_pattern, dates))
                prepared.usable = false;
            else
                prepared.dates = find_date_stamps(prepared.text, dates);
        }
        if (!hint.timestamp_pattern.empty()) {
            if (!stamp_expression(hint.timestamp_pattern, times))
                prepared.usable = false;
            else
                prepared.times = find_all_matches(prepared.text, times, max_stamp_candidates);
        }
        if (!hint.volume_pattern.empty()) {
            compiled_regex volumes;
            if (!stamp_expression(hint.volume_pattern, volumes))
                prepared.usable = false;
            else
                prepared.volumes = find_all_matches(prepared.text, volumes, max_stamp_candidates);
        }
        std::erase_if(prepared.volumes, [](const text_match& m) { return m.text.empty(); });
        std::erase_if(prepared.dates, [](const text_match& m) { return m.text.empty(); });
        std::erase_if(prepared.times, [](const text_match& m) { return m.text.empty(); });
        // A stamp pattern may stop short of the seconds or the am/pm word ("4:30:15 PM"):
        // each stamp holds its whole clock time. A pattern of clock times finds every form
        // a clock is read in, the dot form and the times counted back among them.
        for (text_match& stamp : prepared.times)
            clock_of_match(prepared.text, stamp);
        if (is_clock_pattern(hint.timestamp_pattern))
            add_clock_times(prepared.text, prepared.times);
        cut_dates_at_clocks(prepared.text, prepared.times, prepared.dates);
        if (!hint.datestamp_pattern.empty())
            add_written_days(prepared.text, prepared.times, prepared.dates, prepared.days);
        prepared.records = share_records(
            prepared.text, listed_names(tables, hint_naming(hint.symbol_price_pattern)));
        prepared.stamps = stamp_spans(prepared.text);
        for (const std::vector<text_match>* stamps : {&prepared.dates, &prepared.times})
            for (const text_match& stamp : *stamps)
                prepared.stamps.add(static_cast<std::size_t>(stamp.offset),
                                    static_cast<std::size_t>(stamp.offset) + stamp.text.size());
        std::erase_if(prepared.volumes, [&](const text_match& volume) {
            const auto [begin, end] = stamp_body(volume);
            return prepared.stamps.overlaps(begin, end);
        });
        return prepared;
    });
}

price_search_result hint_price_reader::find_price_by_hint(const equity& share,
                                                          const std::string& text,
                                                          const price_hint& hint,
                                                          market_tables tables) const
{
    price_search_result not_found;
    not_found.record.volume = 0.0;

    const std::vector<std::string> identifiers =
        hint_identifiers(share, hint.symbol_price_pattern);
    const std::string expression_text = symbol_price_expression(identifiers);
    if (expression_text.empty())
        return not_found;

    const auto prepared = prepare(text, hint, tables);
    if (!prepared->usable)
        return not_found;

    const symbol_price_match symbol =
        find_symbol_price(prepared->text, symbols_.get(expression_text), identifiers,
                          &prepared->stamps, &prepared->records);
    if (!symbol.found)
        return not_found;
    if (prepared->times.empty())
        return not_found;

    const text_match& time = associate_candidate(prepared->times, symbol.offset, hint.assoc_sp_t);
    double hours = 0.0;
    if (!try_string_to_double(hint.localtime, hours))
        hours = 0.0;

    price_search_result result;
    result.found = true;
    // A zone the page names beside its clock says more than the hint's hours.
    const clock_text_reading clock = read_clock_text(time.text);
    const double shift = clock.zone.named ? 0.0 : hours / 24.0;
    const double now = platform::Now();
    // The day is the date stamp the hint ties to the price, else the day written right before
    // the clock ("31 Dec 16:30", "Tue 16:30"); a date without its year takes the year nearest
    // the reading. Without a day it can read, the clock time is put on its day by the rule for
    // clock times without a date, shifted to our zone first, or says its own ("2 hours ago").
    const written_day day =
        prepared->dates.empty()
            ? written_day_before(prepared->text, static_cast<std::size_t>(time.offset))
            : prepared->days[static_cast<std::size_t>(
                  &associate_candidate(prepared->dates, symbol.offset, hint.assoc_sp_d) -
                  prepared->dates.data())];
    result.record.time = day.moment(clock.time.value, clock.zone, clock.relative, now, shift);
    // A figure of 0 or below is found as it stands: the share refuses it as no price.
    result.record.price = symbol.price;
    result.record.volume = 0.0;
    if (!hint.volume_pattern.empty()) {
        const std::vector<text_match> own = volumes_of_record(
            prepared->volumes,
            prepared->records.record_of(prepared->text, static_cast<std::size_t>(symbol.offset),
                                        identifiers),
            hint.assoc_sp_v);
        result.record.volume =
            own.empty()
                ? -1.0
                : first_number_in(associate_candidate(own, symbol.offset, hint.assoc_sp_v).text);
    }
    return result;
}

#include "extraction/publication_stamp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "dates/date_candidates.h"
#include "dates/rss_date.h"
#include "dates/time_recognition.h"
#include "extraction/page_pieces.h"
#include "regex/regex_finders.h"
#include "text/string_helpers.h"
#include "web/html_tags.h"
#include "platform/zone_clock.h"

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The number of `count` digits at `at`; -1 when they are not all digits.
int digits_at(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!is_ascii_digit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

publication_stamp stamp_of(platform::TDateTime when, bool has_time)
{
    publication_stamp stamp;
    stamp.found = true;
    stamp.has_time = has_time;
    stamp.when = when;
    stamp.date_text = platform::FormatDateTime("dd mmm yyyy", when);
    if (has_time)
        stamp.time_text = platform::FormatDateTime("hh:mm", when);
    return stamp;
}

// An ISO stamp or, as some sites write their meta elements, an RFC 822 one.
publication_stamp read_stamp_value(std::string_view value)
{
    value = trimmed_view(value, " \t\r\n");
    publication_stamp stamp = read_iso_stamp(value);
    if (stamp.found)
        return stamp;
    const double when = parse_rss_date_time(std::string(value), -1.0);
    if (when > 0.0)
        return stamp_of(when, true);
    return {};
}

// Names of meta elements (property, name or itemprop, in lower case) that give the time an
// article was first published.
constexpr std::array<std::string_view, 12> published_meta_names = {
    "article:published_time", "og:article:published_time", "datepublished",
    "pubdate",                "publishdate",               "publish-date",
    "publish_date",           "publication_date",          "dc.date.issued",
    "dcterms.issued",         "sailthru.date",             "parsely-pub-date"};

bool is_published_meta(const html_tag& tag)
{
    for (const char* attribute : {"property", "name", "itemprop"}) {
        const std::string name = to_lower_copy(html_attribute(tag.text, attribute));
        for (const std::string_view wanted : published_meta_names)
            if (name == wanted)
                return true;
    }
    return false;
}

// The first "datePublished": "..." of a JSON-LD text.
std::string json_date_published(std::string_view json)
{
    constexpr std::string_view key = "\"datePublished\"";
    const std::size_t at = json.find(key);
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + key.size();
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
        ++i;
    if (i >= json.size() || json[i] != ':')
        return {};
    ++i;
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
        ++i;
    if (i >= json.size() || json[i] != '"')
        return {};
    const std::size_t close = json.find('"', i + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(json.substr(i + 1, close - i - 1));
}

bool marked_as_published(const html_tag& tag)
{
    bool pubdate = false;
    html_attribute(tag.text, "pubdate", &pubdate);
    return pubdate || to_lower_copy(html_attribute(tag.text, "itemprop")) == "datepublished" ||
           to_lower_copy(html_attribute(tag.text, "class")).find("publish") != std::string::npos;
}

bool has_month_word(std::string_view text)
{
    for (std::string_view word : split_string(text, " ,.-/")) {
        word = word.substr(0, 3);
        for (int month = 1; month <= 12; ++month)
            if (to_lower_copy(word) == to_lower_copy(platform::ShortMonthName(month)))
                return true;
    }
    return false;
}

// Where a dateline could begin: the text's start or the first letter after a tag, a line end
// or a full stop.
bool starts_paragraph(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t'))
        --i;
    // The clean-up leaves a full stop where a paragraph closed.
    return i == 0 || text[i - 1] == '>' || text[i - 1] == '\n' || text[i - 1] == '\r' ||
           text[i - 1] == '.';
}

// The length of a place in capitals at `at` ("LONDON", "NEW YORK", "ST. PETERSBURG"), with
// at least three letters and no small letter; 0 when none stands there.
std::size_t place_length(std::string_view text, std::size_t at)
{
    std::size_t letters = 0;
    std::size_t i = at;
    for (; i < text.size() && i - at < 40; ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z')
            ++letters;
        else if (c != ' ' && c != '.' && c != '\'' && c != '-')
            break;
    }
    return letters >= 3 ? i - at : 0;
}

} // namespace

publication_stamp read_iso_stamp(std::string_view text)
{
    text = trimmed_view(text, " \t\r\n");
    const int year = digits_at(text, 0, 4);
    if (year < 0 || text.size() < 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int month = digits_at(text, 5, 2);
    const int day = digits_at(text, 8, 2);
    platform::TDateTime date = 0.0;
    if (month < 0 || day < 0 || !platform::TryEncodeDate(year, month, day, date))
        return {};
    if (text.size() == 10)
        return stamp_of(date, false);
    if (text[10] != 'T' && text[10] != ' ')
        return {};
    const int hour = digits_at(text, 11, 2);
    const int minute = digits_at(text, 14, 2);
    platform::TDateTime clock = 0.0;
    if (hour < 0 || minute < 0 || text.size() < 16 || text[13] != ':' ||
        !platform::TryEncodeTime(hour, minute, 0, 0, clock))
        return {};
    std::size_t i = 16;
    if (i < text.size() && text[i] == ':') {  // seconds and their fraction: not kept
        ++i;
        while (i < text.size() && (is_ascii_digit(text[i]) || text[i] == '.'))
            ++i;
    }
    double offset_hours = 0.0;
    bool zoned = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        zoned = true;
        const int sign = text[i] == '-' ? -1 : 1;
        const int offset_hour = digits_at(text, i + 1, 2);
        std::size_t minute_at = i + 3;
        if (minute_at < text.size() && text[minute_at] == ':')
            ++minute_at;
        const int offset_minute = digits_at(text, minute_at, 2);
        if (offset_hour < 0 || offset_hour > 14 || offset_minute < 0 || offset_minute > 59)
            return {};
        offset_hours = sign * (offset_hour + offset_minute / 60.0);
        i = minute_at + 2;
    } else if (i < text.size() && (text[i] == 'Z' || text[i] == 'z')) {
        zoned = true;
        ++i;
    }
    if (i != text.size())
        return {};
    const platform::TDateTime written = date + clock - offset_hours / 24.0;
    return stamp_of(zoned ? platform::utc_to_local(written) : written, true);
}

publication_stamp publication_stamp_in_markup(std::string_view page)
{
    publication_stamp from_json;
    publication_stamp marked_time;
    std::set<double> other_times;
    publication_stamp other_time;
    int in_list_item = 0;
    int in_aside = 0;
    html_tag tag;
    for (std::size_t from = 0; next_html_tag(page, from, tag); from = tag.end) {
        if (tag.name == "li" || tag.name == "aside") {
            int& depth = tag.name == "li" ? in_list_item : in_aside;
            depth = tag.closing ? std::max(0, depth - 1) : depth + 1;
            continue;
        }
        if (tag.closing)
            continue;
        if (tag.name == "meta" && is_published_meta(tag)) {
            const publication_stamp stamp = read_stamp_value(html_attribute(tag.text, "content"));
            if (stamp.found)
                return stamp;
        } else if (tag.name == "script" && !from_json.found &&
                   to_lower_copy(html_attribute(tag.text, "type")) == "application/ld+json") {
            const std::size_t end = page.find("</script", tag.end);
            const std::string_view json =
                page.substr(tag.end, end == std::string_view::npos ? std::string_view::npos
                                                                   : end - tag.end);
            from_json = read_stamp_value(json_date_published(json));
        } else if (tag.name == "time") {
            bool dated = false;
            const std::string value = html_attribute(tag.text, "datetime", &dated);
            const publication_stamp stamp = dated ? read_stamp_value(value) : publication_stamp{};
            if (!stamp.found)
                continue;
            if (marked_as_published(tag)) {
                if (!marked_time.found)
                    marked_time = stamp;
            } else if (in_list_item == 0 && in_aside == 0) {
                other_times.insert(stamp.when);
                other_time = stamp;
            }
        }
    }
    if (from_json.found)
        return from_json;
    if (marked_time.found)
        return marked_time;
    if (other_times.size() == 1) {
        other_time.from_time_elements = true;
        return other_time;
    }
    return {};
}

publication_stamp publication_stamp_in_dateline(std::string_view text)
{
    constexpr std::size_t date_reach = 40;  // a dateline's date follows its place closely
    constexpr std::size_t clock_reach = 60;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c < 'A' || c > 'Z' || !starts_paragraph(text, at))
            continue;
        const std::size_t place = place_length(text, at);
        std::size_t i = at + place;
        if (place == 0 || i >= text.size() || text[i] != ',')
            continue;
        ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::string_view ahead = text.substr(i, date_reach);
        const auto dates = find_page_dates(ahead);
        if (!dates || dates->empty() || dates->front().offset != 0 ||
            !has_month_word(dates->front().text))
            continue;
        const std::string date_text(trimmed_view(dates->front().text, " \t\r\n,."));
        const date_reading date = read_guessed_date(date_text);
        if (!date.recognised || date.value <= 0.0)
            continue;
        // A clock time of the dateline itself, before the sentence begins: only the agency's
        // name and separators stand between it and the date ("(Newswire) 07:02 GMT",
        // "/PRNewswire/ -- 4:30 pm"). Once a word in small letters is read, the story has
        // begun, and a time in it ("shares rose at 11:45") is an event, not the publication.
        // An agency in brackets may be written in small letters ("(dpa-AFX)").
        std::size_t k = i + dates->front().text.size();
        bool in_brackets = false;
        for (; k < text.size() && k < i + clock_reach; ++k) {
            const char d = text[k];
            if (d == '<' || d == '\n' || d == '\r' || (d == '.' && !(k + 1 < text.size() && is_ascii_digit(text[k + 1]))))
                break;
            if (d == '(' || d == ')')
                in_brackets = d == '(';
            if (!in_brackets && d >= 'a' && d <= 'z' && !is_letter(text[k - 1]))
                break;
            if (is_ascii_digit(d) && (k == 0 || !is_ascii_digit(text[k - 1]))) {
                const clock_reading clock = read_clock_at(text, k);
                // A time counted back from the reading says its own day.
                if (clock.found && clock.relative.stated())
                    return stamp_of(clock.moment(platform::Now()), true);
                if (clock.found)
                    return stamp_of(clock.zone.on_day(std::floor(date.value), clock.time_of_day()), true);
            }
        }
        return stamp_of(std::floor(date.value), false);
    }
    return {};
}

void put_time_stamps_on_the_clock(std::string& page)
{
    // The elements and their new texts, in page order; put in from the last, so that the
    // places of those before stay as they were.
    struct rewrite {
        std::size_t begin = 0;  // one past the opening tag
        std::size_t end = 0;    // the closing tag's "<"
        std::string text;
    };
    std::vector<rewrite> rewrites;
    html_tag tag;
    for (std::size_t from = 0; next_html_tag(page, from, tag); from = tag.end) {
        if (tag.name != "time" || tag.closing)
            continue;
        const std::size_t end = html_element_end(page, tag);
        if (end == std::string::npos || end <= tag.end)
            continue;
        const std::size_t closing = page.rfind('<', end - 1);
        if (closing == std::string::npos || closing < tag.end)
            continue;
        publication_stamp stamp = read_iso_stamp(html_attribute(tag.text, "datetime"));
        if (!stamp.has_time)
            stamp = read_iso_stamp(std::string_view(page).substr(tag.end, closing - tag.end));
        if (stamp.has_time)
            rewrites.push_back({tag.end, closing, stamp.date_text + " " + stamp.time_text});
    }
    for (auto at = rewrites.rbegin(); at != rewrites.rend(); ++at)
        page.replace(at->begin, at->end - at->begin, at->text);
}

void put_named_days_on_the_calendar(std::string& page)
{
    // Each element's text runs from one tag to the next; rewritten from the last, so that the
    // places of those before stay as they were.
    struct rewrite {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::string text;
    };
    std::vector<rewrite> rewrites;
    const double today = std::floor(platform::Now());
    html_tag tag;
    html_tag previous;
    bool after_opening = false;
    for (std::size_t from = 0; next_html_tag(page, from, tag); previous = tag, from = tag.end) {
        const bool leaf = after_opening && tag.closing && tag.name == previous.name;
        after_opening = !tag.closing;
        if (!leaf)
            continue;
        const std::string_view text = std::string_view(page).substr(previous.end, tag.start - previous.end);
        const int days_back = named_day_alone(text);
        if (days_back >= 0) {
            rewrites.push_back({previous.end, tag.start,
                                platform::FormatDateTime("dd mmm yyyy", today - days_back)});
            continue;
        }
        // "30/12 16:35": the date in numbers before the clock, which the page's date finders
        // leave to prose (where "3/4" is a share of something), read as a price's is.
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        const clock_reading clock = find_clock(text, 0);
        if (start == std::string_view::npos || !clock.found || clock.begin <= start ||
            text.substr(start, clock.begin - start).find('/') == std::string_view::npos)
            continue;
        std::size_t date_begin = clock.begin;
        const date_reading date = written_date_before(text, clock.begin, &date_begin);
        if (date.recognised && date_begin == start)
            rewrites.push_back({previous.end + start, previous.end + clock.begin,
                                platform::FormatDateTime("dd mmm yyyy", date.value) + " "});
    }
    for (auto at = rewrites.rbegin(); at != rewrites.rend(); ++at)
        page.replace(at->begin, at->end - at->begin, at->text);
}

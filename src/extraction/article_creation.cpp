#include "extraction/article_creation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "dates/clock_day.h"
#include "dates/date_time_combinations.h"
#include "dates/time_recognition.h"
#include "platform/datetime.h"
#include "runtime/logs.h"
#include "web/html_tags.h"

namespace {

bool near(int offset, int position)
{
    return std::abs(offset - position) < association_window;
}

// The first item strictly after the chunk; one at the chunk's own offset counts as before.
std::vector<text_match>::const_iterator first_after(const std::vector<text_match>& items,
                                                    int position)
{
    return std::upper_bound(items.begin(), items.end(), position,
                            [](int p, const text_match& item) { return p < item.offset; });
}

// The time of day a date given without one stands at.
constexpr const char* date_without_time = "00:00";

// Fills the date-time from the article's texts, keeping the default when reading fails, and
// repairs a value that is negative or in the future. A date the page did not give ("") is the
// day the time alone falls on by the rule for clock times without a date, written "dd mmm
// yyyy" into the date text.
// A story is never dated after the moment it was read: a time up to an hour ahead is from a
// page whose clock runs fast (dates/clock_day.h), and the story is dated when it was read,
// its date and time texts saying that moment (what the story shows is what it is stored at).
// One further ahead than a clock may run is said in the error log, as a price's is.
// True when the time was further ahead than a clock may run.
bool date_no_later_than_reading(double& value, std::string& date_text, std::string& time_text,
                                double now)
{
    if (!(value > now) || value - now > fast_clock_limit)
        return false;
    const bool fast = beyond_clock_lead(value, now);
    if (fast)
        log_error("create article : " + time_text + " is later than this computer's clock "
                  "allows, the page's clock runs fast : dated " +
                  platform::FormatDateTime("dd mmm yyyy hh:mm:ss", now) + ", when it was read");
    value = now;
    time_text = platform::FormatDateTime("hh:mm", now);
    if (!date_text.empty())
        date_text = platform::FormatDateTime("dd mmm yyyy", now);
    return fast;
}

// What becomes of a date still ahead of the reading once settled.
enum class dates_ahead {
    moved_to_this_year,   // every one, to the current year
    written_years_kept,   // one whose text writes its year stays; the others are moved
    kept,                 // every one stays (the caller dates it when read)
};

// `fast` is set when the time lay further ahead than a clock may run.
void settle_date_time(double& value, std::string& date_text, std::string& time_text, double now,
                      const char* check_number, dates_ahead ahead, bool& fast)
{
    // A date the page gives without a clock time is that day, at its start, as a dateline's
    // date alone is: the reading's clock would put a past day's story at a time it never had.
    // With neither, the story bears the moment it was read.
    if (time_text.empty())
        time_text = date_text.empty() ? platform::FormatDateTime("hh:mm", now) : date_without_time;
    const clock_text_reading clock = read_clock_text(time_text);
    // A time that says its own day ("2 hours ago", "yesterday 9.12am") is that moment, and
    // its texts say it.
    if (date_text.empty() || clock.relative.stated()) {
        value = clock.moment(now);
        if (clock.relative.stated())
            time_text = platform::FormatDateTime("hh:mm", value);
        date_text.clear();
        fast = date_no_later_than_reading(value, date_text, time_text, now) || fast;
        date_text = platform::FormatDateTime("dd mmm yyyy", value);
        return;
    }
    try {
        value = guess_date_time_in_text(date_text, time_text);
    } catch (...) {
        log_activity("create article:: to_tdatetime2 :: exception");
    }
    fast = date_no_later_than_reading(value, date_text, time_text, now) || fast;
    // A future date whose year the page writes out is meant so (an event announced ahead);
    // only a date that had to guess its year is moved, unless the caller keeps them all.
    if (value > now && (ahead == dates_ahead::kept ||
                        (ahead == dates_ahead::written_years_kept && date_text_has_year(date_text))))
        return;
    if (value < 0.0 || value > now) {
        log_activity(std::string("create article:: consistency check ") + check_number);
        if (!repair_date_time(value, now))
            log_error(std::string("create article:: consistency check ") + check_number +
                      " :: failed");
    }
}

// A date-time still after the moment of reading once settled is a date the text looks
// forward to (results due in March, a call tomorrow), not the story's: the story is dated when
// it was read, its texts saying that moment.
void no_later_than_reading(double& value, std::string& date_text, std::string& time_text,
                           double now)
{
    if (!(value > now))
        return;
    log_activity("create article : " + date_text + " " + time_text +
                 " lies after the reading : an event ahead, dated when read");
    value = now;
    date_text = platform::FormatDateTime("dd mmm yyyy", now);
    time_text = platform::FormatDateTime("hh:mm", now);
}

} // namespace

bool date_text_has_year(const std::string& date_text)
{
    // A four-digit year, or a numeric date of three parts ("10/02/26").
    int parts = 0;
    std::size_t digits = 0;
    bool all_numeric = true;
    for (std::size_t i = 0; i <= date_text.size(); ++i) {
        const char c = i < date_text.size() ? date_text[i] : ' ';
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
            continue;
        }
        if (digits == 4) {
            const int year = std::atoi(date_text.substr(i - 4, 4).c_str());
            if (year >= 1900 && year <= 2099)
                return true;
        }
        if (digits > 0)
            ++parts;
        digits = 0;
        if (std::isalpha(static_cast<unsigned char>(c)))
            all_numeric = false;
    }
    return all_numeric && parts == 3;
}

void associate_nearby(const std::vector<text_match>* items, int position, std::string& first,
                      std::string& second)
{
    if (items == nullptr || items->empty())
        return;
    const auto next = first_after(*items, position);
    if (next == items->end())
        return;
    if (next == items->begin()) {
        if (near(next->offset, position)) {
            second = next->text;
            first = next->text;
        }
        return;
    }
    if (near(next->offset, position))
        second = next->text;
    const auto before = std::prev(next);
    if (near(before->offset, position))
        first = before->text;
}

bool repair_date_time(double& value, double now)
{
    if (!(value < 0.0 || value > now))
        return true;
    int year = 0, month = 0, day = 0, this_year = 0, ignored = 0;
    platform::DecodeDate(value, year, month, day);
    platform::DecodeDate(now, this_year, ignored, ignored);
    const double day_start = std::floor(value);
    // The time of day of a negative value counts forward from its day's start.
    const double time_of_day = value - day_start;
    double moved = 0.0;
    if (!platform::TryEncodeDate(this_year, month, day, moved))
        return false;
    value = moved + time_of_day;
    return true;
}

std::vector<std::pair<int, int>> find_list_items(std::string_view text)
{
    std::vector<std::pair<int, int>> items;
    std::vector<std::size_t> open;  // indexes into items of the items not closed yet
    html_tag tag;
    for (std::size_t from = 0; next_html_tag(text, from, tag); from = tag.end) {
        if (tag.name != "li")
            continue;
        if (!tag.closing) {
            open.push_back(items.size());
            items.emplace_back(static_cast<int>(tag.start), static_cast<int>(text.size()));
        } else if (!open.empty()) {
            items[open.back()].second = static_cast<int>(tag.end);
            open.pop_back();
        }
    }
    return items;
}

namespace {

// A fresh article for the chunk, every field at its default.
// Its dates and times are left empty: the page's, or the reading's, settle them.
article article_for(const std::string& identifier, const text_match& chunk, double now)
{
    article item;
    item.origin_url = identifier;
    item.position_found = chunk.offset;
    item.body = chunk.text;
    item.p_rel = item.s_rel = item.t_rel = 0.0;
    // Made at the moment whose clock stands in for a time the page does not give, so that
    // the stored copy tells which of its times are the page's (dated_by_its_page).
    item.time_created = now;
    item.dt_1 = item.dt_2 = now;
    return item;
}

// The innermost list item that holds the position; null when none does.
const std::pair<int, int>* list_item_holding(const std::vector<std::pair<int, int>>& items,
                                             int position)
{
    auto at = std::upper_bound(items.begin(), items.end(), position,
                               [](int p, const std::pair<int, int>& item) { return p < item.first; });
    while (at != items.begin()) {
        --at;
        if (at->second > position)
            return &*at;
    }
    return nullptr;
}

// The first item of the list inside [begin, end); null when none is.
const text_match* first_within(const std::vector<text_match>* items, const std::pair<int, int>& span)
{
    if (items == nullptr)
        return nullptr;
    const auto at = std::lower_bound(
        items->begin(), items->end(), span.first,
        [](const text_match& item, int p) { return item.offset < p; });
    return at != items->end() && at->offset < span.second ? &*at : nullptr;
}

bool in_words_of(const text_match& item, const text_match& chunk)
{
    return item.offset >= chunk.offset &&
           item.offset < chunk.offset + static_cast<int>(chunk.text.size());
}

// The chunks that stand in one entry: the words the entry writes.
using entry_words = std::vector<const text_match*>;

bool in_entry_words(const text_match& item, const entry_words& words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const text_match* chunk) { return in_words_of(item, *chunk); });
}

// The items of a list that stand outside the entry's words, in order.
std::vector<text_match> beside_words(const std::vector<text_match>* items, const entry_words& words)
{
    std::vector<text_match> beside;
    if (items != nullptr)
        for (const text_match& item : *items)
            if (!in_entry_words(item, words))
                beside.push_back(item);
    return beside;
}

// The first item of the list in the entry's words; null when none is.
const text_match* first_in_words(const std::vector<text_match>* items, const entry_words& words)
{
    if (items == nullptr)
        return nullptr;
    for (const text_match& item : *items)
        if (in_entry_words(item, words))
            return &item;
    return nullptr;
}

// What dates an article: its date and time texts, the moments read from them, and whether
// the page's clock ran fast.
struct article_dating {
    std::string date_1, date_2, time_1, time_2;
    double dt_1 = 0.0, dt_2 = 0.0;
    bool page_clock_fast = false;

    explicit article_dating(const article& item)
        : date_1(item.date_1), date_2(item.date_2), time_1(item.time_1), time_2(item.time_2),
          dt_1(item.dt_1), dt_2(item.dt_2), page_clock_fast(item.page_clock_fast)
    {
    }
    void put_on(article& item) const
    {
        item.date_1 = date_1;
        item.date_2 = date_2;
        item.time_1 = time_1;
        item.time_2 = time_2;
        item.dt_1 = dt_1;
        item.dt_2 = dt_2;
        item.page_clock_fast = page_clock_fast;
    }
};

// Both texts from the chunk's own list item; false (texts unchanged) when it has no such item.
bool take_own(const std::vector<text_match>* items, const std::pair<int, int>* own, std::string& first,
              std::string& second)
{
    const text_match* found = own != nullptr ? first_within(items, *own) : nullptr;
    if (found == nullptr)
        return false;
    first = second = found->text;
    return true;
}

// associate_nearby for a chunk in the list item `own` (null for none), passing over the items
// that stand in another list item (one that does not hold `own`).
void associate_nearby_outside(const std::vector<text_match>* items, int position,
                              const std::vector<std::pair<int, int>>& list_items,
                              const std::pair<int, int>* own, std::string& first,
                              std::string& second)
{
    if (own == nullptr || items == nullptr || items->empty()) {
        associate_nearby(items, position, first, second);
        return;
    }
    const auto free = [&](const text_match& item) {
        const std::pair<int, int>* holder = list_item_holding(list_items, item.offset);
        return holder == nullptr || (holder->first <= own->first && own->second <= holder->second);
    };
    const auto next = first_after(*items, position);
    auto after = next;
    while (after != items->end() && near(after->offset, position) && !free(*after))
        ++after;
    auto before = next;
    while (before != items->begin() && near(std::prev(before)->offset, position) &&
           !free(*std::prev(before)))
        --before;
    const bool has_after = after != items->end() && near(after->offset, position);
    const bool has_before = before != items->begin() && near(std::prev(before)->offset, position);
    if (has_after)
        second = after->text;
    if (has_before)
        first = std::prev(before)->text;
    else if (has_after && before == items->begin())
        first = after->text;
}

// The matches of the list that lie in the chunk's text, wholly or in part.
bool overlaps(const text_match& item, const text_match& chunk)
{
    return item.offset < chunk.offset + static_cast<int>(chunk.text.size()) &&
           chunk.offset < item.offset + static_cast<int>(item.text.size());
}

// A chunk that says nothing but a date or a time, as the line under a story's headline does
// ("Updated 10:20", "14 Jan 2025, 10:20"): once its dates and times are taken out, a word at
// most is left.
bool is_time_line(const text_match& chunk, const std::vector<text_match>* dates,
                  const std::vector<text_match>* times)
{
    std::string rest = chunk.text;
    bool dated = false;
    for (const std::vector<text_match>* items : {dates, times}) {
        if (items == nullptr)
            continue;
        for (const text_match& item : *items) {
            if (!overlaps(item, chunk))
                continue;
            dated = true;
            const int from = std::max(item.offset - chunk.offset, 0);
            const int to = std::min(item.offset + static_cast<int>(item.text.size()) - chunk.offset,
                                    static_cast<int>(rest.size()));
            std::fill(rest.begin() + from, rest.begin() + to, ' ');
        }
    }
    if (!dated)
        return false;
    int words = 0;
    bool in_word = false;
    for (const char c : rest) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        words += letter && !in_word;
        in_word = letter;
    }
    return words <= 1;
}

// The date and time a story's page writes beside its words, outside its entries: the line
// under its headline ("10:20", "Updated 10:20", "14 Jan 2025, 10:20"), on its own or as a
// chunk that says nothing else. Found when every date and time outside the entries and
// outside the words of the other chunks stands in one place, between the same two of them; a
// page that writes several such (an index of headlines without links, each with its time)
// has none.
struct story_dating {
    bool found = false;
    std::string date;  // "" when the line gives a time alone
    std::string time;  // "" when it gives a date alone
};

story_dating story_dating_of(const std::vector<text_match>& chunks,
                             const std::vector<text_match>* dates,
                             const std::vector<text_match>* times,
                             const std::vector<std::pair<int, int>>& list_items)
{
    std::vector<text_match> words;
    for (const text_match& chunk : chunks)
        if (!is_time_line(chunk, dates, times))
            words.push_back(chunk);
    const auto beside = [&](const std::vector<text_match>* items) {
        std::vector<const text_match*> found;
        if (items == nullptr)
            return found;
        for (const text_match& item : *items)
            if (list_item_holding(list_items, item.offset) == nullptr &&
                std::none_of(words.begin(), words.end(), [&](const text_match& chunk) {
                    return in_words_of(item, chunk);
                }))
                found.push_back(&item);
        return found;
    };
    const std::vector<const text_match*> beside_dates = beside(dates);
    const std::vector<const text_match*> beside_times = beside(times);
    int first = -1;
    int last = -1;
    for (const auto* list : {&beside_dates, &beside_times})
        for (const text_match* item : *list) {
            first = first < 0 ? item->offset : std::min(first, item->offset);
            last = std::max(last, item->offset);
        }
    if (first < 0)
        return {};
    const auto words_at_or_after = [&](int offset) {
        return std::lower_bound(words.begin(), words.end(), offset,
                                [](const text_match& chunk, int p) { return chunk.offset < p; });
    };
    if (words_at_or_after(first) != words_at_or_after(last))
        return {};
    story_dating dating;
    dating.found = true;
    if (!beside_dates.empty())
        dating.date = beside_dates.front()->text;
    if (!beside_times.empty())
        dating.time = beside_times.front()->text;
    return dating;
}

} // namespace

std::unique_ptr<std::vector<article>> CreateArticle(const std::string& identifier,
                                                    const std::vector<text_match>* links,
                                                    const std::vector<text_match>* chunks,
                                                    const std::vector<text_match>* dates,
                                                    const std::vector<text_match>* times,
                                                    bool keep_written_years)
{
    if (chunks == nullptr || chunks->empty())
        return nullptr;

    const double now = platform::Now();

    auto articles = std::make_unique<std::vector<article>>();
    articles->reserve(chunks->size());
    for (const text_match& chunk : *chunks) {
        article item = article_for(identifier, chunk, now);
        associate_nearby(links, chunk.offset, item.link1, item.link2);
        associate_nearby(dates, chunk.offset, item.date_1, item.date_2);
        associate_nearby(times, chunk.offset, item.time_1, item.time_2);

        const dates_ahead ahead =
            keep_written_years ? dates_ahead::written_years_kept : dates_ahead::moved_to_this_year;
        settle_date_time(item.dt_1, item.date_1, item.time_1, now, "1", ahead, item.page_clock_fast);
        settle_date_time(item.dt_2, item.date_2, item.time_2, now, "2", ahead, item.page_clock_fast);
        articles->push_back(std::move(item));
    }
    log_activity("News Update : created articles : assoc OK");
    return articles;
}

std::unique_ptr<std::vector<article>> CreateArticle(const std::string& identifier,
                                                    const std::vector<text_match>* links,
                                                    const std::vector<text_match>* chunks,
                                                    const std::vector<text_match>* dates,
                                                    const std::vector<text_match>* times,
                                                    const page_dating& dating)
{
    if (chunks == nullptr || chunks->empty())
        return nullptr;

    const double now = platform::Now();
    const publication_stamp& published = dating.published;

    // The chunks of each entry, and the dating its first chunk settled: one entry's records
    // (its headline, its paragraph) take one date, whichever of them names a date in its words.
    std::map<const std::pair<int, int>*, entry_words> entries;
    for (const text_match& chunk : *chunks)
        if (const std::pair<int, int>* own = list_item_holding(dating.list_items, chunk.offset))
            entries[own].push_back(&chunk);
    std::map<const std::pair<int, int>*, article_dating> entry_datings;
    // Without a stamp, the line a story's page writes under its headline dates every chunk
    // outside the entries alike, as a stamp would: its headline and its paragraphs are one story.
    const story_dating story = published.found
                                   ? story_dating()
                                   : story_dating_of(*chunks, dates, times, dating.list_items);

    auto articles = std::make_unique<std::vector<article>>();
    articles->reserve(chunks->size());
    for (const text_match& chunk : *chunks) {
        article item = article_for(identifier, chunk, now);
        const std::pair<int, int>* own = list_item_holding(dating.list_items, chunk.offset);

        // A chunk in an entry takes nothing that stands in another entry: that entry's link,
        // date or time are its own.
        const auto nearby = [&](const std::vector<text_match>* items, std::string& first,
                                std::string& second) {
            associate_nearby_outside(items, chunk.offset, dating.list_items, own, first, second);
        };
        if (!take_own(links, own, item.link1, item.link2)) {
            if (published.found && !dating.page_address.empty())
                item.link1 = item.link2 = dating.page_address;
            else
                nearby(links, item.link1, item.link2);
        }
        if (const auto settled = entry_datings.find(own); settled != entry_datings.end()) {
            settled->second.put_on(item);
            articles->push_back(std::move(item));
            continue;
        }
        // A date named in an entry's own words ("results due 18 December") is an event the
        // story tells of, not the entry's date: the entry takes it only when the page gives
        // it nothing else, no date and no time beside its words, in its item or around it.
        // (On a page of stories without entries, dates and times go by position.)
        const entry_words no_words;
        const entry_words& words = own != nullptr ? entries[own] : no_words;
        const std::vector<text_match> entry_dates =
            own != nullptr ? beside_words(dates, words) : std::vector<text_match>{};
        const std::vector<text_match>* own_dates = own != nullptr ? &entry_dates : dates;
        const bool own_date = take_own(own_dates, own, item.date_1, item.date_2);
        const bool own_time = take_own(times, own, item.time_1, item.time_2);

        const bool stamped = published.found && !own_date && !own_time;
        if (own == nullptr && story.found) {
            item.date_1 = item.date_2 = story.date;
            item.time_1 = item.time_2 = story.time;
        } else if (!published.found) {
            if (!own_date)
                nearby(own_dates, item.date_1, item.date_2);
            if (!own_time)
                nearby(times, item.time_1, item.time_2);
            if (own != nullptr && item.date_1.empty() && item.date_2.empty()) {
                const std::vector<text_match> entry_times = beside_words(times, words);
                std::string time_1, time_2;
                if (!take_own(&entry_times, own, time_1, time_2))
                    nearby(&entry_times, time_1, time_2);
                if (const text_match* named = first_in_words(dates, words);
                    named != nullptr && time_1.empty() && time_2.empty())
                    item.date_1 = item.date_2 = named->text;
            }
        } else if (stamped) {
            // The page's own moment, as it wrote it: never moved to another year.
            item.date_1 = item.date_2 = published.date_text;
            item.time_1 = item.time_2 =
                published.has_time ? published.time_text : std::string(date_without_time);
            item.dt_1 = published.when;
            item.page_clock_fast =
                date_no_later_than_reading(item.dt_1, item.date_1, item.time_1, now);
            no_later_than_reading(item.dt_1, item.date_1, item.time_1, now);
            item.dt_2 = item.dt_1;
            item.date_2 = item.date_1;
            item.time_2 = item.time_1;
        } else if (!own_date) {
            // The entry's own time on the page's date.
            item.date_1 = item.date_2 = published.date_text;
        }
        // An entry's own date without a time stands at the day's start (settle_date_time),
        // not at the page's time.
        if (!stamped) {
            // A date ahead, its year written or not ("results due 18 December", "AGM on 3
            // February" read in November), is an event the story looks forward to: dated when
            // read.
            settle_date_time(item.dt_1, item.date_1, item.time_1, now, "1", dates_ahead::kept,
                             item.page_clock_fast);
            settle_date_time(item.dt_2, item.date_2, item.time_2, now, "2", dates_ahead::kept,
                             item.page_clock_fast);
            no_later_than_reading(item.dt_1, item.date_1, item.time_1, now);
            no_later_than_reading(item.dt_2, item.date_2, item.time_2, now);
        }
        if (own != nullptr || story.found)
            entry_datings.emplace(own, article_dating(item));
        articles->push_back(std::move(item));
    }
    log_activity("News Update : created articles : assoc OK");
    return articles;
}

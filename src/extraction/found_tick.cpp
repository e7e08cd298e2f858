#include "extraction/found_tick.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dates/clock_day.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"

namespace {

// A line of the file: the source's kind, the share's key, the page time, where the tick was
// stored and its price, then the place the source reads, which takes the rest of the line.
constexpr char field_gap = '\t';

std::string exact_number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

bool read_exact_number(std::string_view text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::optional<source_kind> kind_named(std::string_view name)
{
    for (const source_kind kind : {source_kind::teletext, source_kind::web_price,
                                   source_kind::web_news, source_kind::file_price,
                                   source_kind::file_news, source_kind::unknown})
        if (name == source_kind_name(kind))
            return kind;
    return std::nullopt;
}

} // namespace

page_tick_order::page_tick_order(std::string file) : file_(std::move(file))
{
    read_file();
}

page_tick_order::admission page_tick_order::admit(const source_identity& source,
                                                  const std::string& share_key,
                                                  const price_record& page_tick,
                                                  double read_at) const
{
    admission result{page_tick};
    const double time = page_tick.time;
    // A time that is no number, or further ahead than a clock may run, is the share's to refuse.
    if (!std::isfinite(time) || beyond_clock_lead(time, read_at))
        return result;
    std::optional<last_tick> last;
    {
        std::lock_guard guard(mutex_);
        const auto at = last_.find({source, share_key});
        if (at != last_.end())
            last = at->second;
    }
    result.source_known = last.has_value();
    if (last)
        result.source_last = last->stored_time;
    const double at_most_now = std::min(time, read_at);
    if (last && (time == last->page_time ||
                 (page_tick.price == last->price &&
                  std::floor(at_most_now) == std::floor(last->stored_time)))) {
        // The page read again unchanged, or with the price the source gave last that day
        // beside a time its clock moved: the tick it gave stands where it was stored.
        result.tick.time = last->stored_time;
        return result;
    }
    result.after_reading = time > read_at;
    result.tick.time = at_most_now;
    if (last && result.tick.time < last->stored_time) {
        // The page's clock went back (it ran fast before): its price is new all the same.
        result.went_back = true;
        result.tick.time = std::min(last->stored_time + ONE_SECOND, read_at);
    }
    return result;
}

void page_tick_order::note_taken(const source_identity& source, const std::string& share_key,
                                 const price_record& page_tick, double stored_time)
{
    std::lock_guard guard(mutex_);
    last_tick& last = last_[{source, share_key}];
    const last_tick taken{page_tick.time, stored_time, page_tick.price};
    if (last.page_time == taken.page_time && last.stored_time == taken.stored_time &&
        last.price == taken.price)
        return;
    last = taken;
    changed_ = true;
}

void page_tick_order::save()
{
    std::lock_guard guard(mutex_);
    if (file_.empty() || !changed_)
        return;
    const double oldest_day = std::floor(platform::Now()) - 1;
    std::string text;
    for (auto at = last_.begin(); at != last_.end();) {
        const auto& [key, last] = *at;
        if (std::floor(last.stored_time) < oldest_day) {
            at = last_.erase(at);
            continue;
        }
        // A place is one line of text: one that is not (none the sources read) is not kept.
        if (key.first.place.find('\n') == std::string::npos &&
            key.second.find(field_gap) == std::string::npos)
            text += std::string(source_kind_name(key.first.kind)) + field_gap + key.second +
                    field_gap + exact_number(last.page_time) + field_gap +
                    exact_number(last.stored_time) + field_gap + exact_number(last.price) +
                    field_gap + key.first.place + '\n';
        ++at;
    }
    if (!platform::replace_file_contents(file_, text)) {
        // Said once until a write goes through: the next text tries again.
        if (!save_failed_)
            log_error("Price Update : could not keep the sources' last prices in " + file_ +
                      " : after a restart, a page's unchanged price may be stored again");
        save_failed_ = true;
        return;
    }
    changed_ = false;
    save_failed_ = false;
}

void page_tick_order::read_file()
{
    std::string text;
    if (file_.empty() || !load_file_bytes(file_, text))
        return;
    int unread = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        std::vector<std::string_view> fields;
        std::size_t from = 0;
        for (int field = 0; field < 5; ++field) {
            const std::size_t gap = line.find(field_gap, from);
            if (gap == std::string_view::npos)
                break;
            fields.push_back(line.substr(from, gap - from));
            from = gap + 1;
        }
        last_tick last;
        const std::optional<source_kind> kind =
            fields.size() == 5 ? kind_named(fields[0]) : std::nullopt;
        if (!kind || fields[1].empty() || !read_exact_number(fields[2], last.page_time) ||
            !read_exact_number(fields[3], last.stored_time) ||
            !read_exact_number(fields[4], last.price)) {
            ++unread;
            continue;
        }
        last_[{source_identity{*kind, std::string(line.substr(from))}, std::string(fields[1])}] =
            last;
    }
    if (unread > 0)
        log_error("Price Update : " + file_ + " : lines that could not be read, left out : " +
                  int_to_string(unread));
}

namespace {

std::string tick_values(const price_record& tick)
{
    return " t " + price_log_number(tick.time) + " p " + price_log_number(tick.price);
}

const char* route_label(page_route route)
{
    switch (route) {
    case page_route::plain: return "Price Update(3)";
    case page_route::hint: return "Price Update(5)";
    case page_route::table: return "Price Update(2)";
    }
    return "";
}

// Where a source's tick stands that the source gave before, when the order does not know it
// (its file lost, or a run killed before it was written): the day files do. A tick of a page
// whose clock ran fast was stored at a reading, at most the clock tolerance before its page
// time; one of a page whose clock went back, at a second after the source's last tick, after
// its page time. Either lies before this reading, and there its price is that very tick. A page's own times are whole seconds, a
// reading's hardly ever are (nor those a second after it), so another source's tick of the
// same price there (a page stating its time) is not taken for it. `admitted` otherwise, and
// when the day file holds the price at the tick's own time.
double time_given_before(equity& share, const price_record& page_tick, double admitted,
                         double read_at)
{
    const double time = page_tick.time;
    if (!std::isfinite(time) || beyond_clock_lead(time, read_at))
        return admitted;
    const auto whole_second = [](double when) {
        const double seconds = when * 86400.0;
        return std::abs(seconds - std::round(seconds)) < 0.005;
    };
    // Looked for up to an hour after its page time: a clock further behind is not followed.
    const double from = time > read_at ? time - clock_lead_tolerance : time;
    const double to = std::min(read_at, time + fast_clock_limit);
    for (const double stored : share.filed_price_times(from, to, page_tick.price)) {
        if (std::abs(stored - admitted) < 0.005 / 86400.0)
            return admitted;
        if (!whole_second(stored))
            return stored;
    }
    return admitted;
}

} // namespace

share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin, const page_reading& reading)
{
    const std::string label = route_label(route);
    if (result.found && !(result.record.price > 0)) {
        // A figure of 0 or below is no price, whatever else its line holds: the share refuses
        // it and the log names it with the share. Its time orders nothing.
        share_tick entry;
        entry.outcome = route == page_route::table
                            ? share.offer_price(result.record.time, result.record.price,
                                                result.record.volume, origin)
                            : share.offer_price_point(result.record, origin);
        return entry;
    }
    const bool found = result.found && (route != page_route::plain || result.record.volume != 0);
    if (!found) {
        log_activity(label + " : Failed : price not found " + share.log_identity() + " t " +
                     price_log_number(result.record.time) + " p " +
                     price_log_number(result.record.price) + " ");
        return {};
    }
    page_tick_order::admission admitted =
        reading.order.admit(reading.source, share.get_key(), result.record, reading.read_at);
    if (!admitted.source_known)
        admitted.tick.time = time_given_before(share, result.record, admitted.tick.time,
                                               reading.read_at);
    if (admitted.went_back)
        log_activity("Price Update : the page's clock went back : stored at " +
                     platform::FormatDateTime("hh:nn:ss", admitted.tick.time) +
                     ", after the last price its source gave : " + share.log_identity() +
                     tick_values(result.record));
    else if (admitted.after_reading)
        log_activity("Price Update : the page's clock runs ahead of this computer's : stored at "
                     "the moment it was read, " +
                     platform::FormatDateTime("hh:nn:ss", admitted.tick.time) + " : " +
                     share.log_identity() + tick_values(result.record));
    const price_record& tick = admitted.tick;
    equity::tick_bounds bounds{admitted.source_last, std::max(reading.read_at, tick.time), tick.time};
    share_tick entry;
    if (route == page_route::table) {
        entry.outcome = share.offer_price(tick.time, tick.price, tick.volume, origin, &bounds);
        // A recorded tick is saved at once: ticks still due afterwards could not be written.
        entry.save_failed = fate_of(*entry.outcome).recorded && share.get_unsaved_count() > 0;
    } else {
        entry.outcome = share.offer_price_point(tick, origin, &bounds);
        if (share.get_unsaved_count() > 0)
            entry.save_failed = !share.save_intraday();
    }
    if (fate_of(*entry.outcome).recorded)
        reading.order.note_taken(reading.source, share.get_key(), result.record, bounds.stored);
    if (route != page_route::table)
        log_activity(label + (fate_of(*entry.outcome).recorded ? " : " : " : dropped : ") +
                     share.log_identity());
    return entry;
}

#include "equity/equity.h"
#include "platform/files.h"
#include "runtime/logs.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/day_figures.h"
#include "archive/day_row.h"
#include "archive/simulated_ticks_file.h"
#include "dates/clock_day.h"
#include "equity/news_holdings.h"
#include "equity/latest_price.h"
#include "platform/data_path.h"
#include "text/conversions.h"
#include "runtime/program_settings.h"
#include "regex/query_building.h"
#include "regex/regex_finders.h"
#include "text/string_helpers.h"
#include "regex/word_extraction.h"
#include "market/market_info.h"
#include "platform/time_units.h"
#include "platform/folders.h"
#include "platform/number_text.h"

namespace {

// A tick this far behind the last price is stale, not late.
constexpr double late_tick_tolerance = 120 * ONE_MINUTE;
// More bytes than any day file holds: the stretch of a day file read from its end is all of it
// (whole rows only, a row cut by a crash left out, no log line for a row that is no tick).
constexpr std::size_t whole_day_file = std::size_t{1} << 40;
// The days whose filed ticks are kept: today and the two before it, for late ticks.
constexpr std::size_t kept_filed_days = 3;

} // namespace

// --- Creation and destruction ------------------------------------------------------------

equity::equity(const archive_location& archive_, const std::string& symbol_,
               const std::string& market_, const std::string& market_subgroup_,
               const std::string& region_, const std::string& name_,
               const std::string& quote_symbol_, const std::string& /*download_symbol*/,
               const std::string& ceefax_symbol_, const std::string& teletext_symbol_,
               const std::string& videotext_symbol_)
    : name(name_), symbol(symbol_), key(symbol_ + "." + market_), quote_symbol(quote_symbol_),
      ceefax_symbol(ceefax_symbol_), teletext_symbol(teletext_symbol_),
      videotext_symbol(videotext_symbol_), market(market_), market_subgroup(market_subgroup_),
      region(region_), archive(archive_),
      archive_folder(instrument_archive_folder(archive_, symbol_, market_, market_subgroup_))
{
    news_ = std::make_unique<news_holdings>();
    const platform::TDateTime now = platform::Now();
    last_save_time = now;
    last_saved_point = vector2D(now, 0.0);

    // No file is made here: a day file comes with the day's first tick, so a day without
    // trading (a weekend, a holiday) leaves no empty file behind for every share.
    log_activity("Creating Equity : " + key);
}

equity::equity(equity& of)
    : name(of.name), symbol(of.symbol), key(of.key), quote_symbol(of.quote_symbol),
      ceefax_symbol(of.ceefax_symbol), teletext_symbol(of.teletext_symbol),
      videotext_symbol(of.videotext_symbol), market(of.market),
      market_subgroup(of.market_subgroup), region(of.region), archive(of.archive),
      archive_folder(of.archive_folder), last_save_time(of.last_save_time),
      last_saved_point(of.last_saved_point), profile_symbol(of.profile_symbol),
      stock_future_symbol(of.stock_future_symbol),
      unsaved_ticks(of.unsaved_ticks), cleared_last_point(of.cleared_last_point),
      has_cleared_last_point(of.has_cleared_last_point), aside(true)
{
    quiet_end = true;
    // A simulated tick not yet written is no market's on the aside either.
    due_marks_set_aside = of.origins.due_marks();
}

equity::~equity()
{
    if (aside)
        return;
    try {
        log_activity("Equity Destroyed : " + name);
    } catch (...) {
        // A destructor must not throw; a lost log line is the lesser harm.
    }
}

void equity::lock()
{
    lock_section.enter();
    if (lock_depth++ == 0)
        put_aside_points_in_place();
}

bool equity::try_lock()
{
    if (!lock_section.try_enter())
        return false;
    if (lock_depth++ == 0)
        put_aside_points_in_place();
    return true;
}

void equity::unlock()
{
    if (lock_depth == 1 && untaken_rows_.any()) {
        try {
            take_rows_as_figures();
        } catch (const std::exception&) {
            // No room to make them (or their marks unread): they are taken at the next change
            // or letting go.
        }
    }
    --lock_depth;
    lock_section.leave();
}

void equity::put_aside_points_in_place() noexcept
{
    // Taking the share: what a view's reading kept aside goes in place now that none reads.
    // (Within a hold, never: the holder may be reading the points in place.)
    for (const auto series : all_series()) {
        try {
            series->put_aside_in_place();
        } catch (const std::bad_alloc&) {
            // No room for them: they stay aside, whole, for the next writer or holder.
        }
    }
}

std::unique_ptr<std::vector<std::string>> equity::new_name_list() const
{
    return std::make_unique<std::vector<std::string>>(1, name);
}

std::string equity::get_archive_folder() const
{
    return archive_folder;
}

// --- Series accessors --------------------------------------------------------------------

shared_series& equity::stored(series_kind kind)
{
    switch (kind) {
    case series_kind::price:
        return price_series;
    case series_kind::open:
        return open_series;
    case series_kind::high:
        return high_series;
    case series_kind::low:
        return low_series;
    case series_kind::close:
        return close_series;
    case series_kind::volume:
        break;
    }
    return volume_series;
}

const time_series& equity::series(series_kind kind) const
{
    return const_cast<equity&>(*this).stored(kind).points();
}

equity::series_views equity::views() const
{
    return {price_series.view(), open_series.view(), high_series.view(), low_series.view(),
            close_series.view(), volume_series.view(), version_};
}

void equity::assert_editable() const
{
    assert(aside || (const_cast<equity&>(*this).rebuild_turn().held_here() && !rebuilding_));
}

void equity::refuse_within_rebuild(const char* what) const
{
    if (rebuilding_)
        throw std::logic_error(std::string(what) + " of " + log_identity() +
                               " within its rebuild, whose series take their place "
                               "(equity::rebuild_series)");
}

time_series& equity::changing(series_kind kind)
{
    assert_editable();
    note_series_changed();
    untaken_rows_.every_day = true;
    return stored(kind).change();
}

void equity::replace_series(series_kind kind, time_series&& points)
{
    assert_editable();
    note_series_changed();
    untaken_rows_.every_day = true;
    stored(kind).assign(std::move(points));
}

std::array<shared_series*, 6> equity::all_series()
{
    return {&price_series, &open_series, &high_series, &low_series, &close_series,
            &volume_series};
}

void equity::note_series_changed()
{
    ++version_;
    announce_tick();
}

void equity::take_rows_as_figures()
{
    if (!untaken_rows_.any())
        return;
    const day_marks_reader marks_of = [this](double day) { return simulated_ticks_of(day); };
    std::vector<double> days;
    {
        const held_points held = price_series.held();
        const auto add_days_of = [&](std::span<const vector2D> points) {
            const std::vector<double> found = days_of_rows_giving_way(points, marks_of);
            days.insert(days.end(), found.begin(), found.end());
        };
        if (untaken_rows_.every_day) {
            add_days_of(held.earlier);
            add_days_of(held.recent);
        } else {
            std::vector<double>& ticked = untaken_rows_.days;
            std::sort(ticked.begin(), ticked.end());
            ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
            for (const double day : ticked) {
                const std::span<const vector2D> part = held.part_of(day);
                const auto by_time = [](const vector2D& a, const vector2D& b) {
                    return a.x < b.x;
                };
                // Most days hold no row's point: found or not by its time (ticks stand at whole
                // seconds), without a walk over the day's ticks.
                const auto row = std::lower_bound(
                    part.begin(), part.end(),
                    vector2D(day + eod_price_offset - ONE_SECOND / 2, 0.0), by_time);
                if (row == part.end() || !is_eod_price_time(row->x))
                    continue;
                const auto first = std::lower_bound(part.begin(), row, vector2D(day, 0.0),
                                                    by_time);
                const auto last = std::lower_bound(row, part.end(), vector2D(day + 1, 0.0),
                                                   by_time);
                add_days_of(std::span<const vector2D>(first, last));
            }
        }
    }
    if (!days.empty()) {
        note_series_changed();
        take_rows_of_days({price_series.change(), open_series.change(), high_series.change(),
                           low_series.change(), close_series.change(), volume_series.change()},
                          days, marks_of);
    }
    untaken_rows_ = {};
}

namespace {

// The points of `day` among `prices` (in time order) that figures are made of
// (equity::figure_prices_of).
std::vector<vector2D> figure_points_of(std::span<const vector2D> prices, platform::TDateTime day,
                                       origin_marks& origins, const std::string& folder,
                                       const std::string& symbol);

} // namespace

vector2D equity::get_last_price_point() const
{
    const platform::TDateTime now = platform::Now();
    const std::string folder = get_archive_folder();
    // Ticks recorded while a view read count with the points in place.
    const held_points prices = price_series.held();
    std::size_t latest = prices.latest_price_index(now);
    if (latest >= prices.size())
        return {};
    vector2D point = prices[latest];
    std::span<const vector2D> part = prices.part_of(point.x);
    const auto before_day = [](std::span<const vector2D> points, double day) {
        return points.first(static_cast<std::size_t>(
            std::lower_bound(points.begin(), points.end(), vector2D(day, 0.0),
                             [](const vector2D& a, const vector2D& b) { return a.x < b.x; }) -
            points.begin()));
    };
    for (;;) {
        const double day = std::floor(point.x);
        // A price of a day the demo never priced is a figure as it stands.
        if (point.y > 0 && !origins.any_simulated(folder, symbol, day))
            return point;
        // Else the newest price of its day that figures take, or of the days before when it
        // has none.
        const vector2D figure =
            latest_price_point(figure_points_of(part, day, origins, folder, symbol), now);
        if (figure != vector2D())
            return figure;
        part = before_day(part, day);
        if (part.empty() && part.data() != prices.earlier.data())
            part = prices.earlier;
        latest = latest_price_index(part, now);
        if (latest >= part.size())
            return {};
        point = part[latest];
    }
}

std::vector<vector2D> equity::figure_prices_of(platform::TDateTime day) const
{
    const held_points held = price_series.held();
    return figure_points_of(held.part_of(day), day, origins, get_archive_folder(), symbol);
}

namespace {

std::vector<vector2D> figure_points_of(std::span<const vector2D> prices, platform::TDateTime day,
                                       origin_marks& origins, const std::string& folder,
                                       const std::string& symbol)
{
    const auto first = std::lower_bound(prices.begin(), prices.end(), vector2D(day, 0.0),
                                        [](const vector2D& a, const vector2D& b) {
                                            return a.x < b.x;
                                        });
    const auto end = std::lower_bound(first, prices.end(), vector2D(day + 1, 0.0),
                                      [](const vector2D& a, const vector2D& b) {
                                          return a.x < b.x;
                                      });
    const std::span<const vector2D> points(first, end);
    const std::vector<bool> figures =
        day_figure_flags(points, origins.simulated_of(folder, symbol, day));
    std::vector<vector2D> kept;
    kept.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (figures[i])
            kept.push_back(points[i]);
    return kept;
}

} // namespace

std::vector<vector2D> equity::simulated_ticks_of(platform::TDateTime day) const
{
    day = std::floor(day);
    std::vector<vector2D> marks = origins.simulated_of(get_archive_folder(), symbol, day);
    const auto first = std::lower_bound(due_marks_set_aside.begin(), due_marks_set_aside.end(),
                                        vector2D(day, -INFINITY), simulated_tick_order);
    const auto last = std::lower_bound(first, due_marks_set_aside.end(),
                                       vector2D(day + 1, -INFINITY), simulated_tick_order);
    if (first != last) {
        const std::size_t read = marks.size();
        marks.insert(marks.end(), first, last);
        std::inplace_merge(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(read),
                           marks.end(), simulated_tick_order);
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    }
    return marks;
}

bool equity::is_simulated_tick(vector2D point) const
{
    return !is_eod_price_time(point.x) &&
           origins.is_simulated(get_archive_folder(), symbol, point);
}

double equity::get_last_volume() const
{
    return volume_series.size() == 0 ? -1.0 : volume_series.last().y;
}

void equity::clear_prices()
{
    assert_editable();
    const held_points prices = price_series.held();
    if (const std::size_t last = prices.latest_price_index(platform::Now());
        last < prices.size()) {
        cleared_last_point = prices[last];
        has_cleared_last_point = true;
    }
    for (const auto series : all_series())
        series->assign(time_series());
    note_series_changed();
}

void equity::keep_only_last_price()
{
    const bool had_prices = get_price_count() > 0;
    const vector2D last = get_last_price_point();
    const double volume = get_last_volume();
    clear_prices();
    // Put back as a tick: on file or due already, it is not written again.
    if (had_prices)
        add_price_point(price_record{last.x, last.y, volume});
}

// --- Price updates -----------------------------------------------------------------------

std::vector<vector2D>& equity::filed_ticks_of(double day)
{
    auto known = std::find_if(filed_days.begin(), filed_days.end(),
                              [day](const filed_day& d) { return d.day == day; });
    if (known != filed_days.end())
        return known->ticks;
    // The whole file, once: a tick an earlier run stored may stand anywhere in it (a page read
    // again from the day's first tick after a restart, a late tick appended after later ones).
    filed_day read;
    read.day = day;
    if (const std::string folder = get_archive_folder(); !folder.empty()) {
        const std::string path = folder + intraday_file_name(symbol, day);
        std::lock_guard guard(instrument_folder_lock(folder));
        for (const auto& row : read_day_file_tail(path, whole_day_file))
            read.ticks.emplace_back(row[0], day_file_number(row[1]));
    }
    // Ticks still waiting for a save that failed are on their way to the file as well.
    for (const auto& tick : unsaved_ticks)
        if (std::floor(tick.time) == day)
            read.ticks.emplace_back(day_file_time(tick.time), day_file_number(tick.price));
    std::stable_sort(read.ticks.begin(), read.ticks.end());
    read.ticks.erase(std::unique(read.ticks.begin(), read.ticks.end()), read.ticks.end());
    // Ticks come in for today, or a little late for the day before: older days go.
    if (filed_days.size() >= kept_filed_days)
        filed_days.erase(std::min_element(
            filed_days.begin(), filed_days.end(),
            [](const filed_day& a, const filed_day& b) { return a.day < b.day; }));
    filed_days.push_back(std::move(read));
    return filed_days.back().ticks;
}

namespace {

std::string tick_log_values(const price_record& tick)
{
    return " t " + price_log_number(tick.time) + " p " + price_log_number(tick.price) + " v " +
           price_log_number(tick.volume);
}

vector2D as_written(const price_record& tick)
{
    return {day_file_time(tick.time), day_file_number(tick.price)};
}

// A recorded tick's point, after the points of its time and before the later ones (the
// end-of-day points of its day): past the end of the readers' views when it is the newest.
// A late one is put in its place, found by a binary search, the few points after it moved up
// by one, in the block itself while no view reads it (charts between their paints hold their
// views parked). While a view reads (a chart painting or measuring, an export or a rebuild
// copying), a point that would move the points it reads, or grow the block, waits aside, in a
// moment, and goes in place once no view reads (equity/shared_series.h): the share is never
// held for a copy of its history.
void record_point(shared_series& series, double time, double value)
{
    series.insert(vector2D(time, value));
}

} // namespace

equity::filed_time equity::filed_at(const price_record& tick)
{
    const vector2D written = as_written(tick);
    const std::vector<vector2D>& filed = filed_ticks_of(std::floor(tick.time));
    const auto same_time = std::equal_range(filed.begin(), filed.end(), written,
                                            [](const vector2D& a, const vector2D& b) {
                                                return a.x < b.x;
                                            });
    if (same_time.first == same_time.second)
        return filed_time::none;
    return std::find(same_time.first, same_time.second, written) != same_time.second
               ? filed_time::same_price
               : filed_time::other_price;
}

std::vector<double> equity::filed_price_times(double from, double to, double price)
{
    std::vector<double> times;
    if (!(from <= to) || !std::isfinite(from) || !std::isfinite(to))
        return times;
    const double written_price = day_file_number(price);
    const double first = day_file_time(from);
    const double last = day_file_time(to);
    for (double day = std::floor(first); day <= std::floor(last); ++day) {
        const std::vector<vector2D>& filed = filed_ticks_of(day);
        const auto begin = std::lower_bound(filed.begin(), filed.end(), vector2D(first, -HUGE_VAL));
        for (auto at = begin; at != filed.end() && at->x <= last; ++at)
            if (at->y == written_price)
                times.push_back(at->x);
    }
    return times;
}

void equity::note_filed(const price_record& tick)
{
    const vector2D written = as_written(tick);
    std::vector<vector2D>& filed = filed_ticks_of(std::floor(tick.time));
    filed.insert(std::upper_bound(filed.begin(), filed.end(), written), written);
}

equity::filed_time equity::place_tick(price_record& tick, const tick_bounds* bounds)
{
    filed_time filed = filed_at(tick);
    if (filed != filed_time::other_price)
        return filed;
    // Minutes counted from the day's start; the small step keeps a whole minute stored a
    // hair below it in that minute.
    const auto minute_of = [](double time) { return std::floor(time * 1440.0 + 1e-6); };
    const double minute = minute_of(tick.time);
    double latest = latest_clock_moment(platform::Now());
    if (bounds)
        latest = std::min(latest, bounds->latest);
    // Seconds after the tick, then (a page's tick, never after its reading nor before its
    // source's last tick) seconds before it.
    for (const int direction : {1, -1}) {
        if (direction < 0 && !bounds)
            break;
        price_record moved = tick;
        for (int step = 1; step < 60; ++step) {
            moved.time = tick.time + direction * step * ONE_SECOND;
            if (minute_of(moved.time) != minute || !(moved.time <= latest) ||
                (direction < 0 && !(moved.time > bounds->after)))
                break;
            filed = filed_at(moved);
            if (filed != filed_time::other_price) {
                tick = moved;
                return filed;
            }
        }
    }
    return filed_time::other_price;
}

vector2D equity::age_reference(double offered_time)
{
    const held_points prices = price_series.held();
    const std::size_t latest = prices.latest_price_index(platform::Now());
    if (latest >= prices.size())
        return {};
    const std::string folder = get_archive_folder();
    // The newest price that is no simulated one, of this run or an earlier one. The walk ends
    // at a price too close to the tick to make it stale, whoever gave it.
    for (std::size_t i = latest + 1; i-- > 0;) {
        const vector2D& point = prices[i];
        if (point.x < offered_time + late_tick_tolerance ||
            !origins.is_simulated(folder, symbol, point))
            return point;
    }
    return {};
}

void equity::note_origin(vector2D point, std::optional<price_origin> origin)
{
    if (!origin)
        return;
    if (*origin == price_origin::real) {
        real_prices = true;
        origins.note_real(get_archive_folder(), symbol, std::floor(point.x));
        return;
    }
    simulated_prices = true;
    // The mark goes to the archive with the tick's row, or before it (save_intraday); a tick
    // its day file holds already (a repeat) has its mark written at the next save.
    if (origins.note_simulated(get_archive_folder(), symbol, point))
        ++unsaved_count;
}

bool equity::has_prices(price_origin origin)
{
    const double today = std::floor(platform::Now());
    if (origin == price_origin::real)
        return real_prices || origins.any_real(get_archive_folder(), symbol, today);
    return simulated_prices || origins.any_simulated(get_archive_folder(), symbol, today);
}

equity::tick_outcome equity::record_tick(const price_record& offered,
                                         std::optional<price_origin> origin,
                                         tick_bounds* bounds)
{
    // The newest point held, whoever gave it (those aside while a view reads among them): a
    // tick after it is in order.
    const held_points prices = price_series.held();
    const std::size_t latest = prices.latest_price_index(platform::Now());
    const vector2D last = latest < prices.size() ? prices[latest] : vector2D();
    const bool offered_in_order = last.x < offered.time;
    // Kept as its day file gives it back (a time within a few milliseconds of a whole second
    // is that second), so that a rebuild or a merge that reads the file meanwhile finds the
    // very tick it holds, never a second tick beside it.
    const vector2D written = as_written(offered);
    const price_record as_filed{written.x, written.y, offered.volume};
    price_record tick = as_filed;
    const filed_time filed = place_tick(tick, bounds);
    if (!offered_in_order &&
        !(offered.time > age_reference(offered.time).x - late_tick_tolerance)) {
        // A page read again that another source has overtaken since gives its ticks again:
        // one the day file holds already is a repeat, not a stale tick lost.
        if (filed != filed_time::same_price)
            return tick_outcome::stale;
        note_origin(vector2D(tick.time, tick.price), origin);
        if (bounds)
            bounds->stored = tick.time;
        return tick_outcome::repeat;
    }
    if (filed == filed_time::other_price) {
        log_activity("Price Update : not stored : every second from its time to the end of "
                     "its minute holds another price" +
                     std::string(bounds ? ", and every one before it after its source's last "
                                          "tick"
                                        : "") +
                     " : " +
                     log_identity() + tick_log_values(offered));
        return tick_outcome::crowded;
    }
    if (tick.time != as_filed.time && filed == filed_time::none) {
        // Another source (or the page written again with new prices) stated that second
        // first: both prices stay, this one a little later in the minute they share.
        log_activity("Price Update : its second holds another price : stored at " +
                     platform::FormatDateTime("hh:nn:ss", tick.time) + " : " + log_identity() +
                     tick_log_values(offered));
    }
    const bool in_order = last.x < tick.time;

    // The very same tick held already (a source polled faster than it changes repeats its
    // last tick, a page read again after a restart and a load): neither due nor held twice.
    bool held = false;
    if (!in_order) {
        const std::span<const vector2D> day = prices.part_of(tick.time);
        const auto same_time = std::equal_range(day.begin(), day.end(), vector2D(tick.time, 0.0));
        held = std::any_of(same_time.first, same_time.second,
                           [&tick](const vector2D& p) { return p.y == tick.price; });
    }
    // A new tick is due, however old: a delayed quote can carry a time before the last save
    // or before the share was created, and still be on file nowhere. Only the point put back
    // after the series were emptied (the stock chart's close) is held already.
    bool due = in_order ? !(has_cleared_last_point && tick.time == cleared_last_point.x &&
                            tick.price == cleared_last_point.y)
                        : !held;
    if (!held) {
        record_point(price_series, tick.time, tick.price);
        record_point(volume_series, tick.time, tick.volume);
        ++version_;
        journal.note_tick(tick);
        // A market's tick may be the first of its day: a row the demo made of it gives way.
        if (origin != price_origin::simulated)
            untaken_rows_.days.push_back(std::floor(tick.time));
    }
    // What the day file holds already, from this run or an earlier one (a restart, a kill,
    // a page that did not change between two runs), is not written again.
    due = due && filed == filed_time::none;
    ++unsaved_count;
    if (due) {
        unsaved_ticks.push_back(tick);
        note_filed(tick);
    }
    note_origin(vector2D(tick.time, tick.price), origin);
    announce_tick();
    if (bounds)
        bounds->stored = tick.time;
    return due ? tick_outcome::fresh : tick_outcome::repeat;
}

void equity::announce_tick()
{
    listeners_.notify();
}

void equity::log_stale_tick(const std::string& update, const price_record& tick) const
{
    // The activity log: a page frozen at its close gives its old prices all night, and is no
    // fault.
    log_activity(update + " : not stored : more than " +
                 int_to_string(static_cast<int>(late_tick_tolerance / ONE_MINUTE + 0.5)) +
                 " minutes older than the prices held : " + log_identity() + tick_log_values(tick));
}

equity::tick_outcome equity::refuse_tick(const std::string& update, const price_record& tick) const
{
    // A price of 0 or below is no trade, as the archive's filters judge it: the log says so
    // beside the share, as the capture grid does.
    if (std::isfinite(tick.price) && tick.price <= 0) {
        log_activity(update + " : Failed : " + std::string(fate_of(tick_outcome::unpriced).words) +
                     " : " + log_identity() + tick_log_values(tick));
        return tick_outcome::unpriced;
    }
    log_activity(update + " : Failed : " + log_identity() + tick_log_values(tick));
    if (!(tick.price > 0) || !std::isfinite(tick.time) ||
        !beyond_clock_lead(tick.time, platform::Now()))
        return tick_outcome::refused;
    // The error log, where a user looks for what went wrong: the source's clock or its time
    // zone needs mending.
    log_error(update + " : refused : later than this computer's clock allows, the page's "
                       "clock runs fast : " + log_identity() + tick_log_values(tick));
    return tick_outcome::ahead;
}

equity::tick_outcome equity::offer_price_point(const price_record& tick,
                                               std::optional<price_origin> origin,
                                               tick_bounds* bounds)
{
    if (!(tick.price > 0) || !(tick.time <= latest_clock_moment(platform::Now())) ||
        !std::isfinite(tick.time))
        return refuse_tick("Price Update(1)", tick);
    const tick_outcome outcome = record_tick(tick, origin, bounds);
    if (outcome == tick_outcome::stale)
        log_stale_tick("Price Update(1)", tick);
    log_activity("Price Update(1) : " + log_identity());
    return outcome;
}

equity::tick_outcome equity::offer_price(platform::TDateTime time, double price, double volume,
                                         std::optional<price_origin> origin,
                                         tick_bounds* bounds)
{
    const price_record tick{time, price, volume};
    // A time that is no number, or no finite one, is refused like a future one.
    if (!(price > 0) || !(time <= latest_clock_moment(platform::Now())) || !std::isfinite(time))
        return refuse_tick("Price Update(2)", tick);
    const tick_outcome outcome = record_tick(tick, origin, bounds);
    if (outcome == tick_outcome::stale) {
        log_stale_tick("Price Update(2)", tick);
        log_activity("Price Update(2) : " + log_identity());
        return outcome;
    }
    if (unsaved_count > 0)
        save_intraday();
    log_activity("Price Update(2) : " + log_identity());
    return outcome;
}

// --- Day files ---------------------------------------------------------------------------

namespace {

// The days a save writes, each once and in order: those of the ticks due and `days`, the days
// of the marks due.
std::vector<double> days_to_save(const std::vector<price_record>& ticks,
                                 std::vector<double> days)
{
    // Each tick goes to the file of its own date: a late tick from before midnight, saved
    // after it, still lands in yesterday's file.
    for (const auto& tick : ticks)
        days.push_back(std::floor(tick.time));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// The days a save could not write, in order, and the files of them that could not be written.
struct unsaved_days {
    std::vector<double> days;
    std::vector<std::string> paths;
};

// The marks due of each day, then its ticks due, appended to its day file in the share's
// folder (made when missing), under the folder's lock.
unsaved_days write_due_days(origin_marks& origins, const std::string& folder,
                            const std::string& symbol, const std::string& market,
                            const std::vector<price_record>& ticks,
                            const std::vector<double>& days)
{
    unsaved_days failed;
    std::lock_guard guard(instrument_folder_lock(folder));
    const bool folder_ready = make_instrument_folder(folder);
    std::string rows;
    for (const double day : days) {
        const std::string path = folder + intraday_file_name(symbol, day);
        // The day's simulated ticks are named before their rows are written: a row without its
        // mark would count as a market's price after a restart.
        if (!folder_ready || !origins.write_due(folder, symbol, day)) {
            failed.days.push_back(day);
            failed.paths.push_back(folder_ready ? folder + simulated_ticks_file_name(symbol, day) +
                                                      " : the mark of a simulated price"
                                                : path);
            continue;
        }
        rows.clear();
        for (const auto& tick : ticks)
            if (std::floor(tick.time) == day)
                append_day_file_row(rows, tick.time, tick.price, tick.volume);
        if (!rows.empty() && !append_day_file_rows(path, symbol, market, rows)) {
            failed.days.push_back(day);
            failed.paths.push_back(path);
        }
    }
    return failed;
}

} // namespace

bool equity::save_intraday()
{
    if (unsaved_ticks.empty() && origins.due_count() == 0) {
        unsaved_count = 0;
        return true;
    }
    const std::vector<double> days = days_to_save(unsaved_ticks, origins.due_days());
    const std::string folder = get_archive_folder();
    const unsaved_days failed =
        folder.empty() ? unsaved_days{days, {}}
                       : write_due_days(origins, folder, symbol, market, unsaved_ticks, days);
    keep_unsaved_ticks(failed.days);
    if (folder.empty()) {
        log_error("Data Saving : Failed : " + log_identity() + " : no archive folder");
        return false;
    }
    for (const auto& path : failed.paths)
        log_error("Data Saving : Failed : " + log_identity() + " " + path);
    return failed.paths.empty();
}

void equity::keep_unsaved_ticks(const std::vector<double>& failed_days)
{
    // The ticks that were written leave the due list; the others wait for the next save.
    std::vector<price_record> still_due;
    const price_record* newest_written = nullptr;
    for (const auto& tick : unsaved_ticks) {
        if (std::binary_search(failed_days.begin(), failed_days.end(), std::floor(tick.time))) {
            still_due.push_back(tick);
        } else if (newest_written == nullptr || !(tick.time < newest_written->time)) {
            newest_written = &tick;
        }
    }
    if (newest_written != nullptr) {
        last_save_time = platform::Now();
        if (!(newest_written->time < last_saved_point.x))
            last_saved_point = vector2D(newest_written->time, newest_written->price);
    }
    unsaved_ticks.swap(still_due);
    unsaved_count = static_cast<std::int32_t>(unsaved_ticks.size() + origins.due_count());
}

int equity::restore_latest_prices()
{
    assert_editable();
    std::vector<vector2D> prices;
    std::vector<vector2D> volumes;
    for (const price_record& tick : unsaved_ticks) {
        prices.emplace_back(tick.time, tick.price);
        if (tick.volume != -1.0)
            volumes.emplace_back(tick.time, tick.volume);
    }
    // The newest tick held; the points of end-of-day rows stand for whole days, not moments.
    double latest = 0.0;
    const time_series& held = price_series.points();
    for (auto point = held.rbegin(); point != held.rend(); ++point)
        if (!is_eod_price_time(point->x)) {
            latest = point->x;
            break;
        }
    for (const vector2D& p : prices)
        latest = std::max(latest, p.x);
    if (const std::string folder = get_archive_folder(); !folder.empty()) {
        const std::vector<std::string> paths = day_files_in_date_order(folder);
        std::lock_guard guard(instrument_folder_lock(folder));
        for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
            std::vector<vector2D> day_prices;
            std::vector<vector2D> day_volumes;
            read_day_file_ticks(*path, day_prices, day_volumes);
            if (day_prices.empty())
                continue;  // a day file whose ticks were all deleted
            const auto newest = std::max_element(day_prices.begin(), day_prices.end());
            if (newest->x > latest) {
                prices.insert(prices.end(), day_prices.begin(), day_prices.end());
                volumes.insert(volumes.end(), day_volumes.begin(), day_volumes.end());
            }
            break;
        }
    }
    // Points held already are no change: the series (and the readers' views) stay as they are.
    // (time_series::merge_missing's test: a time held.)
    const auto held_already = [](const time_series& series, std::vector<vector2D>& points) {
        if (std::is_sorted(series.begin(), series.end()))
            std::erase_if(points, [&series](const vector2D& point) {
                return std::binary_search(series.begin(), series.end(), point);
            });
        return points.empty();
    };
    if (!held_already(volume_series.points(), volumes))
        time_series::merge_missing(changing(series_kind::volume), volumes);
    if (held_already(price_series.points(), prices))
        return 0;
    return time_series::merge_missing(changing(series_kind::price), prices);
}

/*
 * Reduces a day's ticks to one row of open, high, low, close and volume, and swaps the rows of a
 * loaded series for the rows its ticks make. take_rows_as_figures finds the days first, then
 * take_rows_of_days builds their new rows with day_row_of_ticks before it removes the old ones.
 * Both steps ask day_figure_flags which points count, so they judge a day by the same rule. The
 * series are edited in place and must be sorted by time on entry, since the binary searches and
 * the final merges rely on it.
 */
#include "archive/day_row.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "archive/day_figures.h"
#include "archive/day_file.h"
#include "archive/simulated_ticks_file.h"

namespace {

constexpr std::string_view day_file_ending = ".intra";
constexpr std::string_view marks_ending = ".simulated";

// Two readings of one time of a series, each read back from the text its file holds.
constexpr double same_moment = 1e-6;

// Compares times alone, so points of one time rank as equal whatever their price.
bool earlier(const vector2D& a, const vector2D& b) { return a.x < b.x; }

// The point of the series at exactly `time` (the volume a tick carries); null when none is.
const vector2D* point_at(std::span<const vector2D> series, double time)
{
    // The match is exact: a volume belongs to a tick when both stand at the very same double, and
    // the first of several at that time is taken.
    const auto at = std::lower_bound(series.begin(), series.end(), vector2D(time, 0.0), earlier);
    return at != series.end() && at->x == time ? &*at : nullptr;
}

} // namespace

std::optional<day_row> day_row_of_ticks(std::vector<std::array<double, 3>> ticks,
                                        const std::vector<vector2D>& simulated)
{
    std::vector<vector2D> points;
    points.reserve(ticks.size());
    for (const auto& tick : ticks)
        points.emplace_back(tick[0], tick[1]);
    const std::vector<bool> kept = day_figure_flags(points, simulated);
    // Closes the gaps in place. held is at most i, so no tick is overwritten before it is read:
    // flags 1, 0, 1 move ticks[2] into slot 1 and leave two ticks.
    std::size_t held = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (kept[i])
            ticks[held++] = ticks[i];
    ticks.resize(held);
    // front() and back() below need at least one tick.
    if (ticks.empty())
        return std::nullopt;
    // Captured ticks can be stored out of order; open and close go by time, not by line.
    std::stable_sort(ticks.begin(), ticks.end(),
                     [](const auto& a, const auto& b) { return a[0] < b[0]; });
    day_row row;
    row.date = std::trunc(ticks.front()[0]);
    row.open = ticks.front()[1];
    row.close = ticks.back()[1];
    row.high = row.open;
    row.low = row.open;
    for (const auto& tick : ticks) {
        row.high = std::max(row.high, tick[1]);
        row.low = std::min(row.low, tick[1]);
    }
    // Searched from the end, so volumes 500, 900, -1 in time order give 900. A volume of 0 counts
    // as one.
    const auto with_volume = std::find_if(ticks.rbegin(), ticks.rend(),
                                          [](const auto& tick) { return tick[2] >= 0.0; });
    if (with_volume != ticks.rend())
        row.volume = (*with_volume)[2];
    return row;
}

std::optional<day_row> day_row_of_file(const std::string& day_path)
{
    std::vector<vector2D> simulated;
    // A path with another ending leaves the list empty, so no tick is named as the demo's.
    if (std::string_view(day_path).ends_with(day_file_ending))
        simulated = read_simulated_ticks(
            day_path.substr(0, day_path.size() - day_file_ending.size()).append(marks_ending));
    return day_row_of_ticks(read_day_file_rows(day_path), simulated);
}

std::vector<double> days_of_rows_giving_way(std::span<const vector2D> prices,
                                            const day_marks_reader& marks_of)
{
    const auto is_row_point = [](const vector2D& p) { return is_eod_price_time(p.x) && p.y > 0; };
    std::vector<double> days;
    for_each_day(prices, [&](double day, std::span<const vector2D> points) {
        // A row's point alone in its day has no tick to give way to.
        if (points.size() == 1 || std::none_of(points.begin(), points.end(), is_row_point))
            return;
        const std::vector<vector2D> marks = marks_of(day);
        // Only a row the demo made can give way: a market's stands whoever else priced the day.
        if (std::none_of(points.begin(), points.end(), [&](const vector2D& p) {
                return is_row_point(p) && is_demo_day_row_point(p, marks);
            }))
            return;
        const std::vector<bool> kept = day_figure_flags(points, marks);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (is_row_point(points[i]) && !kept[i]) {
                // One passed-over row point is enough. The return ends this day's callback alone,
                // so a day is listed once, and the days stay in the order the sorted prices give
                // them.
                days.push_back(day);
                return;
            }
    });
    return days;
}

void take_rows_of_days(const eod_series& rows, std::span<const double> days,
                       const day_marks_reader& marks_of)
{
    if (days.empty())
        return;
    // binary_search needs the days ascending, and compares whole day numbers for equality.
    const auto given_way = [&days](double day) {
        return std::binary_search(days.begin(), days.end(), day);
    };
    // The rows the days' ticks make, before any point of theirs goes.
    std::vector<std::optional<day_row>> made;
    made.reserve(days.size());
    for (const double day : days) {
        // The half-open range from day to day + 1: for 45965 it takes the points from 45965.0 up
        // to, but without, 45966.0. The -INFINITY plays no part, as earlier looks at times alone.
        const auto first = std::lower_bound(rows.price.begin(), rows.price.end(),
                                            vector2D(day, -INFINITY), earlier);
        const auto last = std::lower_bound(first, rows.price.end(),
                                           vector2D(day + 1, -INFINITY), earlier);
        std::vector<std::array<double, 3>> ticks;
        for (auto p = first; p != last; ++p) {
            // The old row's own point is no tick; left in, its open would feed the row that
            // replaces it.
            if (is_eod_price_time(p->x))
                continue;
            const vector2D* volume = point_at(rows.volume, p->x);
            ticks.push_back({p->x, p->y, volume != nullptr ? volume->y : -1.0});
        }
        // A day without a trade still adds its nullopt, so made[i] stays the row of days[i].
        made.push_back(day_row_of_ticks(std::move(ticks), marks_of(day)));
    }
    // Ticks share this series with the rows' points, and stay.
    std::erase_if(rows.price, [&](const vector2D& p) {
        return is_eod_price_time(p.x) && given_way(std::floor(p.x));
    });
    for (std::vector<vector2D>* bars : {&rows.open, &rows.high, &rows.low, &rows.close})
        std::erase_if(*bars, [&](const vector2D& p) { return given_way(p.x); });
    // Ticks' volumes share this series too, so the day alone does not decide: for day 45965 the
    // point to go is the one at 45965.8, within same_moment.
    std::erase_if(rows.volume, [&](const vector2D& p) {
        const double day = std::floor(p.x);
        return std::fabs(p.x - (day + eod_volume_offset)) < same_moment && given_way(day);
    });
    // The length before the new points are appended marks where the old sorted part ends. A count
    // stays valid when an append moves the series to a new block, which an iterator would not.
    struct added {
        std::vector<vector2D>& series;
        std::size_t held;
    };
    added to[] = {{rows.price, rows.price.size()}, {rows.open, rows.open.size()},
                  {rows.high, rows.high.size()},   {rows.low, rows.low.size()},
                  {rows.close, rows.close.size()}, {rows.volume, rows.volume.size()}};
    // Days are taken in ascending order, so the points appended to each series are sorted among
    // themselves, as the merge below requires.
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!made[i])
            continue;
        const double day = days[i];
        const day_row& row = *made[i];
        rows.price.emplace_back(day + eod_price_offset, row.open);
        rows.open.emplace_back(day, row.open);
        rows.high.emplace_back(day, row.high);
        rows.low.emplace_back(day, row.low);
        rows.close.emplace_back(day, row.close);
        if (row.volume)
            rows.volume.emplace_back(day + eod_volume_offset, *row.volume);
    }
    // Each new point after those of its time.
    for (const added& series : to)
        std::inplace_merge(series.series.begin(),
                           series.series.begin() + static_cast<std::ptrdiff_t>(series.held),
                           series.series.end(), earlier);
}

void take_rows_as_figures(const eod_series& rows, const day_marks_reader& marks_of)
{
    // The list of days is complete before any series changes, and the temporary vector lives until
    // the call returns, so the span over it stays valid.
    take_rows_of_days(rows, days_of_rows_giving_way(rows.price, marks_of), marks_of);
}

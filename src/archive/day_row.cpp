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

bool earlier(const vector2D& a, const vector2D& b) { return a.x < b.x; }

// The point of the series at exactly `time` (the volume a tick carries); null when none is.
const vector2D* point_at(std::span<const vector2D> series, double time)
{
    const auto at = std::lower_bound(series.begin(), series.end(), vector2D(time, 0.0), earlier);
    return at != series.end() && at->x == time ? &*at : nullptr;
}

// Puts the point in its place by time, after those of its time.
void put_in_place(std::vector<vector2D>& series, vector2D point)
{
    series.insert(std::upper_bound(series.begin(), series.end(), point, earlier), point);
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
    std::size_t held = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (kept[i])
            ticks[held++] = ticks[i];
    ticks.resize(held);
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
    const auto with_volume = std::find_if(ticks.rbegin(), ticks.rend(),
                                          [](const auto& tick) { return tick[2] >= 0.0; });
    if (with_volume != ticks.rend())
        row.volume = (*with_volume)[2];
    return row;
}

std::optional<day_row> day_row_of_file(const std::string& day_path)
{
    std::vector<vector2D> simulated;
    if (std::string_view(day_path).ends_with(day_file_ending))
        simulated = read_simulated_ticks(
            day_path.substr(0, day_path.size() - day_file_ending.size()).append(marks_ending));
    return day_row_of_ticks(read_day_file_rows(day_path), simulated);
}

void take_rows_as_figures(const eod_series& rows,
                          const std::function<std::vector<vector2D>(double day)>& marks_of)
{
    struct given_way {
        double day = 0.0;
        std::optional<day_row> now;  // the row the day's ticks make
    };
    std::vector<given_way> days;
    for_each_day(rows.price, [&](double day, std::span<const vector2D> points) {
        const auto row = std::find_if(points.begin(), points.end(), [](const vector2D& p) {
            return is_eod_price_time(p.x) && p.y > 0;
        });
        if (row == points.end() || points.size() == 1)
            return;
        const std::vector<vector2D> marks = marks_of(day);
        if (day_figure_flags(points, marks)[static_cast<std::size_t>(row - points.begin())])
            return;
        std::vector<std::array<double, 3>> ticks;
        for (const vector2D& p : points) {
            if (is_eod_price_time(p.x))
                continue;
            const vector2D* volume = point_at(rows.volume, p.x);
            ticks.push_back({p.x, p.y, volume != nullptr ? volume->y : -1.0});
        }
        days.push_back({day, day_row_of_ticks(std::move(ticks), marks)});
    });
    for (const given_way& given : days) {
        const double day = given.day;
        std::erase_if(rows.price, [&](const vector2D& p) {
            return std::floor(p.x) == day && is_eod_price_time(p.x);
        });
        for (std::vector<vector2D>* bars : {&rows.open, &rows.high, &rows.low, &rows.close})
            std::erase_if(*bars, [&](const vector2D& p) { return p.x == day; });
        std::erase_if(rows.volume, [&](const vector2D& p) {
            return std::fabs(p.x - (day + eod_volume_offset)) < same_moment;
        });
        if (!given.now)
            continue;
        const day_row& row = *given.now;
        put_in_place(rows.price, {day + eod_price_offset, row.open});
        put_in_place(rows.open, {day, row.open});
        put_in_place(rows.high, {day, row.high});
        put_in_place(rows.low, {day, row.low});
        put_in_place(rows.close, {day, row.close});
        if (row.volume)
            put_in_place(rows.volume, {day + eod_volume_offset, *row.volume});
    }
}

#include "plotting/column_line.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace {

// Data points onto the screen, as every drawing of the line maps them.
struct line_mapping {
    const rectangle& view;
    const rectangle& screen;

    vector2D at(const vector2D& p) const { return map_point(view, screen, p); }
    int column(const vector2D& p) const { return to_pixel(at(p).x); }
    // A value's pixel row: map_point's row does not depend on the time.
    int row(double y) const { return to_pixel(map_point(view, screen, {view.left(), y}).y); }
};

// A column drawn point by point with fewer points than this: as cheap as its summary.
constexpr std::size_t few_points = 8;

// The first index after `a` (before `last`) whose column lies right of `column`: the columns
// of a series sorted by time never go back. `guess`, the count of the column before, is tried
// first: ticks come at a steady pace, and each probe elsewhere in a long series is a read from
// memory the caches do not hold.
std::size_t column_end(std::span<const vector2D> points, std::size_t a, std::size_t last,
                       int column, const line_mapping& map, line_reading* read,
                       std::size_t guess = 0)
{
    std::size_t lo = a;
    std::size_t hi = last;
    std::size_t step = 1;
    std::size_t probes = 0;
    if (guess > 1 && a + guess < last) {
        // The column's last point, if the guess is right, and the next column's first.
        const std::size_t g = a + guess - 1;
        ++probes;
        if (map.column(points[g]) > column) {
            hi = g;
        } else {
            lo = g;
            ++probes;
            if (map.column(points[g + 1]) > column) {
                if (read)
                    read->points += probes;
                return g + 1;
            }
            lo = g + 1;
        }
    }
    while (lo + step < hi) {
        ++probes;
        if (map.column(points[lo + step]) > column) {
            hi = lo + step;
            break;
        }
        lo += step;
        step *= 2;
    }
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        ++probes;
        if (map.column(points[mid]) > column)
            hi = mid;
        else
            lo = mid;
    }
    if (read)
        read->points += probes;
    return hi;
}

// The lowest and highest value of points [a, b), from the summary or read one by one.
series_summary::extent values_of(std::span<const vector2D> points, std::size_t a, std::size_t b,
                                 const series_summary* summary, line_reading* read)
{
    if (summary) {
        series_summary::reading r;
        const series_summary::extent e = summary->range_extent(points, a, b, &r);
        if (read) {
            read->points += r.points;
            read->blocks += r.blocks;
        }
        return e;
    }
    series_summary::extent e;
    for (std::size_t i = a; i < b; ++i)
        e.add(points[i].y);
    if (read)
        read->points += b - a;
    return e;
}

// The last index of [a, b) whose point's row is not `row`, or b.
std::size_t last_off_row(std::span<const vector2D> points, std::size_t a, std::size_t b, int row,
                         const line_mapping& map, const series_summary* summary,
                         line_reading* read)
{
    const auto off = [&](double y) { return map.row(y) != row; };
    if (summary) {
        series_summary::reading r;
        const std::size_t found = summary->find_last(
            points, a, b,
            [&](const series_summary::extent& e) { return off(e.low) || off(e.high); }, off,
            &r);
        if (read) {
            read->points += r.points;
            read->blocks += r.blocks;
        }
        return found;
    }
    for (std::size_t i = b; i-- > a;) {
        if (read)
            ++read->points;
        if (off(points[i].y))
            return i;
    }
    return b;
}

// The rows of an extent, top first.
std::pair<int, int> rows_of(const series_summary::extent& e, const line_mapping& map)
{
    const int a = map.row(e.high);
    const int b = map.row(e.low);
    return {std::min(a, b), std::max(a, b)};
}

// Pixel rows as runs of consecutive rows.
class row_runs {
public:
    void clear() { runs_.clear(); }
    bool covers(int top, int bottom) const
    {
        const auto it = first_reaching(top);
        return it != runs_.end() && it->first <= top && it->second >= bottom;
    }
    void add(int r)
    {
        auto it = first_reaching(r - 1);
        if (it == runs_.end() || it->first > r + 1) {
            runs_.insert(it, {r, r});
            return;
        }
        it->first = std::min(it->first, r);
        it->second = std::max(it->second, r);
        const auto next = it + 1;
        if (next != runs_.end() && next->first <= it->second + 1) {
            it->second = std::max(it->second, next->second);
            runs_.erase(next);
        }
    }
    const std::vector<std::pair<int, int>>& runs() const { return runs_; }

private:
    // The first run ending at or below row r.
    static bool ends_before(const std::pair<int, int>& run, int r) { return run.second < r; }
    std::vector<std::pair<int, int>>::iterator first_reaching(int r)
    {
        return std::lower_bound(runs_.begin(), runs_.end(), r, ends_before);
    }
    std::vector<std::pair<int, int>>::const_iterator first_reaching(int r) const
    {
        return std::lower_bound(runs_.begin(), runs_.end(), r, ends_before);
    }

    std::vector<std::pair<int, int>> runs_;
};

// The step across at the level of the point before, to the column of the next point: drawn, or
// only moved across a gap wider than the drawing's.
void step_across(platform::canvas& c, const line_drawing& drawing, double from_x, double to_x,
                 int column, int row)
{
    if (to_x - from_x > drawing.gap_pixels)
        c.move_to(column, row);
    else
        c.line_to(column, row);
}

void draw_cross(platform::canvas& c, platform::pixel_point p)
{
    c.move_to(p.x - 2, p.y);
    c.line_to(p.x + 3, p.y);
    c.move_to(p.x, p.y - 2);
    c.line_to(p.x, p.y + 3);
}

platform::pixel_point pixel_at(const line_mapping& map, const vector2D& p)
{
    const vector2D s = map.at(p);
    return {to_pixel(s.x), to_pixel(s.y)};
}

void crosses_every_point(platform::canvas& c, std::span<const vector2D> points, std::size_t first,
                         std::size_t last, const line_mapping& map, line_reading* read)
{
    const platform::pixel_point start = pixel_at(map, points[first]);
    c.move_to(start.x, start.y);
    // Dense ticks fall on the same pixel many times over; a cross there paints nothing new.
    platform::pixel_point previous{start.x, start.y - 1000000};
    for (std::size_t i = first + 1; i < last; ++i) {
        const platform::pixel_point p = pixel_at(map, points[i]);
        if (p == previous)
            continue;
        previous = p;
        draw_cross(c, p);
    }
    if (read)
        read->points += last - first;
}

// A cross on every pixel the points after the first fall on, a column at a time: the rows of a
// column's points gathered as runs (a cross's upright over a run is one line). A block's
// lowest and highest value are two of its points' rows; it is looked into only for the rows
// between them that are on the canvas and not gathered yet.
void crosses_by_columns(platform::canvas& c, std::span<const vector2D> points, std::size_t first,
                        std::size_t last, const line_mapping& map, const series_summary* summary,
                        line_reading* read)
{
    const platform::pixel_point start = pixel_at(map, points[first]);
    c.move_to(start.x, start.y);
    // A cross on a row further off the canvas than its arms paints nothing.
    const int top = -3;
    const int bottom = c.height() + 3;
    row_runs rows;
    std::size_t a = first;
    std::size_t guess = 0;
    while (a < last) {
        const int column = map.column(points[a]);
        const std::size_t b = column_end(points, a, last, column, map, read, guess);
        guess = b - a;
        if (read)
            ++read->columns;
        const std::size_t from = std::max(a, first + 1);
        if (from >= b) {
            a = b;
            continue;
        }
        if (b - from <= few_points || !summary) {
            platform::pixel_point previous{column, 0};
            bool any = false;
            for (std::size_t i = from; i < b; ++i) {
                const platform::pixel_point p = pixel_at(map, points[i]);
                if (read)
                    ++read->points;
                if (any && p == previous)
                    continue;
                any = true;
                previous = p;
                draw_cross(c, p);
            }
            a = b;
            continue;
        }
        rows.clear();
        const auto add = [&](int r) {
            if (r >= top && r <= bottom)
                rows.add(r);
        };
        series_summary::reading r;
        summary->visit_by_level(
            points, from, b,
            [&](const series_summary::extent& e) {
                // The block's lowest and highest value are points of it: their rows are
                // painted.
                const auto [t, u] = rows_of(e, map);
                add(t);
                add(u);
            },
            [&](const series_summary::extent& e) {
                // Looked into only for rows between those not yet found.
                const auto [t, u] = rows_of(e, map);
                const int inner_top = std::max(t + 1, top);
                const int inner_bottom = std::min(u - 1, bottom);
                return inner_top <= inner_bottom && !rows.covers(inner_top, inner_bottom);
            },
            [&](double y) { add(map.row(y)); }, &r);
        if (read) {
            read->points += r.points;
            read->blocks += r.blocks;
        }
        for (const auto& [t, u] : rows.runs()) {
            c.move_to(column, t - 2);
            c.line_to(column, u + 3);
            for (int y = t; y <= u; ++y) {
                c.move_to(column - 2, y);
                c.line_to(column + 3, y);
            }
        }
        a = b;
    }
    // Where the last cross leaves the pen.
    if (last - first >= 2) {
        const platform::pixel_point end = pixel_at(map, points[last - 1]);
        c.move_to(end.x, end.y + 3);
    }
}

} // namespace

void draw_line_every_point(platform::canvas& canvas, std::span<const vector2D> points,
                           std::size_t first, std::size_t last, const rectangle& view,
                           const rectangle& screen, const line_drawing& drawing,
                           line_reading* read)
{
    last = std::min(last, points.size());
    if (first >= last)
        return;
    const line_mapping map{view, screen};
    if (drawing.join == line_join::crosses) {
        crosses_every_point(canvas, points, first, last, map, read);
        return;
    }
    vector2D q = map.at(points[first]);
    canvas.move_to(to_pixel(q.x), to_pixel(q.y));
    for (std::size_t i = first + 1; i < last; ++i) {
        const vector2D p = map.at(points[i]);
        const int px = to_pixel(p.x);
        const int py = to_pixel(p.y);
        if (drawing.join == line_join::steps)
            step_across(canvas, drawing, q.x, p.x, px, to_pixel(q.y));
        canvas.line_to(px, py);
        q = p;
    }
    if (read)
        read->points += last - first;
}

void draw_line_by_columns(platform::canvas& canvas, std::span<const vector2D> points,
                          std::size_t first, std::size_t last, const rectangle& view,
                          const rectangle& screen, const line_drawing& drawing,
                          const series_summary* summary, line_reading* read)
{
    last = std::min(last, points.size());
    if (first >= last)
        return;
    if (summary && (summary->size() != points.size() || !summary->exact()))
        summary = nullptr;
    const line_mapping map{view, screen};
    if (drawing.join == line_join::crosses) {
        crosses_by_columns(canvas, points, first, last, map, summary, read);
        return;
    }
    const bool steps = drawing.join == line_join::steps;
    // Where the line stands when a column begins: the last point of the column before, on the
    // screen (for the gap) and its row.
    double previous_x = 0;
    int previous_row = 0;
    bool first_column = true;
    std::size_t a = first;
    std::size_t guess = 0;
    while (a < last) {
        const vector2D sa = map.at(points[a]);
        const int column = to_pixel(sa.x);
        const std::size_t b = column_end(points, a, last, column, map, read, guess);
        guess = b - a;
        if (read)
            ++read->columns;
        if (b - a <= few_points) {
            // Point by point, as draw_line_every_point joins them.
            for (std::size_t i = a; i < b; ++i) {
                const vector2D p = i == a ? sa : map.at(points[i]);
                const int px = to_pixel(p.x);
                const int py = to_pixel(p.y);
                if (read)
                    ++read->points;
                if (first_column && i == first) {
                    canvas.move_to(px, py);
                } else {
                    if (steps)
                        step_across(canvas, drawing, previous_x, p.x, px, previous_row);
                    canvas.line_to(px, py);
                }
                previous_x = p.x;
                previous_row = py;
            }
            first_column = false;
            a = b;
            continue;
        }
        // The column's upright run. The per-point drawing walks it from `start` (the row the
        // line comes in at, for steps after the first column) through every point's row, each
        // stretch painting its first pixel and not its last: it paints every row from the
        // lowest to the highest, except the last point's row when that row is reached only at
        // the walk's end and lies beyond all the rows before.
        const int ya = to_pixel(sa.y);
        const vector2D sk = map.at(points[b - 1]);
        const int last_row = to_pixel(sk.y);
        if (read)
            read->points += 2;
        bool has_start = false;
        int start = 0;
        if (first_column) {
            canvas.move_to(column, ya);
        } else if (steps) {
            step_across(canvas, drawing, previous_x, sa.x, column, previous_row);
            has_start = true;
            start = previous_row;
        } else {
            canvas.line_to(column, ya);
        }
        auto [lo, hi] = rows_of(values_of(points, a, b, summary, read), map);
        if (has_start) {
            lo = std::min(lo, start);
            hi = std::max(hi, start);
        }
        // The walk without its closing stretch on the last row.
        const std::size_t j = last_off_row(points, a, b, last_row, map, summary, read);
        bool before_empty = true;
        int before_lo = 0;
        int before_hi = 0;
        if (j < b) {
            const auto rows = rows_of(values_of(points, a, j + 1, summary, read), map);
            before_lo = rows.first;
            before_hi = rows.second;
            before_empty = false;
        }
        if (has_start && (j < b || start != last_row)) {
            before_lo = before_empty ? start : std::min(before_lo, start);
            before_hi = before_empty ? start : std::max(before_hi, start);
            before_empty = false;
        }
        const bool last_left_out =
            before_empty || last_row < before_lo || last_row > before_hi;
        if (!last_left_out) {
            canvas.move_to(column, lo);
            canvas.line_to(column, hi + 1);
        } else if (lo < hi && last_row == hi) {
            canvas.move_to(column, lo);
            canvas.line_to(column, hi);
        } else if (lo < hi) {
            canvas.move_to(column, hi);
            canvas.line_to(column, lo);
        }
        canvas.move_to(column, last_row);
        previous_x = sk.x;
        previous_row = last_row;
        first_column = false;
        a = b;
    }
}

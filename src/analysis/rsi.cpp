/*
 * Turns the changes of a price series into oscillator points in one forward pass, then draws them
 * as a panel. The constructor does all the calculation, and drawing only reads the stored points.
 * Both window ends only move forward, so the changes must come in ascending time order.
 */
#include "analysis/rsi.h"

#include "analysis/indicator_drawing.h"
#include "platform/canvas.h"

namespace {

constexpr double window_days = 14.0;

} // namespace

rsi::rsi(const time_series& series)
{
    const std::unique_ptr<time_series> changes = time_series::new_difference_series(series);
    if (!changes || changes->size() < 4)
        return;
    const time_series& d = *changes;
    const std::size_t n = d.size();
    const double start_after = d.front().x + window_days;
    points.reserve(n);
    // Sliding sums over (x - 14, x]; the counts of rises and falls in the window keep an empty
    // side at exactly 0, whatever rounding the running sums carry.
    double up = 0.0, down = 0.0;
    std::size_t ups = 0, downs = 0;
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = d[i].x;
        // Takes in every change sharing this time, so points with equal x get the same sums.
        while (hi < n && d[hi].x <= x) {
            const double c = d[hi++].y;
            if (c > 0) {
                up += c;
                ++ups;
            } else if (c < 0) {
                down += c;
                ++downs;
            }
        }
        // The old end is exclusive: at x = 20 a change at 6 leaves the window.
        while (lo < hi && d[lo].x <= x - window_days) {
            const double c = d[lo++].y;
            if (c > 0) {
                up -= c;
                --ups;
            } else if (c < 0) {
                down -= c;
                --downs;
            }
        }
        if (ups == 0)
            up = 0.0;
        if (downs == 0)
            down = 0.0;
        // Tested only after the sums are updated, so the first point already has a full window
        // behind it.
        if (!(x > start_after))
            continue;
        // Falls are summed as negatives, so subtracting adds their size: up 3 and down -1 give 4,
        // hence 75.
        const double movement = up - down;
        points.emplace_back(x, movement > 0.0 ? 100.0 * up / movement : 50.0);
    }
}

void rsi::draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
               platform::TColor line, platform::TColor background, platform::TColor frame) const
{
    if (canvas == nullptr)
        return;
    const rectangle range = oscillator_percent_range(data);
    draw_oscillator_panel(*canvas, range, screen, points, "Relative Strength Indicator",
                          {50.0, 20.0, 80.0}, line, background, frame);
}

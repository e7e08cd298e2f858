#include "analysis/chart_scales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "charts/stock_chart_render.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "platform/time_units.h"

namespace {

// No scale needs more; a range far beyond any sensible zoom must not hang the paint.
constexpr int max_ticks = 1000;
constexpr int mark_length = 3;
// Pixels kept free between two labels.
constexpr int label_gap = 12;

constexpr std::array<double, 10> time_ladder_fine_first = {
    ONE_MINUTE, TEN_MINUTES, ONE_HOUR, HALF_DAY, ONE_DAY,
    ONE_WEEK,   ONE_MONTH,   ONE_YEAR, ONE_DECADE, ONE_CENTURY};

std::string time_tick_label(double step, double t, market_region region)
{
    return platform::FormatDateTime(time_label_format(step, region), t);
}

// Marks in the pen, labels in the font, both in the scale's ink; labels on what is under them.
void use_ink(platform::canvas& canvas, platform::TColor ink)
{
    canvas.set_pen_width(1);
    canvas.set_pen_colour(ink);
    canvas.set_font_colour(ink);
    canvas.set_brush_style(platform::brush_style::clear);
}

} // namespace

double value_tick_step(double low, double high, int max_count)
{
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low))
        return 0;
    const int count = std::clamp(max_count, 1, max_ticks);
    const double power = std::pow(10.0, std::floor(std::log10((high - low) / count)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if ((high - low) / step <= count)
            break;
    }
    return step > 0 && std::isfinite(step) ? step : 0;
}

std::vector<double> value_ticks(double low, double high, int max_count)
{
    std::vector<double> ticks;
    const double step = value_tick_step(low, high, max_count);
    if (step == 0)
        return ticks;
    for (double k = std::ceil(low / step); ticks.size() < static_cast<std::size_t>(max_ticks); ++k) {
        const double v = k * step;
        if (v > high + step * 1e-9)
            break;
        // A tick that lands a rounding error away from zero reads 0.
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    }
    return ticks;
}

namespace {

// The value with as many decimals as the step needs, at most 4.
std::string plain_tick_label(double value, double step)
{
    int decimals = 0;
    while (decimals < 4 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return platform::FloatToStrF(value, decimals);
}

} // namespace

std::string value_tick_label(double value, double step)
{
    if (value == 0)
        return "0";
    const double size = std::max(std::fabs(value), std::fabs(step));
    // One unit for the label, the largest that fits: thousands of millions are "bn", never
    // "kM".
    struct unit {
        double size;
        double step;
        double scale;
        const char* suffix;
    };
    static constexpr unit units[] = {
        {1e10, 1e8, 1e9, "bn"}, {1e7, 1e5, 1e6, "M"}, {1e4, 1e3, 1e3, "k"}};
    for (const unit& u : units)
        if (size >= u.size && std::fabs(step) >= u.step)
            return plain_tick_label(value / u.scale, step / u.scale) + u.suffix;
    return plain_tick_label(value, step);
}

time_ticks choose_time_ticks(double left, double right, double pixels,
                             const std::function<int(double step)>& label_width)
{
    time_ticks result;
    const double width = right - left;
    if (!std::isfinite(left) || !std::isfinite(right) || !(width > 0) || !(pixels > 0))
        return result;
    for (const double unit : time_ladder_fine_first) {
        const double count = width / unit;
        if (count > max_ticks)
            continue;
        if (count * (label_width(unit) + label_gap) <= pixels || unit == ONE_CENTURY) {
            result.step = unit;
            break;
        }
    }
    if (result.step == 0)
        return result;
    double t = next_time_tick(result.step, left);
    for (int n = 0; n < max_ticks && t < right; ++n) {
        result.times.push_back(t);
        const double next = next_time_tick(result.step, t);
        if (!(next > t))
            break;
        t = next;
    }
    return result;
}

void draw_value_scale(platform::canvas& canvas, const rectangle& frame, const rectangle& plot,
                      const rectangle& column, platform::TColor ink)
{
    const int text_height = std::max(1, canvas.text_height("0"));
    const double height = plot.bottom() - plot.top();
    const int room = static_cast<int>(height / (1.6 * text_height));
    if (room < 1)
        return;
    const std::vector<double> ticks = value_ticks(frame.bottom(), frame.top(), room);
    if (ticks.empty())
        return;
    const double step = value_tick_step(frame.bottom(), frame.top(), room);
    const int edge = to_pixel(plot.right());
    const int column_left = to_pixel(column.left()) + mark_length + 2;
    const int column_top = to_pixel(column.top());
    const int column_bottom = to_pixel(column.bottom());
    use_ink(canvas, ink);
    for (const double v : ticks) {
        const int y = to_pixel(map_point(frame, plot, vector2D(frame.left(), v)).y);
        canvas.move_to(edge - mark_length, y);
        canvas.line_to(edge + mark_length, y);
        const int top = std::clamp(y - text_height / 2, column_top, column_bottom - text_height);
        canvas.text_out(column_left, top, value_tick_label(v, step));
    }
}

void draw_time_scale(platform::canvas& canvas, const rectangle& view, const rectangle& plot,
                     const rectangle& strip, market_region region, platform::TColor ink)
{
    const time_ticks ticks =
        choose_time_ticks(view.left(), view.right(), plot.width(), [&](double step) {
            return canvas.text_width(time_tick_label(step, view.left(), region));
        });
    const int bottom = to_pixel(plot.bottom());
    const int strip_left = to_pixel(strip.left());
    const int strip_right = to_pixel(strip.right());
    use_ink(canvas, ink);
    int written_to = std::numeric_limits<int>::min() / 2;
    for (const double t : ticks.times) {
        const int x = to_pixel(map_point(view, plot, vector2D(t, view.bottom())).x);
        canvas.move_to(x, bottom - mark_length);
        canvas.line_to(x, bottom + mark_length);
        const std::string label = time_tick_label(ticks.step, t, region);
        const int width = canvas.text_width(label);
        // Centred on its tick, but never past the strip's ends nor onto the label before.
        const int left = std::clamp(x - width / 2, strip_left, std::max(strip_left, strip_right - width));
        if (left < written_to + label_gap / 2)
            continue;
        canvas.text_out(left, to_pixel(strip.top()) + 1, label);
        written_to = left + width;
    }
}

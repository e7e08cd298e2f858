#include "analysis/indicator_drawing.h"

#include "analysis/indicator_windows.h"
#include "plotting/column_line.h"

platform::pixel_point pixel_of(const rectangle& data, const rectangle& screen, const vector2D& p)
{
    const vector2D s = map_point(data, screen, p);
    return {to_pixel(s.x), to_pixel(s.y)};
}

void draw_joined_points(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                        const time_series& series, std::size_t first, std::size_t last)
{
    const line_drawing joined{line_join::direct};
    // A one-pixel solid pen paints a column's run as the points' own strokes would; a wider or
    // dashed one is drawn stroke by stroke.
    if (canvas.pen_width() == 1 && canvas.get_pen_style() == platform::pen_style::solid)
        draw_line_by_columns(canvas, series, first, last, data, screen, joined, nullptr);
    else
        draw_line_every_point(canvas, series, first, last, data, screen, joined);
}

rectangle oscillator_percent_range(const rectangle& data)
{
    return rectangle(vector2D(data.left(), 105.0), vector2D(data.right(), -5.0));
}

bool draw_line_in_view(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                       const time_series& series, platform::TColor colour, int width,
                       std::size_t at_least)
{
    if (series.size() < 2)
        return false;
    const view_range in_view = points_in_view(series, data.left(), data.right());
    if (in_view.count() < at_least)
        return false;
    canvas.set_pen_width(width);
    canvas.set_pen_colour(colour);
    draw_joined_points(canvas, data, screen, series, in_view.first, in_view.last);
    return true;
}

void draw_panel_title(platform::canvas& canvas, const rectangle& screen, const std::string& title,
                      platform::TColor colour, platform::TColor background)
{
    const int x = to_pixel(screen.left() + 0.01 * screen.width());
    const int y = to_pixel(screen.top() + 0.02 * screen.height());
    // A solid brush gives the text its box.
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(background);
    canvas.set_pen_colour(colour);
    canvas.set_font_colour(colour);
    canvas.text_out(x, y, title);
}

void draw_oscillator_panel(platform::canvas& canvas, const rectangle& frame,
                           const rectangle& screen, const time_series& points,
                           const std::string& title, const std::vector<double>& levels,
                           platform::TColor line, platform::TColor background,
                           platform::TColor frame_colour)
{
    const int left = to_pixel(screen.left());
    const int top = to_pixel(screen.top());
    const int right = to_pixel(screen.right());
    const int bottom = to_pixel(screen.bottom());
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(background);
    canvas.fill_rect(left, top, right, bottom);

    canvas.set_pen_width(1);
    canvas.set_pen_colour(platform::clSilver);
    for (double level : levels) {
        const platform::pixel_point a = pixel_of(frame, screen, vector2D(frame.left(), level));
        const platform::pixel_point b = pixel_of(frame, screen, vector2D(frame.right(), level));
        canvas.move_to(a.x, a.y);
        canvas.line_to(b.x, b.y);
    }

    draw_line_in_view(canvas, frame, screen, points, line, 1);
    canvas.set_pen_width(1);
    draw_panel_title(canvas, screen, title, frame_colour, background);

    canvas.set_brush_colour(frame_colour);
    canvas.frame_rect(left, top, right, bottom);
}

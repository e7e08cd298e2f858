#pragma once
// A drawing surface with the state the chart code expects: a pen (colour, width, style) with a
// current position, a brush (colour, solid or clear), a font (colour, bold, size, family).
// Coordinates are whole pixels. Rectangles are given as left, top, right, bottom with the right
// column and the bottom row outside the rectangle; an empty or reversed rectangle paints
// nothing. A line drawn with line_to stops one pixel short of its end point, so joined segments
// never paint a pixel twice.
//
// Texts are Windows-1252 bytes. Shapes and lines are not anti-aliased, so their colours stay
// exact.
#include <memory>
#include <string>

#include "platform/colour.h"

class QPainter;
class QPaintDevice;
class QImage;

namespace platform {

class bitmap;

enum class pen_style { solid, dash, dot, dash_dot, dash_dot_dot, clear };
enum class brush_style { solid, clear };

struct pixel_point {
    int x = 0;
    int y = 0;
    friend bool operator==(const pixel_point&, const pixel_point&) = default;
};

class canvas {
public:
    // Paints on a picture; the picture must not be resized while the canvas exists.
    explicit canvas(bitmap& target);
    // Paints on any Qt paint device (an image, a printer page, a widget in its paint event).
    explicit canvas(QPaintDevice* device);
    // Paints through a painter that someone else has begun (a paint event, a delegate); the
    // painter's state is saved here and given back when the canvas ends.
    explicit canvas(QPainter& painter);
    ~canvas();
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;

    TColor pen_colour() const { return pen_colour_; }
    void set_pen_colour(TColor c) { pen_colour_ = c; }
    int pen_width() const { return pen_width_; }
    void set_pen_width(int w) { pen_width_ = w < 1 ? 1 : w; }
    pen_style get_pen_style() const { return pen_style_; }
    void set_pen_style(pen_style s) { pen_style_ = s; }
    pixel_point pen_position() const { return pen_pos_; }

    TColor brush_colour() const { return brush_colour_; }
    void set_brush_colour(TColor c) { brush_colour_ = c; }
    brush_style get_brush_style() const { return brush_style_; }
    void set_brush_style(brush_style s) { brush_style_ = s; }

    TColor font_colour() const { return font_colour_; }
    void set_font_colour(TColor c) { font_colour_ = c; }
    bool font_bold() const { return font_bold_; }
    void set_font_bold(bool b) { font_bold_ = b; }
    int font_size() const { return font_size_; }  // points
    void set_font_size(int points) { font_size_ = points < 1 ? 1 : points; }
    const std::string& font_name() const { return font_name_; }  // "" = the application font
    void set_font_name(const std::string& name) { font_name_ = name; }

    // Brush colour over the rectangle, no outline (whatever the brush style).
    void fill_rect(int left, int top, int right, int bottom);
    // One-pixel border just inside the rectangle, in the brush colour.
    void frame_rect(int left, int top, int right, int bottom);
    // Outline in the pen, inside filled with the brush (unless the brush is clear).
    void draw_rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    void move_to(int x, int y);
    void line_to(int x, int y);
    // The text's cell has its top-left corner at (x, y); with a solid brush the cell is filled
    // with the brush colour first. The pen position moves to the right end of the text.
    void text_out(int x, int y, const std::string& text);
    int text_width(const std::string& text);
    int text_height(const std::string& text);
    // Edges of the given width: top and left in the first colour, bottom and right in the
    // second (a raised frame with highlight, shadow).
    void frame_3d(int left, int top, int right, int bottom, TColor top_left, TColor bottom_right,
                  int width = 1);
    // The whole picture stretched into the rectangle; with black_transparent its black pixels
    // leave what is under them.
    void stretch_draw(int left, int top, int right, int bottom, const bitmap& picture,
                      bool black_transparent = false);
    // Pixels of a picture's rectangle copied (stretched when the sizes differ) into this
    // canvas's rectangle.
    void copy_rect(int left, int top, int right, int bottom, const bitmap& source, int src_left,
                   int src_top, int src_right, int src_bottom);

    // Exact pixel access; only on a canvas over a picture or an image (else black / nothing).
    TColor pixel(int x, int y) const;
    void set_pixel(int x, int y, TColor colour);

    // Width and height of the device painted on.
    int width() const;
    int height() const;
    QPainter& painter() { return *painter_; }

private:
    void apply_font();
    void draw_thin_line(int x0, int y0, int x1, int y1);

    std::unique_ptr<QPainter> owned_painter_;
    QPainter* painter_ = nullptr;
    QImage* image_ = nullptr;  // set when painting on an image, for pixel access
    bool borrowed_ = false;

    TColor pen_colour_ = clBlack;
    int pen_width_ = 1;
    pen_style pen_style_ = pen_style::solid;
    pixel_point pen_pos_;
    TColor brush_colour_ = clWhite;
    brush_style brush_style_ = brush_style::solid;
    TColor font_colour_ = clBlack;
    bool font_bold_ = false;
    int font_size_ = 8;
    std::string font_name_;
};

} // namespace platform

#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/bitmap.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

QColor qcolour(TColor c)
{
    c = resolve_colour(c);
    return QColor(red_of(c), green_of(c), blue_of(c));
}

Qt::PenStyle qt_pen_style(pen_style s)
{
    switch (s) {
    case pen_style::solid: return Qt::SolidLine;
    case pen_style::dash: return Qt::DashLine;
    case pen_style::dot: return Qt::DotLine;
    case pen_style::dash_dot: return Qt::DashDotLine;
    case pen_style::dash_dot_dot: return Qt::DashDotDotLine;
    case pen_style::clear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

QImage* image_of(QPaintDevice* device)
{
    if (device && device->devType() == QInternal::Image)
        return static_cast<QImage*>(device);
    return nullptr;
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

bool is_empty(int left, int top, int right, int bottom)
{
    return right <= left || bottom <= top;
}

} // namespace

canvas::canvas(bitmap& target) : canvas(static_cast<QPaintDevice*>(&target.image())) {}

canvas::canvas(QPaintDevice* device)
{
    owned_painter_ = std::make_unique<QPainter>();
    painter_ = owned_painter_.get();
    image_ = image_of(device);
    if (device && !(image_ && image_->isNull()))
        painter_->begin(device);
    prepare(*painter_);
}

canvas::canvas(QPainter& painter) : painter_(&painter), borrowed_(true)
{
    painter_->save();
    image_ = image_of(painter_->device());
    prepare(*painter_);
}

canvas::~canvas()
{
    if (borrowed_)
        painter_->restore();
    else if (painter_->isActive())
        painter_->end();
}

int canvas::width() const
{
    const QPaintDevice* d = painter_->device();
    return d ? d->width() : 0;
}

int canvas::height() const
{
    const QPaintDevice* d = painter_->device();
    return d ? d->height() : 0;
}

void canvas::fill_rect(int left, int top, int right, int bottom)
{
    if (is_empty(left, top, right, bottom) || !painter_->isActive())
        return;
    painter_->fillRect(QRect(left, top, right - left, bottom - top), qcolour(brush_colour_));
}

void canvas::frame_rect(int left, int top, int right, int bottom)
{
    if (is_empty(left, top, right, bottom) || !painter_->isActive())
        return;
    const QColor c = qcolour(brush_colour_);
    const int w = right - left;
    const int h = bottom - top;
    painter_->fillRect(QRect(left, top, w, 1), c);
    painter_->fillRect(QRect(left, bottom - 1, w, 1), c);
    painter_->fillRect(QRect(left, top, 1, h), c);
    painter_->fillRect(QRect(right - 1, top, 1, h), c);
}

void canvas::draw_rectangle(int left, int top, int right, int bottom)
{
    if (is_empty(left, top, right, bottom) || !painter_->isActive())
        return;
    if (brush_style_ == brush_style::solid)
        painter_->fillRect(QRect(left, top, right - left, bottom - top), qcolour(brush_colour_));
    if (pen_style_ == pen_style::clear)
        return;
    if (pen_width_ == 1 && pen_style_ == pen_style::solid) {
        const TColor saved = brush_colour_;
        brush_colour_ = pen_colour_;
        frame_rect(left, top, right, bottom);
        brush_colour_ = saved;
        return;
    }
    QPen pen(qcolour(pen_colour_), pen_width_, qt_pen_style(pen_style_), Qt::SquareCap,
             Qt::MiterJoin);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void canvas::ellipse(int left, int top, int right, int bottom)
{
    if (is_empty(left, top, right, bottom) || !painter_->isActive())
        return;
    if (pen_style_ == pen_style::clear)
        painter_->setPen(Qt::NoPen);
    else
        painter_->setPen(QPen(qcolour(pen_colour_), pen_width_, qt_pen_style(pen_style_)));
    if (brush_style_ == brush_style::solid)
        painter_->setBrush(qcolour(brush_colour_));
    else
        painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void canvas::move_to(int x, int y) { pen_pos_ = {x, y}; }

void canvas::line_to(int x, int y)
{
    const pixel_point from = pen_pos_;
    pen_pos_ = {x, y};
    if (pen_style_ == pen_style::clear || !painter_->isActive())
        return;
    if (from.x == x && from.y == y)
        return;
    if (pen_width_ == 1 && pen_style_ == pen_style::solid) {
        draw_thin_line(from.x, from.y, x, y);
        return;
    }
    painter_->setPen(QPen(qcolour(pen_colour_), pen_width_, qt_pen_style(pen_style_),
                          Qt::RoundCap, Qt::RoundJoin));
    painter_->drawLine(QPoint(from.x, from.y), QPoint(x, y));
}

// Bresenham from (x0, y0) up to, not including, (x1, y1).
void canvas::draw_thin_line(int x0, int y0, int x1, int y1)
{
    const QColor c = qcolour(pen_colour_);
    if (y0 == y1) {
        const int lo = x1 > x0 ? x0 : x1 + 1;
        const int hi = x1 > x0 ? x1 - 1 : x0;
        painter_->fillRect(QRect(lo, y0, hi - lo + 1, 1), c);
        return;
    }
    if (x0 == x1) {
        const int lo = y1 > y0 ? y0 : y1 + 1;
        const int hi = y1 > y0 ? y1 - 1 : y0;
        painter_->fillRect(QRect(x0, lo, 1, hi - lo + 1), c);
        return;
    }
    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = -std::llabs(static_cast<long long>(y1) - y0);
    const long long steps = std::max(dx, -dy);
    const int w = width();
    const int h = height();
    // Lines reaching far outside the device (zoomed-in charts) are left to Qt's clipping.
    if (steps > 4LL * (w + h) + 64) {
        painter_->setPen(QPen(c, 1));
        painter_->drawLine(QPoint(x0, y0), QPoint(x1, y1));
        return;
    }
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    std::vector<QPoint> points;
    points.reserve(static_cast<size_t>(steps));
    int x = x0;
    int y = y0;
    for (long long i = 0; i < steps; ++i) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            points.emplace_back(x, y);
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (points.empty())
        return;
    painter_->setPen(QPen(c, 1));
    painter_->drawPoints(points.data(), static_cast<int>(points.size()));
}

void canvas::apply_font()
{
    QFont f = font_name_.empty() ? QGuiApplication::font()
                                 : QFont(QString::fromStdString(font_name_));
    f.setPointSize(font_size_);
    f.setBold(font_bold_);
    painter_->setFont(f);
}

void canvas::text_out(int x, int y, const std::string& text)
{
    if (!painter_->isActive())
        return;
    apply_font();
    const QString s = cp1252_to_qstring(text);
    const QFontMetrics fm = painter_->fontMetrics();
    const int w = fm.horizontalAdvance(s);
    if (brush_style_ == brush_style::solid && w > 0)
        painter_->fillRect(QRect(x, y, w, fm.height()), qcolour(brush_colour_));
    painter_->setPen(qcolour(font_colour_));
    painter_->drawText(QPoint(x, y + fm.ascent()), s);
    pen_pos_ = {x + w, y};
}

int canvas::text_width(const std::string& text)
{
    if (!painter_->isActive())
        return 0;
    apply_font();
    return painter_->fontMetrics().horizontalAdvance(cp1252_to_qstring(text));
}

int canvas::text_height(const std::string&)
{
    if (!painter_->isActive())
        return 0;
    apply_font();
    return painter_->fontMetrics().height();
}

void canvas::frame_3d(int left, int top, int right, int bottom, TColor top_left,
                      TColor bottom_right, int width)
{
    if (!painter_->isActive())
        return;
    const QColor light = qcolour(top_left);
    const QColor dark = qcolour(bottom_right);
    for (int i = 0; i < width && !is_empty(left, top, right, bottom); ++i) {
        const int w = right - left;
        const int h = bottom - top;
        painter_->fillRect(QRect(left, top, w, 1), light);
        painter_->fillRect(QRect(left, top, 1, h), light);
        painter_->fillRect(QRect(left, bottom - 1, w, 1), dark);
        painter_->fillRect(QRect(right - 1, top, 1, h), dark);
        ++left;
        ++top;
        --right;
        --bottom;
    }
}

void canvas::stretch_draw(int left, int top, int right, int bottom, const bitmap& picture,
                          bool black_transparent)
{
    if (is_empty(left, top, right, bottom) || picture.empty() || !painter_->isActive())
        return;
    const QRect target(left, top, right - left, bottom - top);
    if (!black_transparent) {
        painter_->drawImage(target, picture.image());
        return;
    }
    QImage masked = picture.image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((row[x] & 0x00FFFFFFu) == 0)
                row[x] = 0;
    }
    painter_->drawImage(target, masked);
}

void canvas::copy_rect(int left, int top, int right, int bottom, const bitmap& source,
                       int src_left, int src_top, int src_right, int src_bottom)
{
    if (is_empty(left, top, right, bottom) || is_empty(src_left, src_top, src_right, src_bottom)
        || source.empty() || !painter_->isActive())
        return;
    painter_->drawImage(QRect(left, top, right - left, bottom - top), source.image(),
                        QRect(src_left, src_top, src_right - src_left, src_bottom - src_top));
}

TColor canvas::pixel(int x, int y) const
{
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return clBlack;
    const QRgb p = image_->pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

void canvas::set_pixel(int x, int y, TColor colour)
{
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return;
    colour = resolve_colour(colour);
    image_->setPixel(x, y, qRgb(red_of(colour), green_of(colour), blue_of(colour)));
}

} // namespace platform

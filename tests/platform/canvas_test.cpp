#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <set>
#include <utility>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

using namespace platform;

using pixel_set = std::set<std::pair<int, int>>;

// The pixels of the picture that hold the colour.
pixel_set pixels_of(const bitmap& picture, TColor colour)
{
    pixel_set found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour)
                found.emplace(x, y);
    return found;
}

pixel_set block(int left, int top, int right, int bottom)
{
    pixel_set s;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            s.emplace(x, y);
    return s;
}

TEST(Canvas, FillAndFrameLeaveTheRightAndBottomEdgeOut)
{
    bitmap picture(20, 20);
    canvas c(picture);
    c.set_brush_colour(clRed);
    c.fill_rect(2, 3, 6, 5);
    EXPECT_EQ(pixels_of(picture, clRed), block(2, 3, 6, 5));
    c.fill_rect(10, 10, 8, 12);  // reversed: nothing
    c.fill_rect(10, 10, 10, 12);  // no width: nothing
    EXPECT_EQ(pixels_of(picture, clRed).size(), 8u);

    c.set_brush_colour(clBlue);
    c.frame_rect(10, 10, 14, 13);
    pixel_set border = block(10, 10, 14, 13);
    border.erase({11, 11});
    border.erase({12, 11});
    EXPECT_EQ(pixels_of(picture, clBlue), border);
}

TEST(Canvas, LinesStopOnePixelShortOfTheirEnd)
{
    struct row {
        int x0, y0, x1, y1;
        pixel_set expected;
    };
    const row rows[] = {
        {1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
        {3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
        {0, 0, 6, 3, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        {2, 2, 2, 2, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << " -> " << r.x1 << "," << r.y1);
        bitmap picture(10, 10);
        canvas c(picture);
        c.set_pen_colour(clGreen);
        c.move_to(r.x0, r.y0);
        c.line_to(r.x1, r.y1);
        EXPECT_EQ(pixels_of(picture, clGreen), r.expected);
        EXPECT_EQ(c.pen_position(), (pixel_point{r.x1, r.y1}));
    }
}

TEST(Canvas, PolylinePaintsEachJointOnce)
{
    bitmap picture(12, 12);
    canvas c(picture);
    c.set_pen_colour(clBlack);
    c.move_to(1, 1);
    c.line_to(8, 1);
    c.line_to(8, 8);
    c.line_to(1, 1);
    // The closing diagonal stops short of the start, so the corner belongs to the first line.
    EXPECT_EQ(pixels_of(picture, clBlack).size(), 7u + 7u + 7u);
    EXPECT_EQ(picture.pixel(8, 1), clBlack);
    EXPECT_EQ(picture.pixel(8, 8), clBlack);
}

TEST(Canvas, PenStylesAndWidths)
{
    bitmap picture(40, 40);
    canvas c(picture);
    c.set_pen_colour(clRed);
    c.set_pen_style(pen_style::clear);
    c.move_to(0, 5);
    c.line_to(30, 5);
    EXPECT_TRUE(pixels_of(picture, clRed).empty());
    EXPECT_EQ(c.pen_position(), (pixel_point{30, 5}));

    c.set_pen_style(pen_style::solid);
    c.set_pen_width(3);
    c.move_to(5, 20);
    c.line_to(30, 20);
    EXPECT_EQ(picture.pixel(15, 19), clRed);
    EXPECT_EQ(picture.pixel(15, 21), clRed);

    c.set_pen_width(1);
    c.set_pen_style(pen_style::dot);
    c.move_to(0, 30);
    c.line_to(39, 30);
    const auto dots = pixels_of(picture, clRed);
    int on_row = 0;
    for (const auto& p : dots)
        on_row += p.second == 30;
    EXPECT_GT(on_row, 5);
    EXPECT_LT(on_row, 35);
}

TEST(Canvas, FarAwayLinesAreClippedNotWalked)
{
    bitmap picture(50, 50);
    canvas c(picture);
    c.set_pen_colour(clBlue);
    c.move_to(-1000000000, 25);
    c.line_to(1000000000, 26);
    EXPECT_GE(pixels_of(picture, clBlue).size(), 49u);
}

TEST(Canvas, TextCellIsFilledWithASolidBrush)
{
    bitmap picture(200, 60);
    canvas c(picture);
    c.set_brush_colour(clYellow);
    c.set_font_colour(clNavy);
    const int w = c.text_width("Mean : 1.000");
    const int h = c.text_height("Mean : 1.000");
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 5);
    c.text_out(10, 5, "Mean : 1.000");
    EXPECT_EQ(c.pen_position(), (pixel_point{10 + w, 5}));
    EXPECT_EQ(picture.pixel(10, 5), clYellow);
    EXPECT_EQ(picture.pixel(10 + w - 1, 5 + h - 1), clYellow);
    EXPECT_EQ(picture.pixel(10 + w, 5), clWhite);
    EXPECT_EQ(picture.pixel(9, 5), clWhite);
    int ink = 0;
    for (int y = 5; y < 5 + h; ++y)
        for (int x = 10; x < 10 + w; ++x)
            ink += picture.pixel(x, y) != clYellow;
    EXPECT_GT(ink, 20);

    // A clear brush leaves the cell as it was; bold text is wider.
    c.set_brush_style(brush_style::clear);
    c.text_out(10, 30, "Mean : 1.000");
    EXPECT_EQ(picture.pixel(10, 30), clWhite);
    c.set_font_bold(true);
    EXPECT_GT(c.text_width("Mean : 1.000"), w);
    // Windows-1252 bytes: the pound sign is one character.
    c.set_font_bold(false);
    EXPECT_GT(c.text_width("\xA3"), 0);
    EXPECT_LT(c.text_width("\xA3"), c.text_width("\xC2\xA3"));
}

TEST(Canvas, RaisedFrame)
{
    bitmap picture(10, 10);
    canvas c(picture);
    c.frame_3d(1, 1, 6, 5, clWhite - 1, clGray, 1);
    const TColor light = clWhite - 1;
    EXPECT_EQ(picture.pixel(1, 1), light);
    EXPECT_EQ(picture.pixel(4, 1), light);
    EXPECT_EQ(picture.pixel(1, 3), light);
    EXPECT_EQ(picture.pixel(5, 4), clGray);
    EXPECT_EQ(picture.pixel(3, 4), clGray);
    EXPECT_EQ(picture.pixel(5, 2), clGray);
    EXPECT_EQ(picture.pixel(3, 2), clWhite);  // inside untouched
    EXPECT_EQ(picture.pixel(6, 2), clWhite);  // right edge outside

    bitmap two(10, 10);
    canvas c2(two);
    c2.frame_3d(0, 0, 10, 10, clBlack, clRed, 2);
    EXPECT_EQ(two.pixel(1, 5), clBlack);
    EXPECT_EQ(two.pixel(8, 5), clRed);
    EXPECT_EQ(two.pixel(2, 5), clWhite);
}

TEST(Canvas, StretchDrawWithAndWithoutBlackTransparent)
{
    bitmap icon(2, 2);
    icon.set_pixel(0, 0, clRed);
    icon.set_pixel(1, 0, clBlack);
    icon.set_pixel(0, 1, clBlack);
    icon.set_pixel(1, 1, clBlue);

    bitmap plain(8, 8);
    {
        canvas c(plain);
        c.stretch_draw(0, 0, 4, 4, icon);
    }
    EXPECT_EQ(pixels_of(plain, clRed), block(0, 0, 2, 2));
    EXPECT_EQ(pixels_of(plain, clBlue), block(2, 2, 4, 4));
    EXPECT_EQ(pixels_of(plain, clBlack).size(), 8u);

    bitmap see_through(8, 8);
    see_through.fill(clLime);
    {
        canvas c(see_through);
        c.stretch_draw(4, 4, 8, 8, icon, true);
    }
    EXPECT_EQ(pixels_of(see_through, clRed), block(4, 4, 6, 6));
    EXPECT_EQ(pixels_of(see_through, clBlue), block(6, 6, 8, 8));
    EXPECT_TRUE(pixels_of(see_through, clBlack).empty());
}

TEST(Canvas, CopyRectFromAPicture)
{
    bitmap source(6, 6);
    source.fill(clTeal);
    source.set_pixel(2, 3, clRed);
    bitmap target(10, 10);
    {
        canvas c(target);
        c.copy_rect(5, 5, 9, 9, source, 1, 2, 5, 6);
    }
    EXPECT_EQ(pixels_of(target, clRed), (pixel_set{{6, 6}}));
    EXPECT_EQ(pixels_of(target, clTeal).size(), 15u);
    EXPECT_EQ(target.pixel(4, 4), clWhite);
}

TEST(Canvas, RectangleAndEllipseUsePenAndBrush)
{
    bitmap picture(20, 20);
    canvas c(picture);
    c.set_pen_colour(clBlack);
    c.set_brush_colour(clYellow);
    c.draw_rectangle(2, 2, 8, 7);
    EXPECT_EQ(picture.pixel(2, 2), clBlack);
    EXPECT_EQ(picture.pixel(7, 6), clBlack);
    EXPECT_EQ(picture.pixel(8, 6), clWhite);
    EXPECT_EQ(pixels_of(picture, clYellow), block(3, 3, 7, 6));

    c.set_brush_colour(clRed);
    c.ellipse(10, 10, 20, 20);
    EXPECT_EQ(picture.pixel(15, 15), clRed);
    EXPECT_EQ(picture.pixel(10, 10), clWhite);
}

TEST(Canvas, ThemeColoursComeFromThePalette)
{
    const QColor button = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(resolve_colour(clBtnFace), rgb(button.red(), button.green(), button.blue()));
    EXPECT_EQ(resolve_colour(clRed), clRed);
    bitmap picture(4, 4);
    canvas c(picture);
    c.set_brush_colour(clBtnFace);
    c.fill_rect(0, 0, 4, 4);
    EXPECT_EQ(picture.pixel(1, 1), resolve_colour(clBtnFace));
}

TEST(Canvas, BorrowedPainterGetsItsStateBack)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(1, 2, 3));
    {
        canvas c(painter);
        c.set_pen_colour(clRed);
        c.move_to(0, 0);
        c.line_to(0, 5);
        c.set_pixel(9, 9, clBlue);
        EXPECT_EQ(c.pixel(0, 2), clRed);
        EXPECT_EQ(c.pixel(9, 9), clBlue);
        EXPECT_EQ(c.width(), 10);
    }
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    painter.end();
    EXPECT_EQ(image.pixel(0, 4), qRgb(255, 0, 0));
}

} // namespace

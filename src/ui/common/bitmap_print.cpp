#include "ui/common/bitmap_print.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "runtime/logs.h"
#include "ui/common/printer.h"

std::unique_ptr<platform::bitmap> capture_group_box(QWidget* window, QWidget* box)
{
    if (!window || !box)
        return nullptr;
    const QSize size = box->size();
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return std::make_unique<platform::bitmap>();
    picture.fill(box->palette().color(box->backgroundRole()));
    box->render(&picture, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return std::make_unique<platform::bitmap>(picture);
}

std::unique_ptr<platform::bitmap> compose_bitmaps(const std::vector<const platform::bitmap*>& bitmaps,
                                                  const std::vector<rectangle>& rectangles,
                                                  int width, int height)
{
    if (bitmaps.empty() || rectangles.size() != bitmaps.size() || width <= 0 || height <= 0)
        return nullptr;
    auto result = std::make_unique<platform::bitmap>(width, height);
    platform::canvas canvas(*result);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const platform::bitmap* source = bitmaps[i];
        if (!source || source->empty())
            continue;
        const rectangle& r = rectangles[i];
        canvas.copy_rect(to_pixel(r.left() * width), to_pixel(r.top() * height),
                         to_pixel(r.right() * width), to_pixel(r.bottom() * height), *source, 0,
                         0, source->width(), source->height());
    }
    return result;
}

std::pair<int, int> printed_size(int bitmap_width, int bitmap_height, int page_width,
                                 int page_height)
{
    if (bitmap_width <= 0 || bitmap_height <= 0 || page_width <= 0 || page_height <= 0)
        return {0, 0};
    const std::int64_t w = bitmap_width, h = bitmap_height;
    // Whichever side reaches the page's edge first sets the one scale: a picture wider than
    // the page's proportions fills its width, a taller one its height, and nothing is cut off.
    if (std::int64_t{page_width} * h <= std::int64_t{page_height} * w)
        return {page_width, static_cast<int>(std::max<std::int64_t>(1, h * page_width / w))};
    return {static_cast<int>(std::max<std::int64_t>(1, w * page_height / h)), page_height};
}

void print_bitmap(const platform::bitmap* bitmap, const std::string& title, int orientation)
{
    if (!bitmap || bitmap->empty())
        return;
    platform::printer& printer = platform::shared_printer();
    if (printer.printing())
        return;
    printer.set_title(title);
    printer.set_orientation(orientation == 1 ? platform::print_orientation::landscape
                                             : platform::print_orientation::portrait);
    if (!printer.begin_doc()) {
        log_error("print : " + title + " : " + printer.failure());
        platform::show_error("\"" + title + "\" could not be printed: " + printer.failure());
        return;
    }
    const auto [w, h] = printed_size(bitmap->width(), bitmap->height(), printer.page_width(),
                                     printer.page_height());
    printer.canvas().stretch_draw(0, 0, w, h, *bitmap);
    platform::end_print(printer);
}

std::string save_bitmap_as(const platform::bitmap& bitmap, const std::string& title,
                           const std::string& proposed, const std::string& command)
{
    std::string path = platform::current_dialogs().save_file(title, proposed, "Bitmap files (*.bmp)");
    if (path.empty())
        return {};
    if (std::filesystem::path(path).extension().empty())
        path += ".bmp";
    try {
        bitmap.save_to_file(path);
        return path;
    } catch (const platform::bitmap_error& e) {
        log_error(command + " : " + e.what());
        platform::show_error("The picture could not be saved to " + path + ": " + e.reason());
    } catch (const std::exception& e) {
        log_error(command + " : " + e.what());
        platform::show_error("The picture could not be saved to " + path + ": " + e.what());
    }
    return {};
}

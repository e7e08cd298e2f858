#include "platform/bitmap.h"

#include "platform/files.h"
#include "platform/text_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

// 96 dots per inch, so that fonts given in points come out the same size on every picture.
constexpr int dots_per_metre = 3780;

QImage new_image(int width, int height)
{
    QImage img(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888);
    img.setDotsPerMeterX(dots_per_metre);
    img.setDotsPerMeterY(dots_per_metre);
    if (!img.isNull())
        img.fill(Qt::white);
    return img;
}

QImage to_24_bits(const QImage& source)
{
    QImage img = source.format() == QImage::Format_RGB888
                     ? source
                     : source.convertToFormat(QImage::Format_RGB888);
    img.setDotsPerMeterX(dots_per_metre);
    img.setDotsPerMeterY(dots_per_metre);
    return img;
}

} // namespace

bitmap::bitmap() : image_(std::make_unique<QImage>(new_image(0, 0))) {}

bitmap::bitmap(int width, int height)
    : image_(std::make_unique<QImage>(new_image(width, height))), width_(std::max(width, 0)),
      height_(std::max(height, 0))
{
}

bitmap::bitmap(const QImage& image)
    : image_(std::make_unique<QImage>(to_24_bits(image))), width_(image_->width()),
      height_(image_->height())
{
}

bitmap::bitmap(const bitmap& other)
    : image_(std::make_unique<QImage>(*other.image_)), width_(other.width_),
      height_(other.height_)
{
}

bitmap& bitmap::operator=(const bitmap& other)
{
    if (this != &other) {
        *image_ = *other.image_;
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

bitmap::bitmap(bitmap&& other) noexcept
    : image_(std::make_unique<QImage>(std::move(*other.image_))), width_(other.width_),
      height_(other.height_)
{
    other.width_ = other.height_ = 0;
}

bitmap& bitmap::operator=(bitmap&& other) noexcept
{
    if (this != &other) {
        image_->swap(*other.image_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
    }
    return *this;
}

bitmap::~bitmap() = default;

int bitmap::width() const { return image_->isNull() ? width_ : image_->width(); }
int bitmap::height() const { return image_->isNull() ? height_ : image_->height(); }
bool bitmap::empty() const { return image_->isNull() || width() == 0 || height() == 0; }

void bitmap::set_size(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == this->width() && height == this->height())
        return;
    QImage resized = new_image(width, height);
    const bool copy = !image_->isNull() && !resized.isNull();
    const int rows = copy ? std::min(height, image_->height()) : 0;
    const int bytes = copy ? std::min(width, image_->width()) * bytes_per_pixel : 0;
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), image_->constScanLine(y), static_cast<size_t>(bytes));
    *image_ = std::move(resized);
    width_ = width;
    height_ = height;
}

std::uint8_t* bitmap::scan_line(int y)
{
    if (image_->isNull() || y < 0 || y >= height())
        return nullptr;
    return image_->scanLine(y);
}

const std::uint8_t* bitmap::scan_line(int y) const
{
    if (image_->isNull() || y < 0 || y >= height())
        return nullptr;
    return image_->constScanLine(y);
}

TColor bitmap::pixel(int x, int y) const
{
    if (x < 0 || x >= width() || y < 0 || y >= height())
        return clBlack;
    const std::uint8_t* p = image_->constScanLine(y) + x * bytes_per_pixel;
    return rgb(p[red_offset], p[green_offset], p[blue_offset]);
}

void bitmap::set_pixel(int x, int y, TColor colour)
{
    if (x < 0 || x >= width() || y < 0 || y >= height())
        return;
    colour = resolve_colour(colour);
    std::uint8_t* p = image_->scanLine(y) + x * bytes_per_pixel;
    p[red_offset] = static_cast<std::uint8_t>(red_of(colour));
    p[green_offset] = static_cast<std::uint8_t>(green_of(colour));
    p[blue_offset] = static_cast<std::uint8_t>(blue_of(colour));
}

void bitmap::fill(TColor colour)
{
    colour = resolve_colour(colour);
    if (!image_->isNull())
        image_->fill(QColor(red_of(colour), green_of(colour), blue_of(colour)));
}

void bitmap::save_to_file(const std::string& path) const
{
    errno = 0;
    if (!try_save_to_file(path)) {
        const int error = errno;
        const std::string reason = image_->isNull()            ? std::string("the picture is empty")
                                   : error != 0 ? std::string(std::strerror(error))
                                                : std::string("the picture could not be encoded");
        throw bitmap_error("Cannot write the picture file " + path + ": " + reason, reason);
    }
}

void bitmap::load_from_file(const std::string& path)
{
    if (!try_load_from_file(path))
        throw bitmap_error("Cannot read the picture file " + path);
}

bool bitmap::try_save_to_file(const std::string& path) const noexcept
{
    try {
        if (image_->isNull())
            return false;
        // Made whole in memory, then put in place through a temporary file: a disk that fills
        // in the middle leaves the previous picture, never a cut one that a reader refuses.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(*image_)) {
            errno = 0;
            return false;
        }
        // errno tells save_to_file why the file could not be written.
        errno = 0;
        return replace_file_contents(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (...) {
        return false;
    }
}

bool bitmap::try_load_from_file(const std::string& path) noexcept
{
    try {
        QImageReader reader(path_to_qstring(path));
        QImage loaded;
        if (!reader.read(&loaded))
            return false;
        *image_ = to_24_bits(loaded);
        width_ = image_->width();
        height_ = image_->height();
        return true;
    } catch (...) {
        return false;
    }
}

QImage& bitmap::image() { return *image_; }
const QImage& bitmap::image() const { return *image_; }

} // namespace platform

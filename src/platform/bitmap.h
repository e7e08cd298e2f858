#pragma once
// A 24-bit picture in memory with direct row access, read from and written to BMP files.
// Pixels are three bytes in red, green, blue order (the byte offsets below); a new picture
// and the area a resize adds are white. Painting goes through platform::canvas.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/colour.h"

class QImage;

namespace platform {

class bitmap_error : public std::runtime_error {
public:
    explicit bitmap_error(const std::string& what, std::string reason = {})
        : std::runtime_error(what), reason_(std::move(reason))
    {
    }
    // Why, in the system's words ("Permission denied", "No space left on device"); "" when
    // the message says all.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

class bitmap {
public:
    static constexpr int bytes_per_pixel = 3;
    static constexpr int red_offset = 0;
    static constexpr int green_offset = 1;
    static constexpr int blue_offset = 2;

    bitmap();
    bitmap(int width, int height);
    explicit bitmap(const QImage& image);  // converted to 24 bits
    bitmap(const bitmap& other);
    bitmap& operator=(const bitmap& other);
    bitmap(bitmap&& other) noexcept;
    bitmap& operator=(bitmap&& other) noexcept;
    ~bitmap();

    int width() const;
    int height() const;
    bool empty() const;  // no pixels (a side is 0)
    // Keeps the pixels of the overlap; negative sizes count as 0. Never while a canvas paints
    // on this picture.
    void set_size(int width, int height);
    void set_width(int width) { set_size(width, height()); }
    void set_height(int height) { set_size(width(), height); }

    // Row y, width()*3 bytes; null outside 0..height()-1.
    std::uint8_t* scan_line(int y);
    const std::uint8_t* scan_line(int y) const;

    // 0x00BBGGRR; pixel() gives clBlack and set_pixel() does nothing outside the picture.
    TColor pixel(int x, int y) const;
    void set_pixel(int x, int y, TColor colour);
    void fill(TColor colour);

    // 24-bit Windows bitmap file, which takes the place of any file of that name only once it
    // is written whole; raises bitmap_error naming the file and the reason when it cannot be
    // written (an older file then stays as it was).
    void save_to_file(const std::string& path) const;
    // Any picture file Qt reads (BMP, PNG, JPEG ...), converted to 24 bits; raises
    // bitmap_error when the file is missing or not a picture, and then leaves this unchanged.
    void load_from_file(const std::string& path);
    bool try_save_to_file(const std::string& path) const noexcept;
    bool try_load_from_file(const std::string& path) noexcept;

    QImage& image();
    const QImage& image() const;

private:
    std::unique_ptr<QImage> image_;
    // Qt keeps no size for an image with no pixels, so a picture sized one side at a time
    // remembers both here.
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform

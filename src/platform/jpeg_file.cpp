#include "platform/jpeg_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>

#include "platform/bitmap.h"
#include "platform/files.h"

namespace platform {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to the caller,
// which cleans up and raises.
struct jump_error {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX] = {};
};

void jump_back(j_common_ptr info)
{
    auto* error = reinterpret_cast<jump_error*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->back, 1);
}

} // namespace

void save_jpeg(const bitmap& picture, const std::string& path, int quality)
{
    if (picture.empty())
        throw bitmap_error("save_jpeg : empty picture for " + path);

    // Made whole in memory, then put in place through a temporary file beside it: a disk that
    // fills in the middle leaves the picture that was there, and nothing new.
    jpeg_compress_struct info{};
    jump_error error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jump_back;
    // Everything setjmp must see unchanged after a jump lives outside this frame's registers.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()) * 3);
    std::unique_ptr<unsigned char*> bytes = std::make_unique<unsigned char*>(nullptr);
    std::unique_ptr<unsigned long> size = std::make_unique<unsigned long>(0);
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(*bytes);
        throw bitmap_error("save_jpeg : " + std::string(error.message) + " : " + path);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, bytes.get(), size.get());
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // jpeg_set_defaults already makes a sequential file; said here so that a future default
    // of the library cannot turn it progressive.
    info.progressive_mode = FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* line = picture.scan_line(static_cast<int>(info.next_scanline));
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* px = line + x * bitmap::bytes_per_pixel;
            row[static_cast<std::size_t>(x) * 3 + 0] = px[bitmap::red_offset];
            row[static_cast<std::size_t>(x) * 3 + 1] = px[bitmap::green_offset];
            row[static_cast<std::size_t>(x) * 3 + 2] = px[bitmap::blue_offset];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool written = replace_file_contents(
        path, std::string_view(reinterpret_cast<const char*>(*bytes), *size));
    const int write_error = errno;
    std::free(*bytes);
    if (!written)
        throw bitmap_error("save_jpeg : cannot write " + path + ": " + system_reason(write_error));
}

std::string jpeg_path_for(const std::string& path)
{
    const std::size_t name_start = path.find_last_of("/\\");
    const std::size_t from = name_start == std::string::npos ? 0 : name_start + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < from)
        return path + ".jpg";
    return path.substr(0, dot) + ".jpg";
}

} // namespace platform

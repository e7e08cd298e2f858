#include "jpeg_check.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "smtp_server.h"

namespace test_support {

namespace {

struct jump_error {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void jump_back(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<jump_error*>(info->err)->back, 1);
}

} // namespace

jpeg_facts read_jpeg_facts(const std::string& bytes)
{
    jpeg_facts facts;
    // The frame marker says how the file was coded: SOF0 baseline, SOF2 progressive.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            continue;
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (marker == 0xC0)
            facts.baseline = true;
        if (marker == 0xC2)
            facts.progressive = true;
        if (marker == 0xDA)
            break;  // start of scan: the frame header came before
    }
    if (bytes.empty())
        return facts;
    jpeg_decompress_struct info{};
    jump_error error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jump_back;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        facts.decoded = false;
        return facts;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    facts.width = static_cast<int>(info.output_width);
    facts.height = static_cast<int>(info.output_height);
    facts.components = info.output_components;
    std::vector<unsigned char> row(static_cast<std::size_t>(info.output_width) *
                                   static_cast<std::size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (y == facts.height / 2 && facts.components == 3)
            for (int c = 0; c < 3; ++c)
                facts.centre[c] = row[static_cast<std::size_t>(facts.width / 2) * 3 + c];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    facts.decoded = true;
    return facts;
}

std::string jpeg_attachment(const std::string& mime_message)
{
    const auto type = mime_message.find("Content-Type: image/jpeg");
    if (type == std::string::npos)
        return {};
    const auto body = mime_message.find("\r\n\r\n", type);
    if (body == std::string::npos)
        return {};
    const auto end = mime_message.find("\r\n--", body + 4);
    return decode_base64(mime_message.substr(body + 4, end == std::string::npos
                                                           ? std::string::npos
                                                           : end - body - 4));
}

} // namespace test_support

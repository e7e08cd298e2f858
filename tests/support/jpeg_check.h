#pragma once
// What a test needs to know of a JPEG file: whether libjpeg decodes it, its size, whether it
// is baseline, and the colour of a pixel.
#include <cstdint>
#include <string>

namespace test_support {

struct jpeg_facts {
    bool decoded = false;
    bool baseline = false;     // a sequential file (SOF0 marker), not progressive
    bool progressive = false;
    int width = 0;
    int height = 0;
    int components = 0;
    // The decoded pixel at (x, y) = (width / 2, height / 2), red, green, blue.
    std::uint8_t centre[3] = {};
};

jpeg_facts read_jpeg_facts(const std::string& bytes);

// A JPEG's bytes from a MIME message: the base64 body of the first part whose headers name
// the content type "image/jpeg". "" when there is none.
std::string jpeg_attachment(const std::string& mime_message);

} // namespace test_support

#include "text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

char* write_g12(char* out, double value)
{
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        const std::size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return out + length;
    }
    return std::to_chars(out, out + g12_max_length, value, std::chars_format::general, 12).ptr;
}

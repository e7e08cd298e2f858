#include "capture/source_blocks.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "text/conversions.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

void write_source_element(std::ostream& out, std::string_view tag, std::string_view value,
                          bool blank_after)
{
    out << " <" << tag << "> " << escape_tagged_text(value) << " </" << tag << '>';
    if (blank_after)
        out << ' ';
    out << '\n';
    out.flush();
}

std::string source_value(std::string_view block, std::string_view tag)
{
    return unescape_tagged_text(tagged_value(block, tag));
}

std::string trimmed_address(std::string_view text)
{
    return std::string(trimmed_view(text, " \t\r\n\v\f"));
}

std::string format_general6(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

double stored_time_to_fraction(std::string_view stored)
{
    double value = 0.0;
    if (!try_string_to_double(stored, value) || !std::isfinite(value))
        return 0.0;
    return value / 2400.0;
}

std::string fraction_to_stored_time(double fraction)
{
    return format_general6(fraction * 2400.0);
}

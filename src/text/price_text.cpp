#include "text/price_text.h"

#include <charconv>
#include <cmath>

#include "platform/number_text.h"

namespace {

std::string fixed_text(double value, int decimals)
{
    std::string text = platform::FloatToStrF(value, decimals);
    // "-0.00" reads as a loss where there is none.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1);
    return text;
}

// The fewest decimals (up to four) that hold the price, or -1 when four do not.
int quoted_decimals(double price)
{
    double scale = 1.0;
    for (int d = 0; d <= 4; ++d, scale *= 10.0) {
        const double scaled = std::fabs(price) * scale;
        // Relative tolerance: a binary double never holds 2959.37 exactly.
        if (std::fabs(scaled - std::round(scaled)) <= 1e-12 * std::fmax(1.0, scaled))
            return d;
    }
    return -1;
}

}  // namespace

std::string price_text(double price)
{
    if (!std::isfinite(price))
        return {};
    const int quoted = quoted_decimals(price);
    if (quoted >= 0)
        return fixed_text(price, quoted > 2 ? quoted : 2);
    return fixed_text(price, std::fabs(price) >= 1.0 ? 2 : 4);
}

std::string short_number_text(double value)
{
    if (!std::isfinite(value))
        return {};
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, 3).ptr;
    return std::string(buffer, end);
}

std::string due_factor_text(double factor)
{
    if (!std::isfinite(factor))
        return {};
    if (factor > 0 && factor < 0.01)
        return "0.01";
    return fixed_text(factor, 2);
}

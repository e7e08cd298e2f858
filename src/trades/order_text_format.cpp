#include "trades/order_text_format.h"

#include <charconv>
#include <cmath>

const std::string_view broker_login_note =
    " (place this order through your broker's own login; never send your password)";

std::string order_price_text(double price)
{
    // No price to quote: say so rather than make one up.
    if (std::isnan(price))
        return "nan";
    if (std::isinf(price))
        return price > 0 ? "inf" : "-inf";
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed, 4);
    std::string text(buf, r.ptr);
    // Four decimals written; drop the zeros past the second.
    const std::size_t point = text.find('.');
    std::size_t keep = text.size();
    while (keep > point + 3 && text[keep - 1] == '0')
        --keep;
    text.resize(keep);
    if (text == "-0.00")
        text = "0.00";
    return text;
}

#include "platform/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

namespace {

std::string_view trim_blanks(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string non_finite_text(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

[[noreturn]] void bad(std::string_view text, const char* what)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what);
}

// Optional sign, then the digits after it; from_chars takes no '+'.
bool split_sign(std::string_view& text, bool& negative)
{
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return !text.empty();
}

} // namespace

std::string FloatToStr(double value)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    if (value == 0)
        return "0";
    // 15 significant digits in scientific form: "d.ddddddddddddddde+XX".
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    (void)ec;
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    digits.reserve(15);
    for (char c : sci.substr(0, e_pos))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::string_view exp_text = sci.substr(e_pos + 1);
    if (!exp_text.empty() && exp_text.front() == '+')
        exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out += '-';
    const int int_digits = exponent + 1;
    if (int_digits <= 15 && exponent >= -5) {
        if (int_digits <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-int_digits), '0');
            out += digits;
        } else if (static_cast<int>(digits.size()) <= int_digits) {
            out += digits;
            out.append(static_cast<std::size_t>(int_digits) - digits.size(), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(int_digits));
            out += '.';
            out.append(digits, static_cast<std::size_t>(int_digits));
        }
    } else {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        char ebuf[8];
        auto [eend, eec] = std::to_chars(ebuf, ebuf + sizeof ebuf, exponent);
        (void)eec;
        out.append(ebuf, eend);
    }
    return out;
}

std::string format_g12(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 12);
    (void)ec;
    return std::string(buf, end);
}

std::string FloatToStrF(double value, int digits)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    if (digits < 0)
        digits = 0;
    if (digits > 40)
        digits = 40;
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    if (ec != std::errc())
        return FloatToStr(value);
    return std::string(buf, end);
}

std::string format_round_trip(double value)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

std::string IntToStr(long long value)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

bool TryStrToFloat(std::string_view text, double& value)
{
    std::string_view t = trim_blanks(text);
    bool negative = false;
    if (!split_sign(t, negative))
        return false;
    // No "inf", "nan" or hexadecimal forms: only decimal digits with an optional point.
    if (!(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.'))
        return false;
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed, std::chars_format::general);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloat(std::string_view text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        bad(text, "floating point value");
    return value;
}

namespace {

bool try_int64(std::string_view text, long long& value)
{
    std::string_view t = trim_blanks(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (t.empty() || t.front() == '-')
            return false;
    }
    if (t.empty())
        return false;
    long long parsed = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return false;
    value = parsed;
    return true;
}

} // namespace

long long StrToInt64(std::string_view text)
{
    long long value = 0;
    if (!try_int64(text, value))
        bad(text, "integer value");
    return value;
}

bool TryStrToInt(std::string_view text, int& value)
{
    long long wide = 0;
    if (!try_int64(text, wide) || wide < INT32_MIN || wide > INT32_MAX)
        return false;
    value = static_cast<int>(wide);
    return true;
}

int StrToInt(std::string_view text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        bad(text, "integer value");
    return value;
}

std::string byte_size_text(std::size_t bytes)
{
    constexpr std::size_t kilo = 1024;
    if (bytes != 0 && bytes % (kilo * kilo) == 0)
        return std::to_string(bytes / (kilo * kilo)) + " MB";
    if (bytes != 0 && bytes % kilo == 0)
        return std::to_string(bytes / kilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

} // namespace platform

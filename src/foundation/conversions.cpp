/*
 * Turns numbers and truth values into text and back. The try_ functions check the form by hand,
 * let from_chars work out the value, and write the caller's variable only on success; the plain
 * readers wrap them and answer a fixed fallback instead. Text for a double may have blanks around
 * it, text for an int may not.
 */
#include "foundation/conversions.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "foundation/random_numbers.h"
#include "platform/number_text.h"

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_number_blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// The accepted number form: [+-] digits [. digits] | [+-] . digits, then [eE [+-] digits].
// Checked here because from_chars alone would also take "inf", "nan" and hex digits after "0x".
bool is_decimal_number(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." and "-"
    // fail.
    std::size_t digits = 0;
    while (i < n && is_digit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(s[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0)
            return false;
    }
    // Whatever is left over refuses the text: "12 34" stops at the blank, with i = 2 of 5.
    return i == n;
}

} // namespace

bool try_string_to_double(std::string_view text, double& value)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // Only spaces, line feeds and tabs are trimmed; a carriage return stays and makes the form
    // check fail.
    while (first < last && is_number_blank(text[first]))
        ++first;
    while (last > first && is_number_blank(text[last - 1]))
        --last;
    std::string_view number = text.substr(first, last - first);
    if (!is_decimal_number(number))
        return false;
    // from_chars takes no leading plus. front() is valid here because the form check refuses an
    // empty number.
    if (number.front() == '+')
        number.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // A well-formed number can still be out of range: "1e999" passes the form check and fails
    // here, with value untouched.
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    value = parsed;
    return true;
}

double string_to_double(std::string_view text)
{
    // A failure answers -1.0, the same as the text "-1"; callers that must tell them apart need
    // try_string_to_double.
    double value = -1.0;
    return try_string_to_double(text, value) ? value : -1.0;
}

bool try_string_to_int(std::string_view text, int& value)
{
    if (text.empty())
        return false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-')
        i = 1;
    if (i == text.size())
        return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (!is_digit(text[k]))
            return false;
    // from_chars takes "-" but not "+"; the digits were checked above.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    int parsed = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), parsed);
    // Digits alone do not ensure a fit: "2147483648" is one too many for a 32-bit int and is
    // refused.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

int string_to_int(std::string_view text)
{
    int value = 0;
    return try_string_to_int(text, value) ? value : 0;
}

std::string double_to_string(double value)
{
    return platform::FloatToStr(value);
}

std::string int_to_string(int value)
{
    // The longest 32-bit value, "-2147483648", takes 11 characters. to_chars writes no terminator,
    // so the length comes from result.ptr.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string int_to_text(int value)
{
    return int_to_string(value);
}

std::string bool_to_string(bool value)
{
    return value ? "TRUE" : "FALSE";
}

bool string_to_bool(std::string_view text)
{
    return text == "TRUE" || text == "true" || text == "YES" || text == "yes" || text == "1";
}

std::string random_letters(int n)
{
    // Tested before the cast below, which would turn a negative count into a huge size.
    if (n < 1)
        return {};
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz";
    std::string letters(static_cast<std::size_t>(n), 'a');
    random_source::with_engine([&](random_source::engine_type& engine) {
        // Both bounds of the distribution are inclusive, hence the - 1.
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (char& letter : letters)
            letter = alphabet[pick(engine)];
    });
    return letters;
}

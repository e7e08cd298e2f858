/*
 * Turns identifiers, expiries and strikes into display text without changing the trade. Both
 * identifier functions share one parser, which splits the text into capitals, a number and small
 * letters; they differ only in whether the letters must be present.
 */
#include "trades/trade_cell_text.h"

#include <cctype>

#include "platform/number_text.h"
#include "text/conversions.h"
#include "trades/option_trade.h"

namespace {

// The cast matters: a negative char passed to these library functions is undefined behaviour.
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool is_lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The kind's code, the creation date-time written out, and the letters after the day number
// when `letters` asks for them; the identifier as it stands when it has another shape.
std::string readable_dated_id(std::string_view id, bool letters)
{
    std::size_t code_end = 0;
    while (code_end < id.size() && is_upper(id[code_end]))
        ++code_end;
    std::size_t number_end = code_end;
    while (number_end < id.size() && (is_digit(id[number_end]) || id[number_end] == '.'))
        ++number_end;
    std::size_t letters_end = number_end;
    while (letters_end < id.size() && is_lower(id[letters_end]))
        ++letters_end;
    // Equal ends mean there are no letters, so the last test rejects letters that are missing when
    // wanted or present when not.
    if (code_end == 0 || number_end == code_end || letters_end != id.size() ||
        (letters_end == number_end) == letters)
        return std::string(id);
    const std::string number(id.substr(code_end, number_end - code_end));
    double when = 0;
    // The scan accepts several points, as in 1.2.3, so the conversion can still fail. Writing
    // !(when > 1) also turns away NaN.
    if (!try_string_to_double(number, when) || !(when > 1) || when > 2958465)
        return std::string(id);
    // In this format nn is minutes, since mm means the month.
    std::string text = std::string(id.substr(0, code_end)) + " " +
                       platform::FormatDateTime("dd mmm yyyy hh:nn:ss", when);
    if (letters)
        text += " " + std::string(id.substr(number_end));
    return text;
}

} // namespace

std::string readable_trade_id(std::string_view id)
{
    return readable_dated_id(id, true);
}

std::string readable_analyzer_id(std::string_view id)
{
    return readable_dated_id(id, false);
}

std::string trade_expiry_text(platform::TDateTime expiry)
{
    if (expiry == 0)
        return {};
    return platform::FormatDateTime("dd mmm yyyy", expiry);
}

std::string trade_strike_text(const trade& leg)
{
    // An option's entry price is its strike; casting a pointer gives null for other kinds instead
    // of throwing.
    return dynamic_cast<const option_trade*>(&leg) != nullptr
               ? platform::FloatToStr(leg.get_entry_price())
               : std::string();
}

#pragma once
// The rows of an archive table (day file, end-of-day file) read straight from the file's
// bytes: every line is split at whitespace into cells, and a line without any cell is no row,
// so blank lines never count. The header rows are skipped unread, and only the cells a reader
// uses are converted.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/conversions.h"

namespace archive_rows_detail {

struct blank_table {
    bool blank[256] = {};
    constexpr blank_table()
    {
        for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            blank[c] = true;
    }
};
inline constexpr blank_table blanks{};

// 10^0 ... 10^22, every one exact in a double.
inline constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline constexpr std::uint64_t integer_powers_of_ten[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits at p, eight bytes at a time where eight bytes are left: adds them to the
// mantissa and the count, and returns where they end.
[[gnu::always_inline]] inline const char* scan_digits(const char* p, const char* end,
                                                      std::uint64_t& mantissa, int& digits)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, p, 8);
            // Zero bytes where a digit stands. A carry or borrow caused by a byte that is no
            // digit only reaches the bytes after it, which are not used.
            const std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
            const std::uint64_t threes = 0x3030303030303030u;
            const std::uint64_t others = ((bytes & high) ^ threes) |
                                         (((bytes + 0x0606060606060606u) & high) ^ threes);
            const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
            if (count == 0)
                return p;
            // The digits as eight, the missing leading ones 0, then joined in three steps.
            std::uint64_t value = (bytes - threes) << (8 * (8 - count));
            value = value * 10 + (value >> 8);
            value = (((value & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
                     (((value >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
                    32;
            mantissa = mantissa * integer_powers_of_ten[count] + (value & 0xFFFFFFFFu);
            digits += count;
            p += count;
            if (count < 8)
                return p;
        }
    }
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

// The plain decimals the archive writes ("45364.4166667", "-1", "412.25") read from p in one
// pass: digits that fit in 2^53 divided by an exact power of ten, one correctly rounded
// division, so the result is the same double a full conversion gives. Returns where the
// number ends when it ends the cell there, else null (the caller then takes the slow path).
[[gnu::always_inline]] inline const char* scan_plain_decimal(const char* p, const char* end,
                                                             double& value)
{
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    p = scan_digits(p, end, mantissa, digits);
    int fraction_digits = 0;
    if (p < end && *p == '.') {
        const int integer_digits = digits;
        p = scan_digits(p + 1, end, mantissa, digits);
        fraction_digits = digits - integer_digits;
    }
    if (digits == 0 || digits > 19 || mantissa > (std::uint64_t{1} << 53))
        return nullptr;
    if (p < end && !blanks.blank[static_cast<unsigned char>(*p)])
        return nullptr;
    double v = static_cast<double>(mantissa);
    if (fraction_digits > 0)
        v /= powers_of_ten[fraction_digits];
    value = negative ? -v : v;
    return p;
}

} // namespace archive_rows_detail

inline bool is_archive_blank(char c)
{
    return archive_rows_detail::blanks.blank[static_cast<unsigned char>(c)];
}

// A cell as a number; false when it is none.
inline bool archive_number(std::string_view cell, double& value)
{
    if (cell.empty())
        return false;
    const char* const end = cell.data() + cell.size();
    return archive_rows_detail::scan_plain_decimal(cell.data(), end, value) == end ||
           try_string_to_double(cell, value);
}

// A cell as a number; text that is no number reads 0.
inline double archive_cell_number(std::string_view cell)
{
    double value = 0.0;
    return archive_number(cell, value) ? value : 0.0;
}

// Why a row after the header was not taken.
enum class archive_row_fault {
    too_few_cells,
    too_many_cells,
    not_a_number,
};

inline const char* archive_row_fault_text(archive_row_fault fault)
{
    switch (fault) {
    case archive_row_fault::too_few_cells: return "too few cells";
    case archive_row_fault::too_many_cells: return "too many cells";
    case archive_row_fault::not_a_number: return "a cell that is no number";
    }
    return "";
}

// Calls use(values, line) in file order for every row after the first `skip` rows whose first
// `width` cells are numbers, `line` counting every line of the file from 1. Unless
// `more_cells` allows them, a row of more than `width` cells is refused as well: a row glued
// to a cut one holds more cells than it should. refuse(line, fault) hears of every row not
// taken; the cells after the first `width` of a row that may hold more are not looked at.
template <std::size_t width, typename Use, typename Refuse>
void for_each_number_row(std::string_view text, std::size_t skip, bool more_cells, Use&& use,
                         Refuse&& refuse)
{
    std::array<double, width> values{};
    std::size_t rows = 0;
    std::size_t line = 1;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; p < end; ++line) {
        const bool header = rows < skip;
        std::size_t cells = 0;
        bool numbers = true;
        bool extra = false;
        while (p < end && *p != '\n') {
            if (is_archive_blank(*p)) {
                ++p;
                continue;
            }
            const char* const start = p;
            const char* plain = nullptr;
            if (!header && cells < width)
                plain = archive_rows_detail::scan_plain_decimal(p, end, values[cells]);
            if (plain != nullptr) {
                p = plain;
            } else {
                while (p < end && !is_archive_blank(*p))
                    ++p;
                if (!header && cells < width &&
                    !archive_number(std::string_view(start, static_cast<std::size_t>(p - start)),
                                    values[cells]))
                    numbers = false;
            }
            if (++cells == width && !header) {
                // What follows the cells a reader takes is only looked at for a further cell.
                if (more_cells) {
                    const void* line_end =
                        std::memchr(p, '\n', static_cast<std::size_t>(end - p));
                    p = line_end != nullptr ? static_cast<const char*>(line_end) : end;
                    break;
                }
                while (p < end && *p != '\n' && is_archive_blank(*p))
                    ++p;
                if (p < end && *p != '\n') {
                    extra = true;
                    const void* line_end =
                        std::memchr(p, '\n', static_cast<std::size_t>(end - p));
                    p = line_end != nullptr ? static_cast<const char*>(line_end) : end;
                }
                break;
            }
        }
        if (p < end)
            ++p;
        if (cells == 0)
            continue;
        ++rows;
        if (header)
            continue;
        if (cells < width)
            refuse(line, archive_row_fault::too_few_cells);
        else if (!numbers)
            refuse(line, archive_row_fault::not_a_number);
        else if (extra)
            refuse(line, archive_row_fault::too_many_cells);
        else
            use(values, line);
    }
}

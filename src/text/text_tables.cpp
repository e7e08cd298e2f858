#include "text/text_tables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "text/conversions.h"
#include "text/file_text.h"
#include "text/string_helpers.h"

namespace {

struct whitespace_table {
    std::array<bool, 256> is_blank{};
    constexpr whitespace_table()
    {
        for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            is_blank[static_cast<unsigned char>(c)] = true;
    }
};
constexpr whitespace_table whitespace;

inline bool is_blank(char c) { return whitespace.is_blank[static_cast<unsigned char>(c)]; }

// The first byte below 0x21 at or after p (every whitespace byte is one), eight bytes at a time:
// a cell's bytes are the bulk of a table and need no look at each one.
inline const char* next_low_byte(const char* p, const char* end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        // High bit set in each byte below 0x21; the lowest flagged byte is exact (borrows only
        // run upwards from a byte that is truly below).
        const std::uint64_t low = (x - ones * 0x21) & ~x & highs;
        if (low != 0)
            return p + (__builtin_ctzll(low) >> 3);
        p += 8;
    }
    while (p < end && static_cast<unsigned char>(*p) >= 0x21)
        ++p;
    return p;
}

// The end of the cell that starts at p: the next whitespace byte, or the end.
inline const char* cell_end(const char* p, const char* end)
{
    for (;;) {
        p = next_low_byte(p, end);
        if (p == end || is_blank(*p))
            return p;
        ++p;  // a control byte that is no whitespace belongs to the cell
    }
}

void append_row(string_matrix& table, const std::vector<std::string_view>& cells)
{
    auto& row = table.emplace_back();
    row.reserve(cells.size());
    for (const auto cell : cells)
        row.emplace_back(cell);
}

// A quoted field from just behind its opening quote: "" stands for one quote, and whatever
// follows the closing quote up to the next comma still belongs to the field. Returns where the
// field ends (its comma or the end of the line).
std::size_t read_quoted_field(std::string_view line, std::size_t at, std::string& cell)
{
    for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) {
            cell.append(line.substr(at));
            return line.size();
        }
        cell.append(line.substr(at, quote - at));
        if (quote + 1 < line.size() && line[quote + 1] == '"') {
            cell.push_back('"');
            at = quote + 2;
            continue;
        }
        at = quote + 1;
        break;
    }
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    cell.append(line.substr(at, end - at));
    return end;
}

// The next comma at or after `at`, or the end of the line; eight bytes at a time, since most
// cells are a few bytes long and a call to memchr per cell would cost more than the search.
std::size_t next_comma(std::string_view line, std::size_t at)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    constexpr std::uint64_t commas = ones * static_cast<unsigned char>(',');
    while (at + 8 <= line.size()) {
        std::uint64_t x;
        std::memcpy(&x, line.data() + at, 8);
        x ^= commas;  // a comma becomes a zero byte
        // High bit set in each zero byte; the lowest flagged byte is exact.
        const std::uint64_t zero = (x - ones) & ~x & highs;
        if (zero != 0)
            return at + (static_cast<std::size_t>(__builtin_ctzll(zero)) >> 3);
        at += 8;
    }
    while (at < line.size() && line[at] != ',')
        ++at;
    return at;
}

// One line of a comma table. `width` is the cell count of the previous row, which the next row
// most likely shares: its cells are reserved at once.
void append_csv_row(string_matrix& table, std::string_view line, const byte_set& trim_set,
                    std::size_t& width)
{
    if (line.find_first_not_of(',') == std::string_view::npos)
        return;
    auto& row = table.emplace_back();
    row.reserve(width);
    std::size_t at = 0;
    for (;;) {
        std::size_t start = at;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        std::size_t end;
        if (start < line.size() && line[start] == '"') {
            // Unquoted in place in the row's own cell, then trimmed there.
            std::string& cell = row.emplace_back();
            end = read_quoted_field(line, start + 1, cell);
            const std::string_view kept = trimmed_view(cell, trim_set);
            if (kept.size() != cell.size())
                cell.assign(kept.data(), kept.size());
        } else {
            end = next_comma(line, at);
            row.emplace_back(trimmed_view(line.substr(at, end - at), trim_set));
        }
        if (end >= line.size())
            break;
        at = end + 1;
    }
    width = row.size();
}

// Plain decimals ("-523.25", "1204553", "12.") with at most 15 digits: the digits as a whole
// number and the count of decimals. Anything else (blanks, exponents, other bytes, more digits)
// is left to the full conversion.
bool read_plain_decimal(std::string_view text, bool& negative, std::uint64_t& digits,
                        std::size_t& decimals)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char* const first = p;
    std::uint64_t number = 0;  // wraps harmlessly past 19 digits: those are refused below
    while (p < end && is_ascii_digit(*p))
        number = number * 10 + static_cast<std::uint64_t>(*p++ - '0');
    const std::size_t whole = static_cast<std::size_t>(p - first);
    std::size_t fraction = 0;
    if (p < end && *p == '.') {
        const char* const point = ++p;
        while (p < end && is_ascii_digit(*p))
            number = number * 10 + static_cast<std::uint64_t>(*p++ - '0');
        fraction = static_cast<std::size_t>(p - point);
    }
    if (p != end || whole == 0 || whole + fraction > 15)
        return false;
    digits = number;
    decimals = fraction;
    return true;
}

// string_to_double of one cell. Most cells of a number table are plain decimals of at most 15
// digits: the whole number (below 2^53) and the power of ten (at most 10^15) are both exact
// doubles, so their quotient is the correctly rounded value of the text, the same double the
// platform's std::from_chars gives. Everything else takes the full road.
double cell_to_double(const std::string& cell)
{
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool negative = false;
    std::uint64_t digits = 0;
    std::size_t decimals = 0;
    if (read_plain_decimal(cell, negative, digits, decimals)) {
        const double value = static_cast<double>(digits) / powers_of_ten[decimals];
        return negative ? -value : value;
    }
    return string_to_double(cell);
}

// Cells written through one buffer instead of a stream call per cell.
class row_writer {
public:
    explicit row_writer(std::ostream& out) : out_(out) { buffer_.reserve(capacity + 64); }
    ~row_writer() { flush(); }
    row_writer(const row_writer&) = delete;
    row_writer& operator=(const row_writer&) = delete;

    void cell(std::string_view text)
    {
        buffer_.append(text).push_back(' ');
        spill();
    }
    void cell(double value)
    {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        buffer_.append(digits, result.ptr).push_back(' ');
        spill();
    }
    void end_row()
    {
        buffer_.push_back('\n');
        spill();
    }
    void flush()
    {
        if (!buffer_.empty())
            out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        out_.flush();
    }

private:
    static constexpr std::size_t capacity = 1 << 16;
    void spill()
    {
        if (buffer_.size() >= capacity) {
            out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
            buffer_.clear();
        }
    }
    std::ostream& out_;
    std::string buffer_;
};

} // namespace

string_matrix parse_string_matrix(std::string_view text)
{
    string_matrix table;
    const char* p = text.data();
    const char* const end = p + text.size();
    table.reserve(static_cast<std::size_t>(std::count(p, end, '\n')) + 1);
    std::vector<std::string_view> cells;
    while (p < end) {
        const char c = *p;
        if (c == '\n') {
            if (!cells.empty()) {
                append_row(table, cells);
                cells.clear();
            }
            ++p;
        } else if (is_blank(c)) {
            ++p;
        } else {
            const char* start = p;
            p = cell_end(p, end);
            cells.emplace_back(start, static_cast<std::size_t>(p - start));
        }
    }
    if (!cells.empty())
        append_row(table, cells);
    return table;
}

string_matrix parse_string_matrix(std::string::const_iterator first, std::string::const_iterator last)
{
    if (first == last)
        return {};
    return parse_string_matrix(std::string_view(&*first, static_cast<std::size_t>(last - first)));
}

std::unique_ptr<string_matrix> read_string_matrix(const std::string& path)
{
    auto table = std::make_unique<string_matrix>();
    if (!with_file_bytes(path, [&](std::string_view bytes) { *table = parse_string_matrix(bytes); }))
        return nullptr;
    return table;
}

std::unique_ptr<string_matrix> read_comma_separated_file(const std::string& path,
                                                         std::string_view trim_set)
{
    auto table = std::make_unique<string_matrix>();
    const byte_set trim(trim_set);
    std::size_t width = 0;
    const bool read = with_file_bytes(path, [&](std::string_view text) {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t eol = text.find('\n', at);
            const bool has_end = eol != std::string_view::npos;
            if (!has_end)
                eol = text.size();
            std::string_view line = text.substr(at, eol - at);
            if (has_end && !line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            append_csv_row(*table, line, trim, width);
            at = eol + 1;
        }
    });
    if (!read)
        return nullptr;
    return table;
}

double_matrix string_matrix_to_double_matrix(const string_matrix& table)
{
    double_matrix numbers;
    numbers.reserve(table.size());
    for (const auto& row : table) {
        auto& values = numbers.emplace_back(row.size());
        for (std::size_t i = 0; i < row.size(); ++i)
            values[i] = cell_to_double(row[i]);
    }
    return numbers;
}

string_matrix double_matrix_to_string_matrix(const double_matrix& table)
{
    string_matrix texts;
    texts.reserve(table.size());
    for (const auto& row : table) {
        auto& cells = texts.emplace_back();
        cells.reserve(row.size());
        for (const double value : row)
            cells.push_back(double_to_string(value));
    }
    return texts;
}

std::ostream& write_string_matrix(std::ostream& out, const string_matrix& table)
{
    row_writer writer(out);
    for (const auto& row : table) {
        for (const auto& cell : row)
            writer.cell(std::string_view(cell));
        writer.end_row();
    }
    return out;
}

std::ostream& write_double_matrix(std::ostream& out, const double_matrix& table)
{
    row_writer writer(out);
    for (const auto& row : table) {
        for (const double value : row)
            writer.cell(value);
        writer.end_row();
    }
    return out;
}

// The equity's loads of its day files, end-of-day file and time-series file: the fast row
// scanner agrees with a plain reader built on the text-table and number readers, the loaded
// series come out in time order, and rows written by the archive's writers read back as the
// numbers they hold.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fuzzer/FuzzedDataProvider.h>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "fuzz_support.h"
#include "equity/share_files.h"
#include "platform/number_text.h"
#include "text/conversions.h"
#include "text/text_tables.h"

namespace {

using points = std::vector<vector2D>;

// The rows after the header rows whose first `width` cells are numbers: of exactly `width`
// cells, or of at least `width` when more are allowed. A day file's header is its first four
// rows; an end-of-day file's (`eod`) the rows it starts with that start with a tag or hold no
// digit, four at most, a byte-order mark before the text passed over.
std::vector<std::vector<double>> slow_rows(std::string text, std::size_t width, bool more_cells,
                                           bool eod = false)
{
    std::vector<std::vector<double>> rows;
    if (eod && text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    const string_matrix table = parse_string_matrix(text);
    std::size_t header = 4;
    if (eod) {
        header = 0;
        while (header < 4 && header < table.size() && !table[header].empty()) {
            std::string line;
            for (const auto& cell : table[header])
                line += cell + " ";
            if (line.starts_with("\xEF\xBB\xBF"))
                line.erase(0, 3);
            if (!line.starts_with("<") && line.find_first_of("0123456789") != std::string::npos)
                break;
            ++header;
        }
    }
    for (std::size_t r = header; r < table.size(); ++r) {
        if (table[r].size() < width || (!more_cells && table[r].size() > width))
            continue;
        std::vector<double> row;
        for (std::size_t c = 0; c < width; ++c) {
            double v = 0;
            if (try_string_to_double(table[r][c], v))
                row.push_back(v);
        }
        if (row.size() == width)
            rows.push_back(std::move(row));
    }
    return rows;
}

// The times of a day file whose name gives no day.
bool real_time(double t) { return t >= 1 && t < 2958466; }

points in_time_order(points p)
{
    std::stable_sort(p.begin(), p.end());
    return p;
}

equity& the_equity()
{
    static equity e(archive_location{}, "FZZ", "LSE", "FTSE100", "UK", "Fuzz plc", "FZZ.L", "FZZ.L",
                    "", "", "");
    return e;
}

void check_day_file(const std::string& text, const std::string& path)
{
    points prices, volumes, slow_prices, slow_volumes;
    const int count = read_day_file_ticks(path, prices, volumes);
    for (const auto& row : slow_rows(text, 3, false)) {
        if (!real_time(row[0]) || !(row[1] > 0))
            continue;
        // A time within 5 ms of a whole second reads as that second.
        const double time = whole_second_time(row[0]);
        slow_prices.emplace_back(time, row[1]);
        if (row[2] != -1)
            slow_volumes.emplace_back(time, row[2]);
    }
    FUZZ_CHECK(prices == slow_prices && volumes == slow_volumes &&
                   count == static_cast<int>(prices.size()),
               fuzz::shown(text));

    equity& e = the_equity();
    int loaded = -1;
    e.edit_series([&](series_editor& edited) {
        edited.clear_prices();
        loaded = read_intraday_file(edited, path);
    });
    FUZZ_CHECK(loaded == count, fuzz::shown(text));
    FUZZ_CHECK(e.get_price_series() == in_time_order(slow_prices), fuzz::shown(text));
    FUZZ_CHECK(e.get_volume_series() == in_time_order(slow_volumes), fuzz::shown(text));
}

void check_eod_file(const std::string& text, const std::string& path)
{
    points price, open, high, low, close, volume;
    const int count = read_eod_rows(path, {price, open, high, low, close, volume});
    auto rows = slow_rows(text, 6, true, true);
    std::erase_if(rows, [](const std::vector<double>& r) { return !real_time(r[0]); });
    FUZZ_CHECK(count == static_cast<int>(rows.size()) && open.size() == rows.size(),
               fuzz::shown(text));
    points slow_price;
    points slow_volume;  // an unknown (negative) volume gives no point
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        FUZZ_CHECK(open[i] == vector2D(r[0], r[1]) && high[i] == vector2D(r[0], r[2]) &&
                       low[i] == vector2D(r[0], r[3]) && close[i] == vector2D(r[0], r[4]) &&
                       price[i] == vector2D(r[0] + 0.334, r[1]),
                   fuzz::shown(text) + " row " + std::to_string(i));
        slow_price.emplace_back(r[0] + 0.334, r[1]);
        if (r[5] >= 0.0)
            slow_volume.emplace_back(r[0] + 0.8, r[5]);
    }
    FUZZ_CHECK(volume == slow_volume, fuzz::shown(text));
    equity& e = the_equity();
    int loaded = -1;
    e.edit_series([&](series_editor& edited) {
        edited.clear_prices();
        loaded = read_eod_file(edited, path);
    });
    FUZZ_CHECK(loaded == count, fuzz::shown(text));
    FUZZ_CHECK(e.get_price_series() == in_time_order(slow_price), fuzz::shown(text));
    FUZZ_CHECK(e.get_open_series() == open && e.get_close_series() == close, fuzz::shown(text));
}

void check_time_series_file(const std::string& text, const std::string& path)
{
    points read;
    const int count = read_time_series_file(path, read);
    // Numbers in pairs until the first item that is no number.
    points slow;
    std::vector<double> numbers;
    for (const auto& row : parse_string_matrix(text)) {
        bool stop = false;
        for (const auto& cell : row) {
            double v = 0;
            if (!try_string_to_double(cell, v)) {
                stop = true;
                break;
            }
            numbers.push_back(v);
        }
        if (stop)
            break;
    }
    // A time within 5 ms of a whole second reads as that second.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        slow.emplace_back(whole_second_time(numbers[i]), numbers[i + 1]);
    FUZZ_CHECK(read == slow && count == static_cast<int>(slow.size()), fuzz::shown(text));

    equity& e = the_equity();
    int loaded = -1;
    e.edit_series([&](series_editor& edited) {
        edited.clear_prices();
        loaded = import_prices(edited, path);
    });
    FUZZ_CHECK(loaded == count, fuzz::shown(text));
    // A time keeps the first price the file gives it.
    points expected = in_time_order(slow);
    expected.erase(std::unique(expected.begin(), expected.end(),
                               [](const vector2D& a, const vector2D& b) { return a.x == b.x; }),
                   expected.end());
    FUZZ_CHECK(e.get_price_series() == expected, fuzz::shown(text));
}

double finite_double(FuzzedDataProvider& input)
{
    if (input.ConsumeBool())
        return input.ConsumeFloatingPointInRange(-1e7, 1e7);
    double v = 0;
    const auto bytes = input.ConsumeBytes<std::uint8_t>(sizeof v);
    if (bytes.size() == sizeof v)
        std::memcpy(&v, bytes.data(), sizeof v);
    return std::isfinite(v) ? v : 0.0;
}

// What a number written at 12 significant digits reads back as.
double at_12_digits(double v)
{
    return std::strtod(platform::format_g12(v).c_str(), nullptr);
}

void check_written_rows(FuzzedDataProvider& input)
{
    points ticks, volumes, series;
    std::string rows;
    const int n = input.ConsumeIntegralInRange(0, 20);
    for (int i = 0; i < n; ++i) {
        const double t = finite_double(input), p = finite_double(input), v = finite_double(input);
        append_day_file_row(rows, t, p, v);
        // 12 digits of the largest doubles round past the range, and the readers take no
        // subnormal numbers: neither is a price, a time or a volume.
        for (const double x : {t, p, v})
            if (!(x == 0 || (std::fabs(x) > 1e-300 && std::fabs(x) < 1e300)))
                return;
        // A time read back within 5 ms of a whole second is that second.
        if (real_time(at_12_digits(t)) && at_12_digits(p) > 0) {
            ticks.emplace_back(whole_second_time(at_12_digits(t)), at_12_digits(p));
            if (at_12_digits(v) != -1)
                volumes.emplace_back(whole_second_time(at_12_digits(t)), at_12_digits(v));
        }
        series.emplace_back(t, p);
    }
    const std::string folder = fuzz::scratch_folder();
    const std::string day_path = folder + "/written.intra";
    std::remove(day_path.c_str());
    FUZZ_CHECK(append_day_file_rows(day_path, "FZZ", "LSE", rows), "");
    points read_ticks, read_volumes;
    read_day_file_ticks(day_path, read_ticks, read_volumes);
    FUZZ_CHECK(read_ticks == ticks && read_volumes == volumes, fuzz::shown(rows));

    const std::string ts_path = folder + "/written.ts";
    fuzz::write_file(ts_path, time_series_text(series));
    points read_series;
    read_time_series_file(ts_path, read_series);
    FUZZ_CHECK(read_series.size() == series.size(), fuzz::shown(time_series_text(series)));
    for (std::size_t i = 0; i < series.size(); ++i)
        FUZZ_CHECK(read_series[i] == vector2D(whole_second_time(at_12_digits(series[i].x)),
                                              at_12_digits(series[i].y)),
                   fuzz::shown(time_series_text(series)));
}

// The (time, price) of a row as the writer wrote it.
// The tick a row reads as; a time within 5 ms of a whole second reads as that second.
vector2D tick_of(const std::string& line)
{
    const string_matrix cells = parse_string_matrix(line);
    return {whole_second_time(std::strtod(cells[0][0].c_str(), nullptr)),
            std::strtod(cells[0][1].c_str(), nullptr)};
}

// A day file cut at any byte, as a full disk or a crash leaves it, then appended to by the
// writer: the file reads as the rows that were whole before the cut and the rows appended,
// never a row glued to the cut one. Read without the append, the cut file gives no tick whose
// time or price the writer did not write.
void check_cut_and_appended(FuzzedDataProvider& input)
{
    const double day = 45364;  // 13-03-2024, the day in the file's name
    const std::string path = fuzz::scratch_folder() + "/CUT_13-03-2024.intra";
    const std::string header = intraday_header("CUT", "LSE");
    std::vector<std::string> rows;
    const int n = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < n; ++i) {
        const double t = day + input.ConsumeFloatingPointInRange(0.0, 0.999);
        const double p = input.ConsumeFloatingPointInRange(0.01, 1e5);
        const double v = input.ConsumeBool() ? -1.0 : input.ConsumeIntegralInRange(0, 100000);
        append_day_file_row(rows.emplace_back(), t, p, v);
    }
    std::string file = header;
    for (const auto& row : rows)
        file += row;
    const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, file.size());
    std::string after;
    const int m = input.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < m; ++i)
        append_day_file_row(after, day + input.ConsumeFloatingPointInRange(0.0, 0.999),
                            input.ConsumeFloatingPointInRange(0.01, 1e5), -1);
    const std::string left = file.substr(0, cut);
    const std::string shown = fuzz::shown(left) + " + " + fuzz::shown(after);

    // The rows that stand whole before the cut, when the header does.
    points whole;
    std::size_t end = header.size();
    for (const auto& row : rows) {
        if (end + row.size() > cut)
            break;
        end += row.size();
        whole.push_back(tick_of(row));
    }
    fuzz::write_file(path, left);

    points cut_prices, cut_volumes;
    read_day_file_ticks(path, cut_prices, cut_volumes);
    FUZZ_CHECK(cut_prices.size() <= whole.size() + 1, shown);
    for (std::size_t i = 0; i < cut_prices.size(); ++i)
        FUZZ_CHECK(i < whole.size() ? cut_prices[i] == whole[i]
                                    : cut_prices[i] == tick_of(rows[i]),
                   shown);

    FUZZ_CHECK(append_day_file_rows(path, "CUT", "LSE", after), shown);
    points prices, volumes;
    read_day_file_ticks(path, prices, volumes);
    points expected = whole;
    std::size_t from = 0;
    for (std::size_t at; (at = after.find('\n', from)) != std::string::npos; from = at + 1)
        expected.push_back(tick_of(after.substr(from, at + 1 - from)));
    FUZZ_CHECK(prices == expected, shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int kind = input.ConsumeIntegralInRange(0, 4);
    if (kind == 3) {
        check_written_rows(input);
        return 0;
    }
    if (kind == 4) {
        check_cut_and_appended(input);
        return 0;
    }
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::string path = fuzz::scratch_folder() + "/file";
    fuzz::write_file(path, text);
    if (kind == 0)
        check_day_file(text, path);
    else if (kind == 1)
        check_eod_file(text, path);
    else
        check_time_series_file(text, path);
    return 0;
}

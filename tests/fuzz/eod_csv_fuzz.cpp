// The end-of-day file and the CSV price import: a price history written as a spreadsheet or
// a server writes it comes out as end-of-day rows scaled to the adjusted close, one row per
// day in date order whatever order the history had, and a merge keeps one row per date with
// the imported row in its place. Any other bytes convert without a fault into rows of that
// shape, or into nothing.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <fuzzer/FuzzedDataProvider.h>

#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/csv_import.h"
#include "fuzz_support.h"
#include "platform/datetime.h"
#include "text/conversions.h"
#include "text/text_tables.h"

namespace {

struct day {
    int year, month, dom;
    std::string open, high, low, close, volume, adjusted;
    std::string date_text;
};

std::string decimal(FuzzedDataProvider& input)
{
    std::string text = std::to_string(input.ConsumeIntegralInRange(0, 5000));
    if (input.ConsumeBool())
        text += "." + std::to_string(input.ConsumeIntegralInRange(0, 99));
    return text;
}

std::string two_digits(int v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

day make_day(FuzzedDataProvider& input)
{
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    day d;
    d.year = input.ConsumeIntegralInRange(1990, 2030);
    d.month = input.ConsumeIntegralInRange(1, 12);
    d.dom = input.ConsumeIntegralInRange(1, 28);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        d.date_text = std::to_string(d.dom) + "-" + months[d.month - 1] + "-" + std::to_string(d.year);
        break;
    case 1:
        d.date_text = two_digits(d.dom) + "-" + two_digits(d.month) + "-" + std::to_string(d.year);
        break;
    default: {
        // Two digits widen by the program's sliding window.
        const int yy = d.year % 100;
        d.year = platform::widen_two_digit_year(yy);
        std::string month = months[d.month - 1];
        if (input.ConsumeBool())
            std::transform(month.begin(), month.end(), month.begin(), ::toupper);
        d.date_text = std::to_string(d.dom) + "-" + month + "-" + two_digits(yy);
        break;
    }
    }
    d.open = decimal(input);
    d.high = decimal(input);
    d.low = decimal(input);
    d.close = input.ConsumeIntegralInRange(0, 9) == 0 ? "0" : decimal(input);
    d.volume = std::to_string(input.ConsumeIntegralInRange(0, 1 << 30));
    d.adjusted = decimal(input);
    return d;
}

// The history written as the end-of-day file of symbol ABC (one row a date, under its header),
// or merged into it, as an import writes it: through the command's writes, in the folder's
// turn (rewrite_folder_files). False when it held no day or nothing was written.
bool import_history(const std::string& csv_path, const std::string& eod_path, bool merge)
{
    csv_history history;
    if (read_csv_history_file(csv_path, history) != history_read::days)
        return false;
    history_write written = history_write::failed;
    unwritten_files unwritten;
    rewrite_folder_files(file_folder(eod_path), &unwritten, [&](share_file_writes& writes) {
        listed_days repeated;
        eod_merge_report report;
        written = merge ? merge_history_into_eod(writes, history, eod_path, "ABC", "LSE", report)
                        : write_history_days(writes, history, eod_path,
                                             write_eod_header("ABC", "LSE"), repeated);
        return 0;
    });
    return written == history_write::written && unwritten.empty();
}

bool near(const std::string& cell, double expected)
{
    const double v = string_to_double(cell);
    return std::fabs(v - expected) <= 1e-13 * std::max(1.0, std::fabs(expected));
}

// The converted row of one day: the date, open, high and low scaled by adjusted / close and
// the close replaced by the adjusted close; a close of 0 leaves the row as it was.
void check_row(const std::vector<std::string>& row, const day& d, const std::string& context)
{
    FUZZ_CHECK(row.size() == 7, context);
    FUZZ_CHECK(row[0] == double_to_string(platform::EncodeDate(d.year, d.month, d.dom)), context);
    const double close = string_to_double(d.close);
    if (close == 0) {
        FUZZ_CHECK(row[1] == d.open && row[2] == d.high && row[3] == d.low && row[4] == d.close,
                   context);
    } else {
        const double factor = string_to_double(d.adjusted) / close;
        FUZZ_CHECK(near(row[1], string_to_double(d.open) * factor) &&
                       near(row[2], string_to_double(d.high) * factor) &&
                       near(row[3], string_to_double(d.low) * factor) && row[4] == d.adjusted,
                   context);
    }
    FUZZ_CHECK(row[5] == d.volume && row[6] == d.adjusted, context);
}

void check_history(FuzzedDataProvider& input)
{
    std::vector<day> days;
    const int n = input.ConsumeIntegralInRange(1, 12);
    for (int i = 0; i < n; ++i)
        days.push_back(make_day(input));
    // Spreadsheets list the oldest day first, servers the newest; any order must do.
    auto by_date = [](const day& a, const day& b) {
        return std::tie(a.year, a.month, a.dom) < std::tie(b.year, b.month, b.dom);
    };
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: std::stable_sort(days.begin(), days.end(), by_date); break;
    case 1: std::stable_sort(days.rbegin(), days.rend(), by_date); break;
    default: break;
    }
    std::string csv = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (const day& d : days)
        csv += d.date_text + "," + d.open + "," + d.high + "," + d.low + "," + d.close + "," +
               d.volume + "," + d.adjusted + (input.ConsumeBool() ? "\r\n" : "\n");
    if (input.ConsumeBool())
        csv += "<!-- served in 0.02 s -->\n";

    const std::string folder = fuzz::scratch_folder();
    const std::string csv_path = folder + "/history.csv";
    const std::string out_path = folder + "/history.eod";
    fuzz::write_file(csv_path, csv);
    FUZZ_CHECK(import_history(csv_path, out_path, false), fuzz::shown(csv));
    const auto table = read_string_matrix(out_path);

    // One row per date of the history, in date order, by the first line of that date.
    std::vector<day> expected = days;
    std::stable_sort(expected.begin(), expected.end(), by_date);
    const auto same_date = [](const day& a, const day& b) {
        return std::tie(a.year, a.month, a.dom) == std::tie(b.year, b.month, b.dom);
    };
    expected.erase(std::unique(expected.begin(), expected.end(), same_date), expected.end());
    FUZZ_CHECK(table && table->size() == expected.size() + 4, fuzz::shown(csv));
    for (std::size_t i = 0; i < expected.size(); ++i)
        check_row((*table)[i + 4], expected[i], fuzz::shown(csv) + " row " + std::to_string(i));

    // Merged into a file that holds other days: one row per date, in order, the history's row
    // (its first one of that date) in the place of the file's.
    std::string eod = write_eod_header("ABC", "LSE");
    std::map<double, std::string> file_rows;
    const int kept = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < kept; ++i) {
        const day d = make_day(input);
        const double date = platform::EncodeDate(d.year, d.month, d.dom);
        const std::string row = double_to_string(date) + " 1 2 3 4 5 6 ";
        eod += row + "\n";
        file_rows.emplace(date, row);
    }
    const std::string eod_path = folder + "/merged.eod";
    fuzz::write_file(eod_path, eod);
    FUZZ_CHECK(import_history(csv_path, eod_path, true), fuzz::shown(csv));
    const auto merged = read_string_matrix(eod_path);
    FUZZ_CHECK(merged && merged->size() >= 4, fuzz::shown(csv));
    std::map<double, const day*> imported;
    for (const day& d : expected)
        imported.try_emplace(platform::EncodeDate(d.year, d.month, d.dom), &d);
    std::set<double> dates;
    for (const auto& [date, row] : file_rows)
        dates.insert(date);
    for (const auto& [date, d] : imported)
        dates.insert(date);
    FUZZ_CHECK(merged->size() == dates.size() + 4, fuzz::shown(csv) + " into " + fuzz::shown(eod));
    std::size_t r = 4;
    for (const double date : dates) {
        const auto& row = (*merged)[r++];
        FUZZ_CHECK(row[0] == double_to_string(date), fuzz::shown(eod));
        const auto it = imported.find(date);
        if (it != imported.end())
            FUZZ_CHECK(row.size() == 7 && row[6] == it->second->adjusted, fuzz::shown(csv));
        else
            FUZZ_CHECK(row.size() == 7 && row[6] == "6", fuzz::shown(eod));
    }
}

// Any bytes: rows of at least seven cells with a whole day number first, in date order, and
// the end-of-day reader finds them all.
void check_any_csv(const std::string& csv)
{
    const std::string folder = fuzz::scratch_folder();
    const std::string csv_path = folder + "/any.csv";
    const std::string out_path = folder + "/any.eod";
    fuzz::write_file(csv_path, csv);
    std::remove(out_path.c_str());
    if (!import_history(csv_path, out_path, false))
        return;
    const auto table = read_string_matrix(out_path);
    FUZZ_CHECK(table && table->size() > 4, fuzz::shown(csv));
    double previous = -1e300;
    for (std::size_t r = 4; r < table->size(); ++r) {
        const auto& row = (*table)[r];
        FUZZ_CHECK(row.size() >= 7, fuzz::shown(csv));
        double date = 0;
        FUZZ_CHECK(try_string_to_double(row[0], date) && date == std::floor(date) && date >= previous,
                   fuzz::shown(csv));
        previous = date;
    }
    std::vector<vector2D> price, open, high, low, close, volume;
    FUZZ_CHECK(read_eod_rows(out_path, {price, open, high, low, close, volume}) ==
                   static_cast<int>(table->size() - 4),
               fuzz::shown(csv));

    for (const auto& row : parse_string_matrix(csv)) {
        const double date = parse_eod_date(row.front());
        FUZZ_CHECK(date == -1 || date == std::floor(date), fuzz::shown(row.front()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_history(input);
    else
        check_any_csv(input.ConsumeRemainingBytesAsString());
    return 0;
}

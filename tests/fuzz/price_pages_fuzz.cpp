// Price pages as the price road reads them. A teletext or CEEFAX page exported by the decoder
// gives a share the tick a plain reading gives: the figure after the first whole-word
// occurrence of the share's symbol that gives one above 0 on its row, else after the first that
// gives one of 0 or below (white space, at least two digits with at most one point among them,
// a minus sign before a number or a lone 0, one white-space character; none inside a date or
// clock the page writes), at the page's first clock time standing between
// white space, on the day a date written before it names (in the year nearest the reading),
// else on the day the clock rule gives: at most an hour ahead of the computer (a time
// more than five minutes ahead is a clock running fast, which the share refuses). A
// quote table gives for every symbol its first row of four cells with a positive date-time and
// price, none with a number that is not finite. A page read by any price hint gives no fault,
// and a price found is a finite number, without volume, and the plain one when the hint
// changes nothing in the page.
// Teletext export paths stay inside their folder.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include <fuzzer/FuzzedDataProvider.h>

#include "capture/price_hint.h"
#include "capture/teletext_source.h"
#include "dates/clock_day.h"
#include "dates/line_stamp.h"
#include "equity/equity.h"
#include "extraction/hint_price_reading.h"
#include "extraction/price_location.h"
#include "extraction/quote_table.h"
#include "extraction/symbol_price_search.h"
#include "fuzz_support.h"
#include "platform/datetime.h"
#include "text/conversions.h"
#include "text/text_tables.h"

namespace {

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The figure that starts at `q`, right after a gap: a number of at least two digits with at
// most one point among them, a minus sign before a number, or a lone 0, followed by white
// space; "" when none starts there.
std::string figure_at(std::string_view page, std::size_t q)
{
    const std::size_t start = q;
    const bool minus = q < page.size() && page[q] == '-';
    if (minus)
        ++q;
    const std::size_t digits = q;
    while (q < page.size() && digit(page[q]))
        ++q;
    const std::size_t run = q - digits;
    if (run == 0)
        return {};
    if (q < page.size() && page[q] == '.') {
        std::size_t r = q + 1;
        while (r < page.size() && digit(page[r]))
            ++r;
        if (r > q + 1 && r < page.size() && space(page[r]))
            return std::string(page.substr(start, r - start));
    }
    if ((run >= 2 || minus || page[digits] == '0') && q < page.size() && space(page[q]))
        return std::string(page.substr(start, q - start));
    return {};
}

// The figure after the first whole-word occurrence of the identifier whose figure is above 0,
// else after the first whose figure is 0 or below; "" when none. On a page of rows the figure
// stands on the identifier's row, and a number inside a date or a clock the page writes
// (`stamps`: "13" of "Mon 13 Dec 14:32") is none.
std::string plain_price(std::string_view page, const std::string& id, bool same_row = false,
                        const stamp_spans* stamps = nullptr)
{
    std::string no_price;
    for (std::size_t p = page.find(id); p != std::string_view::npos; p = page.find(id, p + 1)) {
        if (p > 0 && is_symbol_word_byte(page[p - 1]) && is_symbol_word_byte(id[0]))
            continue;
        std::size_t q = p + id.size();
        const std::size_t gap = q;
        while (q < page.size() && space(page[q]) && !(same_row && page[q] == '\n'))
            ++q;
        if (q == gap)
            continue;
        const std::string figure = figure_at(page, q);
        double value = 0.0;
        if (figure.empty() || !try_string_to_double(figure, value) ||
            (stamps != nullptr && stamps->overlaps(q, q + figure.size())))
            continue;
        if (value > 0.0)
            return figure;
        if (no_price.empty())
            no_price = figure;
    }
    return no_price;
}

// The page's clock: the first "H:MM" or "HH:MM" (hours 0 to 23) standing between white space or
// the page's ends; -1 when none. Undecided (nullopt) when some clock on the page is followed by a
// word, at once or after up to three white-space characters ("4:32 PM", "16:30 CET", "4:32pm"):
// the am/pm and zone words are pinned by the unit tests' table of clock forms.
std::optional<double> plain_teletext_clock(std::string_view page)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t colon = 1; colon + 2 < page.size(); ++colon) {
        if (page[colon] != ':' || !digit(page[colon - 1]) || !digit(page[colon + 1]) ||
            !digit(page[colon + 2]))
            continue;
        std::size_t after = colon + 3;
        for (int blanks = 0; blanks < 3 && after < page.size() && space(page[after]); ++blanks)
            ++after;
        if (after < page.size() && letter(page[after]))
            return std::nullopt;
    }
    for (std::size_t colon = 1; colon + 2 < page.size(); ++colon) {
        if (page[colon] != ':' || !digit(page[colon - 1]) || !digit(page[colon + 1]) ||
            !digit(page[colon + 2]) || page[colon + 1] > '5')
            continue;
        const std::size_t end = colon + 3;
        std::size_t begin = colon - 1;
        if (begin > 0 && digit(page[begin - 1]))
            --begin;
        const bool alone = (begin == 0 || space(page[begin - 1])) &&
                           (end == page.size() || space(page[end]));
        const int hours = colon - begin == 2 ? (page[begin] - '0') * 10 + (page[begin + 1] - '0')
                                             : page[begin] - '0';
        if (alone && hours <= 23)
            return (hours * 60 + (page[colon + 1] - '0') * 10 + (page[colon + 2] - '0')) / 1440.0;
    }
    return -1.0;
}

std::string symbol(FuzzedDataProvider& input)
{
    static constexpr const char* known[] = {"BARC", "BT.A", "M&S", "VOD", "AZN", "BP", "^FTSE", "RR.", "3I"};
    if (input.ConsumeBool())
        return known[input.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)];
    std::string s;
    for (const char c : input.ConsumeRandomLengthString(5))
        if (!space(c) && c != '\0')
            s += c;
    return s.empty() ? "X" : s;
}

std::string teletext_page(FuzzedDataProvider& input, const std::string& id)
{
    static constexpr const char* lines[] = {
        " P200  CEEFAX 200  Mon 13 Dec  14:32/05 \n", "     FTSE 100 CLOSING PRICES\n",
        "BARC    245.50  +1.25\n", "VOD   1,234.5  -2\n", "XBP     99.0 \n", "BP      7 \n",
        "M&S\t330.25\t\n", "updated 09:15 \n", "25:61 is no clock \n", "RR.   12 \n", "BT.A\n 88.8 \n",
        "AZN 12:30 \n", "   \x0b 24:00  \r\n"};
    std::string page;
    const int n = input.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < n; ++i) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: page += id + std::string(input.ConsumeIntegralInRange(0, 3), ' ') + input.ConsumeRandomLengthString(8); break;
        case 1: page += input.ConsumeRandomLengthString(16); break;
        default: page += lines[input.ConsumeIntegralInRange<std::size_t>(0, std::size(lines) - 1)];
        }
    }
    return page;
}

// Whether the page may write a date anywhere: a month's name, or a slash ("13/12").
bool may_write_a_date(const std::string& page)
{
    static constexpr const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string lower = page;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* month : months)
        if (lower.find(month) != std::string::npos)
            return true;
    return page.find('/') != std::string::npos;
}

void check_teletext(FuzzedDataProvider& input)
{
    static const price_locator locator;
    const std::string id = symbol(input);
    const bool ceefax = input.ConsumeBool();
    const equity share(archive_location{}, "BARC", "LSE", "FTSE_100", "UK", "Barrow Bank", "BARC.L",
                       "BARC.L", ceefax ? id : "", ceefax ? "" : id, "");
    const std::string page = input.ConsumeBool() ? teletext_page(input, id) : input.ConsumeRemainingBytesAsString();
    const double before = platform::Now();
    const price_search_result got =
        locator.find_price(share, page, ceefax ? "CEEFAX" : "Teletext", {});
    const double after = platform::Now();
    const std::string where = fuzz::shown(page) + " symbol " + fuzz::shown(id);

    const stamp_spans stamps(page);
    const std::string price_text = plain_price(page, id, true, &stamps);
    double price = 0.0;
    // A figure of 0 or below is found as it stands, for the share to refuse.
    const bool priced = !price_text.empty() && try_string_to_double(price_text, price);
    const std::optional<double> page_clock = plain_teletext_clock(page);
    if (!page_clock)
        return;
    const double clock = *page_clock;
    FUZZ_CHECK(got.found == (priced && clock >= 0.0), where);
    if (!got.found)
        return;
    FUZZ_CHECK(got.record.price == price && got.record.volume == -1.0, where);
    // A date written before the clock (the header's "Mon 13 Dec", "13/12/2025") puts the price
    // on that day, which the share then judges. Without one the price is today's: a page's
    // clock may run ahead of the computer's, never further than a clock may, nor a day early.
    if (!may_write_a_date(page))
        FUZZ_CHECK(got.record.time <= after + fast_clock_limit && got.record.time > before - 1.0,
                   where);
    const double day_part = got.record.time - std::floor(got.record.time);
    FUZZ_CHECK(std::fabs(day_part - clock) < 1e-6 || std::fabs(day_part - clock) > 1 - 1e-6, where);
}

void check_quote_table(FuzzedDataProvider& input)
{
    std::string text;
    if (input.ConsumeBool()) {
        static constexpr const char* cells[] = {"46371.5", "0", "-3", "BARC.L", "VOD.L", "245.5", "1e308",
                                                "1e400", "N/A", "12000", "", "date", "0.0001", "1.5e-320"};
        const int lines = input.ConsumeIntegralInRange(0, 10);
        for (int l = 0; l < lines; ++l) {
            const int n = input.ConsumeIntegralInRange(0, 5);
            for (int c = 0; c < n; ++c)
                text += std::string(cells[input.ConsumeIntegralInRange<std::size_t>(0, std::size(cells) - 1)]) +
                        (input.ConsumeBool() ? " " : "\t");
            text += input.ConsumeBool() ? "\n" : "\r\n";
        }
    } else {
        text = input.ConsumeRemainingBytesAsString();
    }
    const quote_table table = read_quote_table(text);
    const string_matrix lines = parse_string_matrix(text);
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(table.lines == lines.size() && table.rows.size() + table.dropped == lines.size(), where);
    for (const quote_row& row : table.rows)
        FUZZ_CHECK(std::isfinite(row.time) && row.time > 0 && std::isfinite(row.price) && row.price > 0 &&
                       (row.volume == -1.0 || std::isfinite(row.volume)),
                   where + " row " + fuzz::shown(row.symbol));
    for (const auto& line : lines) {
        if (line.size() != 4)
            continue;
        const quote_row* row = find_quote_row(table, line[1]);
        // The first line of the symbol that gives a row.
        const std::vector<std::string>* first = nullptr;
        for (const auto& candidate : lines) {
            double t = 0, p = 0;
            if (candidate.size() == 4 && candidate[1] == line[1] && try_string_to_double(candidate[0], t) &&
                t > 0 && std::isfinite(t) && try_string_to_double(candidate[2], p) && p > 0 && std::isfinite(p)) {
                first = &candidate;
                break;
            }
        }
        FUZZ_CHECK((row == nullptr) == (first == nullptr), where + " symbol " + fuzz::shown(line[1]));
        if (row)
            FUZZ_CHECK(row->time_text == (*first)[0] && row->price_text == (*first)[2] &&
                           row->volume_text == (*first)[3],
                       where + " symbol " + fuzz::shown(line[1]));
    }
}

void check_hint_reading(FuzzedDataProvider& input)
{
    static const hint_price_reader reader;
    static constexpr const char* kinds[] = {"SYMBOL", "CEEFAX_SYMBOL", "TELETEXT_SYMBOL", "YAHOO_INDEX", "INDEX", ""};
    static constexpr const char* stamps[] = {"", "TIME_STAMP", "FORMAT_24H", "UK_DATE", "DATE_STAMP",
                                             "[0-9]+:[0-9]+", "(", "TIME_DIGIT"};
    static constexpr const char* modes[] = {"FIRST", "LAST", "NEAREST", "FIRST_AFTER", "LAST_BEFORE", "?"};
    static constexpr const char* separators[] = {"", ",", ".", " ", "|", "\t", "ab"};
    static constexpr const char* commands[] = {"", "REPLACE_ALL : .", "STRIP_HTML", "TO_UPPER\tFIXUP_FRACTION", "PREPROCESS_CSV_UK"};
    price_hint hint;
    hint.symbol_price_pattern = kinds[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kinds) - 1)];
    hint.datestamp_pattern = stamps[input.ConsumeIntegralInRange<std::size_t>(0, std::size(stamps) - 1)];
    hint.timestamp_pattern = stamps[input.ConsumeIntegralInRange<std::size_t>(0, std::size(stamps) - 1)];
    hint.assoc_sp_d = modes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(modes) - 1)];
    hint.assoc_sp_t = modes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(modes) - 1)];
    hint.decimal_separator = separators[input.ConsumeIntegralInRange<std::size_t>(0, std::size(separators) - 1)];
    hint.thousands_separator = separators[input.ConsumeIntegralInRange<std::size_t>(0, std::size(separators) - 1)];
    hint.field_separator = separators[input.ConsumeIntegralInRange<std::size_t>(0, std::size(separators) - 1)];
    hint.preprocessing = commands[input.ConsumeIntegralInRange<std::size_t>(0, std::size(commands) - 1)];
    hint.localtime = input.ConsumeBool() ? "-5" : input.ConsumeRandomLengthString(4);
    const std::string id = symbol(input);
    const equity share(archive_location{}, id, "LSE", "FTSE_100", "UK", "Share", id + ".L",
                       id + ".L", id, id, "");
    const std::string page = input.ConsumeBool() ? teletext_page(input, id) : input.ConsumeRemainingBytesAsString();
    const price_search_result got = reader.find_price_by_hint(share, page, hint);
    FUZZ_CHECK(got.record.volume == 0.0, fuzz::shown(page));
    if (!got.found)
        return;
    FUZZ_CHECK(std::isfinite(got.record.price) && std::isfinite(got.record.time), fuzz::shown(page));
    // Without preprocessing or separators, and with one identifier, the price is the plain one.
    const std::vector<std::string> identifiers = hint_identifiers(share, hint.symbol_price_pattern);
    if (hint.preprocessing.empty() && hint.decimal_separator.empty() && hint.thousands_separator.empty() &&
        hint.field_separator.empty() && identifiers.size() == 1) {
        double price = 0.0;
        FUZZ_CHECK(try_string_to_double(plain_price(page, identifiers[0]), price) && got.record.price == price,
                   fuzz::shown(page) + " identifier " + fuzz::shown(identifiers[0]));
    }
}

void check_export_path(FuzzedDataProvider& input)
{
    const std::string channel = input.ConsumeRandomLengthString(12);
    const int page = input.ConsumeIntegralInRange(-10, 1000);
    const std::string path = teletext_export_path("/var/tmp/velmora/temp", channel, page);
    const bool valid = is_valid_teletext_channel(channel) && is_valid_teletext_page(page);
    FUZZ_CHECK(path.empty() == !valid, fuzz::shown(channel));
    if (valid)
        FUZZ_CHECK(path == "/var/tmp/velmora/temp/" + channel + "_" + std::to_string(page) + ".txt" &&
                       channel.find('/') == std::string::npos && channel != "." && channel != "..",
                   fuzz::shown(channel));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: check_teletext(input); break;
    case 1: check_quote_table(input); break;
    case 2: check_hint_reading(input); break;
    default: check_export_path(input); break;
    }
    return 0;
}

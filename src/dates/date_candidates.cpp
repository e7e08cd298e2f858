#include "dates/date_candidates.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "text/conversions.h"
#include "text/date_pieces.h"
#include "regex/regex_finders.h"
#include "text/string_helpers.h"
#include "regex/text_patterns.h"
#include "platform/datetime.h"
#include "dates/date_recognition.h"
#include "dates/month_names.h"

namespace {

constexpr std::string_view candidate_trim_set = " \n\t\"'";
constexpr std::string_view token_separators = " -,/";

// Token classes. Each expression may match anywhere inside a token, so they only pre-select;
// the conversions and range checks sort the readings out.
struct token_expressions {
    compiled_regex month_text{text_patterns::MONTH_TEXT};
    compiled_regex month_digit{text_patterns::MONTH_DIGIT};
    compiled_regex day_digit{text_patterns::DAY_DIGIT};
    compiled_regex year_2digit{text_patterns::YEAR_2DIGIT};
    compiled_regex year_4digit{text_patterns::YEAR_4DIGIT};
};

const token_expressions& expressions()
{
    static const token_expressions compiled;
    return compiled;
}

constexpr std::size_t none = static_cast<std::size_t>(-1);

// How many tokens the text splits into, counting no further than limit.
std::size_t token_count_up_to(std::string_view text, std::size_t limit)
{
    std::size_t count = 0;
    bool in_token = false;
    for (char c : text) {
        const bool separator = token_separators.find(c) != std::string_view::npos;
        if (!separator && !in_token && ++count == limit)
            break;
        in_token = !separator;
    }
    return count;
}

// Position of the first token holding the expression; none when no token does.
std::size_t first_token_with(const std::vector<std::string>& tokens, const compiled_regex& expression)
{
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (regex_contains(tokens[i], expression))
            return i;
    return none;
}

// A value read for one role (day, month or year) with the token it was read from. Each token
// fills at most one role in a reading: "2024-06-03" is not 6 June, and "30/02/2024" is not
// 2 February. Years that come from the clock stand for no token.
struct token_value {
    int value = 0;
    std::size_t token = none;
};
using token_values = std::vector<token_value>;

template <typename Read>
void read_every_token_with(const std::vector<std::string>& tokens, const compiled_regex& expression,
                           token_values& values, Read read)
{
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (regex_contains(tokens[i], expression))
            values.push_back({read(tokens[i]), i});
}

int as_int(const std::string& token)
{
    return string_to_int(token);
}

int as_day(const std::string& token)
{
    return parse_day_ordinal(token);
}

bool separate_tokens(const token_value& day, const token_value& month, const token_value& year)
{
    return day.token != month.token
        && (year.token == none || (year.token != day.token && year.token != month.token));
}

} // namespace

bool day_out_of_range(int day)
{
    return day < 1 || day > 31;
}

bool month_out_of_range(int month)
{
    return month < 1 || month > 12;
}

bool valid_day_month(int day, int month, int year)
{
    if (day_out_of_range(day) || month_out_of_range(month))
        return false;
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return day <= 30;
    case 2:
        return day <= (platform::IsLeapYear(year) ? 29 : 28);
    default:
        return true;
    }
}

double safe_encode_date(int day, int month, int year)
{
    platform::TDateTime date = 0.0;
    if (!valid_day_month(day, month, year) || !platform::TryEncodeDate(year, month, day, date))
        return 0.0;
    return date;
}

double date_from_triple(const std::vector<int>& values)
{
    return values.size() < 3 ? 0.0 : safe_encode_date(values[0], values[1], values[2]);
}

std::vector<day_month_year> day_month_year_combinations(const std::vector<int>& days,
                                                        const std::vector<int>& months,
                                                        const std::vector<int>& years)
{
    std::vector<day_month_year> combinations;
    combinations.reserve(days.size() * months.size() * years.size());
    for (int day : days)
        for (int month : months)
            for (int year : years)
                combinations.push_back({day, month, year});
    return combinations;
}

bool closer_to_now(double first, double second, double now)
{
    const double first_distance = std::fabs(first - now);
    const double second_distance = std::fabs(second - now);
    if (first_distance != second_distance)
        return first_distance < second_distance;
    return first < second;
}

bool closer_to_now(double first, double second)
{
    return closer_to_now(first, second, platform::Now());
}

date_search_result collect_date_candidates(const std::string& text, int first_year, int last_year)
{
    date_search_result result;
    if (text.empty())
        return result;
    const std::string_view trimmed = trimmed_view(text, candidate_trim_set);
    // Long texts (a whole article) are turned away before they are cut into pieces.
    const std::size_t token_count = token_count_up_to(trimmed, 4);
    if (token_count != 2 && token_count != 3)
        return result;
    const std::vector<std::string> tokens = split_string(trimmed, token_separators);

    const auto& re = expressions();
    token_values days, months, years;
    std::vector<std::size_t> free_positions;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        free_positions.push_back(i);
    auto take = [&free_positions](std::size_t position) {
        free_positions.erase(std::remove(free_positions.begin(), free_positions.end(), position),
                             free_positions.end());
    };

    const std::size_t month_word = first_token_with(tokens, re.month_text);
    if (month_word != none) {
        months.push_back({month_from_word(tokens[month_word]), month_word});
        take(month_word);
    }

    if (tokens.size() == 2) {
        // A date written without its year takes the year that puts it nearest the moment it
        // is read: "3 February" read in November is the coming one, not one nine months gone.
        years = {{current_year(), none}, {previous_year(), none}, {current_year() + 1, none}};
        if (month_word != none) {
            const std::size_t day = free_positions.front();
            days.push_back({parse_day_ordinal(tokens[day]), day});
        } else {
            read_every_token_with(tokens, re.month_digit, months, as_int);
            read_every_token_with(tokens, re.day_digit, days, as_day);
        }
    } else {
        const std::size_t full_year = first_token_with(tokens, re.year_4digit);
        if (full_year != none) {
            years.push_back({year_from_token(tokens[full_year]), full_year});
            take(full_year);
        }
        const bool month_word_leads_or_middle = month_word == 0 || month_word == 1;
        if (month_word != none && full_year != none) {
            if (!free_positions.empty()) {
                const std::size_t day = free_positions.front();
                days.push_back({parse_day_ordinal(tokens[day]), day});
            }
        } else if (month_word != none && month_word_leads_or_middle) {
            // "21-Mar-08" and "Mar 21, 08": with the month word first or between the numbers
            // the day comes before the year, as price-history tables and feeds write them.
            // Read the other way, "21-Mar-08" would be 8 March 2021.
            const std::size_t day = free_positions[0];
            const std::size_t year = free_positions[1];
            if (regex_contains(tokens[day], re.day_digit))
                days.push_back({parse_day_ordinal(tokens[day]), day});
            if (regex_contains(tokens[year], re.year_2digit))
                years.push_back({year_from_token(tokens[year]), year});
        } else if (month_word != none) {
            read_every_token_with(tokens, re.day_digit, days, as_day);
            read_every_token_with(tokens, re.year_2digit, years, year_from_token);
        } else if (full_year == 0) {
            // A leading four-digit year is always year, month, day ("2024-02-03").
            if (regex_contains(tokens[1], re.month_digit))
                months.push_back({string_to_int(tokens[1]), 1});
            if (regex_contains(tokens[2], re.day_digit))
                days.push_back({parse_day_ordinal(tokens[2]), 2});
        } else if (full_year != none) {
            read_every_token_with(tokens, re.month_digit, months, as_int);
            read_every_token_with(tokens, re.day_digit, days, as_day);
        } else {
            read_every_token_with(tokens, re.month_digit, months, as_int);
            read_every_token_with(tokens, re.day_digit, days, as_day);
            read_every_token_with(tokens, re.year_2digit, years, year_from_token);
        }
    }

    std::erase_if(days, [](const token_value& day) { return day_out_of_range(day.value); });
    std::erase_if(months, [](const token_value& month) { return month_out_of_range(month.value); });

    // The window bounds the years a text writes; those of a year-less date lie about now.
    const bool year_less = tokens.size() == 2;
    const double first_bound = year_less ? 0.0 : safe_encode_date(1, 1, first_year);
    const double last_bound = year_less ? 1e9 : safe_encode_date(1, 1, last_year);
    std::vector<double> dates;
    for (const auto& day : days)
        for (const auto& month : months)
            for (const auto& year : years) {
                if (!separate_tokens(day, month, year))
                    continue;
                const double date = safe_encode_date(day.value, month.value, year.value);
                if (date != 0.0 && date >= first_bound && date <= last_bound)
                    dates.push_back(date);
            }
    if (dates.empty())
        return result;
    // One reading of the clock for the whole ordering, so that it stays consistent.
    const double now = platform::Now();
    result.date = *std::min_element(dates.begin(), dates.end(), [now](double a, double b) {
        return closer_to_now(a, b, now);
    });
    result.found = true;
    return result;
}

namespace {

bool all_digits(std::string_view word)
{
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_month_word(std::string_view word)
{
    return month_from_word(std::string(word)) != 0;
}

// Numbers joined by one kind of joint: "31/12", "31/12/2025", "31-12-2025", "2025-12-31", and
// the dot form of European pages with its closing dot or its year ("31.12.", "31.12.2025").
// Two numbers joined by a hyphen or a dot alone ("3-4", "31.12") are a range or a price.
bool numeric_date(std::string_view word)
{
    const std::size_t joint_at = word.find_first_of("/-.");
    if (joint_at == std::string_view::npos)
        return false;
    const char joint = word[joint_at];
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t next = word.find(joint, from);
        parts.push_back(word.substr(from, next == std::string_view::npos ? next : next - from));
        if (next == std::string_view::npos)
            break;
        from = next + 1;
    }
    if (joint == '.' && parts.size() == 3 && parts[2].empty())
        parts.pop_back();  // "31.12."
    else if (joint != '/' && parts.size() != 3)
        return false;
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (const std::string_view part : parts)
        if (!all_digits(part) || part.size() > 4)
            return false;
    if (joint == '.')
        return parts[0].size() <= 2 && parts[1].size() <= 2 &&
               (parts.size() == 2 || parts[2].size() == 2 || parts[2].size() == 4);
    return true;
}

// Words joined by hyphens, one of them a month's name and the others numbers: "31-Dec-25",
// "04-Nov-2025", "Dec-31-2025", "31-Dec".
bool hyphened_month_date(std::string_view word)
{
    if (word.find('-') == std::string_view::npos)
        return false;
    int months = 0;
    for (std::size_t from = 0;;) {
        const std::size_t next = word.find('-', from);
        const std::string_view part =
            word.substr(from, next == std::string_view::npos ? next : next - from);
        if (is_month_word(part))
            ++months;
        else if (!all_digits(part) || part.size() > 4)
            return false;
        if (next == std::string_view::npos)
            break;
        from = next + 1;
    }
    return months == 1;
}

// The text in the forms the readers below take: a date in the dot form with slashes
// ("31.12.2025" as "31/12/2025", "31.12." as "31/12"), one whose parts hyphens join around a
// month's name with blanks ("31-Dec-25" as "31 Dec 25"); any other text as it is.
std::string plain_date_text(const std::string& text)
{
    const std::string_view trimmed = trimmed_view(text, candidate_trim_set);
    std::string plain(trimmed);
    if (trimmed.find('.') != std::string_view::npos && numeric_date(trimmed)) {
        if (plain.back() == '.')
            plain.pop_back();
        std::replace(plain.begin(), plain.end(), '.', '/');
        return plain;
    }
    if (hyphened_month_date(trimmed)) {
        std::replace(plain.begin(), plain.end(), '-', ' ');
        return plain;
    }
    return text;
}

} // namespace

date_reading read_guessed_date(const std::string& text)
{
    try {
        const date_search_result search = collect_date_candidates(text, 1980, next_year());
        if (search.found)
            return {search.date, true};
    } catch (...) {
        // An unreadable text is left to the fixed-form reader.
    }
    return read_date_in_text(text);
}

double guess_date_in_text(const std::string& text)
{
    return read_guessed_date(text).value;
}

date_reading read_written_date(const std::string& written)
{
    const std::string text = plain_date_text(written);
    const date_reading fixed = read_date_in_text(text);
    if (fixed.recognised)
        return fixed;
    // Only a date without its year, or one whose month and year are written out ("December
    // 31st, 2024"), is searched for: three loose numbers read in every order could name any
    // day of the window.
    const std::string_view trimmed = trimmed_view(text, candidate_trim_set);
    const std::size_t tokens = token_count_up_to(trimmed, 4);
    bool plain = tokens == 2;
    if (tokens == 3) {
        bool month = false;
        bool full_year = false;
        const std::vector<std::string> parts = split_string(trimmed, token_separators);
        for (const std::string& token : parts) {
            month = month || month_from_word(token) != 0;
            full_year = full_year || (token.size() == 4 && year_from_token(token) >= 1000);
        }
        // A leading four-digit year fixes the order of the numbers: "2025-12-31".
        const bool year_first = parts.size() == 3 && parts[0].size() == 4 &&
                                all_digits(parts[0]) && all_digits(parts[1]) &&
                                all_digits(parts[2]);
        plain = (month && full_year) || year_first;
    }
    if (plain) {
        try {
            const date_search_result search = collect_date_candidates(text, 1980, next_year());
            if (search.found)
                return {search.date, true};
        } catch (...) {
            // An unreadable text is no date.
        }
    }
    return {};
}

namespace {

bool line_blank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// A word that names a month: its name, or a date of numbers or with the name in it.
bool names_month(std::string_view word)
{
    return is_month_word(word) || numeric_date(word) || hyphened_month_date(word);
}

// A word a date is written in: one that names a month, or a day's or a year's number ("31",
// "31st", "2025"). A price ("431.20"), a change ("+1.5", "-3.50") or a volume is none.
bool date_part(std::string_view word)
{
    std::string_view digits = word;
    for (const std::string_view suffix : {"st", "nd", "rd", "th"})
        if (digits.size() > suffix.size() && digits.ends_with(suffix)) {
            digits.remove_suffix(suffix.size());
            break;
        }
    return names_month(word) || (all_digits(digits) && digits.size() <= 4);
}

} // namespace

date_reading written_date_before(std::string_view text, std::size_t clock_begin,
                                 std::size_t* date_begin)
{
    constexpr std::size_t most_words = 3;
    std::size_t end = std::min(clock_begin, text.size());
    while (end > 0 && line_blank(text[end - 1]))
        --end;
    // The words before the clock on its line, the nearest first, as [begin, end), as long as
    // each is a word a date is written in.
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t at = end; at > 0 && words.size() < most_words;) {
        std::size_t begin = at;
        while (begin > 0 && !line_blank(text[begin - 1]) && text[begin - 1] != '\n' &&
               text[begin - 1] != '\r')
            --begin;
        if (begin == at || !date_part(text.substr(begin, at - begin)))
            break;
        words.emplace_back(begin, at);
        at = begin;
        while (at > 0 && line_blank(text[at - 1]))
            --at;
    }
    // The longest date wins: "31 Dec 2025" over "Dec 2025", so a year is never left behind.
    // A date names its month: by its name, or in numbers joined by "/".
    for (std::size_t n = words.size(); n-- > 0;) {
        bool month = false;
        for (std::size_t k = 0; k <= n; ++k)
            month = month || names_month(text.substr(words[k].first, words[k].second - words[k].first));
        if (!month)
            continue;
        const date_reading date =
            read_written_date(std::string(text.substr(words[n].first, end - words[n].first)));
        if (date.recognised) {
            if (date_begin != nullptr)
                *date_begin = words[n].first;
            return date;
        }
    }
    return {};
}

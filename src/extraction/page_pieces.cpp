#include "extraction/page_pieces.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "dates/month_names.h"
#include "dates/time_recognition.h"
#include "platform/text_codec.h"
#include "regex/text_patterns.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"
#include "web/page_links.h"

namespace {

constexpr unsigned max_matches = 10000;
constexpr int least_chunk = 10;
constexpr int most_chunk = 1000;

// Links to these are no news: images, style sheets, scripts, programs, advertising, log-in
// and subscription pages. Letter case counts, as in the page.
constexpr std::string_view reject_expression =
    R"re((\.gif)|(\.png)|(\.jpg)|(adword)|(shopping)|(\.dtd)|(\.ico)|(toolbar)|(clickit)|)re"
    R"re((\.exe)|(doubleclick)|(adserver)|(\.css)|(adfarm)|(mediaplex)|(realmedia)|(login)|)re"
    R"re((registration)|(javascript)|(\.js)|(adclick)|(go2mt)|(banner)|(subscribe))re";

const compiled_regex& reject_links()
{
    static const compiled_regex expression(reject_expression);
    return expression;
}

// Programs and scripts are refused whatever the letter case of their ending: a server
// answers "RUN.EXE" as it answers "run.exe".
constexpr std::string_view program_endings = R"re((\.exe)|(\.js)|(\.css)|(\.dtd))re";

const compiled_regex& program_links()
{
    static const compiled_regex expression(program_endings);
    return expression;
}

bool is_word_byte(char c)
{
    return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The letters of Windows-1252 beyond ASCII ("caf\xE9", "Cr\xE8me", "\xC9lys\xE9e"), its
// typographic punctuation (the quotes of "bank\x92s", dashes, the no-break space) and every
// sign a sentence holds (\x80 2bn, 20\xB0, \xBD, \x99, \x95, \xB1, \xD7, \xAB \xBB, \x85, +, =,
// @, ~, |), as a page written in UTF-8 or Windows-1252 or with references brings them: the
// chunk pattern knows only A to Z and a few plain signs, and a story would end at the first of
// the others, or lose all it had read. They are searched as a plain character the pattern
// reads inside a story; 0 for any other byte, which keeps its own meaning (the marks that end
// a sentence, and markup). The mark that stands for a letter with no nearer one in the set (a
// Chinese or Arabic name) is searched as a letter too: a name goes on a story, never ends it.
char searched_as(unsigned char c)
{
    if (c == static_cast<unsigned char>(platform::unread_letter_mark))
        return 'a';
    switch (c) {
    case 0x82: case 0x91: case 0x92: case '`': return '\'';
    case 0x84: case 0x93: case 0x94: return '"';
    case 0x85: case 0x96: case 0x97: return '-';
    case 0xA0: return ' ';
    case '+': case '=': case '@': case '~': case '|': case '\\': return '#';
    default: break;
    }
    if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return 'A';
    if (c == 0x9A || c == 0x9C || c == 0x9E || (c >= 0xDF && c != 0xF7))
        return 'a';
    if (c >= 0x80)  // the signs of the set: currency, units, fractions, marks, arrows' parts
        return '#';
    return 0;
}

// Whether the "<" at `at` opens a tag: a letter, "/", "!" or "?" follows it, as a browser
// reads it. Any other "<" ("3<4", "x <= y", the "<-" of an arrow) is a sign of the text.
bool opens_tag(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return false;
    const char next = text[at + 1];
    return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' ||
           next == '!' || next == '?';
}

// "<" and ">" of the text (a comparison, the "->" of an arrow, a decoded "&gt;") are searched
// as a plain sign; those of the tags the clean-up leaves (links, list items, tables) keep
// ending and starting stories.
void search_text_angles_as_signs(std::string& searched)
{
    bool in_tag = false;
    for (std::size_t i = 0; i < searched.size(); ++i) {
        const char c = searched[i];
        if (in_tag) {
            in_tag = c != '>';
            continue;
        }
        if (c == '<' && opens_tag(searched, i))
            in_tag = true;
        else if (c == '<' || c == '>')
            searched[i] = '#';
    }
}

// What may follow a full stop that ends no sentence.
bool continues_after_point(char c)
{
    return is_word_byte(c) || c == ')' || c == ']' || c == ',' || c == ';' || c == ':';
}

bool is_gap_after_stop(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

// What may close a sentence after its full stop: quotes, as searched. (A bracket after a
// stop closes a symbol or an abbreviation as often as a sentence: "(BP.)".)
bool closes_sentence(char c)
{
    return c == '"' || c == '\'';
}

// A full stop that ends the text, or stands before the tag that closes a headline, a link
// text or a title, or before a closing quote, ends a sentence as one before a blank does; the
// chunk pattern knows only the last, and would lose the whole sentence. The stop is searched
// as a comma (the text goes on to the tag, which ends a chunk) and, before a blank, the last
// closing quote as the stop. The text searched ends with a tag's "<" of its own, so that its
// last sentence ends too.
void end_sentences_at_tags(std::string& searched)
{
    searched.push_back('<');
    for (std::size_t i = 1; i + 1 < searched.size(); ++i) {
        if (searched[i] != '.' || searched[i - 1] == '.' || searched[i + 1] == '.')
            continue;
        std::size_t after = i + 1;
        while (after < searched.size() && closes_sentence(searched[after]))
            ++after;
        if (searched[after] == '<') {
            searched[i] = ',';
        } else if (after > i + 1 && is_gap_after_stop(searched[after])) {
            searched[i] = ',';
            searched[after - 1] = '.';
        }
    }
}

// Punctuation after which a sentence or a clause goes on: a date written before it is over.
bool ends_a_date(char c)
{
    switch (c) {
    case '.': case ',': case ';': case ':': case '!': case '?': case ')': case ']': case '"':
    case '\'': case '<':
        return true;
    default:
        return false;
    }
}

// The values of href='...' and HREF='...' (the single-quoted form, which the page link
// reader leaves out), made absolute against the page address.
void add_single_quoted_links(std::string_view text, std::string_view page_address,
                             std::vector<text_match>& links)
{
    for (const std::string_view key : {std::string_view("href='"), std::string_view("HREF='")}) {
        for (std::size_t at = text.find(key); at != std::string_view::npos;
             at = text.find(key, at + key.size())) {
            const std::size_t value_start = at + key.size();
            const std::size_t quote = text.find('\'', value_start);
            if (quote == std::string_view::npos)
                break;
            const std::string_view value =
                trimmed_view(text.substr(value_start, quote - value_start), "\n \t\r");
            links.push_back({static_cast<int>(value_start), resolve_link(value, page_address)});
        }
    }
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool starts_with_no_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && to_lower_copy(text.substr(0, prefix.size())) == prefix;
}

// An ellipsis written "..." goes on a sentence, as the ellipsis character does: its three
// dots are searched as dashes. A stop after them (the one a paragraph's end leaves) still ends
// the sentence, and two stops alone are no ellipsis.
void search_ellipses_as_dashes(std::string& searched)
{
    for (std::size_t at = searched.find("..."); at != std::string::npos;
         at = searched.find("...", at + 3))
        searched.replace(at, 3, "---");
}

// The punctuation trimmed off a chunk's edges: commas, full stops, stray angle brackets and
// blanks at both ends, and a quote at its end that closes none the chunk opened. What belongs
// to the chunk's last words stays: the three dots of an ellipsis ("oil falls...") and a
// closing quote with the stop inside it ('BP says "we will grow."').
void trim_chunk_edges(text_match& chunk)
{
    trim_left_chars(chunk.text, ",.> ");
    std::string& text = chunk.text;
    while (!text.empty()) {
        const char last = text.back();
        if (last == '.') {
            const std::size_t dots = text.size() - text.find_last_not_of('.') - 1;
            if (dots >= 3 && dots < text.size()) {
                text.resize(text.size() - (dots - 3));
                break;
            }
        }
        if (last == '"' && std::count(text.begin(), text.end(), '"') % 2 == 0)
            break;
        if (last != ',' && last != '.' && last != '<' && last != '"' && last != ' ')
            break;
        text.pop_back();
    }
}

// One match of each text: the one with the lowest offset; the rest in offset order.
void keep_one_of_each_text(std::vector<text_match>& matches)
{
    std::sort(matches.begin(), matches.end(), [](const text_match& a, const text_match& b) {
        return match_text_less(a, b) || (match_text_equal(a, b) && a.offset < b.offset);
    });
    matches.erase(std::unique(matches.begin(), matches.end(), match_text_equal), matches.end());
    std::stable_sort(matches.begin(), matches.end(), match_offset_less);
}

} // namespace

std::string url_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool is_web_address(std::string_view address)
{
    return starts_with_no_case(address, "http://") || starts_with_no_case(address, "https://");
}

bool is_wanted_link(std::string_view decoded_link)
{
    if (!is_web_address(decoded_link))
        return false;
    return !regex_contains(decoded_link, reject_links()) &&
           !regex_contains(to_lower_copy(decoded_link), program_links());
}

std::unique_ptr<std::vector<text_match>> ExtractChunks(std::string_view text, int min_length,
                                                       int max_length)
{
    // A full stop inside a word or a number ("rose 1.2%", "BP.L", "U.S.") or closing a symbol
    // or an abbreviation before a bracket or a comma ("BP (BP.), Shell (SHEL)", "Co.,") ends
    // no sentence; the chunk pattern stops at every full stop that no blank follows, and loses
    // all it had read. Such points are searched as commas, accented letters and typographic
    // punctuation as plain ones, and the chunks found are copied from the text itself.
    std::string searched(text);
    search_text_angles_as_signs(searched);
    search_ellipses_as_dashes(searched);
    for (std::size_t i = 0; i < searched.size(); ++i)
        if (const char plain = searched_as(static_cast<unsigned char>(searched[i])))
            searched[i] = plain;
    for (std::size_t i = 1; i + 1 < searched.size(); ++i)
        if (searched[i] == '.' && is_word_byte(searched[i - 1]) && continues_after_point(searched[i + 1]))
            searched[i] = ',';
    end_sentences_at_tags(searched);
    std::vector<text_match> chunks;
    try {
        chunks = find_all_matches(searched, cached_regex(text_patterns::CHUNK), max_matches);
    } catch (...) {
        log_error("Main :: Extract CHUNK : returned null : find_match exception");
        return nullptr;
    }
    if (chunks.empty())
        return nullptr;
    for (auto& chunk : chunks)
        chunk.text.assign(text.substr(static_cast<std::size_t>(chunk.offset), chunk.text.size()));

    for (auto& chunk : chunks) {
        // A no-break space is a blank of the story, as "&nbsp;" written in the page is.
        std::replace(chunk.text.begin(), chunk.text.end(), '\xA0', ' ');
        tabs_to_blanks(chunk);
        decode_basic_entities(chunk);
        carriage_returns_to_blanks(chunk);
        collapse_double_blanks(chunk);
        trim_chunk_edges(chunk);
    }
    const auto shortest = static_cast<std::size_t>(std::max(min_length, least_chunk));
    const auto longest = static_cast<std::size_t>(std::min(max_length, most_chunk));
    remove_matches_shorter_than(chunks, shortest);
    remove_matches_longer_than(chunks, longest);
    keep_one_of_each_text(chunks);
    return std::make_unique<std::vector<text_match>>(std::move(chunks));
}

std::unique_ptr<std::vector<text_match>> ExtractLinks(std::string_view text,
                                                      std::string_view page_address)
{
    std::vector<text_match> links;
    try {
        links = find_all_matches(text, cached_regex(text_patterns::HYPERLINK), max_matches);
    } catch (...) {
        log_error("Main :: Extract Links :: exception : 1");
        links.clear();
    }
    try {
        if (auto page_links = extract_page_links(text, page_address))
            links.insert(links.end(), std::make_move_iterator(page_links->begin()),
                         std::make_move_iterator(page_links->end()));
    } catch (...) {
        log_error("Main :: Extract Links :: exception : 2");
    }
    add_single_quoted_links(text, page_address, links);

    // Decoded before the test, so that "%2Ejs" or "java%73cript" cannot slip through.
    for (auto& link : links)
        link.text = url_decode(link.text);
    std::erase_if(links, [](const text_match& link) { return !is_wanted_link(link.text); });
    keep_one_of_each_text(links);
    return std::make_unique<std::vector<text_match>>(std::move(links));
}

std::unique_ptr<std::vector<text_match>> find_page_dates(std::string_view text)
{
    // The long date forms want white space after the year; without it the day and month
    // alone match and the year written after them is lost. Punctuation that closes a year
    // of four digits (not one between two numbers, as in "10.02.2026") is searched as a
    // blank; a comma after a day ("February 10, 2026") is a separator the forms know.
    std::string searched;
    for (std::size_t i = 4; i < text.size(); ++i) {
        if (!ends_a_date(text[i]) || !is_ascii_digit(text[i - 1]) || !is_ascii_digit(text[i - 2]) ||
            !is_ascii_digit(text[i - 3]) || !is_ascii_digit(text[i - 4]) ||
            (i > 4 && is_ascii_digit(text[i - 5])) || (i + 1 < text.size() && is_ascii_digit(text[i + 1])))
            continue;
        if (searched.empty())
            searched.assign(text);
        searched[i] = ' ';
    }
    return find_date_matches(searched.empty() ? text : std::string_view(searched), 1980,
                             next_year());
}

namespace {

// Tells of places of a text whether they stand inside a tag the text still holds ("<a
// href=...>") or inside a web address ("http://127.0.0.1:18084/..."): digits there are a host,
// a port or a path, never a clock. The last '<' and '>' before a place are carried forward
// from the place asked before, so places asked in text order cost one pass over the text; a
// place before the last one asked starts the pass again.
class tag_or_address_places {
public:
    explicit tag_or_address_places(std::string_view text) : text_(text) {}

    bool contains(std::size_t at)
    {
        const std::string_view text = text_;
        // The '<' and '>' at or before the place.
        const std::size_t through = std::min(at + 1, text.size());
        if (through < passed_) {
            passed_ = 0;
            opening_ = closing_ = std::string_view::npos;
        }
        for (; passed_ < through; ++passed_) {
            if (text[passed_] == '<')
                opening_ = passed_;
            else if (text[passed_] == '>')
                closing_ = passed_;
        }
        if (opening_ != std::string_view::npos && opening_ + 1 < text.size() &&
            (std::isalpha(static_cast<unsigned char>(text[opening_ + 1])) || text[opening_ + 1] == '/')) {
            if (closing_ == std::string_view::npos || closing_ < opening_)
                return true;
        }
        std::size_t word = at;
        constexpr std::string_view word_ends = " \t\r\n\"'<>()";
        while (word > 0 && word_ends.find(text[word - 1]) == std::string_view::npos)
            --word;
        const std::string_view before = text.substr(word, at - word);
        return before.find("://") != std::string_view::npos || before.starts_with("www.");
    }

private:
    std::string_view text_;
    std::size_t passed_ = 0;                         // the text before here is passed
    std::size_t opening_ = std::string_view::npos;  // the last '<' passed
    std::size_t closing_ = std::string_view::npos;  // the last '>' passed
};

} // namespace

std::unique_ptr<std::vector<text_match>> ExtractDates(std::string_view text)
{
    try {
        auto dates = find_page_dates(text);
        tag_or_address_places excluded(text);
        if (dates)
            std::erase_if(*dates, [&excluded](const text_match& date) {
                return date.offset < 0 || excluded.contains(static_cast<std::size_t>(date.offset));
            });
        return dates;
    } catch (...) {
        log_error("Main :: Extract Dates :: exception");
        return nullptr;
    }
}

void clock_of_match(std::string_view text, text_match& match)
{
    if (match.offset < 0)
        return;
    const auto begin = static_cast<std::size_t>(match.offset);
    const clock_reading clock =
        find_clock(text, begin, begin + std::max<std::size_t>(match.text.size(), 1));
    if (!clock.found)
        return;
    std::string whole(text.substr(clock.begin, clock.end - clock.begin));
    // A stamp that already reads as its whole clock keeps the page's own words ("12:05" of
    // "12:05:00Z").
    const clock_text_reading as_matched = read_clock_text(match.text);
    const clock_text_reading as_whole = read_clock_text(whole);
    if (as_matched.time.recognised && as_matched.time.value == as_whole.time.value &&
        as_matched.zone.word == as_whole.zone.word)
        return;
    match.text = std::move(whole);
}


void add_clock_times(std::string_view text, std::vector<text_match>& times)
{
    tag_or_address_places excluded(text);
    for (clock_reading clock = find_clock(text, 0); clock.found;
         clock = find_clock(text, std::max(clock.end, clock.begin + 1))) {
        if (excluded.contains(clock.begin))
            continue;
        const int begin = static_cast<int>(clock.begin);
        const int end = static_cast<int>(clock.end);
        // The reading holds the whole time: a stamp found inside it is a piece of it.
        std::erase_if(times, [&](const text_match& time) {
            return time.offset < end && begin < time.offset + static_cast<int>(time.text.size());
        });
        text_match whole{begin, std::string(text.substr(clock.begin, clock.end - clock.begin))};
        trim_right_chars(whole.text, " \t\r\n");
        times.insert(std::upper_bound(times.begin(), times.end(), whole, match_offset_less),
                     std::move(whole));
    }
}

std::unique_ptr<std::vector<text_match>> ExtractTimes(std::string_view text)
{
    try {
        auto times = std::make_unique<std::vector<text_match>>();
        std::size_t covered = 0;  // one past the last clock taken
        tag_or_address_places excluded(text);
        for (text_match& match :
             find_all_matches(text, cached_regex(text_patterns::TIME_STAMP), max_matches)) {
            if (static_cast<std::size_t>(match.offset) < covered ||
                excluded.contains(static_cast<std::size_t>(match.offset)))
                continue;
            clock_of_match(text, match);
            trim_right_chars(match.text, " \t\r\n");
            covered = static_cast<std::size_t>(match.offset) + match.text.size();
            times->push_back(std::move(match));
        }
        add_clock_times(text, *times);
        return times;
    } catch (...) {
        log_error("Main :: Extract Times :: exception");
        return nullptr;
    }
}

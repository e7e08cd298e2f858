/*
 * Translates between three enums and their words, with one small table for each enum that serves
 * both directions. The public functions only choose the table; two templates do the search, so a
 * row added to a table is both parsed and written without further change.
 */
#include "trades/trade_words.h"

#include <cstddef>

namespace {

template <class Word>
struct named_word {
    Word word;
    std::string_view text;
};

constexpr named_word<trade_action> action_words[] = {{trade_action::buy, "BUY"},
                                                     {trade_action::sell, "SELL"}};
constexpr named_word<option_type> type_words[] = {{option_type::call, "CALL"},
                                                  {option_type::put, "PUT"}};
constexpr named_word<trade_state> state_words[] = {{trade_state::open, "OPEN"},
                                                   {trade_state::closed, "CLOSED"}};

// The table's length n is deduced from the array, so a table can grow without a count to keep.
// Rows are tried in order and the first match wins, so a word should stand in its table once.
template <class Word, std::size_t n>
std::optional<Word> parse_word(const named_word<Word> (&words)[n], std::string_view text)
{
    for (const named_word<Word>& w : words)
        if (w.text == text)
            return w.word;
    return std::nullopt;
}

template <class Word, std::size_t n>
std::string_view word_text(const named_word<Word> (&words)[n], Word word)
{
    for (const named_word<Word>& w : words)
        if (w.word == word)
            return w.text;
    // Reached only by a value that has no row, which gives an empty text.
    return {};
}

} // namespace

std::optional<trade_action> parse_trade_action(std::string_view text)
{
    return parse_word(action_words, text);
}

std::string_view trade_action_text(trade_action action)
{
    return word_text(action_words, action);
}

std::optional<option_type> parse_option_type(std::string_view text)
{
    return parse_word(type_words, text);
}

std::string_view option_type_text(option_type type)
{
    return word_text(type_words, type);
}

std::optional<trade_state> parse_trade_state(std::string_view text)
{
    return parse_word(state_words, text);
}

std::string_view trade_state_text(trade_state state)
{
    return word_text(state_words, state);
}

#pragma once
// What a word-list entry of the news model (an expression in Boost's normal syntax, looked
// for anywhere in a text) asks of the text in plain bytes, so that one literal pass over an
// article can settle most entries without running their expressions.
#include <string>
#include <string_view>

struct phrase_literal {
    enum class kind {
        none,      // nothing plain is known: the expression must be run
        required,  // every match holds `text`; without it the entry cannot match
        exact,     // the entry matches exactly where `text` stands with the boundaries asked
    };
    kind what = kind::none;
    std::string text;
    // exact only: a word boundary (\b) must stand before / after the text.
    bool boundary_before = false;
    bool boundary_after = false;
};

// Only forms whose meaning is certain are read; anything unusual (inline options, quotations,
// escapes with arguments, control bytes) gives kind::none. The expression is assumed to
// compile; letter case is left as written (a case-blind caller folds it itself).
phrase_literal literal_of_phrase(std::string_view expression);

// A byte that \b counts as part of a word: ASCII letters, digits and the underscore.
inline bool is_boundary_word_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether \b holds before text[at] (at == text.size() is the end of the text).
inline bool word_boundary_at(std::string_view text, std::size_t at)
{
    const bool word_before = at > 0 && is_boundary_word_byte(text[at - 1]);
    const bool word_after = at < text.size() && is_boundary_word_byte(text[at]);
    return word_before != word_after;
}

#include "news/concept_terms.h"

namespace {

struct letter_table {
    bool letter[256] = {};
    constexpr letter_table()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            letter[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c)
            letter[c] = true;
    }
};
constexpr letter_table letters;

bool is_letter(char c)
{
    return letters.letter[static_cast<unsigned char>(c)];
}

} // namespace

void concept_term_scanner::find_runs(std::string_view text)
{
    runs_.clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && !is_letter(text[i]))
            ++i;
        if (i == n)
            break;
        const std::size_t begin = i;
        while (i < n && is_letter(text[i]))
            ++i;
        runs_.push_back({begin, i});
    }
}

std::string_view concept_term_scanner::lowered(std::string_view text, std::size_t begin,
                                               std::size_t end, bool collapse_blanks)
{
    const std::string_view bytes = text.substr(begin, end - begin);
    // Most terms are already lower-case: those are handed out in place.
    bool changes = collapse_blanks && bytes.find("  ") != std::string_view::npos;
    for (std::size_t i = 0; i < bytes.size() && !changes; ++i)
        changes = bytes[i] >= 'A' && bytes[i] <= 'Z';
    if (!changes)
        return bytes;
    term_.assign(bytes);
    for (char& c : term_) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (collapse_blanks) {
        const std::size_t double_blank = term_.find("  ");
        if (double_blank != std::string::npos)
            term_.erase(double_blank, 1);
    }
    return term_;
}

#include "news/concept_terms.h"

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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
    term_.assign(text.data() + begin, end - begin);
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

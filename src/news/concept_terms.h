#pragma once
// The terms the concept build counts in one news file, found in one scan of its letter runs:
// the same terms, in the same order, as the word extraction's searches give
// (regex/word_extraction.h) before it sorts them and drops repeats:
//   words     maximal runs of ASCII letters, lower-cased, 3 bytes or more;
//   bi-words  two runs with one or two whitespace bytes between them, lower-cased, a double
//             blank made one, 4 bytes or more;
//   tri-words three runs, each pair joined by one whitespace byte or a hyphen, lower-cased,
//             5 bytes or more;
//   names     two or more capitalised words of two letters or more joined by single
//             whitespace bytes, as written.
// Each kind takes at most max_count matches (at least one), counted before the length limit,
// as the searches do.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class concept_kind { word, biword, triword, name };

class concept_term_scanner {
public:
    // Calls found(kind, term) for every match of each kind; the view lives until the next call.
    template <class Found>
    void scan(std::string_view text, int max_count, Found&& found);

private:
    struct run {
        std::size_t begin;
        std::size_t end;
    };
    void find_runs(std::string_view text);
    // The lower-cased bytes text[begin, end) in term_, a double blank made one if asked.
    std::string_view lowered(std::string_view text, std::size_t begin, std::size_t end,
                             bool collapse_blanks);

    std::vector<run> runs_;
    std::string term_;
};

// A byte \s matches.
inline bool is_concept_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_concept_upper(char c)
{
    return c >= 'A' && c <= 'Z';
}

template <class Found>
void concept_term_scanner::scan(std::string_view text, int max_count, Found&& found)
{
    find_runs(text);
    const std::size_t limit = max_count > 0 ? static_cast<std::size_t>(max_count) : 1;
    const std::size_t n = runs_.size();
    const auto gap = [&](std::size_t i) {
        return text.substr(runs_[i].end, runs_[i + 1].begin - runs_[i].end);
    };

    for (std::size_t i = 0; i < n && i < limit; ++i) {
        if (runs_[i].end - runs_[i].begin >= 3)
            found(concept_kind::word, lowered(text, runs_[i].begin, runs_[i].end, false));
    }

    std::size_t taken = 0;
    for (std::size_t i = 0; i + 1 < n && taken < limit;) {
        const std::string_view between = gap(i);
        if (between.size() > 2 || !is_concept_space(between.front())
            || !is_concept_space(between.back())) {
            ++i;
            continue;
        }
        ++taken;
        const std::string_view term = lowered(text, runs_[i].begin, runs_[i + 1].end, true);
        if (term.size() >= 4)
            found(concept_kind::biword, term);
        i += 2;
    }

    const auto joins_tri = [&](std::size_t i) {
        const std::string_view between = gap(i);
        return between.size() == 1 && (is_concept_space(between[0]) || between[0] == '-');
    };
    taken = 0;
    for (std::size_t i = 0; i + 2 < n && taken < limit;) {
        if (!joins_tri(i) || !joins_tri(i + 1)) {
            ++i;
            continue;
        }
        ++taken;
        const std::string_view term = lowered(text, runs_[i].begin, runs_[i + 2].end, false);
        if (term.size() >= 5)
            found(concept_kind::triword, term);
        i += 3;
    }

    // A name may begin inside a run (at its first capital with a letter after it); every
    // further word is a whole run that begins with a capital, one whitespace byte before it.
    const auto capitalised = [&](std::size_t k) {
        return runs_[k].end - runs_[k].begin >= 2 && is_concept_upper(text[runs_[k].begin]);
    };
    taken = 0;
    for (std::size_t i = 0; i < n && taken < limit; ++i) {
        std::size_t start = runs_[i].begin;
        while (start + 1 < runs_[i].end && !is_concept_upper(text[start]))
            ++start;
        if (start + 1 >= runs_[i].end)
            continue;
        std::size_t last = i;
        while (last + 1 < n) {
            const std::string_view between = gap(last);
            if (between.size() != 1 || !is_concept_space(between[0]) || !capitalised(last + 1))
                break;
            ++last;
        }
        if (last == i)
            continue;
        ++taken;
        found(concept_kind::name, text.substr(start, runs_[last].end - start));
        i = last;
    }
}

#include "news/phrase_literal.h"

#include <cstring>

namespace {

// Escaped punctuation that stands for itself. \< \> \` and \' are anchors in this syntax.
bool is_escaped_literal(char c)
{
    return c != '\0' && std::strchr(".[]{}()\\*+?|^$/-&#,:;!\"%=@~", c) != nullptr;
}

// The end of the bracket list opening at e[at] ('['), or npos for a form not read here.
std::size_t bracket_end(std::string_view e, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < e.size() && e[i] == '^')
        ++i;
    if (i < e.size() && e[i] == ']')
        ++i;  // a ']' first is a member
    for (; i < e.size(); ++i) {
        if (e[i] == '\\') {
            ++i;
            continue;
        }
        if (e[i] == '[')
            return std::string_view::npos;  // classes such as [:alpha:]: not read here
        if (e[i] == ']')
            return i + 1;
    }
    return std::string_view::npos;
}

// The end of the group opening at e[at] ('('), or npos.
std::size_t group_end(std::string_view e, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i < e.size(); ++i) {
        switch (e[i]) {
        case '\\':
            ++i;
            break;
        case '[': {
            const std::size_t end = bracket_end(e, i);
            if (end == std::string_view::npos)
                return end;
            i = end - 1;
            break;
        }
        case '(':
            ++depth;
            break;
        case ')':
            if (--depth == 0)
                return i + 1;
            break;
        default:
            break;
        }
    }
    return std::string_view::npos;
}

// A lazy or possessive mark after a repeat changes nothing here.
std::size_t past_repeat_mark(std::string_view e, std::size_t i)
{
    return i < e.size() && (e[i] == '?' || e[i] == '+') ? i + 1 : i;
}

} // namespace

phrase_literal literal_of_phrase(std::string_view e)
{
    phrase_literal none;
    // Inline options ((?x) makes blanks mean nothing), verbs, and quotations change how the
    // rest reads.
    if (e.find("(?") != std::string_view::npos || e.find("(*") != std::string_view::npos)
        return none;

    std::string run;   // the literal bytes read since the last break
    std::string best;  // the longest finished run
    bool exact = true;
    bool before = false;
    bool after = false;
    const auto end_run = [&] {
        exact = false;
        if (run.size() > best.size())
            best = run;
        run.clear();
    };

    std::size_t i = 0;
    if (e.substr(0, 2) == "\\b") {
        before = true;
        i = 2;
    }
    while (i < e.size()) {
        const char c = e[i];
        switch (c) {
        case '\\': {
            if (i + 1 >= e.size())
                return none;
            const char d = e[i + 1];
            if (is_escaped_literal(d)) {
                run += d;
            } else if (d == 'b' && i + 2 == e.size() && exact) {
                after = true;
            } else if (d != '\0' && std::strchr("bBdDwWsSAz", d) != nullptr) {
                end_run();
            } else {
                return none;
            }
            i += 2;
            break;
        }
        case '(': {
            const std::size_t end = group_end(e, i);
            if (end == std::string_view::npos)
                return none;
            end_run();
            i = end;
            break;
        }
        case '[': {
            const std::size_t end = bracket_end(e, i);
            if (end == std::string_view::npos)
                return none;
            end_run();
            i = end;
            break;
        }
        case '*':
        case '?':
            // The byte before may be absent.
            if (!run.empty())
                run.pop_back();
            end_run();
            i = past_repeat_mark(e, i + 1);
            break;
        case '+':
            // The byte before stands at least once, but may repeat.
            end_run();
            i = past_repeat_mark(e, i + 1);
            break;
        case '{': {
            if (!run.empty())
                run.pop_back();
            end_run();
            const std::size_t close = e.find('}', i);
            if (close == std::string_view::npos)
                return none;
            i = past_repeat_mark(e, close + 1);
            break;
        }
        case '|':
        case ')':
            return none;  // choices at the top: no single run is required
        case '.':
        case '^':
        case '$':
        case ']':
        case '}':
            end_run();
            ++i;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return none;
            run += c;
            ++i;
            break;
        }
    }

    phrase_literal result;
    if (exact && !run.empty()) {
        result.what = phrase_literal::kind::exact;
        result.text = std::move(run);
        result.boundary_before = before;
        result.boundary_after = after;
        return result;
    }
    if (run.size() > best.size())
        best = std::move(run);
    if (best.empty())
        return none;
    result.what = phrase_literal::kind::required;
    result.text = std::move(best);
    return result;
}

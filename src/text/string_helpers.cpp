#include "text/string_helpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Membership table for a character set: one lookup per byte instead of a search of the set.
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Searched texts are short: a plain loop beats a library call per output byte.
inline bool same_bytes(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

std::vector<std::string> split_string(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> pieces;
    const byte_set delimiter(delimiters);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && delimiter.contains(text[i]))
            ++i;
        if (i == n)
            break;
        const std::size_t start = i;
        while (i < n && !delimiter.contains(text[i]))
            ++i;
        pieces.emplace_back(text.substr(start, i - start));
    }
    return pieces;
}

std::string join_strings(const std::vector<std::string>& items, std::string_view separator)
{
    std::string result;
    if (items.empty())
        return result;
    std::size_t size = separator.size() * (items.size() - 1);
    for (const auto& item : items)
        size += item.size();
    result.reserve(size);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.append(items[i]);
    }
    return result;
}

std::string join_with_blanks(const std::vector<std::string>& items)
{
    return join_strings(items, " ");
}

std::string join_with_dot(std::string_view first, std::string_view second)
{
    std::string key;
    key.reserve(first.size() + 1 + second.size());
    key.append(first).append(1, '.').append(second);
    return key;
}

std::string text_after_dot(std::string_view text)
{
    const std::size_t dot = text.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(text.substr(dot + 1));
}

namespace {

// Replacing the leftmost occurrence again and again until none is left equals a left-to-right
// walk that keeps the output free of occurrences: an occurrence is noticed where it ends, and
// the replacement is fed through the same check, because its bytes may complete an
// occurrence together with the output before them. Only the ls-1 input bytes that follow a
// replacement ("guard" bytes) can complete an occurrence that began in the output; from there
// on the next occurrence lies wholly in the input and find() jumps to it.

// Replacement no longer than the searched text: the output never outgrows the input read so
// far, so it is written over the text itself (no second buffer for a page of megabytes).
void replace_shrinking(std::string& text, std::string_view searched, std::string_view replacement,
                       std::size_t first)
{
    char* const buf = text.data();
    const std::size_t n = text.size();
    const std::size_t ls = searched.size();
    const std::size_t lr = replacement.size();
    // Bytes at and after `pos` are never written before they are read.
    const std::string_view input(buf, n);
    std::size_t w = 0;    // output is buf[0, w)
    std::size_t pos = 0;  // next input byte to read
    std::vector<std::size_t> pending;
    std::string window;   // the guard bytes as read, for the occurrences that run on past them

    auto output_ends_with_searched = [&] {
        return w >= ls && buf[w - 1] == searched.back()
            && same_bytes(buf + w - ls, searched.data(), ls - 1);
    };
    auto emit_replacement = [&] {
        pending.push_back(0);
        while (!pending.empty()) {
            std::size_t& at = pending.back();
            if (at == lr) {
                pending.pop_back();
                continue;
            }
            buf[w++] = replacement[at++];
            if (output_ends_with_searched()) {
                w -= ls;
                pending.push_back(0);
            }
        }
    };
    auto copy_input_to = [&](std::size_t end) {
        if (end > pos && w != pos)
            std::memmove(buf + w, buf + pos, end - pos);
        w += end - pos;
        pos = end;
    };

    std::size_t next = first;
    for (;;) {
        copy_input_to(next);
        pos = next + ls;
        emit_replacement();

        // Guard bytes one by one, restarting after every replacement they complete.
        bool found = false;
        for (;;) {
            const std::size_t region = pos;
            const std::size_t guard = std::min(ls - 1, n - pos);
            window.assign(buf + pos, guard);
            bool replaced = false;
            for (std::size_t fed = 0; fed < guard; ++fed) {
                buf[w++] = buf[pos++];
                if (output_ends_with_searched()) {
                    w -= ls;
                    emit_replacement();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
            if (pos >= n)
                break;
            // An occurrence that begins among the guard bytes and ends after them.
            std::string candidate = window;
            candidate.append(input.substr(pos, std::min(ls - 1, n - pos)));
            const std::size_t k = candidate.find(searched);
            if (k == std::string::npos) {
                next = input.find(searched, pos);
                found = next != std::string_view::npos;
                break;
            }
            const std::size_t q = region + k;
            w -= pos - q;
            pos = q + ls;
            emit_replacement();
        }
        if (!found)
            break;
    }
    copy_input_to(n);
    text.resize(w);
}

// Replacement longer than the searched text: the output goes to a new buffer. A replacement
// can complete a new occurrence together with the bytes around it, and some such cascades
// never end ("ba" -> "aabb" on "bba" grows forever). False, with the text unchanged, once the
// work has outgrown anything a cascade that ends in practice needs.
//
// The output is matched with the searched text's prefix function, so each byte written costs
// the same however the cascade eats back into the output: the match state of the output is
// how many bytes of `searched` it ends with, and after an occurrence is taken out it is read
// again from the last ls-1 bytes alone.
bool replace_growing(std::string& text, std::string_view searched, std::string_view replacement,
                     std::size_t first)
{
    const std::string_view source(text);
    const std::size_t n = source.size();
    const std::size_t ls = searched.size();
    const std::size_t lr = replacement.size();
    // The work is counted, not the size of the output: a cascade can go on for ever while the
    // output hardly grows ("aba" -> "baaaaaaaaab" eats into the bytes before it as fast as it
    // adds to them). The allowance is four times what replacing each occurrence once writes
    // for the input read so far, and 64 KB: cascades that end in practice stay far below, and
    // one that never ends is given up after work in proportion to where it began.
    std::size_t found = 0;  // occurrences met in the input
    double spent = 0;
    // longest[i]: the longest proper prefix of searched[0, i] that is also its suffix.
    std::vector<std::size_t> longest(ls, 0);
    for (std::size_t i = 1, k = 0; i < ls; ++i) {
        while (k > 0 && searched[i] != searched[k])
            k = longest[k - 1];
        if (searched[i] == searched[k])
            ++k;
        longest[i] = k;
    }
    auto step = [&](std::size_t state, char c) {
        while (state > 0 && searched[state] != c)
            state = longest[state - 1];
        return searched[state] == c ? state + 1 : 0;
    };

    std::string out;
    out.reserve(n + n / 8 + lr);
    std::size_t state = 0;  // how many bytes of `searched` the output ends with, below ls
    auto rescan = [&] {
        state = 0;
        for (std::size_t i = out.size() - std::min(out.size(), ls - 1); i < out.size(); ++i)
            state = step(state, out[i]);
    };
    std::vector<std::size_t> pending;  // places in replacements still being written
    constexpr std::size_t max_nesting = 4096;
    std::size_t pos = 0;  // next input byte not yet in `out`
    auto spend = [&] {
        spent += static_cast<double>(lr);
        return spent <= 4.0 * static_cast<double>(pos + found * lr) + 65536.0;
    };
    // Writes the replacement, replacing in turn every occurrence it completes.
    auto emit_replacement = [&] {
        if (!spend())
            return false;
        pending.push_back(0);
        while (!pending.empty()) {
            std::size_t& at = pending.back();
            if (at == lr) {
                pending.pop_back();
                continue;
            }
            const char c = replacement[at++];
            out.push_back(c);
            state = step(state, c);
            if (state == ls) {
                out.resize(out.size() - ls);
                rescan();
                // Each replacement begun inside another one ate back into the output; a cascade
                // that ends in practice never nests this deep, while one that feeds itself nests
                // deeper with every few bytes, so it is given up here, long before the budget.
                if (pending.size() >= max_nesting || !spend())
                    return false;
                pending.push_back(0);
            }
        }
        return true;
    };

    std::size_t next = first;
    while (pos < n) {
        if (state == 0) {
            // No occurrence can begin in the output: the next one lies wholly in the input.
            if (next == std::string_view::npos || next < pos)
                next = source.find(searched, pos);
            if (next == std::string_view::npos) {
                out.append(source.substr(pos));
                break;
            }
            out.append(source.substr(pos, next - pos));
            pos = next + ls;
            next = std::string_view::npos;
            ++found;
            rescan();
            if (!emit_replacement())
                return false;
            continue;
        }
        const char c = source[pos++];
        out.push_back(c);
        state = step(state, c);
        if (state == ls) {
            out.resize(out.size() - ls);
            rescan();
            ++found;
            if (!emit_replacement())
                return false;
        }
    }
    text = std::move(out);
    return true;
}

// Each occurrence of the original text replaced once, left to right.
void replace_each_once(std::string& text, std::string_view searched, std::string_view replacement,
                       std::size_t first)
{
    const std::string_view source(text);
    std::size_t count = 0;
    for (std::size_t at = first; at != std::string_view::npos;
         at = source.find(searched, at + searched.size()))
        ++count;
    std::string out;
    out.reserve(text.size() + count * replacement.size());
    std::size_t pos = 0;
    for (std::size_t at = first; at != std::string_view::npos;
         at = source.find(searched, pos)) {
        out.append(source.substr(pos, at - pos)).append(replacement);
        pos = at + searched.size();
    }
    out.append(source.substr(pos));
    text = std::move(out);
}

} // namespace

void replace_all(std::string& text, std::string_view searched, std::string_view replacement)
{
    if (searched.empty())
        return;
    const std::size_t first = std::string_view(text).find(searched);
    if (first == std::string_view::npos)
        return;
    if (replacement.find(searched) != std::string_view::npos) {
        // Matching the inserted text again would never end: go on behind it instead.
        if (replacement != searched)
            replace_each_once(text, searched, replacement, first);
    } else if (replacement.size() <= searched.size()) {
        replace_shrinking(text, searched, replacement, first);
    } else if (!replace_growing(text, searched, replacement, first)) {
        // A cascade that feeds itself: as above, each original occurrence once.
        replace_each_once(text, searched, replacement, first);
    }
}

byte_set::byte_set(std::string_view members)
{
    for (const char c : members)
        bits_[static_cast<unsigned char>(c)] = true;
}

std::string_view trimmed_view(std::string_view text, std::string_view set)
{
    if (set.empty() || text.empty())
        return text;
    return trimmed_view(text, byte_set(set));
}

void trim_left_chars(std::string& text, std::string_view set)
{
    const std::size_t first = text.find_first_not_of(set);
    if (first == 0)
        return;
    if (first == std::string::npos)
        text.clear();
    else
        text.erase(0, first);
}

void trim_right_chars(std::string& text, std::string_view set)
{
    const std::size_t last = text.find_last_not_of(set);
    if (last == std::string::npos)
        text.clear();
    else
        text.resize(last + 1);
}

void trim_chars(std::string& text, std::string_view set)
{
    if (set.empty() || text.empty())
        return;
    const std::string_view kept = trimmed_view(text, set);
    if (kept.size() == text.size())
        return;
    const std::size_t first = static_cast<std::size_t>(kept.data() - text.data());
    const std::size_t length = kept.size();
    if (first > 0)
        std::memmove(text.data(), text.data() + first, length);
    text.resize(length);
}

void trim_all_strings(std::vector<std::string>& items, std::string_view set)
{
    for (auto& item : items)
        trim_chars(item, set);
}

std::string to_upper_copy(std::string_view text)
{
    std::string result(text);
    to_upper_in_place(result);
    return result;
}

std::string to_lower_copy(std::string_view text)
{
    std::string result(text);
    to_lower_in_place(result);
    return result;
}

void to_upper_in_place(std::string& text)
{
    for (char& c : text)
        c = ascii_upper(c);
}

void to_lower_in_place(std::string& text)
{
    for (char& c : text)
        c = ascii_lower(c);
}

std::string truncate_with_suffix(std::string_view text, std::size_t n, std::string_view suffix)
{
    if (text.size() <= n)
        return std::string(text);
    std::string result;
    result.reserve(n + suffix.size());
    result.append(text.substr(0, n)).append(suffix);
    return result;
}

int fix_fraction_characters(std::string& text)
{
    auto is_fraction = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == 0xBC || b == 0xBD || b == 0xBE;
    };
    int count = 0;
    for (const char c : text)
        count += is_fraction(c) ? 1 : 0;
    if (count == 0)
        return 0;
    std::string out;
    out.reserve(text.size() + 2 * static_cast<std::size_t>(count));
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xBD: out.append(".50"); break;
        case 0xBC: out.append(".25"); break;
        case 0xBE: out.append(".75"); break;
        default: out.push_back(c); break;
        }
    }
    text = std::move(out);
    return count;
}

void blank_out_tags(std::string& text)
{
    bool inside = false;
    for (char& c : text) {
        if (c == '<') {
            inside = true;
            c = ' ';
        } else if (c == '>') {
            inside = false;
            c = ' ';
        } else if (inside) {
            c = ' ';
        }
    }
}

std::unique_ptr<std::vector<std::string>> slice_strings(const std::vector<std::string>& items,
                                                        int first, int last)
{
    if (first < 0 || last < first)
        return nullptr;
    if (!items.empty() && static_cast<std::size_t>(last) >= items.size())
        return nullptr;
    auto slice = std::make_unique<std::vector<std::string>>();
    if (items.empty())
        return slice;
    slice->assign(items.begin() + first, items.begin() + last + 1);
    return slice;
}

std::vector<std::string> lower_case_words(std::string_view text)
{
    std::vector<std::string> words = split_string(text, " ");
    for (auto& word : words)
        to_lower_in_place(word);
    return words;
}

#include "regex/regex_syntax.h"

#include <bitset>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include <boost/regex.hpp>

#include "text/string_helpers.h"

namespace {

using byte_bits = std::bitset<256>;

bool is_ascii_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_hex_digit(char c)
{
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes a one-character matcher accepts, as Boost reads it: the atom is compiled on its
// own and tried on every one-byte text. Nothing when Boost refuses it, when it matches the
// empty text (an assertion, not a character) or when it matches no byte at all.
std::optional<byte_bits> ask_boost(std::string_view atom)
{
    boost::regex expression;
    try {
        expression.assign(atom.begin(), atom.end(), boost::regex::normal);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    char c = 0;
    if (boost::regex_match(&c, &c, expression))
        return std::nullopt;
    byte_bits set;
    for (int b = 0; b < 256; ++b) {
        c = static_cast<char>(b);
        if (boost::regex_match(&c, &c + 1, expression))
            set.set(static_cast<std::size_t>(b));
    }
    if (set.none())
        return std::nullopt;
    return set;
}

// The same atoms recur in every expression ([0-9], \s, \-): ask Boost once per atom text.
std::optional<byte_bits> byte_set_of(std::string_view atom)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<byte_bits>, std::less<>> known;
    {
        std::lock_guard lock(mutex);
        auto found = known.find(atom);
        if (found != known.end())
            return found->second;
    }
    std::optional<byte_bits> set = ask_boost(atom);
    std::lock_guard lock(mutex);
    // Bracket lists of users' expressions keep arriving; keep the memory bounded.
    if (known.size() >= 4096)
        known.clear();
    known.emplace(std::string(atom), set);
    return set;
}

// \b and \B mean the same in both engines only when Boost's word characters are RE2's
// [0-9A-Za-z_] (true in the classic locale the program runs with).
bool word_characters_agree()
{
    static const bool agree = [] {
        byte_bits ascii_word;
        for (int b = 0; b < 256; ++b)
            if (is_ascii_alnum(static_cast<char>(b)) || b == '_')
                ascii_word.set(static_cast<std::size_t>(b));
        const std::optional<byte_bits> boost_word = ask_boost("\\w");
        return boost_word && *boost_word == ascii_word;
    }();
    return agree;
}

void append_byte(std::string& out, unsigned byte)
{
    if (is_ascii_alnum(static_cast<char>(byte))) {
        out.push_back(static_cast<char>(byte));
        return;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x{%02x}", byte);
    out.append(hex);
}

void append_set(std::string& out, const byte_bits& set)
{
    if (set.count() == 1) {
        for (unsigned b = 0; b < 256; ++b) {
            if (!set.test(b))
                continue;
            if (b < 0x80) {
                append_byte(out, b);
            } else {
                // RE2 (at least up to its 2022 releases) factors the literal text that
                // neighbouring alternatives begin with into one piece and loses the Latin-1
                // flag on it, so "\xA3" "1|\xA3" "2" would look for the UTF-8 form of the pound
                // sign. A byte above 127 is therefore never written as a plain literal: as a
                // one-time repeat it cannot join such a common prefix.
                out.append("(?:");
                append_byte(out, b);
                out.append("{1})");
            }
        }
        return;
    }
    out.push_back('[');
    for (unsigned b = 0; b < 256;) {
        if (!set.test(b)) {
            ++b;
            continue;
        }
        unsigned last = b;
        while (last + 1 < 256 && set.test(last + 1))
            ++last;
        append_byte(out, b);
        if (last > b) {
            if (last > b + 1)
                out.push_back('-');
            append_byte(out, last);
        }
        b = last + 1;
    }
    out.push_back(']');
}

class translator {
public:
    explicit translator(std::string_view in) : in_(in) {}

    std::optional<linear_form> run()
    {
        if (!sequence() || at_ != in_.size())
            return std::nullopt;
        return linear_form{std::move(out_), line_anchors_};
    }

private:
    static constexpr int max_depth = 200;

    bool more() const { return at_ < in_.size(); }
    char peek(std::size_t ahead = 0) const
    {
        return at_ + ahead < in_.size() ? in_[at_ + ahead] : '\0';
    }

    // Branches separated by '|', up to an unmatched ')' or the end.
    bool sequence()
    {
        bool repeatable = false;
        while (more()) {
            const char c = peek();
            if (c == ')')
                return depth_ > 0;
            if (c == '|') {
                out_.push_back('|');
                ++at_;
                repeatable = false;
                continue;
            }
            if (c == '*' || c == '+' || c == '?' || c == '{') {
                if (!repeatable || !quantifier())
                    return false;
                repeatable = false;
                continue;
            }
            bool is_assertion = false;
            if (!atom(is_assertion))
                return false;
            repeatable = !is_assertion;
        }
        return depth_ == 0;
    }

    // One repeat (with Boost's lazy '?' dropped); a second repeat on top of it is refused.
    bool quantifier()
    {
        const char c = peek();
        if (c == '{') {
            std::size_t p = at_ + 1;
            const std::size_t min_start = p;
            while (p < in_.size() && is_ascii_digit(in_[p]))
                ++p;
            if (p == min_start || p >= in_.size())
                return false;
            if (in_[p] == ',') {
                ++p;
                while (p < in_.size() && is_ascii_digit(in_[p]))
                    ++p;
            }
            if (p >= in_.size() || in_[p] != '}')
                return false;
            out_.append(in_.substr(at_, p + 1 - at_));
            at_ = p + 1;
        } else {
            out_.push_back(c);
            ++at_;
        }
        if (more() && peek() == '?')
            ++at_;  // lazy
        else if (more() && peek() == '+')
            return false;  // possessive
        const char next = peek();
        return !(more() && (next == '*' || next == '+' || next == '?' || next == '{'));
    }

    bool atom(bool& is_assertion)
    {
        const char c = peek();
        switch (c) {
        case '(':
            return group();
        case '^':
        case '$':
            out_.append(c == '^' ? "(?m:^)" : "(?m:$)");
            line_anchors_ = true;
            is_assertion = true;
            ++at_;
            return true;
        case '.':
            return single(1);
        case '[':
            return bracket();
        case '\\':
            return escape(is_assertion);
        default:
            if (is_ascii_alnum(c)) {
                out_.push_back(c);
                ++at_;
                return true;
            }
            return single(1);
        }
    }

    bool group()
    {
        ++at_;
        if (peek() == '?') {
            if (peek(1) != ':')
                return false;
            at_ += 2;
        } else if (peek() == '*') {
            return false;
        }
        if (++depth_ > max_depth)
            return false;
        out_.append("(?:");
        if (!sequence() || peek() != ')' || !more())
            return false;
        --depth_;
        out_.push_back(')');
        ++at_;
        return true;
    }

    // The next `length` bytes are a one-character matcher: spell out the bytes it accepts.
    bool single(std::size_t length)
    {
        if (at_ + length > in_.size())
            return false;
        const std::optional<byte_bits> set = byte_set_of(in_.substr(at_, length));
        if (!set)
            return false;
        append_set(out_, *set);
        at_ += length;
        return true;
    }

    bool escape(bool& is_assertion)
    {
        if (at_ + 1 >= in_.size())
            return false;
        const char c = in_[at_ + 1];
        switch (c) {
        case 'b':
        case 'B':
            if (!word_characters_agree())
                return false;
            [[fallthrough]];
        case 'A':
        case 'z':
            out_.push_back('\\');
            out_.push_back(c);
            at_ += 2;
            is_assertion = true;
            return true;
        case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        case 'h': case 'H': case 'v': case 'V':
        case 't': case 'n': case 'r': case 'f': case 'a': case 'e':
            return single(2);
        case 'x':
            return single(hex_escape_length());
        default:
            // Other letters and digits are references, properties, options or assertions;
            // escaped punctuation and other bytes are tried on Boost (\' and \< come back as
            // assertions and are refused there).
            if (is_ascii_alnum(c) || c == '_')
                return false;
            return single(2);
        }
    }

    // \xHH or \x{H...}; 0 (refused) for anything else.
    std::size_t hex_escape_length() const
    {
        const std::size_t start = at_ + 2;
        if (start + 1 < in_.size() && is_hex_digit(in_[start]) && is_hex_digit(in_[start + 1]))
            return 4;
        if (start < in_.size() && in_[start] == '{') {
            std::size_t p = start + 1;
            while (p < in_.size() && is_hex_digit(in_[p]))
                ++p;
            if (p > start + 1 && p - (start + 1) <= 2 && p < in_.size() && in_[p] == '}')
                return p + 1 - at_;
        }
        return 0;
    }

    // A bracket list up to its closing ']'. Lists that start with ']' (which Boost reads as a
    // member) and collating elements are left to Boost.
    bool bracket()
    {
        std::size_t p = at_ + 1;
        if (p < in_.size() && in_[p] == '^')
            ++p;
        if (p < in_.size() && in_[p] == ']')
            return false;
        while (p < in_.size()) {
            const char c = in_[p];
            if (c == ']')
                return single(p + 1 - at_);
            if (c == '\\') {
                if (p + 1 >= in_.size())
                    return false;
                const char e = in_[p + 1];
                if (is_ascii_alnum(e) || e == '_') {
                    static constexpr std::string_view class_or_control = "dDsSwWhHvVtnrfae";
                    if (class_or_control.find(e) == std::string_view::npos)
                        return false;
                }
                p += 2;
                continue;
            }
            if (c == '[' && p + 1 < in_.size()) {
                const char kind = in_[p + 1];
                if (kind == '.' || kind == '=')
                    return false;
                if (kind == ':') {
                    std::size_t q = p + 2;
                    if (q < in_.size() && in_[q] == '^')
                        return false;
                    while (q < in_.size() && ((in_[q] >= 'a' && in_[q] <= 'z')
                                              || (in_[q] >= 'A' && in_[q] <= 'Z')))
                        ++q;
                    if (q + 1 >= in_.size() || in_[q] != ':' || in_[q + 1] != ']')
                        return false;
                    p = q + 2;
                    continue;
                }
            }
            ++p;
        }
        return false;
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::string out_;
    bool line_anchors_ = false;
    int depth_ = 0;
};

} // namespace

std::optional<linear_form> to_linear_form(std::string_view expression)
{
    return translator(expression).run();
}

bool refers_to_groups(std::string_view expression)
{
    for (std::size_t i = 0; i + 1 < expression.size(); ++i) {
        const char c = expression[i];
        const char next = expression[i + 1];
        if (c == '\\') {
            if (is_ascii_digit(next) || next == 'g' || next == 'k')
                return true;
            ++i;  // the escaped byte is not a metacharacter
            continue;
        }
        if (c == '(' && next == '?' && i + 2 < expression.size()) {
            const char kind = expression[i + 2];
            if (kind == '(' || kind == 'P' || kind == '&' || kind == 'R' || kind == '+'
                || kind == '-' || is_ascii_digit(kind))
                return true;
        }
    }
    return false;
}

bool line_anchors_agree_on(std::string_view text)
{
    if (text.empty())
        return true;
    return std::memchr(text.data(), '\r', text.size()) == nullptr
        && std::memchr(text.data(), '\f', text.size()) == nullptr;
}

#include <gtest/gtest.h>

#include "news/phrase_literal.h"

namespace {

using kind = phrase_literal::kind;

TEST(PhraseLiteral, ReadsOnlyWhatIsCertainAsTable)
{
    struct row {
        const char* expression;
        kind what;
        const char* text;
        bool before = false;
        bool after = false;
    };
    const row rows[] = {
        {"takeover", kind::exact, "takeover"},
        {"profit warning", kind::exact, "profit warning"},
        {"shares\\b", kind::exact, "shares", false, true},
        {"\\bbid\\b", kind::exact, "bid", true, true},
        {"AT&T", kind::exact, "AT&T"},
        {"u\\.s\\.", kind::exact, "u.s."},
        {"\\$5bn", kind::exact, "$5bn"},
        {"caf\xe9", kind::exact, "caf\xe9"},
        {"#1 #", kind::exact, "#1 #"},
        // Runs every match needs; the longest is kept.
        {"warns on (profits?|earnings)", kind::required, "warns on "},
        {"\\b(bid|offer) for\\b", kind::required, " for"},
        {"interims?\\b", kind::required, "interim"},
        {"profits?", kind::required, "profit"},
        {"full.year", kind::required, "full"},
        {"directors?.? dealings?", kind::required, "director"},
        {"ab+c", kind::required, "ab"},
        {"xy{2,3}z", kind::required, "x"},
        {"\\d+ per cent\\W", kind::required, " per cent"},
        {"[Tt]akeover", kind::required, "akeover"},
        {"[]x]yz", kind::required, "yz"},
        {"^start", kind::required, "start"},
        {"end$", kind::required, "end"},
        {"a\\bb", kind::required, "a"},
        {"ab*?cd", kind::required, "cd"},
        // Nothing certain: the expression runs.
        {"bid|offer", kind::none, ""},
        {"(?i)takeover", kind::none, ""},
        {"(?x)take over", kind::none, ""},
        {"\\Qrate (up)", kind::none, ""},
        {"(\\w)\\1", kind::none, ""},
        {"\\<bid\\>", kind::none, ""},
        {"a\\x41", kind::none, ""},
        {"tab\\there", kind::none, ""},
        {"[[:alpha:]]+", kind::none, ""},
        {"x?", kind::none, ""},
        {"\\b", kind::none, ""},
        {".*", kind::none, ""},
        {"trailing\\", kind::none, ""},
        {"bell\x07", kind::none, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expression);
        const phrase_literal plain = literal_of_phrase(r.expression);
        EXPECT_EQ(plain.what, r.what);
        EXPECT_EQ(plain.text, r.text);
        EXPECT_EQ(plain.boundary_before, r.before);
        EXPECT_EQ(plain.boundary_after, r.after);
    }
}

TEST(PhraseLiteral, WordBoundaries)
{
    struct row {
        const char* text;
        std::size_t at;
        bool boundary;
    };
    const row rows[] = {
        {"", 0, false},       {"a", 0, true},       {"a", 1, true},      {"ab", 1, false},
        {"a b", 1, true},     {"a_b", 1, false},    {"a_b", 2, false},   {"9a", 1, false},
        {"\xe9" "a", 1, true}, {"a\xe9", 1, true},  {"&b", 1, true},     {" ", 1, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(word_boundary_at(r.text, r.at), r.boundary) << r.text << " at " << r.at;
}

} // namespace

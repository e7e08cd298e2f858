#include "text/literal_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

namespace {

using occurrences = std::vector<std::pair<std::size_t, std::size_t>>;  // pattern, end

occurrences found_by(const literal_matcher& matcher, std::string_view text)
{
    occurrences found;
    matcher.for_each_occurrence(text, [&](std::size_t p, std::size_t end) { found.emplace_back(p, end); });
    std::sort(found.begin(), found.end());
    return found;
}

char folded(char c, bool fold)
{
    return fold && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every pattern tried at every place.
occurrences found_naively(const std::vector<std::string>& patterns, bool fold, std::string_view text)
{
    occurrences found;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const std::string& pattern = patterns[p];
        if (pattern.empty() || pattern.size() > text.size())
            continue;
        for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
            bool same = true;
            for (std::size_t k = 0; k < pattern.size() && same; ++k)
                same = folded(text[at + k], fold) == folded(pattern[k], fold);
            if (same)
                found.emplace_back(p, at + pattern.size());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(LiteralMatcher, ReportsEveryOccurrenceAsTable)
{
    struct row {
        std::vector<std::string> patterns;
        bool fold;
        std::string text;
        occurrences expected;
    };
    const row rows[] = {
        {{"he", "she", "his", "hers"}, false, "ushers", {{0, 4}, {1, 4}, {3, 6}}},
        {{"aa"}, false, "aaaa", {{0, 2}, {0, 3}, {0, 4}}},                    // overlapping
        {{"bid", "bid"}, false, "a bid", {{0, 5}, {1, 5}}},                   // repeated pattern
        {{"Bid"}, false, "bid BID Bid", {{0, 11}}},                           // case counts
        {{"Bid"}, true, "bid BID Bid", {{0, 3}, {0, 7}, {0, 11}}},            // case folded
        {{"a&t"}, true, "A&T a&T", {{0, 3}, {0, 7}}},
        {{"\xe9t\xe9"}, true, "\xc9T\xc9 \xe9T\xe9", {{0, 7}}},               // only ASCII folds
        {{"", "x"}, false, "xx", {{1, 1}, {1, 2}}},                            // empty never matches
        {{"abc"}, false, "", {}},
        {{}, false, "anything", {}},
        {{"takeover", "over", "take", "e"}, true, "TAKEOVER",
         {{0, 8}, {1, 8}, {2, 4}, {3, 4}, {3, 7}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const literal_matcher matcher(r.patterns, r.fold);
        EXPECT_EQ(found_by(matcher, r.text), r.expected);
        EXPECT_EQ(found_by(matcher, r.text), found_naively(r.patterns, r.fold, r.text));
    }
    EXPECT_TRUE(literal_matcher().empty());
    EXPECT_TRUE(literal_matcher({""}, false).empty());
}

TEST(LiteralMatcher, AgreesWithTryingEveryPlace)
{
    // Small alphabets make many prefixes, suffixes and overlaps among the patterns.
    std::mt19937 rng(17);
    const std::string alphabet = "abAB \xe9";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size());
    auto random_text = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t k = letter(rng);
            s += k < alphabet.size() ? alphabet[k] : static_cast<char>(rng() & 0xff);
        }
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> patterns;
        const std::size_t count = 1 + rng() % 12;
        for (std::size_t p = 0; p < count; ++p)
            patterns.push_back(random_text(rng() % 5));
        const bool fold = round % 2 == 1;
        const literal_matcher matcher(patterns, fold);
        const std::string text = random_text(rng() % 60);
        ASSERT_EQ(found_by(matcher, text), found_naively(patterns, fold, text)) << "round " << round;
    }
}

} // namespace

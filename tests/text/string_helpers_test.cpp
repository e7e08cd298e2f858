#include "text/string_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using strings = std::vector<std::string>;

TEST(StringHelpers, SplitStringDropsEmptyPieces)
{
    struct row {
        std::string text, set;
        strings pieces;
    };
    const row rows[] = {
        {"", ",", {}},
        {",,,", ",", {}},
        {",a,,b,", ",", {"a", "b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"a,b", "", {"a,b"}},
        {"x", ",", {"x"}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(split_string(r.text, r.set), r.pieces) << r.text;
}

TEST(StringHelpers, JoinAndDotKeys)
{
    EXPECT_EQ(join_strings({"x", "y", "z"}, ", "), "x, y, z");
    EXPECT_EQ(join_strings({"x"}, ", "), "x");
    EXPECT_EQ(join_strings({}, ", "), "");
    EXPECT_EQ(join_with_blanks({"a", "b"}), "a b");
    EXPECT_EQ(join_with_dot("XYZ", "LSE"), "XYZ.LSE");
    EXPECT_EQ(text_after_dot("XYZ.LSE"), "LSE");
    EXPECT_EQ(text_after_dot("a.b.c"), "b.c");
    EXPECT_EQ(text_after_dot("abc"), "");
    EXPECT_EQ(text_after_dot("abc."), "");
}

// Replaces the leftmost occurrence again and again, as the callers expect it to behave.
bool replace_leftmost_until_none(std::string& text, const std::string& searched,
                                 const std::string& replacement, int max_steps)
{
    for (int step = 0; step < max_steps && text.size() < 1000; ++step) {
        const std::size_t at = text.find(searched);
        if (at == std::string::npos)
            return true;
        text.replace(at, searched.size(), replacement);
    }
    return false;
}

TEST(StringHelpers, ReplaceAllCascades)
{
    struct row {
        std::string text, searched, replacement, result;
    };
    const row rows[] = {
        {"a     b", "  ", " ", "a b"},
        {"&amp;amp;", "&amp;", "&", "&"},
        {"aaaa", "aa", "a", "a"},
        {"abc", "x", "y", "abc"},
        {"abcabc", "b", "", "acac"},
        {"xabcx", "abc", "abc", "xabcx"},  // replacement holds the searched text
        {"aa", "a", "aa", "aaaa"},
        {"a.b.c", ".", "..", "a..b..c"},
        {"abc", "", "z", "abc"},
        {"", "a", "b", ""},
        {"aab", "ab", "b", "b"},  // "a" + "b" completes a new occurrence to its left
        {"xaab&amp;amp;y", "&amp;", "&", "xaab&y"},
        {"abcab", "abc", "ab", "abab"},  // the guard bytes start an occurrence of their own
        {"a&amp;amp;amp;amp;", "&amp;", "&", "a&"},
        {"aab", "ab", "bbb", "bbbbb"},  // a longer replacement that cascades and ends
        {"bba", "ba", "aabb", "baabb"},  // "b" + "aabb" starts a cascade that would never end
        {"xbaab", "ab", "bbaa", "xbabbaa"},
    };
    for (const auto& r : rows) {
        std::string text = r.text;
        replace_all(text, r.searched, r.replacement);
        EXPECT_EQ(text, r.result) << r.text << " / " << r.searched << " -> " << r.replacement;
    }
}

TEST(StringHelpers, ReplaceAllEqualsLeftmostRepetitionOnRandomTexts)
{
    // Small alphabets make overlapping occurrences and cascades through replaced text common.
    std::mt19937 generator(12345);
    auto random_text = [&](std::size_t min_length, std::size_t max_length, int letters) {
        std::uniform_int_distribution<std::size_t> length(min_length, max_length);
        std::uniform_int_distribution<int> letter(0, letters - 1);
        std::string s(length(generator), 'a');
        for (char& c : s)
            c = static_cast<char>('a' + letter(generator));
        return s;
    };
    int compared = 0;
    for (int i = 0; i < 40000; ++i) {
        const int letters = 2 + i % 2;
        const std::string searched = random_text(1, 4, letters);
        const std::string replacement = random_text(0, 6, letters);
        if (replacement.find(searched) != std::string::npos)
            continue;
        const std::string text = random_text(0, 40, letters);
        std::string expected = text;
        if (!replace_leftmost_until_none(expected, searched, replacement, 400))
            continue;
        std::string actual = text;
        replace_all(actual, searched, replacement);
        ASSERT_EQ(actual, expected) << text << " / " << searched << " -> " << replacement;
        ++compared;
    }
    EXPECT_GT(compared, 20000);
}

TEST(StringHelpers, ReplaceAllIsLinearOnLargePages)
{
    std::string page;
    for (int i = 0; i < 100000; ++i)
        page += "price &amp; volume ";
    const auto start = std::chrono::steady_clock::now();
    replace_all(page, "&amp;", "&");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(page.find("&amp;"), std::string::npos);
    EXPECT_EQ(page.size(), 100000u * 15);
    // Milliseconds when linear; a leftmost search from the start after each of the 100,000
    // replacements would take hours, so the budget only has to allow for a loaded machine.
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(StringHelpers, ReplaceAllGivesUpANeverEndingCascadeSoon)
{
    // Found by fuzzing: the allowance before a cascade is given up did not depend on the text,
    // so a three-byte text took a third of a second (seconds under the sanitizers) on every
    // call, as a post-processing pair would on every page.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        std::string text = "bba";
        replace_all(text, "ba", "aabb");
        EXPECT_EQ(text, "baabb");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(StringHelpers, Trimming)
{
    struct row {
        std::string text, set, left, right, both;
    };
    const row rows[] = {
        {" ,x, ", " ,", "x, ", " ,x", "x"},
        {",,, ", " ,", "", "", ""},
        {" x ", "", " x ", " x ", " x "},
        {"", " ", "", "", ""},
        {"\r x \r", " ", "\r x \r", "\r x \r", "\r x \r"},
    };
    for (const auto& r : rows) {
        std::string left = r.text, right = r.text, both = r.text;
        trim_left_chars(left, r.set);
        trim_right_chars(right, r.set);
        trim_chars(both, r.set);
        EXPECT_EQ(left, r.left) << r.text;
        EXPECT_EQ(right, r.right) << r.text;
        EXPECT_EQ(both, r.both) << r.text;
        EXPECT_EQ(trimmed_view(r.text, r.set), r.both) << r.text;
    }
    strings items{" a ", "  ", "b"};
    trim_all_strings(items, " ");
    EXPECT_EQ(items, (strings{"a", "", "b"}));
}

TEST(StringHelpers, CaseFoldingTouchesAsciiOnly)
{
    const std::string text = "Abc \xC9t\xE9 Z9";
    EXPECT_EQ(to_upper_copy(text), "ABC \xC9T\xE9 Z9");
    EXPECT_EQ(to_lower_copy(text), "abc \xC9t\xE9 z9");
    std::string in_place = text;
    to_upper_in_place(in_place);
    EXPECT_EQ(in_place, to_upper_copy(text));
    to_lower_in_place(in_place);
    EXPECT_EQ(in_place, "abc \xC9t\xE9 z9");
}

TEST(StringHelpers, TruncateFractionsAndTags)
{
    EXPECT_EQ(truncate_with_suffix("abcdef", 3, "..."), "abc...");
    EXPECT_EQ(truncate_with_suffix("abc", 3, "..."), "abc");

    std::string price = "1\xBD \xBC";
    EXPECT_EQ(fix_fraction_characters(price), 2);
    EXPECT_EQ(price, "1.50 .25");
    std::string three_quarters = "\xBE";
    EXPECT_EQ(fix_fraction_characters(three_quarters), 1);
    EXPECT_EQ(three_quarters, ".75");
    std::string plain = "12.5";
    EXPECT_EQ(fix_fraction_characters(plain), 0);
    EXPECT_EQ(plain, "12.5");

    std::string tags = "a<b>c</b>d";
    blank_out_tags(tags);
    EXPECT_EQ(tags, "a   c    d");
    std::string stray = "x > y";
    blank_out_tags(stray);
    EXPECT_EQ(stray, "x   y");
    std::string open = "ab<cd";
    blank_out_tags(open);
    EXPECT_EQ(open, "ab   ");
}

TEST(StringHelpers, SliceStrings)
{
    const strings three{"a", "b", "c"};
    auto slice = slice_strings(three, 1, 2);
    ASSERT_TRUE(slice);
    EXPECT_EQ(*slice, (strings{"b", "c"}));
    EXPECT_FALSE(slice_strings(three, 2, 3));
    EXPECT_FALSE(slice_strings(three, -1, 0));
    EXPECT_FALSE(slice_strings(three, 2, 1));
    auto empty = slice_strings({}, 0, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(StringHelpers, LowerCaseWordsSplitAtBlanksOnly)
{
    EXPECT_EQ(lower_case_words("A\tB c"), (strings{"a\tb", "c"}));
    EXPECT_EQ(lower_case_words("  "), strings{});
}

} // namespace

#include "text/display_excerpt.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

std::size_t longest_line(const std::string& text)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(DisplayExcerpt, SmallTextsAndTheirLongLines)
{
    struct row {
        const char* text;
        excerpt_bounds bounds;
        const char* shown;
    };
    const row rows[] = {
        {"", {10, 4}, ""},
        {"short\nlines\n", {100, 10}, "short\nlines\n"},
        {"abcdefghij", {100, 4}, "abcd\nefgh\nij"},
        {"abcd\nefghijkl\n", {100, 4}, "abcd\nefgh\nijkl\n"},
        {"abcdefgh", {8, 8}, "abcdefgh"},
        {"abcdefghi", {8, 8}, "abcdefgh\n... 1 more characters, 9 in all"},
        {"ab\ncd\nef", {6, 8}, "ab\ncd\n... 2 more characters, 8 in all"},
        {"abcdefgh", {5, 2}, "ab\ncd\ne\n... 3 more characters, 8 in all"},
        {"abc", {0, 0}, "a\n... 2 more characters, 3 in all"},
    };
    for (const row& r : rows)
        EXPECT_EQ(display_excerpt(r.text, r.bounds), r.shown) << r.text;
}

// A page of megabytes on one line, as minified sites and JSON answers serve it, and one of many
// short lines: either gives a head within the bounds and says how much more there is.
TEST(DisplayExcerpt, AFourMegabytePageGivesABoundedHeadAndSaysHowMuchMore)
{
    const std::size_t size = 4 * 1024 * 1024;
    std::string one_line(size, 'x');
    one_line.replace(0, 6, "<html>");
    std::string many_lines;
    while (many_lines.size() < size)
        many_lines += "BP.L 412.50 +1.25\n";
    for (const std::string* text : {&one_line, &many_lines}) {
        const std::string& page = *text;
        const std::string shown = display_excerpt(page);
        const std::size_t breaks_added = excerpt_bounds{}.characters / excerpt_bounds{}.line;
        EXPECT_LE(shown.size(), excerpt_bounds{}.characters + breaks_added + 64);
        EXPECT_LE(longest_line(shown), excerpt_bounds{}.line);
        EXPECT_EQ(shown.substr(0, 18), page.substr(0, 18));
        const std::string more = "... " + std::to_string(page.size() - excerpt_bounds{}.characters) +
                                 " more characters, " + std::to_string(page.size()) + " in all";
        EXPECT_EQ(shown.substr(shown.size() - more.size()), more);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/text_search.h"

namespace {

// Every answer as std::string_view::find gives it, on both sides of the stretch that is
// searched first and for pieces that start inside it and end beyond it.
TEST(TextSearch, FindsWhatStringViewFindFinds)
{
    for (const std::size_t at : {0u, 1u, 200u, 250u, 255u, 256u, 257u, 260u, 300u, 511u, 512u, 5000u}) {
        for (const std::string_view what : {std::string_view("</trades>"), std::string_view("<"),
                                            std::string_view("ab"), std::string_view("<a><a>")}) {
            // Text dense in the piece's first byte and in its near misses.
            std::string text(6000, '<');
            for (std::size_t i = 1; i < text.size(); i += 3)
                text[i] = 'a';
            std::string needle(what);
            needle.back() = '#';
            text.replace(std::min(at, text.size() - needle.size()), needle.size(), needle);
            for (const std::size_t from : {0u, 1u, 100u, 255u, 256u, 4999u, 5999u, 6000u, 6001u}) {
                SCOPED_TRACE("at " + std::to_string(at) + " from " + std::to_string(from) +
                             " what " + needle);
                const std::string_view view = text;
                EXPECT_EQ(find_text(view, needle, from), view.find(needle, from));
                EXPECT_EQ(find_text(view, what, from), view.find(what, from));
            }
        }
    }
}

TEST(TextSearch, EmptyPiecesAndShortTexts)
{
    const std::string_view text = "<a> x </a>";
    EXPECT_EQ(find_text(text, "", 3), 3u);
    EXPECT_EQ(find_text(text, "", 10), 10u);
    EXPECT_EQ(find_text(text, "", 11), std::string_view::npos);
    EXPECT_EQ(find_text(text, "</a>", 0), 6u);
    EXPECT_EQ(find_text(text, "</a> and more", 0), std::string_view::npos);
    EXPECT_EQ(find_text("", "<", 0), std::string_view::npos);
}

} // namespace

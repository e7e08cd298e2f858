#include "web/post_processing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct command_case {
    const char* setting;
    const char* text;
    const char* expected;
};

class post_processing_commands : public ::testing::TestWithParam<command_case> {};

TEST_P(post_processing_commands, rewrites_the_text)
{
    const command_case& c = GetParam();
    std::string text = c.text;
    apply_post_processing(c.setting, text);
    EXPECT_EQ(text, c.expected) << "setting: " << ::testing::PrintToString(std::string(c.setting));
}

INSTANTIATE_TEST_SUITE_P(
    splitting_and_matching, post_processing_commands,
    ::testing::Values(
        // Nothing to do.
        command_case{"", "Mixed Text", "Mixed Text"},
        command_case{"   ", "Mixed Text", "Mixed Text"},
        command_case{"\n\t\n", "Mixed Text", "Mixed Text"},
        command_case{"NONE", "Mixed Text", "Mixed Text"},
        // Command words compare exactly: no case folding, no trimming of a CR.
        command_case{"to_lower", "Mixed Text", "Mixed Text"},
        command_case{"TO_LOWER\r", "Mixed Text", "Mixed Text"},
        command_case{"TO_LOWER\r\nTO_UPPER", "Mixed Text", "MIXED TEXT"},
        command_case{"TO_LOWERX", "Mixed Text", "Mixed Text"},
        // Blanks separate words, line feeds and tabs separate commands.
        command_case{"TO_LOWER extra words", "Mixed Text", "mixed text"},
        command_case{"  TO_UPPER  ", "Mixed Text", "MIXED TEXT"},
        command_case{"\n\tTO_UPPER\n\n", "Mixed Text", "MIXED TEXT"},
        command_case{"TO_LOWER\tSTRIP_HTML", "A<B>C</B>D", "a   c    d"},
        command_case{"TO_LOWER STRIP_HTML", "A<B>C</B>D", "a<b>c</b>d"},
        command_case{"UNKNOWN\nTO_UPPER", "Mixed Text", "MIXED TEXT"},
        // Commands run in the order written.
        command_case{"TO_UPPER\nREPLACE_ALL A b", "banana", "BbNbNb"},
        command_case{"REPLACE_ALL A b\nTO_UPPER", "banana", "BANANA"},
        // REPLACE_ALL takes exactly two arguments.
        command_case{"REPLACE_ALL , .\nTO_LOWER", "Price 1,5 USD", "price 1.5 usd"},
        command_case{"REPLACE_ALL   ,    .  ", "1,5 and 2,5", "1.5 and 2.5"},
        command_case{"REPLACE_ALL ,", "1,5", "1,5"},
        command_case{"REPLACE_ALL", "1,5", "1,5"},
        command_case{"REPLACE_ALL a b c", "aaa", "aaa"},
        command_case{"replace_all , .", "1,5", "1,5"},
        // Markup and fractions.
        command_case{"STRIP_HTML", "a<b>c</b>d", "a   c    d"},
        command_case{"STRIP_HTML", "1 > 0", "1   0"},
        command_case{"STRIP_HTML", "x<y", "x  "},
        command_case{"FIXUP_FRACTION", "12\xBD", "12.50"},
        command_case{"FIXUP_FRACTION", "\xBC and \xBE", ".25 and .75"},
        command_case{"TO_UPPER", "caf\xE9 a-z", "CAF\xE9 A-Z"}));

TEST(post_processing, replace_all_cascades_from_the_start)
{
    struct replace_case {
        const char* setting;
        const char* text;
        const char* expected;
    };
    const replace_case cases[] = {
        {"REPLACE_ALL aa a", "aaaa", "a"},
        {"REPLACE_ALL aa a", "aaaaaaa", "a"},
        {"REPLACE_ALL &amp; &", "&amp;amp;amp;", "&"},
        {"REPLACE_ALL ab b", "aaab", "b"},
        {"REPLACE_ALL ba b", "bbaaa", "bb"},
        // The replacement holds the searched text: each original occurrence is replaced once
        // and the search goes on after the inserted text.
        {"REPLACE_ALL a ab", "banana", "babnabnab"},
        {"REPLACE_ALL a aa", "aaa", "aaaaaa"},
        {"REPLACE_ALL ab xaby", "abab", "xabyxaby"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        apply_post_processing(c.setting, text);
        EXPECT_EQ(text, c.expected) << c.setting << " on " << c.text;
    }
}

// The rule written out as stated: replace the leftmost occurrence, start again from the
// beginning. Gives up (false) when the cascade does not settle within the step budget.
bool replace_from_the_start(std::string& text, const std::string& from, const std::string& to)
{
    for (int steps = 0; steps < 200; ++steps) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            return true;
        text.replace(at, from.size(), to);
    }
    return false;
}

std::vector<std::string> words_over_ab(std::size_t max_length)
{
    std::vector<std::string> words{""};
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].size() < max_length) {
            words.push_back(words[i] + 'a');
            words.push_back(words[i] + 'b');
        }
    return words;
}

TEST(post_processing, replace_all_agrees_with_restarting_for_every_ending_pair)
{
    const auto texts = words_over_ab(8);
    const auto patterns = words_over_ab(3);
    int compared = 0;
    for (const std::string& from : patterns) {
        for (const std::string& to : patterns) {
            if (from.empty() || to.empty() || to.find(from) != std::string::npos)
                continue;
            for (const std::string& original : texts) {
                std::string expected = original;
                if (!replace_from_the_start(expected, from, to))
                    continue;
                std::string text = original;
                apply_post_processing("REPLACE_ALL " + from + " " + to, text);
                ASSERT_EQ(text, expected) << from << " -> " << to << " on " << original;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(post_processing, replace_all_on_a_large_page_ends)
{
    // Restarting from the beginning would never end here, and a search restarted after each
    // replacement would be quadratic in the page.
    std::string page(1 << 20, 'a');
    apply_post_processing("REPLACE_ALL a ab", page);
    ASSERT_EQ(page.size(), std::size_t{2} << 20);
    EXPECT_EQ(page.substr(0, 6), "ababab");
    EXPECT_EQ(page.find("aa"), std::string::npos);

    std::string cascade(1 << 20, 'a');
    apply_post_processing("REPLACE_ALL aa a", cascade);
    EXPECT_EQ(cascade, "a");
}

// Pairs whose replacement keeps completing new occurrences with the bytes beside it. Such a
// cascade is given up after work linear in the page, and each original occurrence is replaced
// once. Before, the work was bounded only by the size of the output, which such a cascade
// hardly grows: "aba" -> "baaaaaaaaab" took seconds on a page of half a megabyte.
TEST(post_processing, self_feeding_replacements_end_soon_on_large_pages)
{
    const struct {
        const char* from;
        const char* to;
        const char* unit;  // repeated to make the page
    } cases[] = {
        {"aba", "baaaaaaaaab", "aaab"},
        {"aba", "baaaaaaaaab", "ab"},
        {"aba", "baaaaaaaaab", "<tr><td>Alabama database</td><td>abacus</td></tr>\n"},
        {"ba", "aabb", "bba"},
        {"ab", "bbaa", "aab"},
    };
    for (const auto& c : cases) {
        std::string page;
        while (page.size() < (std::size_t{1} << 20))
            page += c.unit;
        std::string each_once;
        const std::string from(c.from);
        std::size_t pos = 0;
        for (std::size_t at = page.find(from); at != std::string::npos; at = page.find(from, pos)) {
            each_once.append(page, pos, at - pos).append(c.to);
            pos = at + from.size();
        }
        each_once.append(page, pos);

        const auto start = std::chrono::steady_clock::now();
        apply_post_processing(std::string("REPLACE_ALL ") + c.from + " " + c.to, page);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(page, each_once) << c.from << " -> " << c.to << " on " << c.unit;
        // Generous for a loaded machine; the unbounded cascade took tens of seconds here.
        EXPECT_LT(elapsed, std::chrono::seconds(10)) << c.from << " -> " << c.to << " on " << c.unit;
    }
}

TEST(post_processing, runs_the_table_rewriters)
{
    std::string text = "07/06/2002 27,40 27,95 27,12 27,50 1200 27,50\n";
    apply_post_processing("PREPROCESS_CSV", text);
    EXPECT_EQ(text, "37414 27.40 27.95 27.12 27.50 1200\n");

    text = "\"ABC\",27.50,\"6/7/2002\",\"16:00\",+0.10,27.40,27.95,27.12,1200\r\n";
    apply_post_processing("PREPROCESS_YAHOO_UK\nREPLACE_ALL ABC XYZ", text);
    EXPECT_EQ(text, "37414.6666667 XYZ 27.50 1200\n");

    // A lower-case word leaves the table untouched.
    text = "07/06/2002 27,40 27,95 27,12 27,50 1200 27,50\n";
    apply_post_processing("preprocess_csv", text);
    EXPECT_EQ(text, "07/06/2002 27,40 27,95 27,12 27,50 1200 27,50\n");
}

TEST(post_processing, separated_commands_run_in_list_order)
{
    std::string text = "Aa<b>";
    run_post_processing_command({"STRIP_HTML", "", "  ", "TO_UPPER", "REPLACE_ALL A x"}, text);
    EXPECT_EQ(text, "xx   ");
    run_post_processing_command({}, text);
    EXPECT_EQ(text, "xx   ");
}

} // namespace

namespace {

TEST(post_processing, commands_not_yet_run)
{
    struct row {
        const char* setting;
        const char* already_run;
        const char* remaining;
    };
    const row rows[] = {
        {"PREPROCESS_YAHOO_UK", "PREPROCESS_YAHOO_UK", ""},
        {"PREPROCESS_YAHOO_UK", "", "PREPROCESS_YAHOO_UK"},
        {"PREPROCESS_YAHOO_UK", "NONE", "PREPROCESS_YAHOO_UK"},
        {"STRIP_HTML\nPREPROCESS_CSV", " STRIP_HTML ", "PREPROCESS_CSV"},
        {"STRIP_HTML\tTO_LOWER\nFIXUP_FRACTION", "TO_LOWER\nSTRIP_HTML", "FIXUP_FRACTION"},
        // A replacement is the same command only with the same words.
        {"REPLACE_ALL a b\nREPLACE_ALL c d", "REPLACE_ALL a  b", "REPLACE_ALL c d"},
        {"REPLACE_ALL a b", "REPLACE_ALL a c", "REPLACE_ALL a b"},
        {"", "STRIP_HTML", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(post_processing_not_yet_run(r.setting, r.already_run), r.remaining)
            << r.setting << " / " << r.already_run;
}

} // namespace

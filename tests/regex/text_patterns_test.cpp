#include <gtest/gtest.h>

#include <set>
#include <string>

#include "regex/regex_finders.h"
#include "regex/text_patterns.h"

namespace {

struct expected_length {
    const char* name;
    std::size_t bytes;
};

// Every name with the byte length of its text, in lookup order.
const expected_length vocabulary[] = {
    {"TIME_DIGIT", 31},
    {"ID_12_24", 21},
    {"TIMEZONE_ID", 47},
    {"FORMAT_24H", 76},
    {"FORMAT_12H", 118},
    {"TIME_STAMP", 199},
    {"BBC_TIMESTAMP", 28},
    {"C4_TIMESTAMP", 28},
    {"SHORT_UPPER_DAY", 41},
    {"SHORT_LOWER_DAY", 41},
    {"SHORT_CAP_DAY", 41},
    {"SHORT_MONTH", 73},
    {"LONG_MONTH", 111},
    {"FW_LONG_DATE", 179},
    {"FW_SHORT_DATE", 141},
    {"BK_LONG_DATE", 178},
    {"BK_SHORT_DATE", 140},
    {"UK_DATE", 75},
    {"UK_DATE1", 77},
    {"US_DATE", 75},
    {"US_DATE1", 77},
    {"TEXT_DATE", 649},
    {"DIGIT_DATE", 315},
    {"DATE_STAMP", 969},
    {"IP_NUM_ADDR", 25},
    {"IP_TXT_ADDR", 37},
    {"PORT_NUM", 10},
    {"PROXY_STAMP", 97},
    {"TICKER_SYMBOL", 10},
    {"SIMPLE_WORD", 11},
    {"LOWERCASE_WORD", 8},
    {"UPPERCASE_WORD", 8},
    {"HYPHEN_WORD", 26},
    {"PHRASE", 78},
    {"SENTENCE", 61},
    {"CLAUSE", 85},
    {"PARAGRAPH", 64},
    {"PUNCTUATION", 28},
    {"ACRONYM", 15},
    {"NUMBER", 28},
    {"DECIMAL_NUMBER", 23},
    {"MONEY_VALUE", 44},
    {"PERCENTAGE_VALUE", 21},
    {"CHUNK", 110},
    {"HYPERLINK", 44},
    {"SPACES", 5},
    {"FEW_SPACES", 9},
    {"WHITESPACE", 9},
    {"EMAIL_ADDRESS", 33},
    {"PROPER_NAME", 39},
    {"MONTH_NUMBER", 25},
    {"DATE_NUMBER", 43},
    {"INTEGER_NUMBER", 14},
    {"GENERAL_NUMBER", 44},
    {"POSITIVE_DECIMAL", 19},
    {"BI_WORD", 31},
    {"TRI_WORD", 49},
    {"DAY_DIGIT", 64},
    {"MONTH_DIGIT", 25},
    {"SHORT_UC_MONTH", 73},
    {"LONG_UC_MONTH", 111},
    {"SHORT_LC_MONTH", 73},
    {"LONG_LC_MONTH", 111},
    {"MONTH_TEXT", 569},
    {"MONTH", 599},
    {"YEAR_2DIGIT", 8},
    {"YEAR_4DIGIT", 16},
    {"DATE_FS", 25},
    {"YEAR", 29},
    {"DMY", 752},
    {"MDY", 752},
    {"YMD", 739},
    {"YDM", 739},
    {"DM", 664},
    {"MD", 664},
    {"MULTI_DATE", 2997},
    {"SHORT_DATE", 1333},
    {"ZDF_DATE", 77},
};

TEST(PatternVocabulary, EveryNameResolvesToItsTextOfTheExpectedLength)
{
    ASSERT_EQ(std::size(vocabulary), 78u);
    std::set<std::string> names;
    for (const auto& entry : vocabulary) {
        SCOPED_TRACE(entry.name);
        const std::string text = pattern_for_name(entry.name);
        EXPECT_EQ(text.size(), entry.bytes);
        EXPECT_TRUE(is_pattern_name(entry.name));
        EXPECT_EQ(pattern_view_for_name(entry.name), text);
        names.insert(entry.name);
    }
    EXPECT_EQ(names.size(), 78u);
    EXPECT_EQ(text_patterns::all_patterns.size(), 78u);
    for (const auto& entry : text_patterns::all_patterns)
        EXPECT_TRUE(names.count(std::string(entry.name))) << entry.name;
}

TEST(PatternVocabulary, TextsAreByteExact)
{
    EXPECT_EQ(pattern_for_name("TIME_DIGIT"), R"(([0-2]{0,1}[0-9](\:)[0-5][0-9]))");
    EXPECT_EQ(pattern_for_name("FORMAT_12H"),
              R"(([0-2]{0,1}[0-9](\:)[0-5][0-9])(\s){0,3}((am)|(AM)|(pm)|(PM)){0,1})"
              R"(((gmt)|(GMT)|(et)|(ET)|(est)|(EST)|(cet)|(CET)){0,1})");
    EXPECT_EQ(pattern_for_name("GENERAL_NUMBER"), R"((((\-){0,1}(\d)+)|((\-){0,1}(\d)+(\.)(\d)+)))");
    EXPECT_EQ(pattern_for_name("MONEY_VALUE"), "(\\\xA3|\\$|euro|yen)(\\s){0,1}(\\d)+(\\s){0,1}(\\d)+");
    EXPECT_EQ(pattern_for_name("BBC_TIMESTAMP"), pattern_for_name("C4_TIMESTAMP"));
    EXPECT_EQ(pattern_for_name("MONTH_NUMBER"), pattern_for_name("MONTH_DIGIT"));

    // The pound sign is one Windows-1252 byte wherever it stands.
    for (const char* name : {"PHRASE", "SENTENCE", "CLAUSE", "PARAGRAPH", "CHUNK", "MONEY_VALUE"}) {
        const std::string text = pattern_for_name(name);
        EXPECT_NE(text.find('\xA3'), std::string::npos) << name;
        EXPECT_EQ(text.find("\xC2\xA3"), std::string::npos) << name;
    }
    EXPECT_NE(pattern_for_name("CHUNK").find("\\r\"])+"), std::string::npos);
    // The blank before the last ")" belongs to the two-blank ending.
    EXPECT_EQ(pattern_for_name("CHUNK").substr(pattern_for_name("CHUNK").size() - 8), "(\\s\\s) )");
}

TEST(PatternVocabulary, AnythingButAnExactNameGivesTheEmptyText)
{
    for (const char* name : {"", "time_digit", "Time_Digit", "TIME_DIGIT ", " TIME_DIGIT",
                             "TIME", "TIME_DIGITS", "number_run_pattern", "POUND_SIGN"}) {
        EXPECT_EQ(pattern_for_name(name), "") << '"' << name << '"';
        EXPECT_FALSE(is_pattern_name(name)) << '"' << name << '"';
    }
}

TEST(PatternVocabulary, UnnamedNumberExpressionsAreBuiltButNotReachableByName)
{
    EXPECT_EQ(text_patterns::number_run_pattern.size(), 53u);
    EXPECT_EQ(text_patterns::number_lines_pattern.size(), 61u);
    for (const auto& entry : text_patterns::all_patterns) {
        EXPECT_NE(entry.text, text_patterns::number_run_pattern);
        EXPECT_NE(entry.text, text_patterns::number_lines_pattern);
    }
    const compiled_regex lines(text_patterns::number_lines_pattern);
    EXPECT_TRUE(regex_match_whole("1 2.5 -3 \n4 5 \n", lines));
    EXPECT_FALSE(regex_match_whole("1 2.5 -3\n", lines));
}

TEST(PatternVocabulary, EveryPatternCompiles)
{
    for (const auto& entry : text_patterns::all_patterns)
        EXPECT_NO_THROW(compiled_regex{entry.text}) << entry.name;
}

enum class outcome { whole, yields, found, nothing };

struct search_case {
    const char* pattern;
    std::string text;
    outcome kind;
    std::string expected = {};
};

// Keeps the case's name short in test listings (the default prints the object's bytes).
void PrintTo(const search_case& c, std::ostream* os)
{
    *os << c.pattern << " on \"" << c.text.substr(0, 40) << '"';
}

class PatternSearch : public testing::TestWithParam<search_case> {};

TEST_P(PatternSearch, FindsWhatTheVocabularyPromises)
{
    const search_case& c = GetParam();
    const text_match first =
        regex_first_match_with_position(c.text, cached_regex(pattern_view_for_name(c.pattern)));
    switch (c.kind) {
    case outcome::whole:
        EXPECT_EQ(first.offset, 0);
        EXPECT_EQ(first.text, c.text);
        break;
    case outcome::yields:
        EXPECT_EQ(first.text, c.expected);
        break;
    case outcome::found:
        EXPECT_GE(first.offset, 0);
        break;
    case outcome::nothing:
        EXPECT_EQ(first.offset, -1) << "found '" << first.text << "'";
        break;
    }
}

std::string pattern_case_name(const testing::TestParamInfo<search_case>& info)
{
    return std::string(info.param.pattern) + "_" + std::to_string(info.index);
}

// Sample texts from the recognisers' own worked examples: they hold only under leftmost-longest
// selection.
INSTANTIATE_TEST_SUITE_P(
    LeftmostLongest, PatternSearch,
    testing::Values(search_case{"DAY_DIGIT", "the 21st", outcome::yields, "21st"},
                    search_case{"YEAR", "2005", outcome::whole},
                    search_case{"GENERAL_NUMBER", "12.5", outcome::whole},
                    search_case{"GENERAL_NUMBER", "-3.5", outcome::whole},
                    search_case{"MONTH_TEXT", "January", outcome::whole},
                    search_case{"MONTH_TEXT", "DECember", outcome::yields, "DEC"},
                    search_case{"SHORT_DATE", "21 March", outcome::whole},
                    search_case{"DMY", "21st March 2005 ", outcome::yields, "21st March 2005"},
                    search_case{"DMY", "25th December 2005", outcome::whole},
                    search_case{"MULTI_DATE", "2005-12-25", outcome::whole},
                    search_case{"TIME_STAMP", "14:30 hrs ", outcome::whole},
                    search_case{"TIME_STAMP", "closed at 16:35 GMT today", outcome::yields,
                                "16:35 GMT"}),
    pattern_case_name);

INSTANTIATE_TEST_SUITE_P(
    Times, PatternSearch,
    testing::Values(search_case{"TIME_DIGIT", "9:30", outcome::whole},
                    search_case{"TIME_DIGIT", "23:59", outcome::whole},
                    search_case{"TIME_DIGIT", "29:59", outcome::whole},
                    search_case{"TIME_DIGIT", "9.30", outcome::nothing},
                    search_case{"BBC_TIMESTAMP", "09:30", outcome::whole},
                    search_case{"BBC_TIMESTAMP", "9:30", outcome::nothing},
                    search_case{"FORMAT_12H", "9:30 pm GMT", outcome::yields, "9:30 pm"},
                    search_case{"FORMAT_12H", "10:45 am GMT", outcome::yields, "10:45 am"},
                    search_case{"FORMAT_12H", "9:30 GMT", outcome::whole},
                    search_case{"FORMAT_12H", "10:45 GMT", outcome::whole},
                    search_case{"FORMAT_12H", "9:30 pmGMT", outcome::whole},
                    search_case{"FORMAT_24H", "1430 hrs", outcome::nothing},
                    search_case{"FORMAT_24H", "1430 hrs.", outcome::nothing},
                    search_case{"FORMAT_24H", "1430 hrs ", outcome::whole},
                    search_case{"FORMAT_24H", "14:30HRS ", outcome::whole},
                    search_case{"FORMAT_24H", "2430 hr ", outcome::nothing},
                    search_case{"SHORT_CAP_DAY", "Tue, 10 Jun 2003", outcome::yields, "Tue"}),
    pattern_case_name);

INSTANTIATE_TEST_SUITE_P(
    Dates, PatternSearch,
    testing::Values(search_case{"UK_DATE", "25/12/2005", outcome::whole},
                    search_case{"UK_DATE", "25/12/05", outcome::whole},
                    search_case{"UK_DATE", "25/12/95", outcome::whole},
                    search_case{"UK_DATE", "25/12/99", outcome::whole},
                    search_case{"UK_DATE", "25/12/85", outcome::nothing},
                    search_case{"UK_DATE", "25/12/15", outcome::nothing},
                    search_case{"UK_DATE1", "25-12-2015", outcome::whole},
                    search_case{"UK_DATE1", "25-12-15", outcome::nothing},
                    search_case{"US_DATE", "12/25/05", outcome::whole},
                    search_case{"US_DATE", "25/12/99", outcome::found},
                    search_case{"US_DATE", "25/12/15", outcome::nothing},
                    search_case{"US_DATE1", "12-25-2015", outcome::whole},
                    search_case{"US_DATE1", "12-25-15", outcome::nothing},
                    search_case{"ZDF_DATE", "25.12.2005", outcome::whole},
                    search_case{"ZDF_DATE", "25.12.15", outcome::nothing},
                    search_case{"DIGIT_DATE", "25.12.2005", outcome::nothing},
                    search_case{"DIGIT_DATE", "25-12-2005", outcome::whole},
                    search_case{"DMY", "25/12/2005", outcome::whole},
                    search_case{"DMY", "25, Dec, 05", outcome::whole},
                    search_case{"MDY", "December 25th, 2005", outcome::whole},
                    search_case{"MDY", "Dec 25 2005", outcome::whole},
                    search_case{"YMD", "2005-12-25", outcome::whole},
                    search_case{"YMD", "05-12-25", outcome::nothing},
                    search_case{"MULTI_DATE", "25 December 2005", outcome::nothing},
                    search_case{"MULTI_DATE", "25 December 2005 ", outcome::whole},
                    search_case{"MULTI_DATE", "25/12/2005", outcome::nothing},
                    search_case{"MULTI_DATE", "25/12/2005 ", outcome::whole},
                    search_case{"TEXT_DATE", "on 3 Mar 2008.", outcome::yields, "3 Mar 2008"},
                    search_case{"DATE_STAMP", "December 25, 2005", outcome::whole},
                    search_case{"YEAR", "2005", outcome::whole},
                    search_case{"YEAR_4DIGIT", "3005", outcome::nothing}),
    pattern_case_name);

INSTANTIATE_TEST_SUITE_P(
    AddressesAndLinks, PatternSearch,
    testing::Values(
        search_case{"IP_NUM_ADDR", "192.168.100.200", outcome::whole},
        search_case{"IP_NUM_ADDR", "192.168.1.20", outcome::nothing},
        search_case{"IP_NUM_ADDR", "12.34.56.78", outcome::nothing},
        search_case{"IP_TXT_ADDR", "proxy.example.co.uk", outcome::whole},
        search_case{"PROXY_STAMP", "12.34.56.78:8080", outcome::whole},
        search_case{"PROXY_STAMP", "123.045.067.089  80", outcome::whole},
        search_case{"PROXY_STAMP", "12.34.56.78:65535", outcome::yields, "12.34.56.78:6553"},
        search_case{"HYPERLINK", "see http://www.example.com/a?b=1&c=2 now", outcome::yields,
                    "http://www.example.com/a?b=1&c=2"},
        search_case{"HYPERLINK", "https://www.example.com/", outcome::nothing},
        search_case{"EMAIL_ADDRESS", "write to jo.bloggs@example.co.uk today", outcome::yields,
                    "jo.bloggs@example.co.uk"},
        search_case{"TICKER_SYMBOL", "VOD.L", outcome::yields, "VOD"}),
    pattern_case_name);

INSTANTIATE_TEST_SUITE_P(
    NumbersMoneyPercentages, PatternSearch,
    testing::Values(search_case{"NUMBER", "7", outcome::nothing},
                    search_case{"POSITIVE_DECIMAL", "7", outcome::nothing},
                    search_case{"INTEGER_NUMBER", "7", outcome::whole},
                    search_case{"GENERAL_NUMBER", "7", outcome::whole},
                    search_case{"DECIMAL_NUMBER", "35", outcome::nothing},
                    search_case{"MONEY_VALUE", "\xA3 12", outcome::whole},
                    search_case{"MONEY_VALUE", "euro 25", outcome::whole},
                    search_case{"MONEY_VALUE", "\xA3" "12.50", outcome::yields, "\xA3" "12"},
                    search_case{"MONEY_VALUE", "$5", outcome::nothing},
                    search_case{"MONEY_VALUE", "$ 15", outcome::whole},
                    search_case{"PERCENTAGE_VALUE", "%25", outcome::whole},
                    search_case{"PERCENTAGE_VALUE", "25%", outcome::nothing},
                    search_case{"PERCENTAGE_VALUE", "%5", outcome::nothing}),
    pattern_case_name);

INSTANTIATE_TEST_SUITE_P(
    WordsAndText, PatternSearch,
    testing::Values(search_case{"SIMPLE_WORD", "don't", outcome::yields, "don"},
                    search_case{"HYPHEN_WORD", "long-term", outcome::whole},
                    search_case{"TRI_WORD", "long-term debt", outcome::whole},
                    search_case{"ACRONYM", "U.S.A.", outcome::yields, "U.S.A"},
                    search_case{"PROPER_NAME", "Stock Exchange", outcome::whole},
                    search_case{"PROPER_NAME", "Stock", outcome::nothing},
                    search_case{"BI_WORD", "stock  market", outcome::whole},
                    search_case{"BI_WORD", "stock   market", outcome::nothing},
                    search_case{"PUNCTUATION", "end.", outcome::nothing},
                    // "\'" is the library's end-of-text assertion, not an apostrophe.
                    search_case{"PUNCTUATION", "x .,;:'!?/(){}[] y", outcome::nothing},
                    search_case{"PHRASE", "Shares' rose.", outcome::whole},
                    search_case{"CLAUSE", "Shares rose, then fell.", outcome::yields,
                                "Shares rose,"},
                    search_case{"SENTENCE", "Shares rose. Bonds fell.", outcome::yields,
                                "Shares rose."},
                    search_case{"PARAGRAPH", "Shares rose. Bonds fell.", outcome::yields,
                                "Shares rose."},
                    search_case{"CHUNK", "Shares rose!", outcome::whole},
                    search_case{"CHUNK", "Shares rose. ", outcome::whole},
                    search_case{"CHUNK", ">Shares rose..", outcome::whole},
                    search_case{"CHUNK", "Shares rose   ", outcome::whole},
                    search_case{"CHUNK", "Shares rose.", outcome::nothing},
                    search_case{"CHUNK", "Shares rose  ", outcome::nothing}),
    pattern_case_name);

struct whole_case {
    const char* pattern;
    std::string text;
    bool matches;
};

// The date and time readers test whole texts against these forms.
TEST(PatternVocabulary, WholeTextForms)
{
    const whole_case cases[] = {
        {"FW_LONG_DATE", "21 March 2005", true},
        {"FW_LONG_DATE", "21 March, 2005", true},
        {"FW_LONG_DATE", "21 march 2005", false},
        {"FW_LONG_DATE", "21st March 2005", false},
        {"FW_LONG_DATE", "21\tMarch 2005", true},
        {"BK_LONG_DATE", "March 21, 2005", true},
        {"FW_SHORT_DATE", "21 Mar 05", true},
        {"FW_SHORT_DATE", "21 MAR 2005", false},
        {"BK_SHORT_DATE", "Mar 21 2005", true},
        {"UK_DATE", "03/04/2005", true},
        {"UK_DATE", "12/25/2005", false},
        {"UK_DATE", "21/03/85", false},
        {"UK_DATE", "21/03/2005\r", false},
        {"UK_DATE1", "03-04-05", true},
        {"US_DATE", "12/25/2005", true},
        {"US_DATE1", "12-25-98", true},
        {"FORMAT_12H", "4:30pmET", true},
        {"FORMAT_12H", "4:30 pm ET", false},
        {"FORMAT_12H", "4:30 Pm", false},
        {"FORMAT_12H", "10:30\r", true},
        {"FORMAT_12H", "10:30 pm\r", false},
        {"FORMAT_12H", "10:30:15", false},
        {"FORMAT_12H", "12:30 am", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regex_match_whole(c.text, pattern_view_for_name(c.pattern)), c.matches)
            << c.pattern << " '" << c.text << "'";
}

} // namespace

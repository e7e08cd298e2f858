// A share's price read by the rules of a price hint: identifier kinds, separators, stamp
// association modes, the missing date and time, the hour offset, bad patterns.
#include <string>

#include <gtest/gtest.h>

#include "equity/equity.h"
#include "extraction/hint_price_reading.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;

using HintPriceReading = extraction_fixture;

// The tests start from this hint and override only what they examine. It leaves
// symbol_price_pattern and the thousands and field separators unset, so a test that depends on one
// of those must set it.
price_hint base_hint()
{
    price_hint hint;
    hint.identifier = "quotes.example.com";
    hint.preprocessing = "NONE";
    hint.decimal_separator = ".";
    hint.datestamp_pattern = "UK_DATE";
    hint.timestamp_pattern = "TIME_DIGIT";
    // Says which date stamp goes with the price when the page has several; assoc_sp_t does the
    // same for the clock time. AssociationModes goes through the values.
    hint.assoc_sp_d = "FIRST";
    hint.assoc_sp_t = "FIRST";
    hint.localtime = "0";
    return hint;
}

// A quote list naming BP by every one of its identifiers.
const char* const quote_list =
    "Share prices 12/03/2024 at 10:30\n"
    "BP 501.50 \n"
    "BP.LSE 502.50 \n"
    "BP.L 503.50 \n"
    "BP AMOCO 504.50 \n"
    "BPTT 505.50 \n"
    "BPVT 506.50 \n"
    "quotes.example.com\n";

// Each line of quote_list carries its own price, so the price that comes back tells which
// identifier was matched. A new line there needs a price no other line has.
TEST_F(HintPriceReading, IdentifierKindsChooseTheIdentifier)
{
    struct row {
        const char* kind;
        const char* key;
        bool found;
        double price;
    };
    const row rows[] = {
        {"SYMBOL", "BP.LSE", true, 501.5},
        {"STOCK_INDEX", "BP.LSE", true, 502.5},
        {"INDEX", "BP.LSE", true, 502.5},
        {"YAHOO_INDEX", "BP.LSE", true, 503.5},
        {"CEEFAX_SYMBOL", "BP.LSE", true, 504.5},
        {"TELETEXT_SYMBOL", "BP.LSE", true, 505.5},
        {"VIDEOTEXT_SYMBOL", "BP.LSE", true, 506.5},
        // Any other kind: the first of all identifiers on the page.
        {"COMPANY_NAME", "BP.LSE", true, 501.5},
        {"", "BP.LSE", true, 501.5},
        {"symbol", "BP.LSE", true, 501.5},
        // A share without an identifier of the kind finds nothing.
        {"CEEFAX_SYMBOL", "XBP.LSE", false, 0},
        // No identifier of XBP is on the page; empty ones do not stand for "any number".
        {"COMPANY_NAME", "XBP.LSE", false, 0},
    };
    hint_price_reader reader;
    test_host host{info};
    fill_map(host);
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " " + r.key);
        // A fresh hint for each row keeps one row's settings out of the next, while the reader is
        // shared by them all.
        price_hint hint = base_hint();
        hint.symbol_price_pattern = r.kind;
        const auto result = reader.find_price_by_hint(share_of(host, r.key), quote_list, hint);
        EXPECT_EQ(result.found, r.found);
        // Checked for the rows that find nothing as well, so a failed reading has to leave the
        // price at 0.
        EXPECT_DOUBLE_EQ(result.record.price, r.price);
        EXPECT_EQ(result.record.volume, 0);
        if (r.found) {
            // Times count in days with the clock as a fraction, so 1e-9 is less than a tenth of a
            // millisecond. UK_DATE puts the day first: 12/03/2024 is 12 March.
            EXPECT_NEAR(result.record.time, day_of(2024, 3, 12) + clock_of(10, 30), 1e-9);
        }
    }
}

// Every text holds a 10:00 because a price without a time stamp is not found at all. A row
// expecting false therefore fails on its price and not on a missing stamp.
TEST_F(HintPriceReading, PricesAndSeparators)
{
    struct row {
        const char* what;
        std::string text;
        const char* decimal;
        const char* thousands;
        const char* field;
        bool found;
        double price;
    };
    // The same figure is written both ways: "1,234.5" with a thousands comma and "1.234,5" with a
    // thousands point both have to give 1234.5. Where BP occurs twice, the first is passed over if
    // what follows it is a change such as -2.5 (0.6%), and the second gives 443.5.
    const row rows[] = {
        {"plain", "BP 123.45\n10:00\n", ".", "", "", true, 123.45},
        {"decimal comma", "BP 123,45 10:00\n", ",", "", "", true, 123.45},
        {"thousands comma", "BP 1,234.5 10:00\n", ".", ",", "", true, 1234.5},
        {"thousands point, decimal comma", "BP 1.234,5 10:00\n", ",", ".", "", true, 1234.5},
        {"field separator", "BP;512.5;10:00\n", ".", "", ";", true, 512.5},
        {"one digit is no price", "BP 7 10:00\n", ".", "", "", false, 0},
        {"price ending the text", "10:00 BP 12.5", ".", "", "", false, 0},
        // A figure of 0 or below is given as it stands, for the share to refuse.
        {"zero", "BP 00 10:00\n", ".", "", "", true, 0},
        {"a lone 0 in a field", "BP;0;10:00\n", ".", "", ";", true, 0},
        {"below 0, decimal comma", "BP -3,50 10:00\n", ",", "", "", true, -3.5},
        {"a price after a change", "BP -2.5 (0.6%) BP 443.5 10:00\n", ".", "", "", true, 443.5},
        {"BP inside XBP is not BP", "XBP 12.5 BP 13.5 10:00\n", ".", "", "", true, 13.5},
        {"no whole-word BP at all", "XBP 12.5 10:00\n", ".", "", "", false, 0},
        {"a clock after the gap is no price", "BP 12:30 10:00\n", ".", "", "", false, 0},
    };
    hint_price_reader reader;
    test_host host{info};
    fill_map(host);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        price_hint hint = base_hint();
        hint.symbol_price_pattern = "SYMBOL";
        hint.decimal_separator = r.decimal;
        hint.thousands_separator = r.thousands;
        hint.field_separator = r.field;
        const auto result = reader.find_price_by_hint(share_of(host, "BP.LSE"), r.text, hint);
        EXPECT_EQ(result.found, r.found);
        EXPECT_DOUBLE_EQ(result.record.price, r.price);
    }
}

TEST_F(HintPriceReading, DigitsOfTheIdentifierAreNotThePrice)
{
    hint_price_reader reader;
    auto index = make_share("UKX", "FTSE_100", "FTSE 100 Index", "^FTSE", "FTSE100", "FTSE100");
    price_hint hint = base_hint();
    // The identifier of this kind is FTSE100, which itself ends in digits. Reading has to begin
    // behind it, or 100 could be taken for the price instead of 7512.5.
    hint.symbol_price_pattern = "TELETEXT_SYMBOL";
    const auto result = reader.find_price_by_hint(*index, "FTSE100   7512.5 \n 10:00\n", hint);
    ASSERT_TRUE(result.found);
    EXPECT_DOUBLE_EQ(result.record.price, 7512.5);
}

// Date stamps at offsets 10 and 50; the price's identifier at offset p.
std::string stamped_text(int p)
{
    // The resizes pad with blanks but would also cut. The first date fills offsets 10 to 19 and
    // the price text is 9 characters long, so p has to lie between 20 and 41 to keep both whole.
    std::string text(10, ' ');
    text += "01/03/2024";
    text.resize(static_cast<std::size_t>(p), ' ');
    text += "BP 512.5 ";
    text.resize(50, ' ');
    text += "02/03/2024 at 10:00\n";
    return text;
}

TEST_F(HintPriceReading, AssociationModes)
{
    struct row {
        const char* mode;
        int p;
        int day;
    };
    // Distances run from the price's identifier to the start of each date. At 30 both are 20 away
    // and the earlier wins; at 31 it is 21 against 19, so the second date is taken; at 29 the
    // first. An unknown or empty mode acts as FIRST: at 40 the second date is nearer, yet the
    // first is expected.
    const row rows[] = {
        {"FIRST", 30, 1},       {"LAST_BEFORE", 30, 1}, {"FIRST_AFTER", 30, 2},
        {"LAST", 30, 2},        {"NEAREST", 30, 1},     {"NEAREST", 31, 2},
        {"NEAREST", 29, 1},     {"unknown", 30, 1},     {"", 40, 1},
    };
    hint_price_reader reader;
    test_host host{info};
    fill_map(host);
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " at " + std::to_string(r.p));
        price_hint hint = base_hint();
        hint.symbol_price_pattern = "SYMBOL";
        // Only the date's mode varies. The text has a single clock time, so the time is 10:00 in
        // every row.
        hint.assoc_sp_d = r.mode;
        const auto result =
            reader.find_price_by_hint(share_of(host, "BP.LSE"), stamped_text(r.p), hint);
        ASSERT_TRUE(result.found);
        EXPECT_NEAR(result.record.time, day_of(2024, 3, r.day) + clock_of(10, 0), 1e-9);
    }
}

// With no stamp on the side the mode asks for, the closest one on the other side is used:
// LAST_BEFORE at 30 with stamps at 40 and 60 gives 40, and FIRST_AFTER with stamps at 10 and 20
// gives 20.
TEST(AssociateCandidate, StampsOnOneSideOfThePrice)
{
    const std::vector<text_match> after{{40, "a"}, {60, "b"}};
    const std::vector<text_match> before{{10, "a"}, {20, "b"}};
    for (const char* mode : {"LAST_BEFORE", "NEAREST"})
        EXPECT_EQ(associate_candidate(after, 30, mode).text, "a") << mode;
    for (const char* mode : {"FIRST_AFTER", "NEAREST"})
        EXPECT_EQ(associate_candidate(before, 30, mode).text, "b") << mode;
    // A stamp at the price's own position counts as before it.
    const std::vector<text_match> at{{30, "a"}, {31, "b"}};
    EXPECT_EQ(associate_candidate(at, 30, "LAST_BEFORE").text, "a");
    // FIRST_AFTER is strict: it skips the stamp at 30 itself and takes the one at 31.
    EXPECT_EQ(associate_candidate(at, 30, "FIRST_AFTER").text, "b");
}

TEST_F(HintPriceReading, MissingStampsAndHourOffset)
{
    struct row {
        const char* what;
        const char* text;
        const char* localtime;
        bool found;
        double expected;  // date-time
    };
    const double march_1 = day_of(2024, 3, 1);
    // The offset is in hours and may be negative or fractional: 10:00 with -0.5 becomes 9:30. Text
    // that is no number leaves the time as read and does not lose the price.
    const row rows[] = {
        {"no date stamp: today", "BP 512.5 at 10:00\n", "0", true, today + clock_of(10, 0)},
        {"no time stamp: nothing", "01/03/2024 BP 512.5 \n", "0", false, 0},
        {"one hour later", "01/03/2024 BP 512.5 10:00\n", "1", true,
         march_1 + clock_of(11, 0)},
        {"half an hour earlier", "01/03/2024 BP 512.5 10:00\n", "-0.5", true,
         march_1 + clock_of(9, 30)},
        {"no number: no offset", "01/03/2024 BP 512.5 10:00\n", "one", true,
         march_1 + clock_of(10, 0)},
        {"empty: no offset", "01/03/2024 BP 512.5 10:00\n", "", true,
         march_1 + clock_of(10, 0)},
    };
    hint_price_reader reader;
    test_host host{info};
    fill_map(host);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        price_hint hint = base_hint();
        hint.symbol_price_pattern = "SYMBOL";
        hint.localtime = r.localtime;
        const auto result = reader.find_price_by_hint(share_of(host, "BP.LSE"), r.text, hint);
        // A failed ASSERT leaves the whole test, so the rows after it are not run.
        ASSERT_EQ(result.found, r.found);
        EXPECT_EQ(result.record.volume, 0);
        if (r.found) {
            EXPECT_NEAR(result.record.time, r.expected, 1e-9);
        }
    }
}

TEST_F(HintPriceReading, ExpressionsAndPreprocessingOfTheHint)
{
    hint_price_reader reader;
    test_host host{info};
    fill_map(host);
    equity& bp = share_of(host, "BP.LSE");
    price_hint hint = base_hint();
    hint.symbol_price_pattern = "SYMBOL";
    // A stamp setting that is no pattern name is an expression of its own.
    hint.timestamp_pattern = R"((?<=T)[0-9]{2}:[0-9]{2})";
    // 09:00 comes first but has no T in front, so the expression matches only 10:00, and the
    // lookbehind keeps the T out of the match. The text has no date, hence today.
    auto result = reader.find_price_by_hint(bp, "BP 512.5 09:00 T10:00\n", hint);
    ASSERT_TRUE(result.found);
    EXPECT_NEAR(result.record.time, today + clock_of(10, 0), 1e-9);

    // The preprocessing runs before anything is read.
    hint = base_hint();
    hint.symbol_price_pattern = "SYMBOL";
    hint.preprocessing = "TO_UPPER";
    // The page writes bp in lower case; it is found as the symbol BP once TO_UPPER has been
    // applied.
    result = reader.find_price_by_hint(bp, "bp 512.5 10:00\n", hint);
    EXPECT_TRUE(result.found);

    // A bad pattern is logged once and gives no price.
    hint = base_hint();
    hint.symbol_price_pattern = "SYMBOL";
    hint.datestamp_pattern = "([0-9";
    EXPECT_FALSE(reader.find_price_by_hint(bp, "BP 512.5 10:00\n", hint).found);
    // The same reader meets the same bad pattern with a different text. Both calls find nothing,
    // but the count below allows one log line for the two.
    EXPECT_FALSE(reader.find_price_by_hint(bp, "BP 512.5 10:01\n", hint).found);
    EXPECT_EQ(starting_with(errors(), "Price Hint : bad stamp pattern skipped : ([0-9").size(),
              1u);
}

TEST(ReplaceEach, OnePassLeftToRight)
{
    struct row {
        std::string text, from, to, expected;
    };
    // Replaced text is not scanned again: in "aaa" the first two letters become "a" and the third
    // stays, giving "aa", where a second pass would leave "a". That also lets "." be replaced by
    // "." without looping. An empty search text changes nothing.
    const row rows[] = {
        {"1.234.567,5", ".", "", "1234567,5"},
        {"a..b", ".", ".", "a..b"},
        {"aaa", "aa", "a", "aa"},
        {"x", "", "y", "x"},
        {"a;b;", ";", " ", "a b "},
    };
    for (const row& r : rows) {
        // replace_each changes its argument in place, so it works on a copy and the row keeps the
        // original for the failure message.
        std::string text = r.text;
        replace_each(text, r.from, r.to);
        EXPECT_EQ(text, r.expected) << r.text;
    }
}

} // namespace

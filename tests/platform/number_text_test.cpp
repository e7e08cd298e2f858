/*
 * Pins the exact text that numbers are turned into and the text that is accepted back as a number.
 * Tables of pairs drive the longer checks, so a new case is one more row, and the two directions
 * meet in a round trip where a double must come back unchanged.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(NumberText, FloatToStrGeneral15)
{
    // The rows sit on the edges of 15 significant digits: 0.1 + 0.2 is 0.30000000000000004 as a
    // double and rounds to 0.3, while 0.9999999999999999 carries over to 1.
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {1.5, "1.5"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.3"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {12345.678, "12345.678"},
        {0.9999999999999999, "1"},
        {99.99999999999999, "100"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FloatToStr(r.value), r.text) << r.text;
}

TEST(NumberText, OtherForms)
{
    EXPECT_EQ(format_g12(1.0 / 3.0), "0.333333333333");
    EXPECT_EQ(format_g12(39038.5123456789), "39038.5123457");
    EXPECT_EQ(format_g12(1e20), "1e+20");
    EXPECT_EQ(format_g12(250), "250");
    EXPECT_EQ(FloatToStrF(2.5, 2), "2.50");
    EXPECT_EQ(FloatToStrF(-1.005, 0), "-1");
    EXPECT_EQ(format_round_trip(0.1), "0.1");
    // Cut to 15 digits this is 39038.1234567890, more than one step of a double away, so a shorter
    // form would come back changed.
    const double tricky = 39038.123456789012;
    EXPECT_EQ(StrToFloat(format_round_trip(tricky)), tricky);
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
}

TEST(NumberText, StrictParsing)
{
    const struct {
        const char* text;
        double value;
    } good[] = {{"1.5", 1.5}, {" 2 ", 2}, {"-3.25", -3.25}, {"+4", 4}, {".5", 0.5}, {"1e3", 1000}, {"1E-2", 0.01}};
    for (const auto& r : good)
        EXPECT_EQ(StrToFloat(r.text), r.value) << r.text;
    for (const char* bad : {"", "  ", "abc", "1.5x", "1,5", "--1", "+-1", "inf", "nan", "1e", "0x10", "1 2", "1e999"})
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;

    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    // 9000000000 is well formed but beyond 32 bits, so StrToInt refuses what StrToInt64 takes
    // above.
    for (const char* bad : {"", "4.2", "12a", "a12", "9000000000", "- 1"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    // A failed try leaves the caller's variable as it was.
    int i = 5;
    EXPECT_FALSE(TryStrToInt("x", i));
    EXPECT_EQ(i, 5);
    double d = 5;
    EXPECT_FALSE(TryStrToFloat("", d));
    EXPECT_EQ(d, 5);
}

} // namespace

// Numbers written into a buffer must read exactly as the string formatter writes them.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/number_text.h"
#include "text/number_format.h"

namespace {

std::string written(double value)
{
    char buffer[g12_max_length];
    return std::string(buffer, write_g12(buffer, value));
}

TEST(NumberFormat, TwelveDigitsAsTheStringFormatterWritesThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        double value;
        const char* text;
    };
    const row rows[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {100, "100"},                          // trailing zeros of a whole number kept
        {412.25, "412.25"},
        {-412.5, "-412.5"},
        {1.10, "1.1"},                         // trailing zeros of a fraction dropped
        {45364.41666666667, "45364.4166667"},  // a time of day: 12 significant digits
        {123456789012.0, "123456789012"},
        {1234567890123.0, "1.23456789012e+12"},
        {999999999999.5, "1e+12"},             // rounding carries into the exponent
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-05"},
        {-2.5e-300, "-2.5e-300"},
        {DBL_MAX, "1.79769313486e+308"},
        {-DBL_MIN, "-2.22507385851e-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841e-324"},
        {-1, "-1"},
        {nan, "nan"},
        {-nan, "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(written(r.value), r.text);
        EXPECT_EQ(written(r.value), platform::format_g12(r.value));
    }
}

TEST(NumberFormat, AnyDoubleAsTheStringFormatterWritesIt)
{
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> time(30000, 60000);
    std::uniform_real_distribution<double> exponent(-20, 20);
    for (int i = 0; i < 100000; ++i) {
        const double any_bits = std::bit_cast<double>(generator());
        const double values[] = {any_bits, time(generator),
                                 std::round(time(generator) * 1e4) / 1e4,
                                 -std::pow(10.0, exponent(generator))};
        for (const double v : values) {
            const std::string text = written(v);
            ASSERT_EQ(text, platform::format_g12(v)) << std::bit_cast<std::uint64_t>(v);
            ASSERT_LE(text.size(), g12_max_length);
        }
    }
}

} // namespace

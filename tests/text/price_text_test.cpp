#include "text/price_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PriceText, PricesWithTheDecimalsOfTheirQuote)
{
    struct row {
        double price;
        const char* text;
    };
    const row rows[] = {
        {2959.37, "2959.37"},          // a captured price in pence
        {2647.6146278, "2647.61"},     // a random-walk price: two decimals
        {2647.6150001, "2647.62"},     // ... rounded, not cut
        {99.5, "99.50"},               // pence keep two decimals
        {7.0, "7.00"},
        {7612.4, "7612.40"},           // index points
        {123.125, "123.125"},          // a quote to three decimals keeps them
        {0.0325, "0.0325"},            // a sub-penny share
        {1.0 / 3.0, "0.3333"},         // a computed price below 1: four decimals
        {0.0, "0.00"},
        {-12.5, "-12.50"},
        {-0.0000001, "0.0000"},        // no minus sign on a shown zero
        {1234567.891, "1234567.891"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(price_text(r.price), r.text) << r.price;
}

TEST(PriceText, ShortNumbers)
{
    struct row {
        double value;
        const char* text;
    };
    const row rows[] = {
        {0.0000333285, "3.33e-05"}, {0.5, "0.5"}, {1.0, "1"}, {12.3456, "12.3"}, {0.0, "0"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(short_number_text(r.value), r.text) << r.value;
}

TEST(PriceText, DueFactorsReadWithTwoDecimalsAndADueSourceNeverReadsZero)
{
    struct row {
        double factor;
        const char* text;
    };
    const row rows[] = {
        {0.000517, "0.01"}, {3.33e-06, "0.01"}, {0.0, "0.00"},  {1.5, "1.50"},
        {0.014, "0.01"},    {0.016, "0.02"},    {123.456, "123.46"}, {-0.0, "0.00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(due_factor_text(r.factor), r.text) << r.factor;
    EXPECT_EQ(due_factor_text(std::nan("")), "");
}

/*
 * Checks that order_price_text writes prices in fixed notation with two to four decimals and that
 * broker_login_note does not contain the word PASSWORD.
 */
#include "trades/order_text_format.h"

#include <gtest/gtest.h>

namespace {

// Prices used to be written with 6 significant digits: 2500000 as "2.5e+06", 1234.5678 as
// "1234.57".
TEST(OrderPriceText, FixedNotationWithTheQuotedDecimals)
{
    // Trailing zeros are cut back to two decimals, and a price that rounds to zero loses its sign:
    // -0.00001 gives "0.00".
    const struct {
        double price;
        const char* text;
    } rows[] = {{250, "250.00"},          {250.5, "250.50"},       {2500000, "2500000.00"},
                {1234.5678, "1234.5678"}, {1234.567, "1234.567"},  {0.1234, "0.1234"},
                {0.00001, "0.00"},        {-0.00001, "0.00"},      {1.0 / 3, "0.3333"},
                {-12.5, "-12.50"},        {99999999.99, "99999999.99"}};
    for (const auto& r : rows)
        EXPECT_EQ(order_price_text(r.price), r.text) << r.price;
    EXPECT_EQ(broker_login_note.find("PASSWORD"), std::string::npos);
}

} // namespace

/*
 * Checks a transaction cost's record: its exact text, the stream precision it leaves behind, and
 * how it reads back.
 */
#include "trades/transaction_cost.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(TransactionCost, RecordSetsTwelveDigitsForWhatFollows)
{
    // The constructor takes the daily finance rate third and the tax fourth, while the record
    // writes the tax first.
    transaction_cost cost(10, 0.5, 3.65, 0.25);
    EXPECT_DOUBLE_EQ(cost.daily_finance_rate, 3.65);
    EXPECT_DOUBLE_EQ(cost.tax, 0.25);
    std::ostringstream out;
    cost.write_tagged_text(out);
    EXPECT_EQ(out.str(),
              "<transaction_cost>\n <flat_rate> 10 </flat_rate>\n <percentage> 0.5 </percentage>\n"
              " <tax> 0.25 </tax>\n <daily_finance_rate> 3.65 </daily_finance_rate>\n"
              "</transaction_cost>\n");
    EXPECT_EQ(out.precision(), 12);

    cost.clear();
    std::ostringstream cleared;
    cost.write_tagged_text(cleared);
    EXPECT_NE(cleared.str().find(" <flat_rate> 0 </flat_rate>\n"), std::string::npos);
    EXPECT_NE(cleared.str().find(" <daily_finance_rate> 0 </daily_finance_rate>\n"),
              std::string::npos);

    transaction_cost back;
    back.read_tagged_text(out.str());
    EXPECT_DOUBLE_EQ(back.flat_rate, 10);
    EXPECT_DOUBLE_EQ(back.daily_finance_rate, 3.65);
    // The unreadable percentage and the missing tax both become -1; the 0.25 read before is not
    // kept.
    back.read_tagged_text(" <flat_rate> 1 </flat_rate>\n <percentage> x </percentage>");
    EXPECT_DOUBLE_EQ(back.flat_rate, 1);
    EXPECT_DOUBLE_EQ(back.percentage, -1);
    EXPECT_DOUBLE_EQ(back.tax, -1);
}

} // namespace

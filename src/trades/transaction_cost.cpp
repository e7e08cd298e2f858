/*
 * Reads and writes the four rates of a trade's dealing cost as tagged text, each under the same
 * name in both directions.
 */
#include "trades/transaction_cost.h"

#include <ostream>

#include "trades/record_reader.h"
#include "trades/record_writer.h"

void transaction_cost::read_tagged_text(std::string_view text)
{
    // A trade's cost element holds the rates inside a transaction_cost element.
    const record_reader outer(text);
    // Without the inner element the text itself is searched, so bare rates can be read too.
    const record_reader record(outer.has("transaction_cost") ? outer.content("transaction_cost")
                                                            : text);
    flat_rate = record.number("flat_rate");
    percentage = record.number("percentage");
    tax = record.number("tax");
    daily_finance_rate = record.number("daily_finance_rate");
}

void transaction_cost::write_tagged_text(std::ostream& out) const
{
    // Has to come before the first rate: 0.123456789 would be cut to 0.123457 at a stream's
    // default 6 digits.
    out.precision(12);
    record_writer record(out);
    record.open("transaction_cost");
    record.number("flat_rate", flat_rate);
    record.number("percentage", percentage);
    record.number("tax", tax);
    record.number("daily_finance_rate", daily_finance_rate);
    record.close("transaction_cost");
}

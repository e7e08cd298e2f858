#pragma once
// The dealing costs of one trade. Which rates a kind fills: a share trade the flat rate,
// commission and tax; a CFD and a spread bet the flat rate, commission and financing rate; an
// option trade the flat rate and commission.
#include <iosfwd>
#include <string_view>

class transaction_cost {
public:
    transaction_cost() = default;
    // The financing rate comes before the tax.
    transaction_cost(double flat_rate_, double percentage_, double daily_finance_rate_,
                     double tax_)
        : flat_rate(flat_rate_), percentage(percentage_), tax(tax_),
          daily_finance_rate(daily_finance_rate_)
    {
    }

    void clear() { *this = transaction_cost(); }

    // From the text of a "transaction_cost" element; a missing rate reads as -1.
    void read_tagged_text(std::string_view text);
    // Sets the stream to 12 significant digits and leaves it so: every number a trade record
    // writes after its cost block keeps that precision.
    void write_tagged_text(std::ostream& out) const;

    double flat_rate = 0;           // money, charged on each deal
    double percentage = 0;          // commission, percent of the deal's value
    double tax = 0;                 // percent of the value bought
    double daily_finance_rate = 0;  // percent a year, charged a 365th a day
};

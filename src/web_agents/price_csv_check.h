#pragma once
// Whether a downloaded text is a daily price history that the CSV import can store: a title
// line of at least seven comma-separated cells that is no day itself, then one line per
// trading day (a date such as "27-Nov-06", open, high, low, close, volume and adjusted close
// as numbers, any further cells). Blank lines are passed over, and so are comment lines that
// some servers append ("<!-- ... -->"). Anything else - an HTML page served with a success
// status, an error text, a truncated table - is refused before anything is written with it.
#include <string>
#include <string_view>

struct price_csv_check {
    bool valid = false;
    int days = 0;          // day lines found
    std::string problem;   // why the text was refused; "" when valid
};

price_csv_check check_price_csv(std::string_view text);

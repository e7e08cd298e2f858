#pragma once
// Numbers as a user reads them in grids and on charts, locale-free.
#include <string>

// A price with the decimals its market quotes: pence and index points take two decimals, and
// a price quoted to three or four (a sub-penny share) keeps them ("99.5" -> "99.50", "0.0325"
// -> "0.0325"). A price with more than four decimals is a computed or random-walk value, not a
// quote: two decimals from 1 up, four below it. "" for a value that is not finite.
std::string price_text(double price);

// A short number: three significant digits, general notation (0.0000333285 -> "3.33e-05",
// 0.5 -> "0.5", 1 -> "1"), "" for a value that is not finite.
std::string short_number_text(double value);

// How overdue a source is (its due factor: lateness over its period), as a grid shows it: two
// decimals; a source that is due at all never reads 0.00 but at least 0.01 (0.000517 ->
// "0.01", 3.33e-06 -> "0.01", 1.5 -> "1.50", 0 -> "0.00"). "" for a value that is not finite.
std::string due_factor_text(double factor);

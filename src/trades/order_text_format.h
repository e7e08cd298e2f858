#pragma once
// What every broker order text shares: prices as a dealer reads them, and the closing note
// that sends the user to the broker's own login. An order text is shown, printed and mailed,
// so it never asks for a user name or password.
#include <string>
#include <string_view>

// Fixed notation with the two decimals that markets quote in (pence, cents, index points),
// and up to four when the price carries finer ticks: 250.5 -> "250.50", 2500000 ->
// "2500000.00", 0.1234 -> "0.1234". Never an exponent.
std::string order_price_text(double price);

// The note that ends every order in place of a request for credentials (starts with a blank).
extern const std::string_view broker_login_note;

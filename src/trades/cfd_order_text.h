#pragma once
// The broker orders of a contract for difference: each one line. The opening order names the
// side of the quote and its price and leaves the account name for the user; the closing order
// is a plain order for the contracts.
#include <string>

#include "trades/share_order_text.h"

class cfd_order_text {
public:
    explicit cfd_order_text(const share_order& order) : order_(order) {}

    // "BUY 1000 CFD shares of ABC:LSE at OFFER price of 250.00 on my account, account name "
    // and the login note.
    std::string open_text() const;
    // "SELL 1000 CFD shares of ABC:LSE" and the login note.
    std::string close_text() const;

private:
    share_order order_;
};

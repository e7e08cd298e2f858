#pragma once
// Closing a trade of a portfolio and opening a new broker account: what the Close Trade and
// New Account dialogs collect, and what their caller does with it.
#include <functional>
#include <string>
#include <string_view>

#include "trades/secret_text.h"

class broker_account;
class portfolio;

// How the user asked to close a trade.
struct close_trade_request {
    bool use_estimated = true;  // at the last price of the trade's share
    bool confirmed = false;
    double bid = 0;    // the underlying's prices, when not estimated
    double offer = 0;
};

// Confirm: with estimated prices the price texts are not read; otherwise both must be prices
// above 0, the bid no higher than the offer. "" when the request was filled in (confirmed); otherwise what to tell the user,
// and the request is as it was.
std::string confirm_close_trade(bool use_estimated, std::string_view bid, std::string_view offer,
                                close_trade_request& request);

enum class close_trade_result { closed, not_confirmed, no_such_trade, already_closed, no_price,
                                other_shares };

// Closes the portfolio's trade as asked: each leg at the last price of its own share
// (`last_price` of the leg's share key; 0 or less is no price, and then nothing closes) or at
// the entered bid and offer, which are prices of the trade's own share: a trade with a leg on
// another share is refused at them (other_shares). A trade that is already closed is refused,
// so nothing is booked twice.
close_trade_result close_trade(portfolio& owner, const std::string& trade_id,
                               const close_trade_request& request,
                               const std::function<double(const std::string& share_key)>& last_price);
// The words for the user; "" for closed and not_confirmed.
std::string close_trade_message(close_trade_result result);

// The New Account dialog's fields as typed. The password lives only in secret_text.
struct broker_account_entry {
    std::string broker_name;
    std::string website;
    std::string contact;
    std::string telephone;
    std::string email;
    std::string owner_name;
    std::string login_name;
    secret_text password;
};

// Every field as typed, an empty one included; the account's other fields keep their values.
void apply_broker_account_entry(const broker_account_entry& entry, broker_account& account);

#pragma once
// Closing a trade of a portfolio and opening a new broker account: what the Close Trade and
// New Account dialogs collect, and what their caller does with it.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "trades/secret_text.h"
#include "trades/trade.h"

class broker_account;
class portfolio;

// How the user asked to close a trade.
struct close_trade_request {
    bool use_estimated = true;  // at the last price of the trade's share
    bool confirmed = false;
    double bid = 0;    // the underlying's prices, when not estimated
    double offer = 0;
    // A trade with legs on several shares, not estimated: the bid and offer typed for each
    // share by its key (bid and offer above are the first share's).
    std::map<std::string, share_quote> quotes;
};

// Confirm: with estimated prices the price texts are not read; otherwise both must be prices
// above 0, the bid no higher than the offer. "" when the request was filled in (confirmed);
// otherwise what to tell the user, and the request is as it was.
std::string confirm_close_trade(bool use_estimated, std::string_view bid, std::string_view offer,
                                close_trade_request& request);

// The Bid and Offer typed for one share of a trade on several shares.
struct typed_share_quote {
    std::string share;
    std::string bid;
    std::string offer;
};
// The same for a trade on several shares: a bid and offer for each, each read as above and
// named by its share when refused.
std::string confirm_close_trade(bool use_estimated, const std::vector<typed_share_quote>& typed,
                                close_trade_request& request);

// The quotes by share key, as a look-up; it refers to `quotes`, which must outlive it.
share_quote_lookup quote_in(const std::map<std::string, share_quote>& quotes);

enum class close_trade_result { closed, not_confirmed, no_such_trade, already_closed, no_price,
                                other_shares,
                                // the closing could not be saved; the user has been told why
                                not_saved };

// Closes the portfolio's trade as asked: each leg at the last price of its own share
// (`last_price` of the leg's share key; 0 or less is no price, and then nothing closes) or at
// the bid and offer entered for its own share; a bid and offer entered for the trade's own
// share alone do not close a leg on another share (other_shares). A trade that is already closed is refused,
// so nothing is booked twice.
close_trade_result close_trade(portfolio& owner, const std::string& trade_id,
                               const close_trade_request& request,
                               const std::function<double(const std::string& share_key)>& last_price);
// The words for the user; "" for closed, not_confirmed and not_saved (told already).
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

/*
 * Turns typed closing prices into a confirmed request, then closes a portfolio trade from it. The
 * confirm functions parse and check the texts and fill a close_trade_request only once everything
 * has passed. close_trade refuses an unconfirmed request, so confirming comes first, and then
 * picks one of three routes: a quote per share, a single bid and offer, or last prices. Its result
 * goes to close_trade_message for the user's words. Separately, the details of a new broker
 * account are copied into the account object.
 */
#include "portfolio/trade_closing.h"

#include <cmath>

#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_entry.h"
#include "trades/broker_account.h"
#include "trades/trade.h"

namespace {

// A number outside the range may already be in value when this returns false, so callers parse
// into locals, not into the request.
bool read_price(std::string_view text, double& value)
{
    return platform::TryStrToFloat(text, value) && std::isfinite(value) && value > 0 &&
           value <= max_trade_amount;
}

} // namespace

share_quote_lookup quote_in(const std::map<std::string, share_quote>& quotes)
{
    // The map is captured by reference but the quote is handed back as a copy. A share without an
    // entry gives nullopt, not a zero quote.
    return [&quotes](const std::string& key) -> std::optional<share_quote> {
        const auto at = quotes.find(key);
        if (at == quotes.end())
            return std::nullopt;
        return at->second;
    };
}

std::string confirm_close_trade(bool use_estimated, std::string_view bid, std::string_view offer,
                                close_trade_request& request)
{
    // Any bid and offer already in the request stay as they were; close_trade does not read them
    // on the estimated route.
    if (use_estimated) {
        request.use_estimated = true;
        request.confirmed = true;
        return {};
    }
    double bid_value = 0;
    double offer_value = 0;
    if (!read_price(bid, bid_value))
        return "The Bid Price must be a price above 0 and at most 1000000000 : try again ...";
    if (!read_price(offer, offer_value))
        return "The Offer Price must be a price above 0 and at most 1000000000 : try again ...";
    // Equal prices pass: 100 and 100 is accepted, 101 and 100 is refused.
    if (bid_value > offer_value)
        return "The Bid Price " + platform::FloatToStr(bid_value) + " is above the Offer Price " +
               platform::FloatToStr(offer_value) +
               ": a quote's bid is never above its offer; check the two prices and try again ...";
    request.use_estimated = false;
    request.confirmed = true;
    request.bid = bid_value;
    request.offer = offer_value;
    return {};
}

std::string confirm_close_trade(bool use_estimated, const std::vector<typed_share_quote>& typed,
                                close_trade_request& request)
{
    // With at most one share, quotes is not filled, so a fresh request takes the single bid and
    // offer route in close_trade. An empty list reads as two empty texts, which are refused unless
    // estimated prices are used.
    if (typed.size() <= 1)
        return confirm_close_trade(use_estimated, typed.empty() ? "" : typed.front().bid,
                                   typed.empty() ? "" : typed.front().offer, request);
    if (use_estimated)
        return confirm_close_trade(true, "", "", request);
    std::map<std::string, share_quote> quotes;
    for (const typed_share_quote& t : typed) {
        // A scratch request per share: a refusal at the third share leaves the caller's request
        // untouched although two have passed.
        close_trade_request one;
        const std::string refused = confirm_close_trade(false, t.bid, t.offer, one);
        if (!refused.empty()) {
            // "The Bid Price of AZN.LSE must be ..."
            std::string named = refused;
            for (const char* field : {"The Bid Price", "The Offer Price"})
                if (named.rfind(field, 0) == 0) {
                    // The share goes in straight after the field name: at position 13 for "The Bid
                    // Price", 15 for "The Offer Price".
                    named.insert(std::string(field).size(), " of " + t.share);
                    break;
                }
            return named;
        }
        // If a share is listed twice, its later quote replaces the earlier one.
        quotes[t.share] = {one.bid, one.offer};
    }
    request.use_estimated = false;
    request.confirmed = true;
    // Read before the map is moved from below; afterwards these look-ups could insert zero quotes.
    request.bid = quotes[typed.front().share].bid;
    request.offer = quotes[typed.front().share].offer;
    request.quotes = std::move(quotes);
    return {};
}

close_trade_result close_trade(portfolio& owner, const std::string& trade_id,
                               const close_trade_request& request,
                               const std::function<double(const std::string& share_key)>& last_price)
{
    if (!request.confirmed)
        return close_trade_result::not_confirmed;
    const trade* found = owner.find_trade(trade_id);
    if (found == nullptr)
        return close_trade_result::no_such_trade;
    if (!found->get_is_open())
        return close_trade_result::already_closed;
    // Asked before any of the closing calls, so a refusal leaves the trade open.
    if (!owner.refuse_change("Close Trade").empty())
        return close_trade_result::not_saved;
    // Quotes take precedence over the single bid and offer, which here merely repeat the first
    // share's.
    if (!request.use_estimated && !request.quotes.empty())
        return owner.close_trade_at_quotes(trade_id, quote_in(request.quotes))
                   ? close_trade_result::closed
                   : close_trade_result::other_shares;
    if (!request.use_estimated)
        return owner.close_trade_at_bid_offer(trade_id, request.bid, request.offer)
                   ? close_trade_result::closed
                   : close_trade_result::other_shares;
    // Each position at its own share's price: a trade made for one share may hold a leg on
    // another.
    if (!owner.close_trade_at_last_prices(trade_id, last_price))
        return close_trade_result::no_price;
    return close_trade_result::closed;
}

std::string close_trade_message(close_trade_result result)
{
    // There is no default case; the results without words break out to the empty text at the end.
    switch (result) {
    case close_trade_result::no_such_trade: return "The trade is no longer in the portfolio";
    case close_trade_result::already_closed: return "This trade is already closed";
    case close_trade_result::no_price:
        return "There is no price for the share yet : close it at actual prices";
    case close_trade_result::other_shares:
        return "The trade holds a leg on another share : a leg closes only at prices of its own "
               "share, so enter a Bid and Offer for each share of the trade";
    case close_trade_result::closed:
    case close_trade_result::not_confirmed:
    case close_trade_result::not_saved: break;
    }
    return {};
}

void apply_broker_account_entry(const broker_account_entry& entry, broker_account& account)
{
    account.set_broker_name(entry.broker_name);
    account.set_website(entry.website);
    account.set_point_of_contact(entry.contact);
    account.set_telephone_num(entry.telephone);
    account.set_email_address(entry.email);
    account.set_owner_pfolio_name(entry.owner_name);
    account.set_login_name(entry.login_name);
    account.set_password(entry.password);
}

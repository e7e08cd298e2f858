#include "portfolio/trade_entry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <string_view>

#include "platform/number_text.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"
#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/single_position.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace {

// A day as "18 Dec 2026" (month names in any case) or as "18/12/2026".
bool read_day(const std::string& text, platform::TDateTime& day)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int d = 0;
    int y = 0;
    std::string month;
    if (in >> d >> month >> y) {
        std::string rest;
        if (in >> rest)
            return false;
        for (int m = 1; m <= 12; ++m) {
            const std::string& name = platform::ShortMonthName(m);
            bool same = month.size() == name.size();
            for (std::size_t i = 0; same && i < name.size(); ++i)
                same = std::tolower(static_cast<unsigned char>(month[i])) ==
                       std::tolower(static_cast<unsigned char>(name[i]));
            if (same)
                return platform::TryEncodeDate(y, m, d, day);
        }
        return false;
    }
    try {
        day = std::floor(platform::StrToDate(std::string(trimmed_view(text, " \t"))));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the fields in order; the first that fails keeps its message and stops the rest.
class field_reader {
public:
    double price(std::string_view label, const std::string& text)
    {
        return number(label, text, [](double v) { return v > 0 && v <= max_trade_amount; },
                      " must be a price above 0 and at most 1000000000");
    }
    // A flat charge in money.
    double charge(std::string_view label, const std::string& text)
    {
        return number(label, text, [](double v) { return v >= 0 && v <= max_trade_amount; },
                      " must be 0 or more and at most 1000000000");
    }
    // A percentage.
    double rate(std::string_view label, const std::string& text)
    {
        return number(label, text, [](double v) { return v >= 0 && v <= 100; },
                      " must be a percentage from 0 to 100");
    }
    double amount(std::string_view label, const std::string& text)
    {
        return number(label, text, [](double v) { return v > 0 && v <= max_trade_amount; },
                      " must be above 0 and at most 1000000000");
    }
    int count(std::string_view label, const std::string& text)
    {
        int value = 0;
        if (!error_.empty())
            return 0;
        // A count beyond what the file holds is no whole number to TryStrToInt either; the
        // reason names the limit rather than only "whole number".
        if (!platform::TryStrToInt(text, value) || value <= 0)
            error_.assign(label).append(" must be a whole number from 1 to " +
                                        std::to_string(max_trade_count));
        return value;
    }
    // The share the trade is on: named, and listed when the share list is at hand.
    void share(std::string_view label, const std::string& symbol, const std::string& market,
               const market_tables& shares)
    {
        if (!error_.empty())
            return;
        if (trimmed_view(symbol, " \t").empty()) {
            error_.assign(label).append(" is empty: a trade needs the symbol of its share");
            return;
        }
        if (!shares.empty() && !shares.read([&](const market_info& tables) {
                return tables.has_share(symbol, market);
            }))
            error_ = "No share " + symbol + " on " + market +
                     " is in the share list: give the symbol of a listed share";
    }
    // A date as the option dialog shows it, "18 Dec 2026", or "18/12/2026"; not before today.
    // A text that names the day `carried` falls on gives `carried` with its time of day.
    platform::TDateTime expiry(std::string_view label, const std::string& text,
                               platform::TDateTime carried, platform::TDateTime today)
    {
        if (!error_.empty())
            return 0;
        platform::TDateTime day = 0;
        if (!read_day(text, day)) {
            error_.assign(label).append(" must be a date such as " +
                                        platform::FormatDateTime("dd mmm yyyy", today + 30));
            return 0;
        }
        if (day < std::floor(today)) {
            error_.assign(label).append(" " + platform::FormatDateTime("dd mmm yyyy", day) +
                                        " is before today, " +
                                        platform::FormatDateTime("dd mmm yyyy", today) +
                                        ": that option has already expired");
            return 0;
        }
        return std::floor(carried) == day ? carried : day;
    }
    // A quote's two prices: the bid, what a buyer pays, is never above the offer.
    void quote(std::string_view bid_label, double bid, std::string_view offer_label, double offer)
    {
        if (!error_.empty() || !(bid > offer))
            return;
        error_.assign(bid_label)
            .append(" " + platform::FloatToStr(bid) + " is above ")
            .append(offer_label)
            .append(" " + platform::FloatToStr(offer) +
                    ": a quote's bid is never above its offer; check the two prices");
    }
    bool failed() const { return !error_.empty(); }
    // Logs the refusal under the dialog's name and gives the message for the user.
    std::string refusal(const std::string& kind) const
    {
        log_error("Could not set parameters : " + kind + " : " + error_);
        return error_;
    }

private:
    template <class Check>
    double number(std::string_view label, const std::string& text, Check check, const char* rule)
    {
        double value = 0;
        if (!error_.empty())
            return 0;
        if (!platform::TryStrToFloat(text, value) || !std::isfinite(value) || !check(value))
            error_.assign(label).append(rule);
        return value;
    }

    std::string error_;
};

// A symbol as the trade keeps it: upper case, without the blanks typed around it.
std::string symbol_of(const std::string& text)
{
    return to_upper_copy(std::string(trimmed_view(text, " \t")));
}

// The fields the share trade, the CFD and the spread bet take alike.
template <class Entry>
void set_position(const Entry& entry, double bid, double offer, single_position& target)
{
    target.set_symbol(symbol_of(entry.symbol));
    target.set_market(entry.market);
    target.set_action(recorded_action::from_text(entry.action));
    target.set_bid_price(bid);
    target.set_offer_price(offer);
}

// The share trade and the CFD: whole shares, and a third cost rate after the flat rate and the
// commission (the stamp duty of a share trade, the daily financing of a CFD).
template <class Kind>
std::string apply_share_entry(const share_entry& entry, const std::string& third_rate,
                              std::string_view third_label, const std::string& dialog,
                              const market_tables& listed, Kind& target)
{
    field_reader read;
    read.share("Symbol", symbol_of(entry.symbol), entry.market, listed);
    const double bid = read.price("Bid Price", entry.bid);
    const double offer = read.price("Offer Price", entry.offer);
    read.quote("Bid Price", bid, "Offer Price", offer);
    const int shares = read.count("Number of Shares", entry.shares);
    const double flat_rate = read.charge("Flat Rate", entry.flat_rate);
    const double commission = read.rate("Commission", entry.commission);
    const double third = read.rate(third_label, third_rate);
    if (read.failed())
        return read.refusal(dialog);
    set_position(entry, bid, offer, target);
    target.set_num_shares(shares);
    target.set_transaction_cost(flat_rate, commission, third);
    return {};
}

} // namespace

std::string apply_trade_entry(const stock_trade_entry& entry, stock_trade& target,
                              market_tables shares)
{
    return apply_share_entry(entry, entry.stamp_duty, "Stamp Duty", "StockTrade", shares, target);
}

platform::TDateTime propose_option_expiry(platform::TDateTime carried, platform::TDateTime today)
{
    if (carried != 0 && std::floor(carried) >= std::floor(today))
        return carried;
    int year = 0;
    int month = 0;
    int day = 0;
    platform::DecodeDate(today, year, month, day);
    if (++month > 12) {
        month = 1;
        ++year;
    }
    return platform::EncodeDate(year, month, std::min(day, platform::DaysInMonth(year, month)));
}

std::string apply_trade_entry(const option_trade_entry& entry, option_trade& target,
                              market_tables shares)
{
    field_reader read;
    const std::string symbol = symbol_of(entry.symbol);
    read.share("Symbol of Underlying", symbol, entry.market, shares);
    const double bid = read.price("Bid Price", entry.bid);
    const double offer = read.price("Offer Price", entry.offer);
    read.quote("Bid Price", bid, "Offer Price", offer);
    const int contracts = read.count("Number of Contracts", entry.contracts);
    const double flat_rate = read.charge("Flat Rate Charge", entry.flat_rate);
    const double commission = read.rate("Commission", entry.commission);
    const double strike = read.price("Strike Price", entry.strike);
    const int per_contract = read.count("Shares per Contract", entry.shares_per_contract);
    const platform::TDateTime expiry =
        entry.expiry.empty() ? target.get_expiry()
                             : read.expiry("Expiry Date", entry.expiry, target.get_expiry(), entry.today);
    if (read.failed())
        return read.refusal("Option Trade");
    target.set_expiry(expiry);
    target.set_u_symbol(symbol);
    target.set_u_market(entry.market);
    target.set_action(recorded_action::from_text(entry.action));
    target.set_strike(strike);
    target.set_type(recorded_option_type::from_text(entry.option_type));
    target.set_bid_price(bid);
    target.set_offer_price(offer);
    target.set_num_contracts(contracts);
    target.set_transaction_cost(flat_rate, commission);
    target.set_shares_per_contract(per_contract);
    return {};
}

std::string apply_trade_entry(const cfd_entry& entry, CFD& target, market_tables shares)
{
    return apply_share_entry(entry, entry.daily_financing, "Daily Financing", "CFD", shares, target);
}

std::string apply_trade_entry(const spread_bet_entry& entry, spread_bet& target,
                              market_tables shares)
{
    field_reader read;
    read.share("Symbol", symbol_of(entry.symbol), entry.market, shares);
    const double bid = read.price("Lower - Spread", entry.bid);
    const double offer = read.price("Upper - Spread", entry.offer);
    read.quote("Lower - Spread", bid, "Upper - Spread", offer);
    const double stake = read.amount("Stake (per point)", entry.stake);
    const double financing = read.rate("Daily Financing", entry.daily_financing);
    if (read.failed())
        return read.refusal("Spread Bet");
    set_position(entry, bid, offer, target);
    target.set_stake(stake);
    target.set_transaction_cost(0, 0, financing);
    return {};
}

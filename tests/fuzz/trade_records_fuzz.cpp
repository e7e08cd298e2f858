// The trade records: a composite with its nested share trade, CFD, option and spread-bet
// records, the transaction cost and the broker account. Any text reads without fault or is
// refused as cut short, each tag found where a search from the start finds it, and what a
// reader makes of the text is written
// out in a form that reads back to the very same bytes. A
// composite built from the fuzzer's values comes back with its legs' kinds, order, identities
// and texts, and a trade valued, closed and closed again keeps its first realised profit.
#include <cmath>
#include <sstream>
#include <typeinfo>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/record_reader.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "trades/strategy_recognition.h"
#include "trades/transaction_cost.h"
#include "text/tagged_text.h"

namespace {

template <class Record>
std::string written(const Record& record)
{
    std::ostringstream out;
    record.write_tagged_text(out);
    return out.str();
}

// Read, written, read again and written again: the two writings agree. A text its reader
// refuses as cut short changes nothing; what a reader wrote is never refused.
template <class Record, class Make>
void check_fixed_point(std::string_view text, Make make)
{
    Record first = make();
    const std::string before = written(first);
    try {
        first.read_tagged_text(text);
    } catch (const damaged_record&) {
        FUZZ_CHECK(written(first) == before, fuzz::shown(text));
        return;
    }
    const std::string once = written(first);
    Record second = make();
    second.read_tagged_text(std::string_view(once));
    const std::string twice = written(second);
    FUZZ_CHECK(once == twice, fuzz::shown(text) + " wrote " + fuzz::shown(once) + " then " +
                                  fuzz::shown(twice));
}

// Whatever a trade holds, asking it everything stays within the language's rules.
void exercise(trade& t)
{
    const double price = t.get_last_price();
    (void)t.get_profit_at_price(price, 1);
    (void)t.get_profit_at_bid_offer(price, price + 1);
    (void)t.get_total_cost_at(price, price + 1);
    (void)t.get_margin();
    (void)t.get_colour();
    (void)t.get_entry_value();
    (void)t.get_open_order_text();
    (void)t.get_close_order_text();
    const auto curve = t.get_profit_curve(0, 10, 1, 0);
    FUZZ_CHECK(curve.size() <= 11, t.get_id());
    FUZZ_CHECK(t.get_profit_curve(0, 10, 0, 0).empty(), t.get_id());
    t.set_last_prices([price](const std::string&) { return price; });
    t.close_at_prices(price, price + 1);
    const double made = t.get_profit_made();
    t.close_at_estimated_price(price * 2, 5);
    t.close(price * 3, price * 3);
    FUZZ_CHECK(t.get_is_open() || t.get_profit_made() == made || std::isnan(made), t.get_id());
}

// The readers take a record's fields at its own level only: a field put before the text is
// the one read, whatever the text holds after it, and nothing inside an element that wraps the
// whole text is a field.
void check_tag_lookup(std::string_view text)
{
    const bool wraps = text.find("</fz_wrap>") == std::string_view::npos;
    const std::string wrapped = "<fz_wrap>" + std::string(text) + "</fz_wrap>";
    const record_reader inside(wrapped);
    for (const char* tag : {"id", "is_open", "cost", "flat_rate", "element", "stock_trade", "x"}) {
        const std::string first = " <" + std::string(tag) + "> fz </" + std::string(tag) + "> ";
        const std::string with_first = first + std::string(text);
        FUZZ_CHECK(record_reader(with_first).text(tag) == "fz", fuzz::shown(text) + " tag " + tag);
        FUZZ_CHECK(!wraps || !inside.has(tag), fuzz::shown(text) + " tag " + tag);
    }
}

void check_any_text(FuzzedDataProvider& input)
{
    const int reader = input.ConsumeIntegralInRange(0, 6);
    const std::string text = input.ConsumeRemainingBytesAsString();
    check_tag_lookup(text);
    switch (reader) {
    case 0: {
        check_fixed_point<composite_trade>(text, [] { return composite_trade(); });
        composite_trade c;
        try {
            c.read_tagged_text(std::string_view(text));
        } catch (const damaged_record&) {
            break;
        }
        (void)leg_profile(c.get_legs());
        composite_trade scaled(c, 3);
        exercise(c);
        exercise(scaled);
        break;
    }
    case 1: check_fixed_point<stock_trade>(text, [] { return stock_trade(); }); break;
    case 2: check_fixed_point<CFD>(text, [] { return CFD(); }); break;
    case 3: check_fixed_point<option_trade>(text, [] { return option_trade(); }); break;
    case 4: check_fixed_point<spread_bet>(text, [] { return spread_bet(); }); break;
    case 5: check_fixed_point<transaction_cost>(text, [] { return transaction_cost(); }); break;
    default:
        check_fixed_point<broker_account>(text, [] { return broker_account(broker_account_defaults()); });
        break;
    }
}

// Texts as a user types them: any bytes but the blanks a record trims from a value's ends.
std::string field(FuzzedDataProvider& input)
{
    std::string text = input.ConsumeRandomLengthString(12);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.erase(text.begin());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.pop_back();
    return text;
}

double amount(FuzzedDataProvider& input)
{
    return input.ConsumeFloatingPointInRange<double>(-1e9, 1e9);
}

// The two sides, and texts that name neither, which a record keeps as they came.
recorded_action action(FuzzedDataProvider& input)
{
    static constexpr const char* actions[] = {"BUY", "SELL", "buy", ""};
    return recorded_action::from_text(actions[input.ConsumeIntegralInRange(0, 3)]);
}

template <class Kind>
void fill_position(FuzzedDataProvider& input, Kind& t)
{
    t.set_symbol(field(input));
    t.set_market(input.ConsumeBool() ? "LSE" : field(input));
    t.set_action(action(input));
    t.set_bid_price(amount(input));
    t.set_offer_price(amount(input));
    t.set_pfolio_user_name(field(input));
    t.set_owner_pfolio_id(field(input));
    t.set_expiry(amount(input));
}

std::unique_ptr<trade> new_leg(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        auto t = std::make_unique<stock_trade>();
        fill_position(input, *t);
        t->set_num_shares(input.ConsumeIntegral<int>());
        t->set_transaction_cost(amount(input), amount(input), amount(input));
        return t;
    }
    case 1: {
        auto t = std::make_unique<CFD>();
        fill_position(input, *t);
        t->set_num_shares(input.ConsumeIntegral<int>());
        t->set_transaction_cost(amount(input), amount(input), amount(input));
        return t;
    }
    case 2: {
        auto t = std::make_unique<spread_bet>();
        fill_position(input, *t);
        t->set_stake(amount(input));
        t->set_transaction_cost(amount(input), amount(input), amount(input));
        return t;
    }
    default: {
        auto t = std::make_unique<option_trade>();
        t->set_u_symbol(field(input));
        t->set_u_market(input.ConsumeBool() ? "LSE" : field(input));
        t->set_action(action(input));
        t->set_type(input.ConsumeBool() ? recorded_option_type(option_type::call)
                                        : recorded_option_type::from_text(field(input)));
        t->set_strike(amount(input));
        t->set_bid_price(amount(input));
        t->set_offer_price(amount(input));
        t->set_num_contracts(input.ConsumeIntegral<int>());
        t->set_shares_per_contract(input.ConsumeIntegral<int>());
        t->set_transaction_cost(amount(input), amount(input));
        t->set_expiry(amount(input));
        return t;
    }
    }
}

void check_built_composite(FuzzedDataProvider& input)
{
    composite_trade c;
    c.set_symbol(field(input));
    c.set_market(field(input));
    c.set_pfolio_user_name(field(input));
    c.set_owner_pfolio_id(field(input));
    const int legs = input.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < legs; ++i)
        c.add_leg(new_leg(input));
    c.set_stop_loss(amount(input));
    c.set_profit_target(amount(input));
    c.set_last_prices([price = amount(input)](const std::string&) { return price; });
    if (input.ConsumeBool())
        c.close_at_estimated_price(amount(input), input.ConsumeFloatingPointInRange(0.0, 10.0));

    const std::string text = c.to_tagged_text();
    composite_trade back;
    back.read_tagged_text(std::string_view(text));
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(back.to_tagged_text() == text, where);
    FUZZ_CHECK(back.get_num_trades() == c.get_num_trades(), where);
    FUZZ_CHECK(back.get_id() == c.get_id() && back.get_symbol() == c.get_symbol() &&
                   back.get_market() == c.get_market() &&
                   back.get_pfolio_user_name() == c.get_pfolio_user_name() &&
                   back.get_owner_pfolio_id() == c.get_owner_pfolio_id() &&
                   back.get_status() == c.get_status(),
               where);
    for (int i = 0; i < c.get_num_trades(); ++i) {
        const trade& a = *c.get_legs()[i];
        const trade& b = *back.get_legs()[i];
        FUZZ_CHECK(typeid(a) == typeid(b) && a.get_id() == b.get_id() &&
                       a.get_action() == b.get_action() &&
                       a.get_symbol_key() == b.get_symbol_key() &&
                       a.get_composite_id() == c.get_id() && a.get_is_open() == b.get_is_open(),
                   where);
    }
    exercise(back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_any_text(input);
    else
        check_built_composite(input);
    return 0;
}

/*
 * Reduces a composite's legs to a fixed-length list of counts and uses it as the key into the
 * strategy table. leg_profile picks a slot pair by kind and add_by_action the side within it; the
 * name and code functions then look up the finished profile, each in its own read.
 */
#include "trades/strategy_recognition.h"

#include <algorithm>
#include <cmath>

#include "trades/option_trade.h"

namespace {

constexpr std::size_t profile_size = 10;
const std::string unknown = "UNKNOWN";

// Truncated toward zero; a count too large for the profile is held at its limit.
std::int32_t whole(double quantity)
{
    const double t = std::trunc(quantity);
    // Only NaN differs from itself. It counts as nothing, and like the limits below it must be
    // caught before the cast, which is undefined for values the integer cannot hold.
    if (!(t == t))
        return 0;
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

// Adds at the position for a purchase, or at the next one for a sale.
void add_by_action(std::vector<std::int32_t>& profile, std::size_t buy_position,
                   const recorded_action& action, std::int32_t count)
{
    if (!action.value())
        return;
    // Relies on each sale slot directly following its purchase slot.
    const std::size_t position =
        *action.value() == trade_action::buy ? buy_position : buy_position + 1;
    // Held at the limit rather than wrapping round into a different strategy.
    const long long sum = static_cast<long long>(profile[position]) + count;
    profile[position] = static_cast<std::int32_t>(
        std::min<long long>(std::max<long long>(sum, -2147483648LL), 2147483647LL));
}

} // namespace

std::vector<std::int32_t> leg_profile(const std::vector<std::unique_ptr<trade>>& legs)
{
    std::vector<std::int32_t> profile(profile_size, 0);
    for (const auto& leg : legs) {
        switch (leg->get_kind()) {
        case trade_kind::cfd:
            // Truncated leg by leg, before adding: two purchases of 1,500 shares give 1 + 1 = 2,
            // not 3.
            add_by_action(profile, 4, leg->get_action(), whole(leg->get_num_units() * 0.001));
            break;
        case trade_kind::spread_bet:
            // A stake of 25 counts as 2, and one below 10 leaves no trace in the profile.
            add_by_action(profile, 6, leg->get_action(), whole(leg->get_size() * 0.1));
            break;
        case trade_kind::option:
            if (const auto* option = dynamic_cast<const option_trade*>(leg.get());
                option && option->get_type().value()) {
                const bool call = *option->get_type().value() == option_type::call;
                // Calls start at slot 0 and puts at 2, so a put sold over 2,500 units adds 2 to
                // slot 3.
                add_by_action(profile, call ? 0 : 2, leg->get_action(),
                              whole(leg->get_num_units() * 0.001));
            }
            break;
        default:
            break;
        }
    }
    return profile;
}

std::string strategy_name_of(market_tables tables, const std::vector<std::int32_t>& profile)
{
    const std::string name =
        tables.read([&](const market_info& info) { return info.find_strategy_name(profile); });
    // An empty answer covers both no matching row and no tables.
    return name.empty() ? unknown : name;
}

std::string strategy_code_of(market_tables tables, const std::vector<std::int32_t>& profile)
{
    const std::string code = tables.read(
        [&](const market_info& info) { return info.find_strategy_trade_code(profile); });
    return code.empty() ? unknown : code;
}

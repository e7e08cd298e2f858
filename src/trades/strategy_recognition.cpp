#include "trades/strategy_recognition.h"

#include <algorithm>
#include <cmath>

#include "market/market_info.h"
#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"

namespace {

constexpr std::size_t profile_size = 10;
const std::string unknown = "UNKNOWN";

// Truncated toward zero; a count too large for the profile is held at its limit.
std::int32_t whole(double quantity)
{
    const double t = std::trunc(quantity);
    if (!(t == t))
        return 0;
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

// Adds at the position for "BUY", or at the next one for "SELL".
void add_by_action(std::vector<std::int32_t>& profile, std::size_t buy_position,
                   const std::string& action, std::int32_t count)
{
    std::size_t position = 0;
    if (action == "BUY")
        position = buy_position;
    else if (action == "SELL")
        position = buy_position + 1;
    else
        return;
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
        if (dynamic_cast<const CFD*>(leg.get())) {
            add_by_action(profile, 4, leg->get_action(), whole(leg->get_num_units() * 0.001));
        } else if (dynamic_cast<const spread_bet*>(leg.get())) {
            add_by_action(profile, 6, leg->get_action(), whole(leg->get_size() * 0.1));
        } else if (const auto* option = dynamic_cast<const option_trade*>(leg.get())) {
            const std::string type = option->get_type();
            const std::int32_t count = whole(leg->get_num_units() * 0.001);
            if (type == "CALL")
                add_by_action(profile, 0, leg->get_action(), count);
            else if (type == "PUT")
                add_by_action(profile, 2, leg->get_action(), count);
        }
    }
    return profile;
}

std::string strategy_name_of(const std::vector<std::int32_t>& profile)
{
    const std::string name =
        with_market_info([&](const market_info& info) { return info.find_strategy_name(profile); });
    return name.empty() ? unknown : name;
}

std::string strategy_code_of(const std::vector<std::int32_t>& profile)
{
    const std::string code = with_market_info(
        [&](const market_info& info) { return info.find_strategy_trade_code(profile); });
    return code.empty() ? unknown : code;
}

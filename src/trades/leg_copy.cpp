#include "trades/leg_copy.h"

#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "trades/trade_identity.h"

namespace {

// Each kind is final, so a cast that succeeds names the leg's exact class.
template <class Make>
std::unique_ptr<trade> copy_by_kind(const trade& leg, Make&& make)
{
    if (const auto* share = dynamic_cast<const stock_trade*>(&leg))
        return make(*share);
    if (const auto* cfd = dynamic_cast<const CFD*>(&leg))
        return make(*cfd);
    if (const auto* bet = dynamic_cast<const spread_bet*>(&leg))
        return make(*bet);
    if (const auto* option = dynamic_cast<const option_trade*>(&leg))
        return make(*option);
    return nullptr;
}

} // namespace

std::unique_ptr<trade_leg> new_leg_of_kind(trade_kind kind)
{
    switch (kind) {
    case trade_kind::stock: return std::make_unique<stock_trade>();
    case trade_kind::cfd: return std::make_unique<CFD>();
    case trade_kind::option: return std::make_unique<option_trade>();
    case trade_kind::spread_bet: return std::make_unique<spread_bet>();
    case trade_kind::composite: break;
    }
    return nullptr;
}

std::unique_ptr<trade_leg> leg_to_read(trade_kind kind)
{
    switch (kind) {
    case trade_kind::stock: return std::make_unique<stock_trade>(from_record);
    case trade_kind::cfd: return std::make_unique<CFD>(from_record);
    case trade_kind::option: return std::make_unique<option_trade>(from_record);
    case trade_kind::spread_bet: return std::make_unique<spread_bet>(from_record);
    case trade_kind::composite: break;
    }
    return nullptr;
}

std::unique_ptr<trade> copy_leg(const trade& leg)
{
    return copy_by_kind(leg, [](const auto& kind) -> std::unique_ptr<trade> {
        return std::make_unique<std::decay_t<decltype(kind)>>(kind);
    });
}

std::unique_ptr<trade> scaled_copy_leg(const trade& leg, int factor)
{
    return copy_by_kind(leg, [factor](const auto& kind) -> std::unique_ptr<trade> {
        return std::make_unique<std::decay_t<decltype(kind)>>(kind, factor);
    });
}

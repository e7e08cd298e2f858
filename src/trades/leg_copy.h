#pragma once
// A composite's legs made new by kind, and copied by their own kinds, recognised by exact
// class in the order share trade, CFD, spread bet, option trade. A leg of any other class
// gives null (it is not copied).
#include <memory>

#include "trades/trade_kind.h"

class trade;
class trade_leg;

// A new open leg of that kind; null for a composite, which is no leg.
std::unique_ptr<trade_leg> new_leg_of_kind(trade_kind kind);
// The same, to be read from its record at once: it draws no identifier (trade_identity.h).
std::unique_ptr<trade_leg> leg_to_read(trade_kind kind);

std::unique_ptr<trade> copy_leg(const trade& leg);
// The kind's scaled copy: its quantity (and what that kind scales with it) times factor.
std::unique_ptr<trade> scaled_copy_leg(const trade& leg, int factor);

#pragma once
// Copies of a composite's legs by their own kinds, recognised by exact class in the order
// share trade, CFD, spread bet, option trade. A leg of any other class gives null (it is not
// copied).
#include <memory>

class trade;

std::unique_ptr<trade> copy_leg(const trade& leg);
// The kind's scaled copy: its quantity (and what that kind scales with it) times factor.
std::unique_ptr<trade> scaled_copy_leg(const trade& leg, int factor);

#pragma once
// The orders of a portfolio's trade grid. Each predicate is false when either trade is null,
// otherwise true when a goes strictly before b.
#include <vector>

class trade;

bool trade_less_by_creation_time(const trade* a, const trade* b);
// A purchase before a sale; every other pair (equal actions, and an action that names no
// side, included) is unordered.
bool trade_less_by_action(const trade* a, const trade* b);
// Open before closed; every other pair is unordered.
bool trade_less_by_status(const trade* a, const trade* b);
// Share keys in byte order.
bool trade_less_by_symbol_key(const trade* a, const trade* b);
bool trade_less_by_profit_made(const trade* a, const trade* b);
bool trade_less_by_current_profit(const trade* a, const trade* b);
bool trade_less_by_expiry(const trade* a, const trade* b);

// By the grid's column: 0 "Date", 2 " Action", 3 "Status", 4 "Stock", 8 "Profit Made",
// 9 "Position", 11 "Expiry"; ascending, then the whole list reversed for a descending
// request. Trades that compare equal keep their order before the reversal. Any other column
// leaves the list as it is.
void sort_trades(std::vector<trade*>& trades, int column, bool descending);

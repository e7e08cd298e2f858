#pragma once
// What the user says to a broker to open a composite trade: its legs' opening orders, then,
// when the legs form a strategy of the reference table, the strategy's name with a reminder
// to ask for reduced costs and, when the table gives one, the exchange's trade code (a code of
// "N/A" adds no line).
#include <string>

#include "market/market_tables.h"

class composite_trade;

// The strategy table is the tables' (none without them: the legs' orders alone).
std::string strategy_order_text(const composite_trade& trade, market_tables tables);

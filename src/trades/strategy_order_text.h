#pragma once
// What the user says to a broker to open a composite trade: its legs' opening orders, then,
// when the legs form a strategy of the reference table, the strategy's name with a reminder
// to ask for reduced costs and, when the table gives one, the exchange's trade code (a code of
// "N/A" adds no line).
#include <string>

class composite_trade;

std::string strategy_order_text(const composite_trade& trade);

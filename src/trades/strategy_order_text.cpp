/*
 * Extends a composite's opening orders with the strategy its legs form, looked up in the tables
 * passed in.
 */
#include "trades/strategy_order_text.h"

#include "trades/composite_trade.h"

std::string strategy_order_text(const composite_trade& trade, market_tables tables)
{
    std::string text = trade.get_open_order_text();
    const std::string name = trade.get_strategy_name(tables);
    // Without a recognised name the legs' orders go out alone, and the code is not looked up.
    if (name.empty() || name == "UNKNOWN")
        return text;
    text += "This trade looks like a possible ...\n\n\t" + name +
            "\n\n- check your broker for details regarding reduced transaction costs\n\n";
    const std::string code = trade.get_strategy_code(tables);
    if (!code.empty() && code != "N/A" && code != "UNKNOWN")
        text += "Trade code for Euronext/LIFFE is : " + code;
    return text;
}

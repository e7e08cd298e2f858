#include "trades/trade_sort.h"

#include <algorithm>

#include "trades/trade.h"

bool trade_less_by_creation_time(const trade* a, const trade* b)
{
    return a && b && a->get_creation_time() < b->get_creation_time();
}

bool trade_less_by_action(const trade* a, const trade* b)
{
    return a && b && a->get_action() == trade_action::buy &&
           b->get_action() == trade_action::sell;
}

bool trade_less_by_status(const trade* a, const trade* b)
{
    return a && b && a->get_status() == trade_state::open &&
           b->get_status() == trade_state::closed;
}

bool trade_less_by_symbol_key(const trade* a, const trade* b)
{
    return a && b && a->get_symbol_key() < b->get_symbol_key();
}

bool trade_less_by_profit_made(const trade* a, const trade* b)
{
    return a && b && a->get_profit_made() < b->get_profit_made();
}

bool trade_less_by_current_profit(const trade* a, const trade* b)
{
    return a && b && a->get_current_profit() < b->get_current_profit();
}

bool trade_less_by_expiry(const trade* a, const trade* b)
{
    return a && b && a->get_expiry() < b->get_expiry();
}

void sort_trades(std::vector<trade*>& trades, int column, bool descending)
{
    bool (*less)(const trade*, const trade*) = nullptr;
    switch (column) {
    case 0: less = trade_less_by_creation_time; break;
    case 2: less = trade_less_by_action; break;
    case 3: less = trade_less_by_status; break;
    case 4: less = trade_less_by_symbol_key; break;
    case 8: less = trade_less_by_profit_made; break;
    case 9: less = trade_less_by_current_profit; break;
    case 11: less = trade_less_by_expiry; break;
    default: return;
    }
    // Some predicates leave pairs unordered that are not equivalent to each other (a null
    // trade, an action that names no side); a stable sort stays within the list whatever
    // the predicate answers, where an introsort may not.
    std::stable_sort(trades.begin(), trades.end(), less);
    if (descending)
        std::reverse(trades.begin(), trades.end());
}

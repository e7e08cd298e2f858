#include "trades/broker_account_sort.h"

#include <algorithm>

#include "trades/broker_account.h"

bool broker_account_less_by_broker_name(const broker_account* a, const broker_account* b)
{
    return a && b && a->get_broker_name() < b->get_broker_name();
}

bool broker_account_less_by_account_balance(const broker_account* a, const broker_account* b)
{
    return a && b && a->get_account_balance() < b->get_account_balance();
}

bool broker_account_less_by_num_trades_made(const broker_account* a, const broker_account* b)
{
    return a && b && a->get_num_trades_made() < b->get_num_trades_made();
}

void sort_broker_accounts(std::vector<broker_account*>& accounts, int column, bool ascending)
{
    bool (*less)(const broker_account*, const broker_account*) = nullptr;
    switch (column) {
    case 0: less = broker_account_less_by_broker_name; break;
    case 3: less = broker_account_less_by_account_balance; break;
    case 5: less = broker_account_less_by_num_trades_made; break;
    default: return;
    }
    // A stable sort stays within the list even with a null entry, which compares as equal to
    // everything.
    std::stable_sort(accounts.begin(), accounts.end(), less);
    if (!ascending)
        std::reverse(accounts.begin(), accounts.end());
}

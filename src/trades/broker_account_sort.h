#pragma once
// The orders of a portfolio's "Brokerage Accounts" grid. Each predicate is false when either
// account is null, otherwise true when a sorts strictly before b.
#include <vector>

class broker_account;

bool broker_account_less_by_broker_name(const broker_account* a, const broker_account* b);
bool broker_account_less_by_account_balance(const broker_account* a, const broker_account* b);
bool broker_account_less_by_num_trades_made(const broker_account* a, const broker_account* b);

// By the grid's column: 0 broker name, 3 balance, 5 trades made; reversed afterwards unless
// ascending. Accounts that compare equal keep their order before the reversal. Any other
// column leaves the list as it is.
void sort_broker_accounts(std::vector<broker_account*>& accounts, int column, bool ascending);

#include "trades/money_scale.h"

bool quoted_in_pennies(std::string_view symbol, std::string_view market)
{
    return market == "LSE" || symbol == "^DJIA" || symbol == "^NDX" || symbol == "^IXIC" ||
           symbol == "^STOXX50E";
}

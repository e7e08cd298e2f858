#include "market/company.h"
#include "runtime/logs.h"

#include "runtime/program_settings.h"
#include "text/string_helpers.h"
#include "market/market_info.h"

#include <utility>

company::company(const std::string& symbol_, const std::string& market_)
    : symbol(symbol_), market(market_), key(join_with_dot(symbol_, market_))
{
    // The reference data never changes after start-up, so it is read here without its lock.
    if (global_market_info) {
        market_info::share_names names = global_market_info->get_share_names(symbol, market);
        name = std::move(names.name);
        market_subgroup = std::move(names.subgroup);
    }
}

company::~company()
{
    log_activity("Company Destroyed : " + symbol + " " + market);
}

#include "market/company.h"
#include "runtime/logs.h"

#include "runtime/program_settings.h"
#include "text/string_helpers.h"
#include "market/market_info.h"
#include "market/market_tables.h"

#include <utility>

company::company(market_tables tables, const std::string& symbol_, const std::string& market_)
    : symbol(symbol_), market(market_), key(join_with_dot(symbol_, market_))
{
    market_info::share_names names =
        tables.read([&](const market_info& m) { return m.get_share_names(symbol, market); });
    name = std::move(names.name);
    market_subgroup = std::move(names.subgroup);
}

company::~company()
{
    log_activity("Company Destroyed : " + symbol + " " + market);
}

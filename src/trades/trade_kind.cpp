/*
 * Turns a trade kind into its texts and a name back into its kind, all from one constant table.
 * From a kind, the enum value is the row's index; from a name, the rows are searched in turn.
 */
#include "trades/trade_kind.h"

#include <cstddef>
#include <iterator>

namespace {

struct kind_texts {
    trade_kind kind;
    std::string_view code;
    std::string_view name;
    std::string_view element;
};

constexpr kind_texts kinds[] = {
    {trade_kind::stock, "ST", "STOCK_TRADE", "stock_trade"},
    {trade_kind::cfd, "CFD", "CFD", "CFD"},
    {trade_kind::option, "OP", "OPTION_TRADE", "option_trade"},
    {trade_kind::spread_bet, "SBET", "SPREAD_BET", "spread_bet"},
    {trade_kind::composite, "CMP", "COMPOSITE", "composite_trade"},
};

// The table is indexed by the kind.
constexpr bool in_kind_order()
{
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        if (static_cast<std::size_t>(kinds[i].kind) != i)
            return false;
    return true;
}
// A row out of the enum's order stops the build here; texts_of would otherwise answer with another
// kind's texts. A new kind needs its row at the position of its enum value.
static_assert(in_kind_order());

const kind_texts& texts_of(trade_kind kind)
{
    return kinds[static_cast<int>(kind)];
}

} // namespace

std::string_view trade_kind_code(trade_kind kind)
{
    return texts_of(kind).code;
}

std::string_view trade_kind_name(trade_kind kind)
{
    return texts_of(kind).name;
}

std::optional<trade_kind> parse_trade_kind(std::string_view name)
{
    for (const kind_texts& k : kinds)
        if (k.name == name)
            return k.kind;
    return std::nullopt;
}

std::string_view trade_kind_element(trade_kind kind)
{
    return texts_of(kind).element;
}

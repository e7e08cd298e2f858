#pragma once
// The five kinds of trade. Each kind stands as text in three places: the code that starts a
// new trade's identifier, its name in the Trade Creator's list and a broker's trades offered,
// and the element of its record.
#include <optional>
#include <string_view>

enum class trade_kind { stock, cfd, option, spread_bet, composite };

// "ST", "CFD", "OP", "SBET", "CMP".
std::string_view trade_kind_code(trade_kind kind);
// "STOCK_TRADE", "CFD", "OPTION_TRADE", "SPREAD_BET", "COMPOSITE".
std::string_view trade_kind_name(trade_kind kind);
// The kind of such a name, compared whole and with its case; none for any other text.
std::optional<trade_kind> parse_trade_kind(std::string_view name);
// "stock_trade", "CFD", "option_trade", "spread_bet", "composite_trade".
std::string_view trade_kind_element(trade_kind kind);

#pragma once
// The words by which records, order texts, grids and dialogs name a trade's action, an
// option's type and a trade's state, and the enums the program works with instead. A word is
// parsed where its text comes in, compared whole and with its case (any other text names
// none), and written where the text goes out.
#include <optional>
#include <string_view>

#include "trades/recorded_word.h"

// The side of a position: bought, or sold (an option written, a bet on a fall).
enum class trade_action { buy, sell };
// The right an option gives: to buy the underlying share at the strike, or to sell it.
enum class option_type { call, put };
// Whether a trade is still held: open from its creation until it is closed.
enum class trade_state { open, closed };

// "BUY", "SELL".
std::optional<trade_action> parse_trade_action(std::string_view text);
std::string_view trade_action_text(trade_action action);
// "CALL", "PUT".
std::optional<option_type> parse_option_type(std::string_view text);
std::string_view option_type_text(option_type type);
// "OPEN", "CLOSED".
std::optional<trade_state> parse_trade_state(std::string_view text);
std::string_view trade_state_text(trade_state state);

// A position's action as its record holds it. One that names neither side (a record's other
// text, or none set yet) is no purchase: it is valued and ordered as a sale, and strategy
// recognition and the action sort pass it over.
using recorded_action = recorded_word<trade_action, parse_trade_action, trade_action_text>;
// An option's type as its record holds it. One that names neither is valued, named and
// coloured as a put, and strategy recognition passes it over.
using recorded_option_type = recorded_word<option_type, parse_option_type, option_type_text>;

// The side of the deal that closes a position opened with that action: a sale closes a
// purchase, a purchase anything else.
inline trade_action closing_side(const recorded_action& opened)
{
    return opened == trade_action::buy ? trade_action::sell : trade_action::buy;
}

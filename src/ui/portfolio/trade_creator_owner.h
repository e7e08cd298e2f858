#pragma once
// What a Trade Creator window asks of its surroundings: the entry dialog of a new leg and the
// opening of a document with the desktop's program. The defaults are what the program does:
// the leg's entry dialog of this folder (trade_dialogs.h) and the desktop opener; the object
// keeps no state, so program_trade_creator_owner() serves every window. Tests put their own
// answers in place of the dialogs.
#include <string>

#include "market/market_tables.h"

class QWidget;
class program_context;
class trade;

class trade_creator_owner {
public:
    virtual ~trade_creator_owner() = default;

    // Runs the entry dialog of a leg of that kind ("STOCK_TRADE", "OPTION_TRADE", "CFD",
    // "SPREAD_BET") for the share, modally over the creator; fills the leg and answers true
    // when the user created it. The leg's share must be one of `shares`.
    virtual bool enter_leg(QWidget* creator, const std::string& kind, trade& leg,
                           const std::string& symbol, const std::string& market,
                           market_tables shares);
    // Opens a document of the installation folder with the desktop opener, as the main
    // window's help pages open: an opener that finds no program for it is logged and said.
    // False when it cannot be opened.
    virtual bool open_document(const std::string& path, const program_context& context);
};

// The defaults above, for the windows of the program (window thread).
trade_creator_owner& program_trade_creator_owner();

/*
 * Answers a Trade Creator's requests with the program's own leg dialog and desktop opener.
 */
#include "ui/portfolio/trade_creator_owner.h"

#include "context/program_context.h"
#include "runtime/page_opener.h"
#include "ui/portfolio/trade_dialogs.h"

bool trade_creator_owner::enter_leg(QWidget* creator, const std::string&, trade& leg,
                                    const std::string& symbol, const std::string& market,
                                    market_tables shares)
{
    return edit_trade(creator, leg, symbol, market, shares);
}

bool trade_creator_owner::open_document(const std::string& path, const program_context& context)
{
    return open_with_desktop_opener(context.jobs(), path, context.install_dir(), "Trade Creator");
}

trade_creator_owner& program_trade_creator_owner()
{
    // Built on the first call and lives until the program exits, so a window may keep the
    // reference.
    static trade_creator_owner defaults;
    return defaults;
}

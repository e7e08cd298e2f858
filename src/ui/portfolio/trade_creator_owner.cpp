#include "ui/portfolio/trade_creator_owner.h"

#include "platform/process.h"
#include "runtime/logs.h"
#include "ui/portfolio/trade_dialogs.h"

bool trade_creator_owner::enter_leg(QWidget* creator, const std::string&, trade& leg,
                                    const std::string& symbol, const std::string& market,
                                    market_tables shares)
{
    return edit_trade(creator, leg, symbol, market, shares);
}

bool trade_creator_owner::open_document(const std::string& path, const std::string& install_dir)
{
    std::string error;
    if (platform::open_document(path, install_dir, &error))
        return true;
    log_error("Trade Creator : " + path + " : " + error);
    return false;
}

trade_creator_owner& program_trade_creator_owner()
{
    static trade_creator_owner defaults;
    return defaults;
}

#include "ui/portfolio/trade_creator_owner.h"

#include "platform/dialogs.h"
#include "platform/process.h"
#include "runtime/logs.h"

bool trade_creator_owner::enter_leg(QWidget*, const std::string&, trade&, const std::string&,
                                    const std::string&)
{
    platform::show_message("Trade entry : not available in this version");
    return false;
}

bool trade_creator_owner::open_document(const std::string& path, const std::string& install_dir)
{
    std::string error;
    if (platform::open_document(path, install_dir, &error))
        return true;
    log_error("Trade Creator : " + path + " : " + error);
    return false;
}

#include "trades/trade_identity.h"

#include "text/conversions.h"

std::string new_trade_id(std::string_view kind_code, platform::TDateTime creation_time)
{
    std::string id(kind_code);
    id += double_to_string(creation_time);
    id += random_letters(3);
    return id;
}

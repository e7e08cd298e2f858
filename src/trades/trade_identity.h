#pragma once
// Identifiers of new trades: the kind's code (trade_kind_code), the creation time as text
// (general format, up to 15 significant digits) and three random lower-case letters. The
// letters come from the process's one generator, so two trades made in the same instant still
// differ.
#include <string>
#include <string_view>

#include "platform/datetime.h"

std::string new_trade_id(std::string_view kind_code, platform::TDateTime creation_time);

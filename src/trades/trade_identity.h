#pragma once
// Identifiers of new trades: the kind's code (trade_kind_code), the creation time as text
// (general format, up to 15 significant digits) and three random lower-case letters. The
// letters come from the process's one generator and are drawn again when they would repeat an
// identifier made lately, so trades made in the same instant, on any thread, always differ.
#include <string>
#include <string_view>

#include "platform/datetime.h"

std::string new_trade_id(std::string_view kind_code, platform::TDateTime creation_time);

// Makes a trade whose record is read into it at once: it draws no identifier, since the record
// gives it one (reading a portfolio would otherwise draw one for every trade and leg it holds,
// only to replace it). A trade made so has an empty identifier until it is read.
struct from_record_t {
    explicit from_record_t() = default;
};
inline constexpr from_record_t from_record{};

#pragma once
// How grids and dialogs show a trade's or an analyser's identifier and a trade's expiry to the
// user. An identifier is
// made of the kind's code, the creation date-time as a day number and three letters
// (trade_identity.h); a user reads it with the date and time written out. The identifier
// itself, as records hold it, never changes: only its text on the screen.
#include <string>
#include <string_view>

#include "platform/datetime.h"

class trade;

// "CMP 14 Dec 2026 17:05:23 dmo" for "CMP46004.7123456789dmo"; an identifier of another
// shape is shown as it stands.
std::string readable_trade_id(std::string_view id);
// "ST 14 Dec 2026 13:05:22" for the analyser identifier "ST46370.5453943866" (the kind's code
// and its creation time as a day number); an identifier of another shape as it stands.
std::string readable_analyzer_id(std::string_view id);
// "dd mmm yyyy"; "" for none (0: a share trade has no expiry).
std::string trade_expiry_text(platform::TDateTime expiry);
// An option's strike, the shortest decimal text of it; "" for a trade without one (a share,
// a CFD or a spread bet, whose entry price their own columns show).
std::string trade_strike_text(const trade& leg);

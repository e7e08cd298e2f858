#pragma once
// A clock for lengths of time, in days since a start of its own: it runs on at one pace
// whatever the computer's clock shows (a change to or from summer time, a clock set by hand).
#include "platform/datetime.h"

namespace platform {

// The system's steady clock; while a test clock is set (set_clock), that clock's moment in
// Universal Time.
TDateTime SteadyNow();

} // namespace platform

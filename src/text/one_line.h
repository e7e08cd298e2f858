#pragma once
// Texts written for a message box, put on one line for a log, where every entry is one line.
#include <string>
#include <string_view>

// The text with each run of line breaks turned into one blank; a break after a blank or at the
// start goes without one ("Refused.\n\nClose it" -> "Refused. Close it").
std::string on_one_line(std::string_view text);

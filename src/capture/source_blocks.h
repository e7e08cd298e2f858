#pragma once
// Pieces shared by the tagged configuration blocks of the data sources: the element lines,
// the number forms and the stored form of the start and stop times.
#include <iosfwd>
#include <string>
#include <string_view>

// Writes " <tag> value </tag>", one more blank when blank_after is set, a newline, and flushes.
// The value is written with "&", "<" and ">" escaped, so that no value can open or close an
// element of the block: a pattern or a command holding a tag's text reads back as written.
void write_source_element(std::ostream& out, std::string_view tag, std::string_view value,
                          bool blank_after = false);
// The value of the block's first <tag> element, trimmed and unescaped; a file written without
// escapes reads the same.
std::string source_value(std::string_view block, std::string_view tag);
// An address (a URL or a piece of one) without the blanks, tabs and line ends around it: a
// request for " http://..." fails as a bad URL, and a block written on another system may
// carry a CR before its closing tag.
std::string trimmed_address(std::string_view text);

// A double in the general notation with six significant digits, as printf's "%g" gives it
// ("700", "24", "2376", "0", "0.5"), whatever the process locale.
std::string format_general6(double value);

// The start and stop times of a source are fractions of a day; the blocks store them as the
// fraction times 2400, so that whole hours read like a clock ("700" is 07:00). The number is
// not split into hours and minutes: "830" is 830/2400 of a day, 08:18, and "2359" is
// 23:35:24. Existing files depend on that meaning, so it stays.
//
// Reading takes the whole number, with or without a fractional part, and divides it by 2400;
// empty or bad text gives 0. Writing multiplies by 2400 and keeps six significant digits,
// so every value that came from a block or a dialog (a whole hhmm number) is written back as
// the same text, and any other fraction of a day comes back within half a unit of the sixth
// digit of what was held: 0.0005 of a stored unit before 10:00 (stored below 1000), 0.005
// from then on (under a fifth of a second).
double stored_time_to_fraction(std::string_view stored);
std::string fraction_to_stored_time(double fraction);

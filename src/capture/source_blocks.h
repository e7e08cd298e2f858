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
// 23:35:24. Existing files depend on that meaning, so it stays; a clock time that is no whole
// number there is stored with decimals ("2398.33333" is 23:59).
//
// Reading takes the whole number, with or without a fractional part, and divides it by 2400;
// empty or bad text gives 0. Writing a time of day (a fraction from 0 to 1) rounds it to the
// millisecond, the schedule's resolution, and writes the fewest significant digits, six at
// least, that read back as that millisecond: every whole hhmm number is written back as the
// same text, and a clock minute keeps its minute however often it is written and read.
// Another fraction is written with six significant digits.
double stored_time_to_fraction(std::string_view stored);
std::string fraction_to_stored_time(double fraction);

// The creation dialogs' start and stop items are clock times "hhmm", four digits: "0001" is
// 00:01, "0930" 09:30 and "2359" 23:59. The fraction of the day they mean; -1 for an item
// that is no such time.
double clock_item_to_fraction(std::string_view hhmm);

#pragma once
// The small command language of a source's post-processing setting and of a price hint's
// preprocessing field, run on every fetched text before anything is extracted from it.
//
// Commands are separated by line feeds and tabs, the words of a command by blanks. The first
// word names the command and is compared exactly (letter case counts, nothing is trimmed, so
// "TO_LOWER\r" is no command); a word that names none, such as "NONE", does nothing:
//   PREPROCESS_CSV, PREPROCESS_YAHOO_UK/US/DE, PREPROCESS_CSV_UK/US/DE   table rewriters
//   REPLACE_ALL from to    every "from" becomes "to" (exactly two arguments, else nothing)
//   TO_LOWER, TO_UPPER     ASCII letters only
//   STRIP_HTML             tags blanked, length kept
//   FIXUP_FRACTION         the fraction bytes 0xBC, 0xBD, 0xBE become ".25", ".50", ".75"
// Words after the first are ignored by every command but REPLACE_ALL. Nothing is reported.
#include <string>
#include <vector>

// Runs the commands of the setting on the text in place; an empty setting does nothing.
void apply_post_processing(const std::string& setting, std::string& text);

// Runs already separated commands, in list order, on the text in place.
void run_post_processing_command(const std::vector<std::string>& commands, std::string& text);

// The commands of `setting` that `already_run` does not hold (compared word by word, blanks
// around them aside), in their order, joined by line feeds. A table rewriter run twice on a
// text destroys the table it made the first time, so a price hint's preprocessing skips what
// the source has already done.
std::string post_processing_not_yet_run(const std::string& setting,
                                        const std::string& already_run);

#pragma once
// End-of-day rows rebuilt from the ticks of the intraday day files: the ticks of one day
// become the row date, open, high, low, close, volume as archive/day_row.h makes it (the
// market's ticks alone once the day has one, the demo's simulated ones passed over), merged
// into the end-of-day file so that it keeps one row per date, ascending, the rebuilt row taking
// the place of an older row of its date. Ticks of price 0 or below, or whose time or price is
// no number, are no trade and are left out. The rows the file held stay as they were written;
// the header block is written back as its words.
//
// A tick's volume is the day's volume so far, as quote pages give it, so the row's volume is
// that of the latest tick that carries one. Ticks without a volume (-1, a teletext page gives
// none) make up no figure: when no tick of the day carries one, the row keeps the volume of
// the row of its date the file held, and a new row gets -1, the archive's unknown volume.
//
// The end-of-day file is replaced whole, so a failed write leaves the old one, and only what
// was written is counted. Day files are only read, under the lock of their folder, so a tick
// being appended is never read half-written.
#include <string>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "platform/datetime.h"

// Every calendar day from the day of `first` to the day of `last` of the share symbol.market;
// the number of days whose row was written. A share without an end-of-day file gets one with
// its header when a day has ticks. 0 when last is before first. `progress` is told after each
// day read, with the folder's lock held, so it must not wait; when it stops the walk nothing
// is written (the file is written once, for the whole range) and the answer is 0. Rows that
// could not go into the file (it is damaged or unreadable, or could not be written) add the
// file and why to `failed` when given, and the answer is 0.
// The file's copy is written through the command's writes (archive/share_file_writes.h), for
// the command to put in place with the folder's lock held throughout, in the share's turn; a
// stop heard there answers 0 and adds nothing to `failed`.
int update_eod_from_intraday(share_file_writes& writes, const archive_location& archive,
                             const std::string& symbol, const std::string& market,
                             platform::TDateTime first, platform::TDateTime last,
                             const upkeep_progress& progress = {},
                             unwritten_files* failed = nullptr);

// Order and equality of number rows by their first value; a row without values comes before
// any row and equals any row.
bool first_value_less(const std::vector<double>& a, const std::vector<double>& b);
bool first_value_equal(const std::vector<double>& a, const std::vector<double>& b);

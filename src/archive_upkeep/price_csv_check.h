#pragma once
// Whether a downloaded text is a daily price history that the CSV import can store, as the
// import itself reads it (read_csv_history_text): the Batch Downloader and Import Historical
// Data take and refuse the same texts. A page of markup (an HTML page served with a success
// status) is refused before it is read; so is a table without a single day. A history whose
// lines are days but for a few (a footer a server appends, "<!-- ... -->" or "end of data", a
// day with an empty cell) is taken: the import leaves those lines out, and the check names
// them as the import does.
#include <string>
#include <string_view>

#include "archive_upkeep/csv_import.h"

struct price_csv_check {
    bool valid = false;
    int days = 0;          // days the import takes
    std::string problem;   // why the text was refused; "" when valid
    csv_reading left_out;  // the lines the import leaves out
};

// `progress` as the reader's; a stop ends the check not valid, its problem "stopped".
price_csv_check check_price_csv(std::string_view text, const csv_progress& progress = {});

// "line N: markup, not a price table" for the first line that is markup (a page of HTML served
// with a success status); comment lines ("<!-- ... -->") are no markup. "" when none is.
std::string price_markup_problem(std::string_view text);

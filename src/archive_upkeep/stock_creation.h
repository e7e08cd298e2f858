#pragma once
// The file sets of new instruments made by the Create Single Stock window and the Multiple
// Stock Files Creator (ui/archive/): one share from a symbol, a market, a basic information
// text and end-of-day rows, or many from a symbol list file. The files themselves are made by
// instrument_files.h.
//
// End-of-day rows of a new share are added to its end-of-day file: rows already on file are
// never written over (re-creating an instrument keeps its history); the rows of dates the file
// lacks join them in date order.
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive_upkeep/archive_upkeep.h"
#include "market/market_tables.h"
#include "text/text_tables.h"

// The content of the first "precis" element of an information text, trimmed; "" without one.
std::string precis_of(const std::string& info_text);

// End-of-day rows from a text: a CSV price history (a title line, then comma-separated days)
// converted as the CSV import converts it, otherwise rows of blank-separated cells as they
// stand, after a header block ("<header>" ... "</header>" and its line end) when there is one.
string_matrix eod_rows_from_text(const std::string& text);

// Adds the rows to the share's end-of-day file, starting one with its header when there is
// none; false when nothing could be written or there is no row. The file (or the share's
// folder) that could not be written, and the system's reason, go to `unwritten` when given.
bool add_eod_rows(const archive_location& archive, const std::string& symbol,
                  const std::string& market, const string_matrix& rows,
                  unwritten_files* unwritten = nullptr);

struct single_stock_input {
    std::string install_dir;  // without a trailing "/"
    std::string symbol;       // as typed
    std::string market;
    std::string basic_info_pane;
    std::string end_of_day_pane;
    market_tables tables;     // the share list that gives the subgroup and the name
    // A share whose description or information file is already in its folder is left as it
    // was unless this is set (the window asks the user first).
    bool replace_existing = false;
};

struct single_stock_result {
    bool created = false;        // the file set is in place
    bool already_kept = false;   // left as it was: the share has its files (message asks)
    int rows = 0;                // end-of-day rows given to the file
    bool rows_written = true;    // false when rows were found but could not be written
    std::string basic_info;      // what the information file holds
    std::string message;         // "" when all went well
};

// A share the archive already keeps (its description or information file is in its folder)
// is left as it was, with already_kept set and a message that asks whether to replace them,
// unless the input says to replace: then its description and information file are written
// anew and its end-of-day rows kept, rows of new dates joining them.
// The basic information is the pane's text, or, when the pane is empty, the "precis" of
// "data_archive/temp/<symbol>.info". The end-of-day rows are those of the pane, or, when it
// is empty, of "data_archive/temp/<symbol>.ohlc". Only rows the share's end-of-day file reads
// back are added (a row of a day and four prices gets the unknown volume -1); the message
// names the lines left out.
single_stock_result create_single_stock(const single_stock_input& input);

// One line of a symbol list file: symbol, market, subgroup, then the name's words.
struct stock_list_entry {
    std::string symbol;
    std::string market;
    std::string subgroup;
    std::string name;  // the words from the fourth field on, joined by single blanks
};

// The lines of at least four fields; the others (a title line, a blank line) are passed over.
std::vector<stock_list_entry> stock_list_entries(const string_matrix& rows);

// Symbols of the shares made, of those the archive already kept (their files left as they
// were: a list never replaces what a share has gathered), and "symbol market" of the sets
// that could not be made. Of the shares made, those the share list does not hold on their
// market under their subgroup are named again: the program reads a share's files only from
// the folder its row in stockslist.csv gives.
struct stock_list_result {
    std::vector<std::string> made;
    std::vector<std::string> kept;
    std::vector<std::string> failed;
    std::vector<std::string> unlisted;
};
stock_list_result create_stock_list_files(const archive_location& archive,
                                          const std::vector<stock_list_entry>& entries);
// "Made : 2 (ABC, DEF); already kept, left as they were : 1 (AD)", and the sets that could
// not be made and the shares made that the share list does not hold, when there are any.
std::string stock_list_summary(const stock_list_result& result);

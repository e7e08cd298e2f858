#pragma once
// The bundled page exporter: a stand-in for a teletext decoder, so that an installation
// without a TV card captures something. It reads the script the Data Capture window writes
// and, once a minute, writes each page the script exports as a teletext-style text file.
//
// Every page lists the shares of the installation's share list under their teletext (CEEFAX)
// symbols, each with a price that moves as a random walk from a plausible level, and a clock
// line. The pages say plainly that the prices are simulated.
//
// Page layout (each line ends with "\n"):
//   " P<page> <channel> DEMO PAGE   <Ddd dd Mmm yyyy>"
//   " SIMULATED PRICES - NOT MARKET DATA"
//   " Prices at <hh:nn> "                       the first clock time on the page
//   ""
//   " <symbol padded to 10> <price, 2 decimals> <change on the start, signed>"  per share
//
// A symbol that is the tail of another symbol on the page ("EON" of "HALEON") stands above
// it, so that a search for the symbol followed by a number finds its own line first.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "capture/teletext_pages.h"
#include "platform/datetime.h"


// True when the file is missing or holds a page this exporter wrote (by its warning line).
bool is_demo_page_file(const std::string& path);

struct export_request {
    std::string channel;
    int page = 0;
    std::string path;  // "<folder>/<channel>_<page>.txt"
};

// The EXPORT lines of a script ("EXPORT <channel><page> FILE=<path>", the line end CR LF or
// LF), in script order. Only files directly in `folder` named "<channel>_<page>.txt", with
// a valid channel and page whose key matches, are taken; every other line is skipped. A path
// may name `folder` by another name (a link to it, as two installations sharing one temporary
// folder name it): the request's path is then the page's file under `folder`'s own name.
std::vector<export_request> read_export_requests(const std::string& script_text,
                                                 const std::string& folder);

// Every installation whose temporary folder this is keeps, beside the script, a page list of
// its own: the script's text in a file named "Velmora.<process id>-<n>.vts" by the program
// that writes it (the process id of that program, n told apart by the program). The one
// exporter that writes the folder's pages writes the pages of every list whose program still
// runs, so that two installations on one folder with different pages both have theirs
// written, whichever exporter holds the folder.
std::string page_list_name(long process_id, int number);
// The writer's process id when the name (no folder) is a page list's; 0 otherwise.
long page_list_writer(std::string_view name);
// The pages of the script and of every page list in `folder` whose writer still runs, each
// page once (the script's first, then the lists' by name).
std::vector<export_request> read_folder_requests(const std::string& script_path,
                                                 const std::string& folder);

struct demo_share {
    std::string symbol;  // the teletext symbol shown on the page
    bool index = false;
    double start = 0.0;  // the level the walk started from
    double price = 0.0;
};

// A plausible starting level: the index levels of the bundled indices, else a level drawn
// from the symbol within the region's usual range (pence in the UK, dollars or euros).
double demo_start_level(const std::string& share_symbol, const std::string& region);

// One line per teletext symbol of the share list's rows (cells: symbol, market, subgroup,
// region, ..., teletext symbol in cell 8); rows of the FTSE_AIM subgroup, rows without a
// teletext symbol and repeated symbols are left out.
std::vector<demo_share> demo_shares_from_table(const std::vector<std::vector<std::string>>& rows);

class page_exporter {
public:
    page_exporter(std::vector<demo_share> shares, std::uint64_t seed);

    // One minute's move of every price.
    void step();
    std::string page_text(const export_request& request, platform::TDateTime now) const;
    // Writes each page of the demonstration channel to a temporary file and renames it into
    // place, so a reader never sees half a page. Pages of any other channel are a real
    // decoder's, and a file that holds no page of this exporter (a page the user exported
    // himself) is never overwritten. The number written.
    int write_pages(const std::vector<export_request>& requests, platform::TDateTime now) const;

    const std::vector<demo_share>& shares() const { return shares_; }

private:
    std::vector<demo_share> shares_;
    std::mt19937_64 engine_;
};

// True when the process runs this exporter program (by its name, as the system keeps it).
bool is_page_exporter_process(long process_id);

// The newest exporter started on a folder is the only one that writes its pages. Each one
// names itself (by process id) in the folder's claim file when it starts; before every round
// it takes the file's lock, and an exporter that finds another one named there has been
// replaced and writes nothing more. Under the lock a round cannot interleave with a newer
// exporter's claim.
class page_folder_claim {
public:
    static constexpr const char* file_name = "page_exporter.claim";

    page_folder_claim(std::string folder, long process_id);

    // Names this exporter in the claim file. False when the file cannot be written.
    bool claim() const;
    // Runs `round` under the file's lock while the file still names this exporter (a file
    // gone since the claim is made again for it). False, without running it, once another
    // exporter has claimed the folder.
    bool while_held(const std::function<void()>& round) const;
    // The process id the folder's claim file names; 0 when there is none.
    static long holder(const std::string& folder);

private:
    std::string path_;
    long process_id_;
};

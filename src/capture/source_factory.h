#pragma once
// The source configuration files of the regional locale folder ("datasource.info",
// "last_datasource.info" and the "ds_*.info" presets): any number of tagged source blocks,
// one after another, with nothing else in the file. This reads them into sources and writes
// a list of sources back.
#include <string>
#include <vector>

#include "capture/data_source.h"
#include "market/market_tables.h"

class capture_http;

// The kind name of a source (source_kind_name of its kind).
std::string source_kind_name(const data_source& source);

// In which order a configuration text's sources are listed.
enum class block_order {
    by_kind,     // web price, teletext, web news, file price, file news; each kind in file order
    as_written,  // the order of the blocks in the text (a list saved as it was shown)
};

// The sources of a configuration text, in the given order. A block without its
// closing tag ends the reading of its kind. A block that cannot be read is logged and
// skipped; the others are still read. Each source created is logged ("Created
// web_price_source : " and its base URL, and so on). Web sources use http, and web price
// sources find the symbols of their subgroup in `tables`; teletext sources read their pages
// from export_folder.
source_list create_sources_from_text(const std::string& text, capture_http* http,
                                     market_tables tables,
                                     const std::string& export_folder = {},
                                     block_order order = block_order::by_kind);

// A block at the top level of a configuration text whose tag names no kind of source (a
// misspelt "<web_prices_source>"): the reading passes over it, so it is named to the user.
struct unknown_source_block {
    std::string tag;        // as written, without the angle brackets
    std::size_t line = 0;   // of its opening tag, 1 for the first line
};

// The unknown blocks of a text, in text order. An element holding a block of a known kind
// (a wrapper around the sources) is no block of its own; the elements inside a block, known
// or not, are its fields.
std::vector<unknown_source_block> unknown_source_blocks(const std::string& text);

// Why a configuration file gave fewer sources than it should, naming the file: "could not
// read <path>", "<path> is empty", "<path> holds no source block", "none of the 3 sources in
// <path> could be read", "1 of the 3 sources in <path> could not be read". A block of no known
// kind counts among the sources and is named after that with its line: "1 of the 2 sources in
// <path> could not be read: unknown kind <web_prices_source> at line 9". "" when every block
// of the text gave a source. `readable`: whether the file could be read at all; `created`: how
// many sources the text gave; `copy_note`: what became of the file as it was, said before the
// unknown blocks: "1 of the 2 sources in <path> could not be read (the file as it was is kept
// as <copy>): unknown kind ...".
std::string source_file_problem(const std::string& path, bool readable, const std::string& text,
                                std::size_t created, const std::string& copy_note = {});

// The blocks of the sources in list order, each as its kind writes it.
std::string sources_to_text(const source_list& sources);

#pragma once
// The stretch of a price page that holds one share's figures: its record. A page names its
// shares by their identifiers, and a share's figures are read in its record only, never from
// another share's line:
// - a share's own line, from its name on, and the lines below it up to the line that names
//   the next share: a page that writes one cell a line keeps a share's figures together, and
//   a line without a volume takes none from the next share's line;
// - for figures a page writes before the name (a hint's volume "last before" the price), the
//   lines above it after the previous share's line, and its own line;
// - where two shares stand on one line, the record ends at the other share's name;
// - on a page of rows (a teletext page) a record is its own line alone.
// The other shares are every share the share list names in the page's naming, whether the
// source reads it or not; a name the list does not know bounds nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "market/market_tables.h"

class equity;

// Which of its names a page calls a share by.
enum class page_naming { symbol, key, quote, ceefax, teletext, videotext, every };

// The share's names in that naming, empty ones left out.
std::vector<std::string> share_names(const equity& share, page_naming naming);
// Every name the share list gives shares in that naming, empty ones left out.
std::vector<std::string> listed_names(market_tables tables, page_naming naming);

enum class record_form { lines_between_shares, one_line };

// Where one share's record lies on the page; every bound is an offset, `end`s one past.
struct share_record {
    std::size_t lead = 0;   // the lines above the name that follow the previous share's line
                            // (its name's end, on a shared line)
    std::size_t begin = 0;  // the name's own line (its name, on a line shared with the
                            // previous share)
    std::size_t line_end = std::string_view::npos;  // past its own line's break
    std::size_t end = std::string_view::npos;       // the next share's line (or name)

    // Figures written after the name: its line and the lines below it.
    bool after_holds(std::size_t from, std::size_t to) const { return begin <= from && to <= end; }
    // Figures written before the name: the lines above it and its own line.
    bool before_holds(std::size_t from, std::size_t to) const
    {
        return lead <= from && to <= line_end;
    }
    bool holds(std::size_t from, std::size_t to) const { return lead <= from && to <= end; }
};

class share_records {
public:
    // No names known: one record, the whole page.
    share_records() = default;
    share_records(std::string_view text, const std::vector<std::string>& names,
                  record_form form = record_form::lines_between_shares);

    // The record of the share named at `at` by one of `own`, its own names, which never bound
    // it (nor does another share's name inside its own, "AMOCO" of "BP AMOCO"). `text` is the
    // page the records were made of.
    share_record record_of(std::string_view text, std::size_t at,
                           const std::vector<std::string>& own) const;

private:
    struct naming {
        std::size_t begin;
        std::size_t end;
        std::size_t name;  // in names_
    };
    bool is_own(const naming& at, const std::vector<std::string>& own) const;
    // The first line break in [from, to); npos for none.
    std::size_t first_break(std::size_t from, std::size_t to) const;
    // The last line break in [from, to); npos for none.
    std::size_t last_break(std::size_t from, std::size_t to) const;

    std::vector<std::string> names_;  // sorted, each once
    std::vector<naming> namings_;     // in page order
    std::vector<std::size_t> breaks_;
    std::size_t size_ = std::string_view::npos;
    record_form form_ = record_form::lines_between_shares;
};

#pragma once
// How to read the texts of one kind of price page: which texts the hint is for, the
// post-processing to run first, the separators, the identifier kind that stands before the
// price, the date and time stamp patterns and how each stamp goes with its price.
//
// "price_hint.info" in the installation folder holds any number of price_hint blocks; the
// source dialogs append one, the main window reads them all at start and again whenever the
// file has changed. Values are
// written with "&", "<" and ">" escaped, so a pattern holding "<" or a tag's text reads back
// as written; files written without escapes read the same.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "capture/text_format.h"

// The text format's fields (text_format.h) are the hint's date and time formats, stamp
// patterns, separators and local time, stored in the hint's own line order.
class price_hint : public text_format {
public:
    // Every field empty.
    price_hint() = default;
    // The format's fields; every other field empty.
    explicit price_hint(const text_format& format) : text_format(format) {}
    // From the text of one block: what stands between "<price_hint>" and "</price_hint>", or
    // the whole block. Each tag is looked for from the start of the text on its own, so their
    // order does not matter and the first of a repeated tag counts; a missing tag reads "".
    explicit price_hint(std::string_view block);

    // The block: "<price_hint>", one " <tag> value </tag>" line per field, "</price_hint>",
    // each line ended by "\n". The stream is flushed; its state tells the caller whether the
    // write went through.
    std::ostream& write(std::ostream& out) const;

    bool operator==(const price_hint&) const = default;

    // The block's lines are identifier, preprocessing, symbol_price_pattern, date_format,
    // time_format, datestamp_pattern, timestamp_pattern, volume_pattern, assoc_sp_d,
    // assoc_sp_t, assoc_sp_v, decimal_separator, thousands_separator, field_separator and
    // localtime.
    std::string identifier;            // a regular expression that recognises the hint's texts
    std::string preprocessing;         // post-processing commands run on a copy of the text
    std::string symbol_price_pattern;  // which identifier of a share stands before its price
    std::string volume_pattern;        // finds the volume stamps; empty: no volume
    std::string assoc_sp_d;            // which date stamp goes with the price
    std::string assoc_sp_t;            // which time stamp goes with the price
    std::string assoc_sp_v;            // which volume stamp goes with the price
};

// Every block of a "price_hint.info" text, in file order. Reading stops at the first opening
// tag without a closing one after it; a block whose closing tag is missing in the middle of
// the text is read together with the next block as one hint. Text between blocks is skipped.
std::vector<price_hint> read_price_hints(std::string_view text);
// The same from a file; empty when it cannot be read.
std::vector<price_hint> load_price_hints(const std::string& path);
// Appends one block to the file, creating it when missing. False when the write failed.
bool append_price_hint(const std::string& path, const price_hint& hint);

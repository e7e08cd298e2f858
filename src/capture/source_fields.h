#pragma once
// The settings every kind of source has beside those of the place it reads from (a channel
// and page, an address, a file): its name and identifier, its update rate and hours, the
// post-processing of its text, the market subgroups it serves and how the prices in its text
// are read. The sources keep them in their common base (scheduled_source.h) and the source
// dialogs fill them through one part; this reads and writes them in a configuration block.
//
// The kinds write their blocks in orders and spacings of their own, which existing files
// depend on: a block_form lists the lines of one kind's block, the common fields and the
// kind's own elements, in the order and with the trailing blanks that kind writes.
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "capture/source_kind.h"
#include "capture/text_format.h"

inline constexpr int default_update_rate = 300;   // seconds
inline constexpr int minimum_update_rate = 60;    // seconds
inline constexpr double default_start_time = 0.01;  // 00:14:24
inline constexpr double default_stop_time = 0.99;   // 23:45:36

struct source_fields {
    std::string name{};
    std::string identifier{};
    int update_rate = default_update_rate;  // seconds
    // Fractions of a day; the blocks store them as stored_time_to_fraction reads them.
    double start = default_start_time;
    double stop = default_stop_time;
    std::string post_processing{};
    std::string market_subgroups{};  // names separated by white space
    text_format format{};
};

// What one line of a block holds.
enum class block_field {
    own,  // an element of the kind's own, handed to the writer by its tag
    name,
    identifier,
    update_rate,
    start,
    stop,
    post_processing,
    market_subgroups,
    text_format,  // the format's lines as the form's layout has them; the line has no tag
};

struct block_line {
    std::string_view tag;
    block_field field = block_field::own;
    bool blank_after = false;  // one blank after the closing tag
};

// One kind's block: its lines in order and how it holds a text format.
struct block_form {
    std::span<const block_line> lines;
    text_format_layout format_layout;
};

// The value of one of the kind's own elements.
struct own_element {
    std::string_view tag;
    std::string value;
};

// The common fields of a block's content (see source_value). A field the form has no line
// for keeps its default; an element missing from the block reads "", the rate 0 and the
// times 0. The format is as stored_text_format gives it. A block with one of the form's
// lines opened and not closed (cut short inside it) raises damaged_record.
source_fields read_source_fields(std::string_view block, const block_form& form);

// The whole block: the kind's root tag, the form's lines in order (the common fields from
// `fields`, the kind's own elements from `own`, found by tag; one missing there is written
// empty), the closing root tag. Each line as write_source_element writes it.
void write_source_block(std::ostream& out, source_kind kind, const block_form& form,
                        const source_fields& fields, std::initializer_list<own_element> own);

#pragma once
// How the prices in a fetched text are read: the date and time formats, the date and time
// stamp patterns, the separators and the local-time offset. Each price source kind keeps one,
// and a price hint is one with the hint's own fields beside it, so that a source dialog fills
// a source and its hint from the same value.
//
// The configuration blocks of the price sources store it under the same tags and in the same
// order (localtime, date_format, time_format, datestamp_pattern, timestamp_pattern,
// field_separator, decimal_separator, then thousands_separator where the kind keeps one), but
// each kind in its own way; text_format_layout says how. The stored texts of existing files
// depend on those differences, so they stay.
#include <iosfwd>
#include <string>
#include <string_view>

struct text_format {
    std::string date_format;          // kept and written; no extraction step reads it
    std::string time_format;          // kept and written; no extraction step reads it
    std::string datestamp_pattern;    // a pattern name or an expression finding date stamps
    std::string timestamp_pattern;    // the same for time stamps
    std::string field_separator;      // replaced by one blank
    std::string decimal_separator;    // replaced by "." before extraction
    std::string thousands_separator;  // removed
    std::string localtime;            // hours added to the date-time found, as decimal text

    // The local time in hours; 0 when the text is not a number.
    double localtime_hours() const;
    // The hours in the general notation with 15 significant digits ("0", "1.5", "-2").
    void set_localtime_hours(double hours);

    bool operator==(const text_format&) const = default;
};

// How one kind's block holds a text format.
struct text_format_layout {
    // The local time as a number: text that is not one reads as 0, and it is written with six
    // significant digits ("1.5", "0"). Otherwise the text is kept as it came.
    bool localtime_as_number = false;
    // Whether the block has a thousands_separator line; a kind without one keeps none.
    bool thousands_separator = false;
    // One blank after the localtime, field_separator and decimal_separator lines.
    bool blank_after_localtime_and_separators = false;
};

inline constexpr text_format_layout teletext_format_layout{true, false, false};
inline constexpr text_format_layout web_price_format_layout{false, true, false};
inline constexpr text_format_layout file_format_layout{true, false, true};

// The format as a block of the layout holds it: the local time in the layout's form and no
// thousands separator where the layout has none. Applied twice it changes nothing more.
text_format stored_text_format(text_format format, const text_format_layout& layout);

// The fields of a block's content (see source_value), as stored_text_format gives them; a
// missing tag reads "".
text_format read_text_format(std::string_view block, const text_format_layout& layout);

// The block's format lines in their order, each as write_source_element writes it, the values
// as stored_text_format gives them.
void write_text_format(std::ostream& out, const text_format& format,
                       const text_format_layout& layout);

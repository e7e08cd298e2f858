/*
 * Reads a price source's text format from its configuration block and writes it back. Both
 * directions pass the value through stored_text_format, so a format changed in memory is saved in
 * the form a later read would give. The layout carries what differs between source kinds, so
 * reading and writing one block need the same layout.
 */
#include "capture/text_format.h"

#include <utility>

#include "capture/source_blocks.h"
#include "text/conversions.h"

double text_format::localtime_hours() const
{
    double hours = 0.0;
    return try_string_to_double(localtime, hours) ? hours : 0.0;
}

void text_format::set_localtime_hours(double hours)
{
    localtime = double_to_string(hours);
}

text_format stored_text_format(text_format format, const text_format_layout& layout)
{
    // The text goes through a number and back: "1.50" becomes "1.5" and "abc" becomes "0".
    if (layout.localtime_as_number)
        format.localtime = format_general6(format.localtime_hours());
    if (!layout.thousands_separator)
        format.thousands_separator.clear();
    return format;
}

text_format read_text_format(std::string_view block, const text_format_layout& layout)
{
    text_format format;
    format.localtime = source_value(block, "localtime");
    format.date_format = source_value(block, "date_format");
    format.time_format = source_value(block, "time_format");
    format.datestamp_pattern = source_value(block, "datestamp_pattern");
    format.timestamp_pattern = source_value(block, "timestamp_pattern");
    format.field_separator = source_value(block, "field_separator");
    format.decimal_separator = source_value(block, "decimal_separator");
    if (layout.thousands_separator)
        format.thousands_separator = source_value(block, "thousands_separator");
    return stored_text_format(std::move(format), layout);
}

void write_text_format(std::ostream& out, const text_format& format,
                       const text_format_layout& layout)
{
    // A format changed since it was read may hold 15 significant digits from set_localtime_hours,
    // or a thousands separator the layout lacks, so it is brought to the stored form here too.
    const text_format stored = stored_text_format(format, layout);
    const bool blank = layout.blank_after_localtime_and_separators;
    write_source_element(out, "localtime", stored.localtime, blank);
    write_source_element(out, "date_format", stored.date_format);
    write_source_element(out, "time_format", stored.time_format);
    write_source_element(out, "datestamp_pattern", stored.datestamp_pattern);
    write_source_element(out, "timestamp_pattern", stored.timestamp_pattern);
    write_source_element(out, "field_separator", stored.field_separator, blank);
    write_source_element(out, "decimal_separator", stored.decimal_separator, blank);
    if (layout.thousands_separator)
        write_source_element(out, "thousands_separator", stored.thousands_separator);
}

/*
 * Reads and writes a source block by following a block_form, which gives the tag of each line and
 * the field it holds. Reading looks each line up by its tag, so the order in the block does not
 * matter there; writing follows the order of the form. Values of lines marked own do not pass
 * through source_fields: reading leaves them to the caller, and writing takes them from the list
 * passed in. Because both directions use the same form, a tag changed in it no longer matches
 * blocks written before.
 */
#include "capture/source_fields.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <vector>

#include "capture/source_blocks.h"
#include "text/conversions.h"
#include "text/tagged_text.h"

namespace {

// The format's lines as a block of that layout writes them.
constexpr std::string_view format_tags[] = {"localtime", "date_format", "time_format",
                                            "datestamp_pattern", "timestamp_pattern",
                                            "field_separator", "decimal_separator"};

// Raises damaged_record when one of the block's own lines is opened and not closed: a block
// cut inside a line would otherwise read the rest of the block, or nothing, as its value.
// A line missing whole reads as its documented default and is no damage, and a tag's text
// inside another line's value (written unescaped by older files: a pattern's "(?<name>...)")
// opens no line.
void refuse_unclosed_lines(std::string_view block, const block_form& form)
{
    // The form has a single entry for the text format, which stands for seven lines in the block,
    // or eight with the thousands separator. A tag left out of this list would not be checked.
    std::vector<std::string_view> tags;
    for (const block_line& line : form.lines) {
        if (line.field != block_field::text_format) {
            tags.push_back(line.tag);
            continue;
        }
        tags.insert(tags.end(), std::begin(format_tags), std::end(format_tags));
        if (form.format_layout.thousands_separator)
            tags.push_back("thousands_separator");
    }
    // All whole elements are gathered before any tag is judged, since a tag may stand inside the
    // value of an element that comes later in the list.
    std::vector<element_offsets> whole;
    for (const std::string_view tag : tags)
        if (const element_offsets at = find_tagged_element(block, tag); at.found())
            whole.push_back(at);
    const auto inside_a_value = [&](std::size_t pos) {
        return std::any_of(whole.begin(), whole.end(), [pos](const element_offsets& at) {
            return pos > at.open_pos && pos < at.close_pos;
        });
    };
    std::string unclosed;
    for (const std::string_view tag : tags) {
        const element_offsets at = find_tagged_element(block, tag);
        // If a whole pattern element runs from 40 to 90, an unclosed name tag at 60 is part of its
        // value and passes, while one at 10 is a line cut short.
        if (at.open_pos != std::string::npos && at.close_pos == std::string::npos &&
            !inside_a_value(at.open_pos))
            unclosed += (unclosed.empty() ? "<" : ", <") + std::string(tag) + ">";
    }
    // Thrown only after the loop, so that one message names every unclosed line.
    if (!unclosed.empty())
        throw damaged_record("cut short: " + unclosed + " not closed");
}

} // namespace

source_fields read_source_fields(std::string_view block, const block_form& form)
{
    // Comes before any field is read, so a damaged block gives an exception and never a partly
    // filled result.
    refuse_unclosed_lines(block, form);
    source_fields fields;
    for (const block_line& line : form.lines) {
        switch (line.field) {
        case block_field::own: break;
        case block_field::name: fields.name = source_value(block, line.tag); break;
        case block_field::identifier: fields.identifier = source_value(block, line.tag); break;
        case block_field::update_rate:
            fields.update_rate = string_to_int(source_value(block, line.tag));
            break;
        case block_field::start:
            fields.start = stored_time_to_fraction(source_value(block, line.tag));
            break;
        case block_field::stop:
            fields.stop = stored_time_to_fraction(source_value(block, line.tag));
            break;
        case block_field::post_processing:
            fields.post_processing = source_value(block, line.tag);
            break;
        case block_field::market_subgroups:
            fields.market_subgroups = source_value(block, line.tag);
            break;
        case block_field::text_format:
            // Gets the whole block and not one value, because the format is spread over several
            // lines.
            fields.format = read_text_format(block, form.format_layout);
            break;
        }
    }
    return fields;
}

namespace {

std::string line_value(const block_line& line, const source_fields& fields,
                       std::initializer_list<own_element> own)
{
    switch (line.field) {
    case block_field::own: {
        const auto found = std::find_if(own.begin(), own.end(),
                                        [&](const own_element& e) { return e.tag == line.tag; });
        // An own line for which the caller passed no element is still written, with an empty
        // value.
        return found == own.end() ? std::string() : found->value;
    }
    case block_field::name: return fields.name;
    case block_field::identifier: return fields.identifier;
    case block_field::update_rate: return int_to_string(fields.update_rate);
    case block_field::start: return fraction_to_stored_time(fields.start);
    case block_field::stop: return fraction_to_stored_time(fields.stop);
    case block_field::post_processing: return fields.post_processing;
    case block_field::market_subgroups: return fields.market_subgroups;
    // write_source_block handles the format itself and does not ask for its value here.
    case block_field::text_format: break;
    }
    return {};
}

} // namespace

// Each line of the form is written even when its value is empty. The elements in `own` are matched
// by tag, so their order in the call does not matter; one whose tag the form does not mark as own
// is not written.
void write_source_block(std::ostream& out, source_kind kind, const block_form& form,
                        const source_fields& fields, std::initializer_list<own_element> own)
{
    const char* const root_tag = source_kind_name(kind);
    out << '<' << root_tag << ">\n";
    for (const block_line& line : form.lines) {
        if (line.field == block_field::text_format)
            write_text_format(out, fields.format, form.format_layout);
        else
            write_source_element(out, line.tag, line_value(line, fields, own), line.blank_after);
    }
    out << "</" << root_tag << ">\n";
    // The element lines flush themselves, but the closing tag is written after the last of them. A
    // block that lacks it in the file ends the reading of its kind.
    out.flush();
}

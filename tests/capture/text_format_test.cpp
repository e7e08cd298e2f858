// The text format of the price sources: its lines in each kind's block, reading them back, and
// the form each kind keeps its local time in.
#include <gtest/gtest.h>

#include <sstream>

#include "capture/price_hint.h"
#include "capture/text_format.h"

namespace {

std::string lines_of(const text_format& format, const text_format_layout& layout)
{
    std::ostringstream out;
    write_text_format(out, format, layout);
    return out.str();
}

// Every field set, as a source dialog fills it.
text_format dialog_format()
{
    text_format format;
    format.date_format = "UK_DATE";
    format.time_format = "FORMAT_24H";
    format.datestamp_pattern = "DATE_STAMP";
    // The lookbehind puts a "<" into a value, a character the block's own tags are made of, so the
    // round trip below covers its escaping too.
    format.timestamp_pattern = "(?<=at )\\d\\d:\\d\\d";
    format.field_separator = ";";
    format.decimal_separator = ",";
    format.thousands_separator = "'";
    // Nine significant digits, more than a number-keeping kind writes: such a kind ends up with
    // 1.23457, while one that keeps text holds 1.23456789 whole.
    format.set_localtime_hours(1.23456789);
    return format;
}

struct kind {
    const char* name;
    text_format_layout layout;
};

const kind kinds[] = {{"teletext", teletext_format_layout},
                      {"web price", web_price_format_layout},
                      {"file", file_format_layout}};

TEST(TextFormat, EachKindWritesItsDefaultLines)
{
    // The lines are compared character for character. The kinds differ in the empty local time (0
    // where it is kept as a number, blank for a web price), in the thousands line that only the
    // web price has, and in the blank that the file kind writes after some closing tags.
    const struct {
        const char* name;
        text_format_layout layout;
        const char* lines;
    } rows[] = {
        {"teletext", teletext_format_layout,
         " <localtime> 0 </localtime>\n"
         " <date_format>  </date_format>\n"
         " <time_format>  </time_format>\n"
         " <datestamp_pattern>  </datestamp_pattern>\n"
         " <timestamp_pattern>  </timestamp_pattern>\n"
         " <field_separator>  </field_separator>\n"
         " <decimal_separator>  </decimal_separator>\n"},
        {"web price", web_price_format_layout,
         " <localtime>  </localtime>\n"
         " <date_format>  </date_format>\n"
         " <time_format>  </time_format>\n"
         " <datestamp_pattern>  </datestamp_pattern>\n"
         " <timestamp_pattern>  </timestamp_pattern>\n"
         " <field_separator>  </field_separator>\n"
         " <decimal_separator>  </decimal_separator>\n"
         " <thousands_separator>  </thousands_separator>\n"},
        {"file", file_format_layout,
         " <localtime> 0 </localtime> \n"
         " <date_format>  </date_format>\n"
         " <time_format>  </time_format>\n"
         " <datestamp_pattern>  </datestamp_pattern>\n"
         " <timestamp_pattern>  </timestamp_pattern>\n"
         " <field_separator>  </field_separator> \n"
         " <decimal_separator>  </decimal_separator> \n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A block without the lines reads as the kind's default, which writes the same lines.
        const text_format read = read_text_format("", r.layout);
        // In a number-keeping kind an empty local time becomes "0", so reading an empty block and
        // storing an empty format must come to the same.
        EXPECT_EQ(read, stored_text_format({}, r.layout));
        EXPECT_EQ(lines_of(read, r.layout), r.lines);
        EXPECT_EQ(read_text_format(r.lines, r.layout), read);
    }
}

TEST(TextFormat, BlocksReadAndWriteBackInTheKindsForm)
{
    struct row {
        const char* name;
        text_format_layout layout;
        const char* block;
        const char* localtime;  // as kept and written
        double hours;
        // The number-keeping rows with a "." in their block still expect "" here, as their layouts
        // have no thousands line.
        const char* thousands;
    };
    // Kept as a number, " 1.50 " becomes "1.5" and -1.234567 is rounded to six significant digits,
    // -1.23457. A web price keeps "+1.50" as typed and turns it into 1.5 only when asked for the
    // hours. Text that is no number counts as 0 hours in both forms.
    const row rows[] = {
        {"teletext keeps a number", teletext_format_layout,
         "<localtime> 1.50 </localtime><thousands_separator>.</thousands_separator>", "1.5", 1.5,
         ""},
        {"teletext reads other text as 0", teletext_format_layout, "<localtime>soon</localtime>",
         "0", 0.0, ""},
        {"teletext six digits", teletext_format_layout, "<localtime> -1.234567 </localtime>",
         "-1.23457", -1.23457, ""},
        {"web price keeps the text", web_price_format_layout,
         "<localtime> +1.50 </localtime><thousands_separator>.</thousands_separator>", "+1.50",
         1.5, "."},
        {"web price keeps text that is no number", web_price_format_layout,
         "<localtime> soon </localtime>", "soon", 0.0, ""},
        {"file keeps a number", file_format_layout,
         "<localtime> 2 </localtime><thousands_separator>.</thousands_separator>", "2", 2.0, ""},
        {"file reads a missing time as 0", file_format_layout, "", "0", 0.0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The same three fields end each row's block, with blanks around the values and an escaped
        // pattern, so trimming and unescaping are checked whatever the local time holds.
        const std::string block = std::string(r.block) +
                                  "<date_format> UK_DATE </date_format>"
                                  "<datestamp_pattern> (?&lt;d&gt;\\d+) </datestamp_pattern>"
                                  "<field_separator> | </field_separator>";
        const text_format read = read_text_format(block, r.layout);
        EXPECT_EQ(read.localtime, r.localtime);
        EXPECT_DOUBLE_EQ(read.localtime_hours(), r.hours);
        EXPECT_EQ(read.thousands_separator, r.thousands);
        EXPECT_EQ(read.date_format, "UK_DATE");
        EXPECT_EQ(read.datestamp_pattern, "(?<d>\\d+)");
        EXPECT_EQ(read.field_separator, "|");

        const std::string written = lines_of(read, r.layout);
        // The searched text stops at the closing tag, since the file kind puts a blank between it
        // and the line end.
        EXPECT_NE(written.find(std::string(" <localtime> ") + r.localtime + " </localtime>"),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find(" <datestamp_pattern> (?&lt;d&gt;\\d+) </datestamp_pattern>\n"),
                  std::string::npos)
            << written;
        // Digits may be lost at the first read only; from here on reading and writing change
        // nothing, so repeated saves cannot make a value drift.
        const text_format again = read_text_format(written, r.layout);
        EXPECT_EQ(again, read);
        EXPECT_EQ(lines_of(again, r.layout), written);
    }
}

// A source dialog hands the same format to every kind: each keeps it in its own form, and
// writing it gives what a block of the kind read back holds.
TEST(TextFormat, OneFormatIsKeptInEachKindsForm)
{
    const text_format format = dialog_format();
    EXPECT_EQ(format.localtime, "1.23456789");
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const text_format kept = stored_text_format(format, k.layout);
        EXPECT_EQ(kept.localtime, k.layout.localtime_as_number ? "1.23457" : "1.23456789");
        EXPECT_EQ(kept.thousands_separator, k.layout.thousands_separator ? "'" : "");
        EXPECT_EQ(kept.datestamp_pattern, format.datestamp_pattern);
        // Storing a format that is already in the kind's form must leave it alone: 1.23457 has six
        // digits and stays 1.23457.
        EXPECT_EQ(stored_text_format(kept, k.layout), kept);
        // Writing the dialog's format directly rounds and drops the same things as storing it
        // first, so a caller need not convert before writing.
        EXPECT_EQ(lines_of(format, k.layout), lines_of(kept, k.layout));
        EXPECT_EQ(read_text_format(lines_of(format, k.layout), k.layout), kept);
    }
}

TEST(TextFormat, AHintMadeFromAFormatHoldsItsFields)
{
    price_hint hint(dialog_format());
    // The cast limits the comparison to the text_format part; the identifier is the hint's own and
    // is checked apart.
    EXPECT_EQ(static_cast<const text_format&>(hint), dialog_format());
    EXPECT_EQ(hint.identifier, "");
    hint.identifier = "FEED";
    std::ostringstream block;
    hint.write(block);
    const price_hint read(block.str());
    EXPECT_EQ(read, hint);
    // A hint's block keeps the local time as text and the thousands separator too, as the web
    // price kind does, so no digit is lost on the way.
    EXPECT_EQ(read.localtime, "1.23456789");
    EXPECT_EQ(read.thousands_separator, "'");
}

} // namespace

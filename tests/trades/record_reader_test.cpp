#include "trades/record_reader.h"

#include <gtest/gtest.h>

#include "text/tagged_text.h"

namespace {

// The reader indexes the tags in one pass; it must answer exactly what a search for each tag
// from the start of the text answers.
TEST(RecordReader, AgreesWithASearchFromTheStart)
{
    const char* const texts[] = {
        " <id> A </id>\n <id> B </id>\n",            // the first occurrence wins
        "<<id> nested </id>",                        // a stray "<" before the tag
        "</id> <id> closed before </id>",            // a closing tag before the opening one
        "<id> never closed",                         // no closing tag
        "<id><id> twice </id>",                      // opened twice, closed once
        "<i<d> x </d> <id>&amp;&lt;b&gt; </id>",     // a "<" inside a candidate
        "<id >spaced</id > <id>",                    // near misses
        "<cost> <flat_rate> 3 </flat_rate> </cost> <flat_rate> 4 </flat_rate>",
        "",
    };
    for (const char* text : texts) {
        const record_reader reader(text);
        for (const char* tag : {"id", "d", "cost", "flat_rate", "missing"}) {
            EXPECT_EQ(reader.text(tag), unescape_tagged_text(tagged_value(text, tag)))
                << text << " / " << tag;
            EXPECT_EQ(reader.has(tag), find_tagged_element(text, tag).found()) << text;
        }
    }
    const record_reader numbers(" <n> 12 </n> <x> 1.5e3 </x> <b> TRUE </b> <bad> 1,5 </bad>");
    EXPECT_EQ(numbers.integer("n"), 12);
    EXPECT_DOUBLE_EQ(numbers.number("x"), 1500);
    EXPECT_TRUE(numbers.flag("b"));
    EXPECT_DOUBLE_EQ(numbers.number("bad"), -1);
    EXPECT_DOUBLE_EQ(numbers.number("missing"), -1);
    EXPECT_EQ(numbers.integer("missing"), 0);
    EXPECT_FALSE(numbers.flag("missing"));
}

} // namespace

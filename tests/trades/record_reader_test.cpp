#include "trades/record_reader.h"

#include <gtest/gtest.h>

#include "text/tagged_text.h"

namespace {

// A record's fields are the elements at its own level: an element runs to the first closing
// tag of its name, and what it holds is never one of the record's fields.
TEST(RecordReader, ReadsTheRecordsOwnLevelOnly)
{
    struct reading {
        const char* text;
        const char* tag;
        const char* value;  // "" and has() false when the record lacks the field
        bool has;
    };
    const reading cases[] = {
        {" <id> A </id>\n <id> B </id>\n", "id", "A", true},  // the first one wins
        {" <list> <id> leg </id> </list>", "id", "", false},   // a leg's line is not its own
        {" <list> <id> leg </id> </list> <id> own </id>", "id", "own", true},
        {"</id> <id> closed before </id>", "id", "closed before", true},
        {"<id> never closed", "id", "", false},
        {"<i<d> x </d> <id>&amp;&lt;b&gt; </id>", "id", "&<b>", true},  // a lone "<"
        {"<id >spaced</id > <id>", "id", "", false},
        {"<> <id> after an empty tag </id>", "id", "after an empty tag", true},
        {"<cost> <flat_rate> 3 </flat_rate> </cost> <flat_rate> 4 </flat_rate>", "flat_rate", "4", true},
        {"", "id", "", false},
    };
    for (const reading& c : cases) {
        const record_reader reader(c.text);
        EXPECT_EQ(reader.text(c.tag), c.value) << c.text;
        EXPECT_EQ(reader.has(c.tag), c.has) << c.text;
    }
    // Asked out of order, a name that stands twice still reads its first element.
    const record_reader twice(" <a> 1 </a> <b> 2 </b> <a> 3 </a>");
    EXPECT_EQ(twice.text("b"), "2");
    EXPECT_EQ(twice.text("a"), "1");
    const record_reader numbers(" <n> 12 </n> <x> 1.5e3 </x> <b> TRUE </b> <bad> 1,5 </bad>");
    EXPECT_EQ(numbers.integer("n"), 12);
    EXPECT_DOUBLE_EQ(numbers.number("x"), 1500);
    EXPECT_TRUE(numbers.flag("b"));
    EXPECT_DOUBLE_EQ(numbers.number("bad"), -1);
    EXPECT_DOUBLE_EQ(numbers.number("missing"), -1);
    EXPECT_EQ(numbers.integer("missing"), 0);
    EXPECT_FALSE(numbers.flag("missing"));
    EXPECT_DOUBLE_EQ(numbers.number_or("missing", 10000, "test record"), 10000);
    EXPECT_DOUBLE_EQ(numbers.number_or("x", 10000, "test record"), 1500);
}

// What a record lacks: a field missing, not closed or holding a closing tag, and, once, each
// closing tag standing at the record's level without its opening line.
TEST(RecordReader, MissingNamesLostLinesAndLostOpenings)
{
    struct lack {
        const char* text;
        std::vector<std::string_view> missing;
    };
    const lack cases[] = {
        {" <a> 1 </a>\n <b> 2 </b>\n", {}},
        {" <a> 1 </a>\n", {"b"}},
        {" <a> 1 </a>\n <b> 2\n", {"b"}},
        {" <a> 1</ </a>\n <b> 2 </b>\n", {"a"}},
        // A lost opening line: its part of the record is no field of it.
        {" <a> 1 </a>\n <b> 2 </b>\n <x> 3 </x>\n </list>\n", {"list"}},
        {" <a> 1 </a>\n 2 </b>\n", {"b"}},
        // Unclosed, "a" runs to a leg's closing tag and takes in "b" and the leg's lines.
        {" <a> 1\n <b> 2 </b>\n <list> <a> 0 </a> </list>\n", {"a", "b", "list"}},
    };
    for (const lack& c : cases)
        EXPECT_EQ(record_reader(c.text).missing({"a", "b"}), c.missing) << c.text;
}

} // namespace

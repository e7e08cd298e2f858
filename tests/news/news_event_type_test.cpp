#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "news/news_event_type.h"

namespace {

TEST(Mfi, ReadsTheFirstElementOrTheWholeText)
{
    struct row {
        const char* text;
        MFI expected;
    };
    MFI four(9, 9, 9);
    four.value4 = 9;
    const auto with4 = [](double a, double b, double c, double d) {
        MFI m(a, b, c);
        m.value4 = d;
        return m;
    };
    const row rows[] = {
        {"1 2", four},                                   // too few words: unchanged
        {"1 2 3", with4(1, 2, 3, 9)},                    // value 4 kept
        {"1 x 3 4", with4(1, -1, 3, 4)},                 // not a number: -1
        {" 1\t2\n3 4 5 ", with4(1, 2, 3, 4)},            // any white space, extra words ignored
        {"<MFI> 5 6 7 8 </MFI><MFI> 1 1 1 1 </MFI>", with4(5, 6, 7, 8)},
        {"<tag> x </tag> 1 2 3", with4(-1, -1, -1, 1)},  // whole text when there is no <MFI>
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        MFI m = four;
        m.read_tagged_text(r.text);
        EXPECT_EQ(m, r.expected);
    }
}

TEST(Mfi, WritesWithTheStreamPrecision)
{
    MFI m(1.0 / 3, 0.5, 2);
    std::ostringstream out;
    m.write_tagged_text(out);
    EXPECT_EQ(out.str(), "<MFI> 0.333333 0.5 2 0 </MFI>");
    EXPECT_EQ(MFI(), MFI(0, 0.5, 0.5));
}

TEST(NewsEventType, ReadsAnElement)
{
    news_event_type t;
    t.read_tagged_text(
        "<name> PROFIT_WARNING </name>\n<category> COMPANY </category>\n"
        "<remark> issued before results </remark>\n<prototype> warns on profits </prototype>\n"
        "<max_pos> 0.2 </max_pos>\n<MFI> 4 0.6 0.7 0.9 </MFI>\n"
        "<keywords>\n profit warning\n warns\tcuts forecast\n   \n</keywords>\n"
        "<positive> better than feared </positive>\n<negative>\nsevere\nsharp fall\n</negative>\n"
        "<antecedent> trading update </antecedent>\n");
    EXPECT_EQ(t.name, "PROFIT_WARNING");
    EXPECT_EQ(t.remark, "issued before results");
    EXPECT_EQ(t.prototype, "warns on profits");
    EXPECT_EQ(t.max_pos, 0.2);
    EXPECT_EQ(t.max_neg, -1);  // missing
    EXPECT_EQ(t.MFI.value1, 4);
    EXPECT_EQ(t.MFI.value4, 0.9);
    EXPECT_EQ(t.keywords, (std::vector<std::string>{"profit warning", "warns", "cuts forecast"}));
    EXPECT_EQ(t.positive, (std::vector<std::string>{"better than feared"}));
    EXPECT_EQ(t.negative, (std::vector<std::string>{"severe", "sharp fall"}));
    EXPECT_EQ(t.antecedent, (std::vector<std::string>{"trading update"}));
    EXPECT_TRUE(t.consequence.empty());
}

TEST(NewsEventType, DefaultsAndMissingElements)
{
    const news_event_type d;
    EXPECT_EQ(d.name, "UNCLASSIFIED");
    EXPECT_EQ(d.category, "COMPANY");
    EXPECT_EQ(d.MFI.value1, 1);
    EXPECT_EQ(d.MFI.value2, 0.5);
    EXPECT_EQ(d.MFI.value4, 0);
    EXPECT_EQ(d.max_pos, 0);

    news_event_type t;
    t.keywords = {"old"};
    t.read_tagged_text("<max_neg> -0.4 </max_neg>");
    EXPECT_EQ(t.name, "");  // not "UNCLASSIFIED"
    EXPECT_EQ(t.category, "");
    EXPECT_EQ(t.max_neg, -0.4);
    EXPECT_EQ(t.max_pos, -1);
    EXPECT_EQ(t.MFI, MFI(1, 0.5, 0.5));
    EXPECT_TRUE(t.keywords.empty());
}

TEST(NewsEventType, OrderedByFirstValue)
{
    std::vector<news_event_type> types(3);
    types[0].MFI.value1 = 3;
    types[1].MFI.value1 = 1;
    types[2].MFI.value1 = 2;
    std::sort(types.begin(), types.end(), news_event_type_less);
    EXPECT_EQ(types[0].MFI.value1, 1);
    EXPECT_EQ(types[1].MFI.value1, 2);
    EXPECT_EQ(types[2].MFI.value1, 3);
}

} // namespace

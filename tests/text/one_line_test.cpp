#include "text/one_line.h"

#include <gtest/gtest.h>

namespace {

TEST(OneLine, LineBreaksBecomeSingleBlanks)
{
    struct row {
        const char* text;
        const char* line;
    };
    const row rows[] = {
        {"", ""},
        {"no break", "no break"},
        {"Refused.\n\nClose it first.", "Refused. Close it first."},
        {"a\nb\nc", "a b c"},
        {"ends with a break\n", "ends with a break "},
        {"\n\nstarts after breaks", "starts after breaks"},
        {"a blank \nbefore the break", "a blank before the break"},
        {"two  blanks stay", "two  blanks stay"},
    };
    for (const row& r : rows)
        EXPECT_EQ(on_one_line(r.text), r.line) << r.text;
}

} // namespace

// Where a share's record lies on a page: the text its figures may come from, after its name
// and before it, as the neighbouring shares' names bound it.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "extraction/share_records.h"

namespace {

TEST(ShareRecords, AreBoundedByTheLinesOfTheSharesNamedBeside)
{
    struct row {
        const char* what;
        std::string page;
        std::vector<std::string> own;  // the share's names; its record is read at the first
        const char* after;   // where its figures written after the name may stand
        const char* before;  // and those written before it
        record_form form = record_form::lines_between_shares;
    };
    const std::vector<std::string> listed{"BP.L", "ABC.L", "XBP.L", "BP AMOCO", "AMOCO"};
    const row rows[] = {
        {"the lines below up to the next share's line", "BP.L 1\n2\nABC.L 3\n", {"BP.L"},
         "BP.L 1\n2\n", "BP.L 1\n"},
        {"the lines above after the previous share's line", "ABC.L 3\n4\nBP.L 1\nXBP.L 5\n",
         {"BP.L"}, "BP.L 1\n", "4\nBP.L 1\n"},
        {"two shares on one line", "ABC.L 3 BP.L 1 XBP.L 5\n", {"BP.L"}, "BP.L 1 ",
         " 3 BP.L 1 "},
        {"the share's other names and a name inside its own bound nothing",
         "BP AMOCO 1\nBP.L 2\nABC.L 3\n", {"BP AMOCO", "BP.L"}, "BP AMOCO 1\nBP.L 2\n",
         "BP AMOCO 1\n"},
        {"a name inside a longer word is none", "BP.L 1 XABC.L 2\n3\n", {"BP.L"},
         "BP.L 1 XABC.L 2\n3\n", "BP.L 1 XABC.L 2\n"},
        {"a page of rows: its own row", "BP AMOCO\n 52 WEEK HIGHS\n", {"BP AMOCO"},
         "BP AMOCO\n", "BP AMOCO\n", record_form::one_line},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const share_records records(r.page, listed, r.form);
        const share_record record = records.record_of(r.page, r.page.find(r.own.front()), r.own);
        const std::string_view page = r.page;
        EXPECT_EQ(page.substr(record.begin, record.end - record.begin), r.after);
        EXPECT_EQ(page.substr(record.lead, record.line_end - record.lead), r.before);
    }
}

} // namespace

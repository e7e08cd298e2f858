// Identifiers and expiries as the grids show them.
#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "trades/trade_cell_text.h"
#include "trades/trade_identity.h"

namespace {

TEST(TradeCellText, IdentifiersShowTheirDateAndTimeWrittenOut)
{
    struct row {
        const char* id;
        const char* shown;
    };
    // The number counts days, and its fraction is the time of day: .5 is noon and .75 is 18:00. To
    // be rewritten, an identifier needs a prefix, one valid number in a plausible date range and a
    // three-letter ending. Zero, 99999999, a second point or a stray "!" leave the text unchanged.
    for (const row& r : {
             row{"CMP46000.5000000000dmo", "CMP 09 Dec 2025 12:00:00 dmo"},
             row{"ST46000.5dmo", "ST 09 Dec 2025 12:00:00 dmo"},
             row{"CFD46005.75abc", "CFD 14 Dec 2025 18:00:00 abc"},
             // Not of that shape: as it stands.
             row{"", ""},
             row{"CMP", "CMP"},
             row{"46000.5abc", "46000.5abc"},
             row{"CMPabc", "CMPabc"},
             row{"CMP46000.5", "CMP46000.5"},
             row{"CMP46000.5abc!", "CMP46000.5abc!"},
             row{"CMP1.2.3abc", "CMP1.2.3abc"},
             row{"CMP0abc", "CMP0abc"},
             row{"CMP99999999abc", "CMP99999999abc"},
             row{"my own id", "my own id"},
         }) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(readable_trade_id(r.id), r.shown);
    }
    // A new identifier always reads.
    const std::string made = new_trade_id("CMP", platform::EncodeDate(2026, 12, 14) + 0.5);
    // The last three letters differ between runs, so the expected text takes them from the
    // identifier itself.
    EXPECT_EQ(readable_trade_id(made), "CMP 14 Dec 2026 12:00:00 " + made.substr(made.size() - 3));
}

TEST(TradeCellText, AnalyserIdentifiersShowTheirCreationWrittenOut)
{
    struct row {
        const char* id;
        const char* shown;
    };
    // These identifiers end with the number and have no letters after it, so a trailing "abc" is
    // refused here. A whole number reads as midnight, but 1 is not accepted as a date.
    for (const row& r : {
             row{"ST46370.5453943866", "ST 14 Dec 2026 13:05:22"},
             row{"ST45355.5", "ST 04 Mar 2024 12:00:00"},
             row{"ST46370", "ST 14 Dec 2026 00:00:00"},
             // Not of that shape: as it stands.
             row{"ST1", "ST1"},
             row{"ST", "ST"},
             row{"ST46370.5abc", "ST46370.5abc"},
             row{"46370.5", "46370.5"},
             row{"", ""},
         }) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(readable_analyzer_id(r.id), r.shown);
    }
}

TEST(TradeCellText, NoExpiryShowsNothing)
{
    // Zero stands for no expiry and must not be shown as a date.
    EXPECT_EQ(trade_expiry_text(0), "");
    EXPECT_EQ(trade_expiry_text(platform::EncodeDate(2026, 12, 24)), "24 Dec 2026");
}

} // namespace

// A share's price on a page without a price hint: identifiers by page kind, whole-word
// matches, the clock chosen for the price, the day and the hour shifts, the volume.
#include <cmath>

#include <gtest/gtest.h>

#include "equity/equity.h"
#include "extraction/price_location.h"
#include "extraction_fixture.h"
#include "support/computer_zone.h"

namespace {

using namespace extraction_test;

using PriceLocation = extraction_fixture;

// A teletext share page as the decoder exports it.
const char* const ceefax_page =
    " P521  CEEFAX 521  Wed 13 Mar  12:47/03\n"
    " FTSE 100 SHARES          14:32 \n"
    " ABCHOLD    245.50  +2.5\n"
    " BP AMOCO   512.25  -1.0\n"
    " XBP        12.40\n"
    "   prices delayed 15 mins   09:15 \n";

// A web quote list after its tags have been blanked out.
const char* const quote_page =
    "Market summary  09:05 London\n"
    "XBP.L   12.50   11:40   4500 \n"
    "BP.L    512.25  12:30   1200300 \n"
    "ABC.L   7   12:31   100 \n"
    "Updated 12:45\n";

TEST_F(PriceLocation, TableOfPagesKindsAndShares)
{
    struct row {
        const char* what;
        const char* key;
        std::string kind;
        std::string page;
        // Hours with a fraction, so 14.6 is 14:36. A page clock later than this moment is put on
        // the day before: 14:32 read at 13 is yesterday's, read at 14.6 it is today's.
        double hour_now;  // the clock while the page is read
        bool found;
        double price;
        double day;       // days after today: 0, -1, 1
        // Hour and minute are those expected after the shift to local time, not those printed on
        // the page: 20:30 in New York becomes 0 and 30 here.
        double hour;
        double minute;
        // -1 stands for no volume, which does not stop the price from being found.
        double volume;
    };
    const row rows[] = {
        {"teletext symbol, first clock of the page, later than now: yesterday", "BP.LSE",
         "CEEFAX", ceefax_page, 13, true, 512.25, -1, 14, 32, -1},
        {"same page read after 14:32: today", "BP.LSE", "CEEFAX", ceefax_page, 14.6, true,
         512.25, 0, 14, 32, -1},
        {"equal clock counts as today", "BP.LSE", "CEEFAX", ceefax_page, 14 + 32 / 60.0, true,
         512.25, 0, 14, 32, -1},
        {"CEEFAX symbol of another share", "ABC.LSE", "CEEFAX", ceefax_page, 15, true, 245.5, 0,
         14, 32, -1},
        {"no CEEFAX symbol: nothing, even with XBP on the page", "XBP.LSE", "CEEFAX",
         ceefax_page, 15, false, 0, 0, 0, 0, -1},
        {"Teletext kind reads the teletext symbol", "BP.LSE", "Teletext",
         " BPTT   498.00 \n 10:10 \n", 15, true, 498, 0, 10, 10, -1},
        {"lower-case ceefax is a web page: the quote symbol is not on it", "BP.LSE", "ceefax",
         ceefax_page, 15, false, 0, 0, 0, 0, -1},
        {"web page: the clock after the symbol, the volume after the price", "BP.LSE",
         "http://quotes.example.com/list", quote_page, 13, true, 512.25, 0, 12, 30, 1200300},
        {"BP.L inside XBP.L is not BP's price", "XBP.LSE", "http://quotes.example.com/list",
         quote_page, 13, true, 12.5, 0, 11, 40, 4500},
        {"a one-digit price is no price", "ABC.LSE", "http://quotes.example.com/list",
         quote_page, 13, false, 0, 0, 0, 0, -1},
        {"no clock after the symbol: the first of the page", "BP.LSE", "http://q.example.com",
         "Open 08:00 close 16:30\nBP.L 500.5 \n", 17, true, 500.5, 0, 8, 0, -1},
        {"a whole-number price is not its own volume", "BP.LSE", "http://q.example.com",
         "BP.L 512 at 12:00\n", 13, true, 512, 0, 12, 0, -1},
        {"a clock is no price", "BP.LSE", "http://q.example.com", "BP.L 12:30 \n", 13, false,
         0, 0, 0, 0, -1},
        {"two numbers with a blank between: the first", "BP.LSE", "http://q.example.com",
         "BP.L 12 34 11:00\n", 13, true, 12, 0, 11, 0, -1},
        // A figure of 0 or below is found as it stands: the share refuses it as no price.
        {"a zero figure", "BP.LSE", "http://q.example.com", "BP.L 00 11:00\n", 13, true, 0, 0,
         11, 0, -1},
        {"a lone 0", "BP.LSE", "http://q.example.com", "BP.L 0 11:00\n", 13, true, 0, 0, 11, 0,
         -1},
        {"a figure below 0", "BP.LSE", "http://q.example.com", "BP.L -3.50 11:00\n", 13, true,
         -3.5, 0, 11, 0, -1},
        {"a teletext page's 0.00", "BP.LSE", "CEEFAX", " BP AMOCO   0.00\n 10:10 \n", 15, true,
         0, 0, 10, 10, -1},
        {"a change before the quote does not hide its price", "BP.LSE", "http://q.example.com",
         "Fallers BP.L -2.50 (0.6%)\nBP.L 443.50 11:00\n", 13, true, 443.5, 0, 11, 0, -1},
        {"no clock on the page", "BP.LSE", "http://q.example.com", "BP.L 512.25 \n", 13, false,
         0, 0, 0, 0, -1},
        // New York's clock, 4 hours behind in March 2024 (its summer time began on the 10th).
        {"US quote host: New York's clock; late evening there is early morning here",
         "BP.LSE", "finance.yahoo.com", "BP.L 512.25 20:30 \n", 21, true, 512.25, 0, 0, 30,
         -1},
        {"US quote host named by an address", "BP.LSE", "http://finance.yahoo.com/d/q?s=BP.L",
         "BP.L 512.25 7:30am \n", 13, true, 512.25, 0, 11, 30, -1},
        {"a zone written beside the clock counts instead of the host's", "BP.LSE",
         "finance.yahoo.com", "BP.L 512.25 4:30 PM GMT \n", 17, true, 512.25, 0, 16, 30, -1},
        {"a teletext header clock with seconds is the receiver's", "BP.LSE", "CEEFAX",
         " P521  CEEFAX 521  Wed 13 Mar  12:47:03\n BP AMOCO   512.25\n Prices at 9:30 AM \n",
         13, true, 512.25, 0, 9, 30, -1},
        {"DE quote host: shifted before the day is chosen", "BP.LSE", "de.finance.yahoo.com",
         "BP.L 512.25 13:30 \n", 12.75, true, 512.25, 0, 12, 30, -1},
        {"DE quote after midnight there is before midnight here", "BP.LSE",
         "de.finance.yahoo.com", "BP.L 512.25 00:30 \n", 0.25, true, 512.25, -1, 23, 30, -1},
    };
    // The expected hours hold with the computer's own zone at UTC. In another zone the rows that
    // shift New York or German clocks would come out at other hours, so the object has to live
    // until the loop is done.
    const test_support::computer_zone utc("UTC");
    price_locator locator;
    test_host host{info};
    fill_map(host);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The clock is set before the page is read, because the day is chosen against it. It
        // counts in days, hence the division by 24. In the DE row 12.75 is 12:45: the page's 13:30
        // shifts to 12:30 and stays today, while unshifted it would be later than now and fall on
        // yesterday.
        now = today + r.hour_now / 24.0;
        const auto result = locator.find_price(share_of(host, r.key), r.page, r.kind, info.get());
        ASSERT_EQ(result.found, r.found);
        // A row without a find must still leave the record at price 0 and volume -1, so that no
        // half-read figure gets out. The time is not checked for such a row.
        if (!r.found) {
            EXPECT_EQ(result.record.price, 0);
            EXPECT_EQ(result.record.volume, -1);
            continue;
        }
        EXPECT_DOUBLE_EQ(result.record.price, r.price);
        // Day and clock add up to one number of days. For the DE page read at 00:15, 00:30 becomes
        // 23:30, which is later than now, so the day is -1. The tolerance is below a tenth of a
        // millisecond.
        EXPECT_NEAR(result.record.time, today + r.day + clock_of(r.hour, r.minute), 1e-9);
        EXPECT_EQ(result.record.volume, r.volume);
    }
}

TEST_F(PriceLocation, ShareUnknownToTheQuoteServiceFindsNothing)
{
    // Without a quote symbol the expression would be the tail alone and take the first
    // number of the page.
    price_locator locator;
    // The share is made directly and does not come from the filled map.
    auto stranger = make_share("NEW", "FTSE_250", "New Co", "NEW.L");
    EXPECT_FALSE(
        locator.find_price(*stranger, quote_page, "http://q.example.com", info.get()).found);
}

TEST_F(PriceLocation, SymbolsAreMatchedLiterally)
{
    // A "." in a symbol is a full stop, not any character.
    price_locator locator;
    test_host host{info};
    fill_map(host);
    // Price and clock are both on the page, so the symbol alone decides. Taken as a pattern,
    // "BP.L" would match "BPXL" and give 512.25.
    EXPECT_FALSE(locator
                     .find_price(share_of(host, "BP.LSE"), "BPXL 512.25 12:00\n", "web",
                                 info.get())
                     .found);
}

// Share, kind and price stay the same between the first two calls and just the clock moves, so a
// scan kept from the first page would give 09:00 again. Both times are expected today, which needs
// the fixture's clock to stand at 10:00 or later.
TEST_F(PriceLocation, ThePageScansAreRedoneForANewPage)
{
    price_locator locator;
    test_host host{info};
    fill_map(host);
    equity& bp = share_of(host, "BP.LSE");
    EXPECT_NEAR(locator.find_price(bp, "BP.L 10.5 09:00 \n", "web", info.get()).record.time,
                today + clock_of(9, 0), 1e-9);
    EXPECT_NEAR(locator.find_price(bp, "BP.L 10.5 10:00 \n", "web", info.get()).record.time,
                today + clock_of(10, 0), 1e-9);
    // The same page under the teletext kind uses the teletext clock.
    EXPECT_FALSE(locator.find_price(bp, "BP.L 10.5 10:00\n", "CEEFAX", info.get()).found);
}

// The host has to be compared as a whole, after scheme, port and path are taken off. Looking for
// "finance.yahoo.com" anywhere in the text would give ET to the de. and uk. hosts too. A host or
// page kind without a zone of its own comes back with named false.
TEST(QuoteHostZone, ByNameAndAddress)
{
    EXPECT_EQ(quote_host_zone("finance.yahoo.com").word, "ET");
    EXPECT_EQ(quote_host_zone("https://FINANCE.yahoo.com/quote").word, "ET");
    EXPECT_EQ(quote_host_zone("de.finance.yahoo.com").word, "CET");
    EXPECT_EQ(quote_host_zone("http://de.finance.yahoo.com:80/q?s=x").word, "CET");
    EXPECT_FALSE(quote_host_zone("http://uk.finance.yahoo.com/q").named);
    EXPECT_FALSE(quote_host_zone("CEEFAX").named);
}

} // namespace

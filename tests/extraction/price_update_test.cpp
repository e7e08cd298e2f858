// The price road: the hint that recognises a text, the table route over the quote service's
// tables, the hint and plain routes through every share of the subgroups, the pauses between
// shares.
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture/price_hint.h"
#include "equity/equity.h"
#include "extraction/price_update.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;

// The host is given a pointer to the hints member, so a test changes the hints by assigning to
// that vector and need not tell the host. An empty vector, as left by SetUp, sends a text down the
// plain route.
class PriceUpdate : public extraction_fixture {
protected:
    void SetUp() override
    {
        // The base is set up first, as the map is filled on top of what it prepares.
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }

    // The identifier is a regular expression sought in the page text, and it also picks the route:
    // one that names the quote service leads to the table route, another to the hint route. The
    // remaining fields are the same for all tests, apart from the symbol pattern, which some
    // replace with "SYMBOL" to find "BP" instead of "BP.L".
    static price_hint hint_for(const std::string& identifier, const std::string& preprocessing)
    {
        price_hint hint;
        hint.identifier = identifier;
        hint.preprocessing = preprocessing;
        hint.symbol_price_pattern = "YAHOO_INDEX";
        hint.decimal_separator = ".";
        hint.datestamp_pattern = "UK_DATE";
        hint.timestamp_pattern = "TIME_DIGIT";
        hint.assoc_sp_d = "FIRST";
        hint.assoc_sp_t = "FIRST_AFTER";
        hint.localtime = "0";
        return hint;
    }
    // The count tells one update from two, which the last price alone could not.
    int prices_of(const std::string& key) { return share_of(host, key).get_price_count(); }
    double last_price_of(const std::string& key) { return share_of(host, key).get_last_price(); }

    test_host host{info};
    test_pause pauses{host};
    std::vector<price_hint> hints;
    // The three waits are zero so that the tests do not sleep. The pauses still take place and are
    // counted in test_pause::clears.
    extraction_pauses no_pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)};
};

// Quote rows as the quote service's rewriters leave them, with the lines that slip through.
// The sources the pages come from, a row of Data Capture each.
const source_identity web_quote_source{source_kind::web_price, "http://quotes.example.com/list"};
const source_identity ceefax_source{source_kind::teletext, "/pages/ceefax-p217.txt"};

// The columns are day number, symbol, price and volume, with .5 for noon. The first ABC row lacks
// its volume and the XBP row has no numeric price, so both are passed over. The closing address is
// what the hint's identifier matches.
const char* const quote_rows =
    "Time Symbol Price Volume\n"
    "45364.5 BP.L 512.25 1200300\n"
    "45364.5 ABC.L 245.50\n"
    "45364.5 XBP.L N/A 4500\n"
    "45364.51 ABC.L 246.00 91000\n"
    "45364.52 ABC.L 247.00 92000\n"
    "http://download.finance.yahoo.com/d/quotes.csv\n";

TEST_F(PriceUpdate, TableRouteRejectsBadRowsAndUpdatesEachShareOnce)
{
    hints = {hint_for("finance\\.yahoo\\.com", "NONE")};
    price_extraction prices(host, no_pauses);
    // The subgroups come as one string parted by blanks. FTSE_100 holds BP and ABC; FTSE_250 holds
    // XBP, ABC, GONE and ODD.
    prices.update_prices(quote_rows, web_quote_source, "http://download.finance.yahoo.com/d/quotes.csv",
                         "FTSE_100 FTSE_250", {}, pauses);

    EXPECT_EQ(prices_of("BP.LSE"), 1);
    EXPECT_DOUBLE_EQ(last_price_of("BP.LSE"), 512.25);
    // ABC stands in both subgroups and gets the first of its rows once.
    EXPECT_EQ(prices_of("ABC.LSE"), 1);
    // 245.50 stands in the row without a volume and 247.00 in a later one, so 246.00 shows both
    // that the short row is refused and that the first good row wins.
    EXPECT_DOUBLE_EQ(last_price_of("ABC.LSE"), 246.0);
    EXPECT_EQ(prices_of("XBP.LSE"), 0);

    const auto log = activity();
    EXPECT_EQ(starting_with(log, "Found Price Hint : finance\\.yahoo\\.com").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update : csv matrix").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update : begin loop").size(), 1u);
    // Two lines, for BP and ABC. A third would mean that ABC was worked through once for each of
    // its subgroups.
    EXPECT_EQ(starting_with(log, "Price Update : loop : found symbol - ").size(), 2u);
    EXPECT_EQ(starting_with(log, "Price Update : loop : found symbol - BP.L 45364.5 512.25 "
                                 "1200300 ")
                  .size(),
              1u);
    EXPECT_EQ(starting_with(log, "Price Update : loop : ended").size(), 1u);
    EXPECT_TRUE(starting_with(log, "Price Update(2) : Failed").empty());
    // One pause per share key (BP, ABC, XBP, GONE, ODD), with the flag set again.
    EXPECT_EQ(pauses.clears, 5);
    EXPECT_TRUE(pauses.flag);
    // Back at 0, so each entry to the share map was matched by a leave.
    EXPECT_EQ(host.map_depth, 0);
}

TEST_F(PriceUpdate, TableRouteFromTheQuoteServicesCsv)
{
    // This preprocessing turns the quoted lines into table rows before they are read. The date has
    // its month first and the clock is in 12-hour form: "3/13/2024" with "12:30pm" must end as
    // today at 12:30.
    hints = {hint_for("yahoo", "PREPROCESS_YAHOO_UK")};
    price_extraction prices(host, no_pauses);
    prices.update_prices("\"BP.L\",512.25,\"3/13/2024\",\"12:30pm\",+1.5,510,515,509,1200300\n"
                        "\"XBP.L\",12.40,\"3/13/2024\",\"11:05am\",-0.1,12,13,12,4500\n"
                        "http://download.finance.yahoo.com/d/quotes.csv\n",
                        web_quote_source, "yahoo", "FTSE_100 FTSE_250");
    EXPECT_EQ(prices_of("BP.LSE"), 1);
    EXPECT_NEAR(share_of(host, "BP.LSE").get_last_price_point().x, today + clock_of(12, 30),
                1e-6);
    EXPECT_DOUBLE_EQ(last_price_of("XBP.LSE"), 12.4);
}

TEST_F(PriceUpdate, TableRouteEndsEarly)
{
    // A null activity or error line means that the row makes no demand on that log.
    struct row {
        const char* what;
        std::string text;
        const char* subgroups;
        const char* activity_line;
        const char* error_line;
    };
    const row rows[] = {
        {"only white space", "\n \n", "FTSE_100", "Price Update : matrix size zero", nullptr},
        {"no subgroups", std::string(quote_rows) + "yahoo\n", "", nullptr,
         "Price Update : empty stocks list"},
        {"unknown subgroup", std::string(quote_rows) + "yahoo\n", "FTSE_999", nullptr,
         "Price Update : empty stocks list"},
    };
    // A hint for the quote service that also takes a text of blank lines.
    hints = {hint_for("yahoo|\n", "NONE")};
    price_extraction prices(host, no_pauses);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The logs grow from row to row, since all rows share one host. Their state is noted first
        // so that just what this row added is examined.
        const auto activity_before = activity().size();
        const auto errors_before = errors();
        prices.update_prices(r.text, web_quote_source, "src", r.subgroups);
        const auto log = activity();
        const std::vector<std::string> added(log.begin() + static_cast<long>(activity_before),
                                             log.end());
        if (r.activity_line) {
            EXPECT_EQ(starting_with(added, r.activity_line).size(), 1u);
        }
        if (r.error_line) {
            ASSERT_EQ(errors().size(), errors_before.size() + 1);
            EXPECT_EQ(errors().back(), r.error_line);
        }
        // Whatever ended the run, it did so before the loop over the shares began.
        EXPECT_TRUE(starting_with(added, "Price Update : begin loop").empty());
    }
    EXPECT_EQ(prices_of("BP.LSE"), 0);
}

TEST_F(PriceUpdate, HintRouteEveryShareReadsItsPriceByTheHint)
{
    // Both identifiers match the text, and the order in the list decides between them. Neither
    // names the quote service, so the text is not taken for a table.
    hints = {hint_for("quotes\\.example\\.com", "NONE"), hint_for("quotes", "NONE")};
    hints[0].symbol_price_pattern = "SYMBOL";
    price_extraction prices(host, no_pauses);
    prices.update_prices("Prices 13/03/2024\nBP 512.25 at 12:30\nXBP 12.40 at 11:05\n"
                         "quotes.example.com\n",
                         web_quote_source, "http://quotes.example.com/list", "FTSE_100 FTSE_250", {},
                         pauses);
    EXPECT_DOUBLE_EQ(last_price_of("BP.LSE"), 512.25);
    // The clock is the first one after the share's own price, by FIRST_AFTER: 12:30 for BP,
    // although 11:05 follows further down.
    EXPECT_NEAR(share_of(host, "BP.LSE").get_last_price_point().x, today + clock_of(12, 30),
                1e-9);
    EXPECT_DOUBLE_EQ(last_price_of("XBP.LSE"), 12.4);
    EXPECT_EQ(prices_of("ABC.LSE"), 0);

    const auto log = activity();
    // The first of two hints that recognise the text.
    EXPECT_EQ(starting_with(log, "Found Price Hint : quotes\\.example\\.com").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update : using hint").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update(5) : BP LSE").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update(5) : Failed : price not found ABC LSE").size(),
              1u);
    // A share whose price is not found is followed by a pause like the others, so the count is
    // that of the share keys and not of the updates.
    EXPECT_EQ(pauses.clears, 5);
}

TEST_F(PriceUpdate, PlainRouteEveryShareLooksForItsPriceOnThePage)
{
    // No hint is set, so each share is sought by the identifier of the page kind, here the
    // teletext one, "BP AMOCO".
    price_extraction prices(host, no_pauses);
    prices.update_prices(" FTSE 100 SHARES   11:32 \n BP AMOCO   512.25  -1.0\n", ceefax_source,
                         "CEEFAX", "FTSE_100", {}, pauses);
    EXPECT_DOUBLE_EQ(last_price_of("BP.LSE"), 512.25);
    const auto log = activity();
    EXPECT_EQ(starting_with(log, "Price Update : no hint").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update(3) : BP LSE").size(), 1u);
    EXPECT_EQ(starting_with(log, "Price Update(3) : Failed : price not found ABC LSE").size(),
              1u);
    // FTSE_100 holds two shares, and ABC gets its pause although it is not on the page.
    EXPECT_EQ(pauses.clears, 2);
}

TEST_F(PriceUpdate, HintLookup)
{
    hints = {hint_for("([bad", "NONE"), hint_for("", "NONE")};
    hints[1].identifier = "page [0-9]+";
    price_extraction prices(host, no_pauses);
    // The second round shows that a repeated lookup gives the same answers and does not log the
    // bad identifier again. The result is compared by address: it points into the host's own list,
    // so it must not be used after that list has changed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prices.find_hint("teletext page 521"), &host.price_hints()[1]);
        EXPECT_EQ(prices.find_hint("no number here"), nullptr);
    }
    // The bad identifier is logged once.
    EXPECT_EQ(starting_with(errors(), "Price Hint : bad identifier skipped : ([bad").size(), 1u);

    // The name counts when written all in small letters or all in capitals; the mixed form "Yahoo"
    // does not make a table hint.
    EXPECT_TRUE(is_quote_table_hint(hint_for("yahoo", "")));
    EXPECT_TRUE(is_quote_table_hint(hint_for("uk.finance.YAHOO.com", "")));
    EXPECT_FALSE(is_quote_table_hint(hint_for("Yahoo", "")));
}

TEST_F(PriceUpdate, GroupUpdates)
{
    price_extraction prices(host, no_pauses);
    // An empty text or subgroup does nothing, not even a pause.
    prices.update_group_prices("", ceefax_source, "CEEFAX", "FTSE_100", pauses);
    prices.update_group_prices(" BP AMOCO 512.25 \n 11:00 \n", ceefax_source, "CEEFAX", "", pauses);
    prices.update_prices("", ceefax_source, "CEEFAX", "FTSE_100", {}, pauses);
    EXPECT_EQ(pauses.clears, 0);
    EXPECT_TRUE(starting_with(activity(), "Price Update").empty());

    // FTSE_250: XBP, ABC, GONE (not in the map), ODD (no equity): a pause after each key.
    prices.update_group_prices(" XBP 12.5 \n 11:00 \n", ceefax_source, "CEEFAX", "FTSE_250", pauses);
    EXPECT_EQ(pauses.clears, 4);

    // The same text under another page kind reads another identifier.
    const price_hint hint = hint_for("x", "NONE");
    // A hint handed over directly is not matched against the text first: its identifier "x" does
    // not occur there. The text has no date either, and the price is still recorded.
    prices.update_group_prices_with_hint("BP.L 99.5 10:00\n", web_quote_source, "FTSE_100", hint);
    EXPECT_DOUBLE_EQ(last_price_of("BP.LSE"), 99.5);
}

TEST_F(PriceUpdate, AShareThatRaisesLeavesNoLockHeld)
{
    // The lookup of ABC, the second share of FTSE_100, throws in the middle of the run. The
    // exception has to reach the caller, and the map must be released on the way out.
    host.on_find = [](const std::string& key) {
        if (key == "ABC.LSE")
            throw std::runtime_error("lookup failed");
    };
    price_extraction prices(host, no_pauses);
    EXPECT_THROW(prices.update_prices(" BP AMOCO 512.25 \n 11:00 \n", ceefax_source, "CEEFAX",
                                      "FTSE_100"),
                 std::runtime_error);
    EXPECT_EQ(host.map_depth, 0);
    // Another thread can take the map lock: it was let go.
    bool taken = false;
    // The attempt is made from another thread because a lock that its holder may enter again would
    // let this one in even if it were still held. try_enter returns at once, so a lock left behind
    // fails the test and does not hang it.
    std::thread other([&] {
        taken = host.map_lock.try_enter();
        if (taken)
            host.map_lock.leave();
    });
    // The join comes before taken is read, so the other thread's write is complete and visible.
    other.join();
    EXPECT_TRUE(taken);
}

} // namespace

namespace {

// Stop pressed while a page is worked through: the road leaves the rest of the shares at the
// first pause after it, on each of its routes.
TEST_F(PriceUpdate, AStopLeavesThePageAtTheNextPauseBetweenShares)
{
    // The stop is raised by the first pause itself: clears goes from 0 to 1 after the first share,
    // and from then on stop_requested answers true.
    struct stopping_pause : test_pause {
        using test_pause::test_pause;
        bool stop_requested() const override { return clears >= 1; }
    };
    price_hint by_symbol = hint_for("quotes\\.example\\.com", "NONE");
    by_symbol.symbol_price_pattern = "SYMBOL";
    struct row {
        const char* route;
        std::vector<price_hint> hints;
        std::string text;
    };
    // The hints choose the route: none for plain, one by symbol for hint, one naming the quote
    // service for table.
    const row rows[] = {
        {"plain", {}, " FTSE 100 SHARES   11:32 \n BP AMOCO   512.25  -1.0\n XBP  12.40\n"},
        {"hint", {by_symbol}, "Prices 13/03/2024\nBP 512.25 at 12:30\nXBP 12.40 at 11:05\n"
                              "quotes.example.com\n"},
        {"table", {hint_for("finance\\.yahoo\\.com", "NONE")}, quote_rows},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.route);
        hints = r.hints;
        // A new pause for each row, so that clears starts from 0 and the stop falls after the
        // first share again.
        stopping_pause stopping(host);
        const auto stops_before = starting_with(activity(), "Price Update : stopped").size();
        price_extraction prices(host, no_pauses);
        // Five share keys: BP and ABC, then XBP, GONE and ODD.
        const capture_yield tally = prices.update_prices(r.text, ceefax_source, "CEEFAX",
                                                         "FTSE_100 FTSE_250", {}, stopping);
        EXPECT_EQ(stopping.clears, 1);
        // One share at most can have been updated before the stop.
        EXPECT_LE(tally.count(), 1);
        // XBP is the third key. In the hint row its price could be read from the text, so a count
        // of 0 there is the work of the stop.
        EXPECT_EQ(prices_of("XBP.LSE"), 0);
        const auto stops = starting_with(activity(), "Price Update : stopped");
        ASSERT_EQ(stops.size(), stops_before + 1);
        // The 5 counts ABC once although it stands in both subgroups.
        EXPECT_EQ(stops.back(), "Price Update : stopped after 1 of 5 shares");
    }
}

} // namespace

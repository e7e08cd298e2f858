/*
 * Checks that demo prices start where a share's archive ends, and at demo_start_level when it has
 * no archive. The fixture loads a small share list and writes day files and end-of-day files into
 * the folders the lookup reads. One test calls the lookup directly and then applies it to the demo
 * shares in memory. The other runs the bundled exporter as a separate process and looks for the
 * same kind of prices on the page it writes, so archive and script must be on disk before it
 * starts.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "capture/decoder_control.h"
#include "capture/demo_start_prices.h"
#include "capture/page_exporter.h"
#include "capture/teletext_source.h"
#include "capture_fixture.h"
#include "platform/process.h"
#include "text/text_tables.h"

namespace capture_test {
namespace {

// Archive folders go by Symbol, Market and Subgroup, while the demo page shows the names in the
// last columns: EOAN on GER in DAX_30 is printed as EON. SAP is listed on two markets under one
// page name.
const char* demo_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
    "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE,FTSE100,FTSE100,FTSE100\n"
    "HLN,LSE,FTSE_100,UK,Haleon,HLN.LSE,HLN.L,HLN.L,HALEON,HALEON,HALEON\n"
    "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L,VODAFONE,VODAFONE,VODAFONE\n"
    "EOAN,GER,DAX_30,EU,E.ON,EOAN.GER,EOAN.DE,EOAN.DE,EON,EON,EON\n"
    "SAP,GER,DAX_30,EU,SAP,SAP.GER,SAP.DE,SAP.DE,SAP,SAP,SAP\n"
    "SAP,FRA,EUROSTOXX_50,EU,SAP,SAP.FRA,SAP.DE,SAP.DE,SAP,SAP,SAP\n"
    "KO,NYS,DOW_JONES,US,Coca-Cola,KO.NYS,KO,KO,COCACOLA,COCACOLA,COCACOLA\n"
    "BOO,LSE,FTSE_AIM,UK,Boohoo,BOO.LSE,BOO.L,BOO.L,BOOHOO,BOOHOO,BOOHOO\n";

class DemoStartPrices : public capture_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        load_share_list(demo_shares);
    }

    std::vector<std::vector<std::string>> table()
    {
        // The result is dereferenced directly, so stockslist.csv must be readable in the install
        // folder when this is called.
        return *read_comma_separated_file(install.path("stockslist.csv"), csv_trim_set);
    }

    // The symbol comes first in the arguments but last in the path: VOD, LSE, FTSE_100 gives
    // data_archive/LSE/FTSE_100/VOD/. The slash at the end lets callers append a file name.
    static std::string folder_of(const std::string& symbol, const std::string& market,
                                 const std::string& subgroup)
    {
        return "data_archive/" + market + "/" + subgroup + "/" + symbol + "/";
    }

    // A day file of (time of day in hours, price) ticks, as capture writes it.
    void write_day_file(const std::string& symbol, const std::string& market,
                        const std::string& subgroup, platform::TDateTime day,
                        const std::vector<std::pair<double, double>>& ticks)
    {
        // With an empty tick list the file holds this header alone, which is how a test makes a
        // day without prices.
        std::string text = intraday_header(symbol, market);
        // Hours become a fraction of the day, so 16.5 is stored as day + 0.6875. Rows keep the
        // order given and are not sorted, which lets a test put the latest tick in the middle.
        for (const auto& [hour, price] : ticks)
            append_day_file_row(text, day + hour / 24.0, price, -1);
        install.write_file(folder_of(symbol, market, subgroup) + intraday_file_name(symbol, day),
                           text);
    }

    // An end-of-day file of (date, close) rows.
    void write_eod_file(const std::string& symbol, const std::string& market,
                        const std::string& subgroup,
                        const std::vector<std::pair<platform::TDateTime, double>>& closes)
    {
        std::ostringstream text;
        text << write_eod_header(symbol, market);
        // The other three prices are derived from the close and differ from it: 12.34 gives 11.34,
        // 14.34, 9.34 and then 12.34. A lookup that took the wrong column would therefore fail the
        // test. The stream prints six significant digits, so a longer close would be rounded in
        // the file.
        for (const auto& [date, close] : closes)
            text << date << " " << close - 1 << " " << close + 2 << " " << close - 3 << " "
                 << close << " 1000 \n";
        install.write_file(folder_of(symbol, market, subgroup) + eod_file_name(symbol),
                           text.str());
    }
};

TEST_F(DemoStartPrices, TheLastTickWinsOverTheEndOfDayCloseWhichWinsOverNothing)
{
    const platform::TDateTime tuesday = platform::EncodeDate(2024, 1, 9);
    const platform::TDateTime wednesday = platform::EncodeDate(2024, 1, 10);
    // VOD: Wednesday's file holds its header only, so Tuesday's latest tick (not its last
    // row) is the last price; the end-of-day file is older.
    write_eod_file("VOD", "LSE", "FTSE_100", {{tuesday - 1, 70.0}});
    write_day_file("VOD", "LSE", "FTSE_100", tuesday, {{9.0, 72.5}, {16.5, 74.25}, {12.0, 73.0}});
    write_day_file("VOD", "LSE", "FTSE_100", wednesday, {});
    // EOAN: no ticks at all.
    write_eod_file("EOAN", "GER", "DAX_30", {{tuesday - 1, 11.5}, {tuesday, 12.34}});
    // HLN: a day file of a price 0 only counts as no ticks.
    write_day_file("HLN", "LSE", "FTSE_100", wednesday, {{10.0, 0.0}});
    // This close is a day older than the day file above, yet it is the expected price, because a
    // newer file without a usable tick must not hide it.
    write_eod_file("HLN", "LSE", "FTSE_100", {{tuesday, 331.6}});

    const std::string dir = install.install_dir();
    EXPECT_DOUBLE_EQ(last_archive_price(dir, "VOD", "LSE", "FTSE_100"), 74.25);
    EXPECT_DOUBLE_EQ(last_archive_price(dir, "EOAN", "GER", "DAX_30"), 12.34);
    EXPECT_DOUBLE_EQ(last_archive_price(dir, "HLN", "LSE", "FTSE_100"), 331.6);
    // 0 means that no price was found; KO has no files at all.
    EXPECT_EQ(last_archive_price(dir, "KO", "NYS", "DOW_JONES"), 0.0);
    // An identity that would leave the archive names no folder.
    EXPECT_EQ(last_archive_price(dir, "..", "LSE", "FTSE_100"), 0.0);

    // The demo shares carry page names such as VODAFONE, while the archive goes by VOD, LSE and
    // FTSE_100. The table passed to the next call holds both.
    std::vector<demo_share> shares = demo_shares_from_table(table());
    start_from_archive_prices(shares, table(), dir);
    for (const demo_share& share : shares) {
        // Only the four shares with a known case are compared; the rest, such as SAP, are passed
        // over. COCACOLA has no archive, so its expected value comes from demo_start_level itself
        // and no number is fixed here.
        double expected = 0;
        if (share.symbol == "VODAFONE")
            expected = 74.25;
        else if (share.symbol == "EON")
            expected = 12.34;
        else if (share.symbol == "HALEON")
            expected = 331.6;
        else if (share.symbol == "COCACOLA")
            expected = demo_start_level("KO", "US");
        else
            continue;
        EXPECT_DOUBLE_EQ(share.start, expected) << share.symbol;
        // Start and price have to agree, or the share would begin with a change already made.
        EXPECT_DOUBLE_EQ(share.price, expected) << share.symbol;
    }
}

// The bundled exporter, started as the Data Capture window starts it, writes each share's
// first price where its archive ends.
TEST_F(DemoStartPrices, TheBundledExporterStartsFromTheArchive)
{
    write_eod_file("EOAN", "GER", "DAX_30", {{platform::EncodeDate(2024, 1, 9), 12.34}});
    // The last tick has more decimals than the page shows: 2647.6146278 is expected there as
    // 2647.61.
    write_day_file("VOD", "LSE", "FTSE_100", platform::EncodeDate(2024, 1, 10),
                   {{9.0, 72.5}, {11.5, 2647.6146278}});

    source_list sources;
    auto source = std::make_unique<teletext_source>();
    source->set_channel("DEMO");
    source->set_page(220);
    source->set_fields({.start = 1.0 / 2400, .stop = 2359.0 / 2400});
    sources.push_back(std::move(source));
    decoder_control decoder(install.path("temp"), VELMORA_PAGE_EXPORTER);
    // Must come before the process starts, since the argument only names the script, and the
    // script says which page to write and where.
    decoder.write_decoder_script(sources);
    // Started directly and not through launch_decoder, so that the test can wait for the exit
    // code. With --once the exporter ends by itself, without which the wait would not return; the
    // fixed seed keeps runs alike.
    const platform::child_process run = platform::start_process(
        VELMORA_PAGE_EXPORTER, {decoder.argument(), "--once", "--seed", "3"});
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.wait(), 0);

    // The name follows from the channel and page set above, DEMO and 220, in the folder given to
    // the control. It is read only after the exporter has exited with 0.
    std::ifstream in(install.path("temp/DEMO_220.txt"));
    std::stringstream page;
    page << in.rdbuf();
    const auto line = [](const char* symbol, double price) {
        char text[64];
        // Builds a whole page line: the name padded on the right to 10 characters, the price on
        // the left to 10. EON at 12.34 has seven spaces after the name and five more before the
        // price, besides the one between the columns. Searching for the full line also checks that
        // the first page shows no change.
        std::snprintf(text, sizeof text, " %-10s %10.2f    +0.00\n", symbol, price);
        return std::string(text);
    };
    EXPECT_NE(page.str().find(line("EON", 12.34)), std::string::npos) << page.str();
    EXPECT_NE(page.str().find(line("VODAFONE", 2647.61)), std::string::npos) << page.str();
    // Without an archive, the walk starts at a level of its own.
    EXPECT_NE(page.str().find(line("COCACOLA", demo_start_level("KO", "US"))), std::string::npos)
        << page.str();
}

} // namespace
} // namespace capture_test

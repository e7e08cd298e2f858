// The instrument folder with its file names and its lock.
#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"

namespace {

class InstrumentFolder : public test_support::installation_fixture {
protected:
    std::string share_folder() const { return install.path("data_archive/LSE/FTSE_100/ABC/"); }
};

platform::TDateTime day_of(int year, int month, int day) { return platform::EncodeDate(year, month, day); }

TEST_F(InstrumentFolder, FolderOfTheShareListsSubgroup)
{
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    market_info reference(install.install_dir());
    global_market_info = &reference;
    EXPECT_EQ(instrument_archive_folder("ABC", "LSE"), share_folder());
    EXPECT_EQ(instrument_archive_folder("ABC", "LSE", "FTSE_100"), share_folder());
    // A share the list does not hold has no subgroup and so no folder.
    EXPECT_EQ(instrument_archive_folder("XYZ", "LSE"), "");
    global_market_info = nullptr;
    EXPECT_EQ(instrument_archive_folder("ABC", "LSE"), "");
}

TEST_F(InstrumentFolder, FileNamesAndHeader)
{
    EXPECT_EQ(intraday_file_name("ABC", day_of(2006, 11, 27) + 0.99), "ABC_27-11-2006.intra");
    EXPECT_EQ(news_file_name("ABC", day_of(2006, 11, 27)), "ABC_27-11-2006.news");
    EXPECT_EQ(archive_date_text(day_of(987, 1, 5)), "05-01-0987");
    EXPECT_EQ(eod_file_name("ABC"), "ABC.eod");
    EXPECT_EQ(time_series_file_name("ABC", "LSE"), "ABC_LSE.ts");
    EXPECT_EQ(intraday_header("ABC", "LSE"),
              "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
}

TEST_F(InstrumentFolder, OneLockPerFolder)
{
    auto& first = instrument_folder_lock(share_folder());
    EXPECT_EQ(&first, &instrument_folder_lock(share_folder()));
    EXPECT_NE(&first, &instrument_folder_lock(share_folder() + "x/"));
}

TEST_F(InstrumentFolder, ListingAnswersAsTheFoldersStoodWhenTheirGroupWasListed)
{
    install.write_file("data_archive/LSE/FTSE_100/ABC/ABC.eod", "");
    install.write_file("data_archive/LSE/FTSE_100/DEF/x.txt", "");
    install.write_file("data_archive/LSE/FTSE_100/GHI", "a file, not a folder");
    install.write_file("data_archive/NYS/DOW_JONES/ABC/ABC.eod", "");
    instrument_folder_listing listing;
    struct row {
        const char* symbol;
        const char* market;
        const char* subgroup;
        bool holds;
    };
    for (const row& r : {row{"ABC", "LSE", "FTSE_100", true}, row{"DEF", "LSE", "FTSE_100", true},
                         row{"GHI", "LSE", "FTSE_100", false}, row{"XYZ", "LSE", "FTSE_100", false},
                         row{"abc", "LSE", "FTSE_100", false}, row{"ABC", "NYS", "DOW_JONES", true},
                         row{"ABC", "LSE", "FTSE_250", false}, row{"ABC", "PAR", "CAC_40", false},
                         row{"..", "LSE", "FTSE_100", false}, row{"FTSE_100", "LSE", ".", false},
                         row{"ABC", "LSE/FTSE_100", "..", false}, row{"", "LSE", "FTSE_100", false},
                         row{"ABC", "", "FTSE_100", false}}) {
        SCOPED_TRACE(std::string(r.symbol) + " " + r.market + " " + r.subgroup);
        EXPECT_EQ(listing.holds(r.symbol, r.market, r.subgroup), r.holds);
    }
    // Listed once: a folder made afterwards in a listed group is not seen, one in a group not
    // yet listed is.
    install.write_file("data_archive/LSE/FTSE_100/NEW/x.txt", "");
    install.write_file("data_archive/GER/DAX_30/NEW/x.txt", "");
    EXPECT_FALSE(listing.holds("NEW", "LSE", "FTSE_100"));
    EXPECT_TRUE(listing.holds("NEW", "GER", "DAX_30"));
    EXPECT_TRUE(instrument_folder_listing().holds("NEW", "LSE", "FTSE_100"));
}

} // namespace

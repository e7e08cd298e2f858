// The instrument folder with its file names and its lock.
#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"

namespace {

// Checks where an instrument's files live, how they are named and which lock guards the folder.
// The folder is built from market, subgroup and symbol, with the subgroup either passed in or
// looked up in the share list. Without a subgroup the path is empty.
class InstrumentFolder : public test_support::installation_fixture {
protected:
    std::string share_folder() const { return install.path("data_archive/LSE/FTSE_100/ABC/"); }
};

platform::TDateTime day_of(int year, int month, int day) { return platform::EncodeDate(year, month, day); }

TEST_F(InstrumentFolder, FolderOfTheShareListsSubgroup)
{
    // The first line is a heading; the third cell of the row is the subgroup.
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    market_info reference(install.install_dir());
    const archive_location archive{install.install_dir(), &reference};
    EXPECT_EQ(instrument_archive_folder(archive, "ABC", "LSE"), share_folder());
    EXPECT_EQ(instrument_archive_folder(archive, "ABC", "LSE", "FTSE_100"), share_folder());
    // A share the list does not hold has no subgroup and so no folder.
    EXPECT_EQ(instrument_archive_folder(archive, "XYZ", "LSE"), "");
    EXPECT_EQ(instrument_archive_folder({install.install_dir(), {}}, "ABC", "LSE"), "");
}

TEST_F(InstrumentFolder, FileNamesAndHeader)
{
    // The time of day, 0.99, must not round the name up to the 28th.
    EXPECT_EQ(intraday_file_name("ABC", day_of(2006, 11, 27) + 0.99), "ABC_27-11-2006.intra");
    EXPECT_EQ(news_file_name("ABC", day_of(2006, 11, 27)), "ABC_27-11-2006.news");
    // Years are filled to four digits.
    EXPECT_EQ(archive_date_text(day_of(987, 1, 5)), "05-01-0987");
    EXPECT_EQ(eod_file_name("ABC"), "ABC.eod");
    EXPECT_EQ(time_series_file_name("ABC", "LSE"), "ABC_LSE.ts");
    EXPECT_EQ(intraday_header("ABC", "LSE"),
              "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
}

TEST_F(InstrumentFolder, OneLockPerFolder)
{
    // Locks are compared by address: equal folder texts must give the same object, or two users of
    // one folder would not exclude each other.
    auto& first = instrument_folder_lock(share_folder());
    EXPECT_EQ(&first, &instrument_folder_lock(share_folder()));
    EXPECT_NE(&first, &instrument_folder_lock(share_folder() + "x/"));
}

} // namespace

// Paths built from data, file replacement, and the instrument folder with its lock.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity/archive_folder.h"
#include "equity_fixture.h"
#include "foundation/archive_path.h"
#include "platform/folders.h"

namespace {

using equity_test::archive_fixture;
using equity_test::day_of;

// A part must be one plain name within its folder: empty text, "." and "..", either kind of slash
// and control characters are refused, while a dot inside a name, three dots or a space pass.
TEST(DataPath, PartsThatCouldLeaveTheirFolderAreRefused)
{
    struct row {
        const char* part;
        bool safe;
    };
    for (const row& r : {row{"ABC", true}, row{"BT.A", true}, row{"FTSE_100", true},
                         row{"...", true}, row{"a b", true}, row{"", false}, row{".", false},
                         row{"..", false}, row{"a/b", false}, row{"/", false},
                         row{"..\\x", false}, row{"a\nb", false}, row{"tab\t", false}}) {
        SCOPED_TRACE(r.part);
        EXPECT_EQ(is_safe_path_part(r.part), r.safe);
    }
    // The length is given because a string built from the bare literal would end at the NUL and
    // test only "a", which is accepted.
    EXPECT_FALSE(is_safe_path_part(std::string("a\0b", 3)));
}

TEST(DataPath, JoinsUnderTheBaseOrGivesNothing)
{
    EXPECT_EQ(build_data_path("/srv/inst", {"data_archive", "LSE", "ABC"}),
              "/srv/inst/data_archive/LSE/ABC");
    // A slash that already ends the base is not doubled, and a base of "/" alone still gives "/x".
    EXPECT_EQ(build_data_path("/srv/inst/", {"LSE"}), "/srv/inst/LSE");
    EXPECT_EQ(build_data_path("/", {"x"}), "/x");
    EXPECT_EQ(build_data_path("/srv/inst", {}), "/srv/inst");
    // One refused part empties the whole path instead of being skipped; joined as they stand,
    // these parts would resolve to /srv/inst/x.
    EXPECT_EQ(build_data_path("/srv/inst", {"LSE", "..", "x"}), "");
    EXPECT_EQ(build_data_path("/srv/inst", {"LSE", ""}), "");
    EXPECT_EQ(build_data_path("", {"LSE"}), "");
    EXPECT_EQ(build_data_path("/srv/inst", std::vector<std::string>{"a", "b/../../c"}), "");
    EXPECT_EQ(build_data_path("/srv/inst", std::vector<std::string>{"a", "b"}), "/srv/inst/a/b");
}

class ReplaceFile : public ::testing::Test {
protected:
    test_support::temp_install install;
};

TEST_F(ReplaceFile, NewContentReplacesTheOldAndLeavesNoTemporaryFile)
{
    // The old text is the longer one, so a write over it in place without truncation would leave
    // its tail behind and fail the comparison.
    install.write_file("doc/a.eod", "old content that is longer\n");
    ASSERT_TRUE(replace_file_contents(install.path("doc/a.eod"), "new\n"));
    EXPECT_EQ(install.read_file("doc/a.eod"), "new\n");
    ASSERT_TRUE(replace_file_contents(install.path("doc/b.eod"), ""));
    EXPECT_TRUE(platform::file_exists(install.path("doc/b.eod")));
    // Just a.eod and b.eod may be in the folder; a temporary file left by either replacement would
    // make the count 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.path("doc")),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ReplaceFile, AFailedWriteIsReportedAndTheOldFileSurvives)
{
    // The parent folder is not created on the way, so a missing one is a failure.
    EXPECT_FALSE(replace_file_contents(install.path("missing/a.eod"), "x"));
    // A folder in the file's place cannot be renamed over.
    std::filesystem::create_directories(install.path("doc/a.eod/inner"));
    EXPECT_FALSE(replace_file_contents(install.path("doc/a.eod"), "x"));
    EXPECT_TRUE(platform::folder_exists(install.path("doc/a.eod/inner")));
    // The one entry is the folder a.eod itself, so the failed replacement has left no temporary
    // file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.path("doc")),
                            std::filesystem::directory_iterator()),
              1);
}

using InstrumentFolder = archive_fixture;

TEST_F(InstrumentFolder, FolderOfTheShareListsSubgroup)
{
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    market_info reference(install.install_dir());
    // The global points at a local object, so it is set back to null below before that object
    // goes; the EXPECT checks between do not end the test early, so the reset is reached.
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
    // The time of day is dropped, not rounded: 0.99 of a day past the 27th still names the 27th.
    EXPECT_EQ(intraday_file_name("ABC", day_of(2006, 11, 27) + 0.99), "ABC_27-11-2006.intra");
    EXPECT_EQ(news_file_name("ABC", day_of(2006, 11, 27)), "ABC_27-11-2006.news");
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(archive_date_text(day_of(987, 1, 5)), "05-01-0987");
    EXPECT_EQ(eod_file_name("ABC"), "ABC.eod");
    EXPECT_EQ(time_series_file_name("ABC", "LSE"), "ABC_LSE.ts");
    EXPECT_EQ(intraday_header("ABC", "LSE"),
              "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n");
}

TEST_F(InstrumentFolder, OneLockPerFolder)
{
    // Addresses are compared because callers exclude each other only if the same folder text gives
    // them the very same lock object.
    auto& first = instrument_folder_lock(share_folder());
    EXPECT_EQ(&first, &instrument_folder_lock(share_folder()));
    EXPECT_NE(&first, &instrument_folder_lock(share_folder() + "x/"));
}

} // namespace

// Where export dialogs start, and whether a chosen file lies inside a folder.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/export_folder.h"
#include "support/temp_install.h"

namespace {

TEST(ExportFolder, TheLastExportsFolderWhileItIsThereElseTheUsersFolder)
{
    // The folders live under the install made here, so whether one exists is decided by this test
    // alone.
    test_support::temp_install install;
    const std::string last = install.root() + "/exports";
    const std::string user = install.root() + "/home";
    EXPECT_EQ(platform::export_start_folder("", user), user);
    EXPECT_EQ(platform::export_start_folder(last, user), user);  // not made yet
    std::filesystem::create_directories(last);
    EXPECT_EQ(platform::export_start_folder(last, user), last);
    // Removing the folder again shows that the disk is looked at on every call: an answer
    // remembered from the check above would still name the exports folder.
    std::filesystem::remove(last);
    EXPECT_EQ(platform::export_start_folder(last, user), user);

    EXPECT_EQ(platform::folder_of_file("/home/ann/prices.ts"), "/home/ann");
    // The root keeps its slash. Cut at the last separator it would be empty, which is the answer
    // for a bare name that has no folder part.
    EXPECT_EQ(platform::folder_of_file("/prices.ts"), "/");
    EXPECT_EQ(platform::folder_of_file("prices.ts"), "");
}

TEST(ExportFolder, APathIsWithinAFolderHoweverItIsWritten)
{
    test_support::temp_install install;
    const std::string archive = install.path("data_archive");
    std::filesystem::create_directories(archive + "/LSE/FTSE_100/ABC");
    std::filesystem::create_directories(install.root() + "/elsewhere");
    // The link stands outside the archive but leads into it, so the row that goes through it is
    // inside only when links are resolved before comparing.
    std::filesystem::create_symlink(archive + "/LSE", install.root() + "/elsewhere/link");
    struct row {
        std::string path;
        bool inside;
    };
    // The data_archive2 row starts with the same characters as the archive, so a match has to end
    // at a whole folder name. The not_made_yet row needs an answer for a path whose last parts do
    // not exist.
    const std::vector<row> rows = {
        {archive + "/LSE/FTSE_100/ABC/ABC_LSE.ts", true},
        {archive + "/LSE/FTSE_100/ABC/new_file.txt", true},
        {archive + "/LSE/not_made_yet/x.ts", true},
        {archive, true},
        {install.path("temp/../data_archive/LSE/FTSE_100/ABC/ABC_LSE.ts"), true},
        {install.root() + "/elsewhere/link/FTSE_100/ABC/ABC_LSE.ts", true},
        {install.path("data_archive2/x.ts"), false},
        {install.path("temp/prices.ts"), false},
        {install.root() + "/elsewhere/prices.ts", false},
        {"", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(platform::path_is_within(r.path, archive), r.inside);
        EXPECT_EQ(platform::path_is_within(r.path, archive + "/"), r.inside);
    }
    // No folder holds nothing. Taken as a plain prefix, the empty string would match every path.
    EXPECT_FALSE(platform::path_is_within(archive + "/x.ts", ""));
}

} // namespace

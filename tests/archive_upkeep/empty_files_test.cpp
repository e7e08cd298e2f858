#include "archive_upkeep/empty_files.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "archive/archive_folder.h"
#include "platform/folders.h"

namespace {

using archive_test::archive_fixture;
using archive_test::day0;
using archive_test::day_file_name;
using archive_test::day_file_text;
using test_support::write_bytes;
using ::testing::ElementsAre;

using EmptyFiles = archive_fixture;

const std::string header = "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                           "</intra_day>\n";

TEST_F(EmptyFiles, FilesWithoutATickRowAreDeleted)
{
    struct row {
        std::string text;
        bool deleted;
    };
    const row rows[] = {
        {header, true},
        {header + "\n  \n\t\n", true},
        {"", true},
        {"<intra_day>\n<symbol> ABC </symbol>\n", true},
        {header + "39048.5\n39048.6 100\n", true},
        // A row of three cells is a tick row whatever its cells hold.
        {header + "a b c\n", false},
        {header + "39048.5 100 -1\n", false},
        // Blank lines do not count towards the header: this file's first tick row is its
        // fourth row, and nothing follows the header.
        {"\n<intra_day>\n\n<market> LSE </market>\n</intra_day>\n39048.5 100 -1\n", true},
    };
    const std::string path = share_folder() + day_file_name("ABC", day0);
    for (const auto& r : rows) {
        write_bytes(path, r.text);
        EXPECT_EQ(remove_empty_intraday_file(path), r.deleted) << r.text;
        EXPECT_EQ(platform::file_exists(path), !r.deleted) << r.text;
    }
    // What cannot be read as a file stays.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(remove_empty_intraday_file(path));
    EXPECT_TRUE(platform::folder_exists(path));
    EXPECT_FALSE(remove_empty_intraday_file(path + ".missing"));
}

TEST_F(EmptyFiles, ShareAndGroupRunsTouchOnlyDayFiles)
{
    const std::string abc = share_folder("ABC");
    const std::string xyz = share_folder("XYZ");
    const std::string dotted = share_folder("A.B");
    write_bytes(abc + day_file_name("ABC", day0), header);
    write_bytes(abc + day_file_name("ABC", day0 + 1), day_file_text({{day0 + 1.5, 10, 1}}));
    write_bytes(abc + "ABC.eod", "");
    write_bytes(abc + "ABC_27-11-2006.news", "");
    write_bytes(xyz + day_file_name("XYZ", day0), header);
    write_bytes(dotted + day_file_name("A.B", day0), header);

    EXPECT_EQ(remove_empty_intraday_files(archive(), "ABC", "LSE"), 1);
    EXPECT_THAT(platform::list_files(abc, "*"),
                ElementsAre("ABC.eod", "ABC_27-11-2006.news", day_file_name("ABC", day0 + 1)));

    write_bytes(abc + day_file_name("ABC", day0), header);
    int calls = 0;
    EXPECT_EQ(remove_group_empty_intraday_files(archive(), "FTSE_100", [&] { ++calls; }), 2);
    EXPECT_EQ(calls, 2);
    // "A.B.LSE" does not split into a symbol and a market.
    EXPECT_TRUE(platform::file_exists(dotted + day_file_name("A.B", day0)));
    EXPECT_EQ(remove_group_empty_intraday_files(archive(), "NO_SUCH_GROUP"), 0);
}

TEST_F(EmptyFiles, ATickAppendedUnderTheFolderLockIsNeverDeletedWithItsFile)
{
    const std::string folder = share_folder();
    const std::string path = folder + day_file_name("ABC", day0);
    write_bytes(path, header);

    // A save holds the folder's lock while it appends; the removal must wait for it and then
    // see the tick.
    std::promise<void> locked;
    std::thread save([&] {
        std::lock_guard guard(instrument_folder_lock(folder));
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(path, std::ios::app) << "39048.5 100 -1\n";
    });
    locked.get_future().wait();
    EXPECT_FALSE(remove_empty_intraday_file(path));
    save.join();
    EXPECT_EQ(test_support::read_bytes(path), header + "39048.5 100 -1\n");
}

} // namespace

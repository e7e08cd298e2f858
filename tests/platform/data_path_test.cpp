// Paths built from data and file replacement.
#include <csignal>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/temp_install.h"

namespace {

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
    EXPECT_FALSE(is_safe_path_part(std::string("a\0b", 3)));
}

TEST(DataPath, JoinsUnderTheBaseOrGivesNothing)
{
    EXPECT_EQ(build_data_path("/srv/inst", {"data_archive", "LSE", "ABC"}),
              "/srv/inst/data_archive/LSE/ABC");
    EXPECT_EQ(build_data_path("/srv/inst/", {"LSE"}), "/srv/inst/LSE");
    EXPECT_EQ(build_data_path("/", {"x"}), "/x");
    EXPECT_EQ(build_data_path("/srv/inst", {}), "/srv/inst");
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
    install.write_file("doc/a.eod", "old content that is longer\n");
    ASSERT_TRUE(platform::replace_file_contents(install.path("doc/a.eod"), "new\n"));
    EXPECT_EQ(install.read_file("doc/a.eod"), "new\n");
    ASSERT_TRUE(platform::replace_file_contents(install.path("doc/b.eod"), ""));
    EXPECT_TRUE(platform::file_exists(install.path("doc/b.eod")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.path("doc")),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ReplaceFile, AFailedWriteIsReportedAndTheOldFileSurvives)
{
    EXPECT_FALSE(platform::replace_file_contents(install.path("missing/a.eod"), "x"));
    // A folder in the file's place cannot be renamed over.
    std::filesystem::create_directories(install.path("doc/a.eod/inner"));
    EXPECT_FALSE(platform::replace_file_contents(install.path("doc/a.eod"), "x"));
    EXPECT_TRUE(platform::folder_exists(install.path("doc/a.eod/inner")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.path("doc")),
                            std::filesystem::directory_iterator()),
              1);
}

std::set<std::string> files_below(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

// A writer killed in the middle of a replace leaves its temporary file beside the file, named
// as the program's own. The sweep removes it (and only such files whose writer no longer
// runs), in every folder below, and the file replaced keeps its old content; a user's file of
// a like name, and a temporary file a running process is writing, stay.
TEST_F(ReplaceFile, TheSweepRemovesWhatAKilledWriterLeftAndNothingElse)
{
    install.write_file("data_archive/LSE/FTSE_100/ABC/ABC.eod", "old\n");
    const std::string target = install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(ready[0]);
        platform::replacement_file file(target);
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 4; ++i)
            file.write(piece);
        const char done = 1;
        [[maybe_unused]] const auto told = ::write(ready[1], &done, 1);
        for (;;)
            ::pause();  // killed here, in the middle of its write
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);

    const std::set<std::string> after_kill = files_below(install.path("data_archive"));
    ASSERT_EQ(after_kill.size(), 2u) << "the killed write left its temporary file";
    std::string leftover;
    for (const auto& name : after_kill)
        if (name != "LSE/FTSE_100/ABC/ABC.eod")
            leftover = name;
    long named = 0;
    EXPECT_TRUE(platform::is_own_temporary_name(std::filesystem::path(leftover).filename().string(),
                                                &named));
    EXPECT_EQ(named, static_cast<long>(writer));

    // Files that only look alike, and one a running process (this one) writes.
    const std::string running =
        std::filesystem::path(platform::own_temporary_path(install.path("portfolio/me.pfl")))
            .filename()
            .string();
    const std::set<std::string> kept = {
        "LSE/FTSE_100/ABC/ABC.eod",          "LSE/FTSE_100/ABC/ABC.eod.tmp",
        "LSE/FTSE_100/ABC/ABC.eod.1234.0.tmp", "LSE/FTSE_100/ABC/ABC.velmora-backup.tmp",
        "LSE/notes.velmora-12-3.txt",       "LSE/.velmora-12-3.tmp",
        "LSE/x.velmora-12.tmp",             "LSE/x.velmora-1a-3.tmp"};
    for (const auto& name : kept)
        if (name != "LSE/FTSE_100/ABC/ABC.eod")
            install.write_file("data_archive/" + name, "mine\n");
    install.write_file("data_archive/" + running, "being written\n");
    std::set<std::string> expected = kept;
    expected.insert(running);

    const platform::leftover_sweep_result swept =
        platform::remove_leftover_temporary_files(install.path("data_archive"), true);
    EXPECT_EQ(swept.removed, 1u);
    EXPECT_EQ(swept.folders, 5u);  // data_archive, its temp, LSE, FTSE_100 and ABC
    EXPECT_EQ(files_below(install.path("data_archive")), expected);
    EXPECT_EQ(install.read_file("data_archive/LSE/FTSE_100/ABC/ABC.eod"), "old\n");

    // Without looking below, a folder's subfolders keep theirs.
    install.write_file("data_archive/LSE/FTSE_100/" + leftover.substr(leftover.rfind('/') + 1), "x");
    EXPECT_EQ(platform::remove_leftover_temporary_files(install.path("data_archive"), false).removed,
              0u);
}

} // namespace

// Paths built from data and file replacement.
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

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

// A write that fails leaves in errno the reason of the call that failed, whatever was cleaned
// up after it: the one thing a message to the user can name.
TEST_F(ReplaceFile, AFailedWriteLeavesTheSystemsReasonInErrno)
{
    install.write_file("plain", "a file where a folder should be");
    std::filesystem::create_directories(install.path("doc/a.eod/inner"));
    struct fault {
        const char* name;
        std::function<bool()> write;
        int error;
    };
    const std::vector<fault> faults = {
        {"replace in a missing folder",
         [&] { return platform::replace_file_contents(install.path("missing/a.eod"), "x"); },
         ENOENT},
        {"replace under a file",
         [&] { return platform::replace_file_contents(install.path("plain/a.eod"), "x"); },
         ENOTDIR},
        {"replace over a folder (the rename fails)",
         [&] { return platform::replace_file_contents(install.path("doc/a.eod"), "x"); },
         EISDIR},
        {"append on a full device", [] { return platform::append_to_file("/dev/full", "x"); },
         ENOSPC},
        {"append under a file",
         [&] { return platform::append_to_file(install.path("plain/log"), "x"); }, ENOTDIR},
        {"folders under a file",
         [&] { return platform::force_folders(install.path("plain/sub/folder")); }, ENOTDIR},
        {"a folder where a file is", [&] { return platform::force_folders(install.path("plain/")); },
         ENOTDIR},
    };
    for (const fault& f : faults) {
        errno = 0;
        EXPECT_FALSE(f.write()) << f.name;
        EXPECT_EQ(errno, f.error) << f.name << ": " << platform::system_reason(errno);
    }
    EXPECT_EQ(platform::system_reason(ENOSPC), "No space left on device");
    EXPECT_EQ(platform::system_reason(0), "unknown reason");
}

// The failing write of a replacement made piece by piece is kept as error(), and the commit
// that follows (removing the temporary file) still leaves it in errno; the old file stays.
TEST_F(ReplaceFile, APieceWriteThatFailsKeepsItsReasonThroughTheCommit)
{
    install.write_file("ro/a.ts", "old\n");
    const std::string path = install.path("ro/a.ts");
    int expected = 0;
    {
        test_support::unwritable_folder read_only(install.path("ro"));
        // As root the folder takes files all the same, and the size limit stops the write.
        expected = ::geteuid() == 0 ? EFBIG : EACCES;
        platform::replacement_file file(path);
        const bool written = file.write("new text") && file.write(" and more");
        EXPECT_FALSE(written);
        EXPECT_EQ(file.error(), expected) << platform::system_reason(file.error());
        errno = 0;
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(errno, expected);
    }
    EXPECT_EQ(install.read_file("ro/a.ts"), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.path("ro")),
                            std::filesystem::directory_iterator()),
              1);
    // A descriptor on a full device: the write loop says why.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_FALSE(platform::write_all(fd, "x"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

std::set<std::string> files_below(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

// A file another program may write: replaced only when it holds what the caller read. The
// caller's check stands for the look the caller takes; a case's `meanwhile` stands for another
// program writing the file right after that look, before the names change places.
TEST_F(ReplaceFile, AFileWrittenByAnotherProgramIsLeftOrKeptAsideNeverLost)
{
    const std::string file = install.path("doc/ann.pfl");
    const auto in_place = [&](const std::string& bytes) { install.write_file("doc/ann.pfl", bytes); };
    const auto renamed = [&](const std::string& bytes) {
        install.write_file("doc/other", bytes);
        std::filesystem::rename(install.path("doc/other"), file);
    };
    const struct {
        const char* name;
        const char* before;  // "" for no file
        std::function<void(const std::string&)> meanwhile;
        bool written;
        const char* after;   // the file's content
        std::vector<std::string> kept;  // files kept aside, by suffix and content
    } cases[] = {
        {"as read", "read", {}, true, "new", {}},
        {"changed before the look", "theirs", {}, false, "theirs", {}},
        {"renamed into place after the look", "read", renamed, true, "new", {".outside.bak", "theirs"}},
        {"written in place after the look", "read", in_place, true, "new", {".outside.bak", "theirs"}},
        {"gone", "", {}, false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(install.path("doc"));
        std::filesystem::create_directories(install.path("doc"));
        if (*c.before != '\0') {
            install.write_file("doc/ann.pfl", c.before);
            std::filesystem::permissions(file, std::filesystem::perms(0640));
        }
        int looks = 0;
        platform::taken_out_files taken_out;
        const platform::guarded_replace done = platform::replace_file_as_read(
            file, "new", [&](std::string_view bytes) {
                const bool as_read = bytes == "read";
                if (++looks == 1 && c.meanwhile)
                    c.meanwhile("theirs");
                return as_read;
            },
            taken_out);
        EXPECT_EQ(done.written, c.written);
        EXPECT_EQ(done.changed, !c.written);
        if (*c.before != '\0') {
            EXPECT_EQ(install.read_file("doc/ann.pfl"), c.after);
            EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        std::set<std::string> expected = {};
        if (*c.before != '\0')
            expected.insert("ann.pfl");
        if (!c.kept.empty()) {
            EXPECT_EQ(done.kept_aside, file + c.kept[0]);
            EXPECT_EQ(install.read_file("doc/ann.pfl" + c.kept[0]), c.kept[1]);
            expected.insert("ann.pfl" + c.kept[0]);
        } else {
            EXPECT_EQ(done.kept_aside, "");
        }
        EXPECT_EQ(files_below(install.path("doc")), expected);
    }
    // A file kept aside never takes the place of one kept before.
    for (const std::string theirs : {"theirs", "theirs again"}) {
        install.write_file("doc/ann.pfl", "read");
        int looks = 0;
        platform::taken_out_files taken_out;
        platform::replace_file_as_read(
            file, "new",
            [&](std::string_view bytes) {
                if (++looks == 1)
                    install.write_file("doc/ann.pfl", theirs);
                return bytes == "read";
            },
            taken_out);
    }
    EXPECT_EQ(install.read_file("doc/ann.pfl.outside.bak"), "theirs");
    EXPECT_EQ(install.read_file("doc/ann.pfl.outside.1.bak"), "theirs again");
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

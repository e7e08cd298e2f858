// Replacing and reading a file that another program writes at the same time: a writer holding
// the file open across the swap, one killed right after it, one writing in pieces, and a file
// reached through a symbolic link.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/temp_install.h"

namespace {

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A descriptor the test holds open, as another program's editor or `exec 3>>file` would.
class open_file {
public:
    open_file(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {}
    ~open_file() { close(); }
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool write(const std::string& bytes) const { return platform::write_all(fd_, bytes); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class OutsideWriters : public ::testing::Test {
protected:
    test_support::temp_install install;
    const std::string file = install.path("doc/ann.pfl");
};

// A writer that opened the file to append before a save and writes into it at each moment
// around the swap: what it writes is never lost with the file the swap took out. Written
// before the swap, the file taken out is kept aside at once; written after the swap's look at
// it, the file waits under the program's name and is kept aside at the next look; never
// written, it is removed at the first look after its writer let it go.
TEST_F(OutsideWriters, AWriterHoldingTheFileOpenAcrossTheSwapLosesNothing)
{
    enum class moment { between_look_and_swap, after_the_swaps_look, before_the_next_look, never };
    const struct {
        const char* name;
        moment when;
        bool kept_by_the_swap;  // kept aside by the replace itself, rather than at the next look
    } cases[] = {
        {"written between the save's look and the swap", moment::between_look_and_swap, true},
        {"written after the swap's look at the file taken out", moment::after_the_swaps_look,
         false},
        {"written after the save, before the next look", moment::before_the_next_look, false},
        {"never written", moment::never, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(install.path("doc"));
        install.write_file("doc/ann.pfl", "read\n");
        open_file writer(file, O_WRONLY | O_APPEND);
        ASSERT_TRUE(writer.ok());
        platform::taken_out_files taken_out;
        int looks = 0;
        const platform::guarded_replace done = platform::replace_file_as_read(
            file, "new\n",
            [&](std::string_view bytes) {
                const bool as_read = bytes == "read\n";
                ++looks;
                if ((looks == 1 && c.when == moment::between_look_and_swap) ||
                    (looks == 2 && c.when == moment::after_the_swaps_look)) {
                    EXPECT_TRUE(writer.write("edit\n"));
                }
                return as_read;
            },
            taken_out);
        ASSERT_TRUE(done.written);
        EXPECT_EQ(install.read_file("doc/ann.pfl"), "new\n");
        if (c.when == moment::before_the_next_look) {
            EXPECT_TRUE(writer.write("edit\n"));
        }

        std::vector<platform::taken_out_files::kept> kept;
        if (c.kept_by_the_swap) {
            EXPECT_EQ(done.kept_aside, file + ".outside.bak");
            EXPECT_TRUE(done.kept_aside_open);
        } else {
            EXPECT_EQ(done.kept_aside, "");
            kept = taken_out.look_again();
        }
        if (c.when == moment::never) {
            EXPECT_TRUE(kept.empty());
            // Held while the writer may still write into it, removed once it let go.
            EXPECT_EQ(names_in(install.path("doc")).size(), 2u);
            writer.close();
            EXPECT_TRUE(taken_out.look_again().empty());
            EXPECT_TRUE(taken_out.empty());
            EXPECT_EQ(names_in(install.path("doc")), std::set<std::string>{"ann.pfl"});
            continue;
        }
        if (!c.kept_by_the_swap) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].path, file + ".outside.bak");
            EXPECT_TRUE(kept[0].still_open);
        }
        EXPECT_EQ(install.read_file("doc/ann.pfl.outside.bak"), "read\nedit\n");
        // What the writer writes next goes to the copy kept aside too.
        EXPECT_TRUE(writer.write("more\n"));
        EXPECT_EQ(install.read_file("doc/ann.pfl.outside.bak"), "read\nedit\nmore\n");
        EXPECT_TRUE(taken_out.empty());
        EXPECT_EQ(names_in(install.path("doc")),
                  (std::set<std::string>{"ann.pfl", "ann.pfl.outside.bak"}));
    }
}

// A writer killed right after the swap, before it looked at the file it took out, leaves the
// user's file under the program's temporary name; the next start's sweep keeps it aside and
// names it. So is a file taken out and left waiting that another program wrote into since;
// what is only the program's own (a write cut before the swap, a file taken out that still
// holds what it held) is removed.
TEST_F(OutsideWriters, TheSweepKeepsAsideWhatAWriteCutShortTookOutAndRemovesOnlyItsOwn)
{
    install.write_file("doc/ann.pfl", "the user's edit\n");
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int looks = 0;
        platform::taken_out_files taken_out;
        platform::replace_file_as_read(
            file, "new\n",
            [&](std::string_view) {
                if (++looks == 2)
                    ::_exit(0);  // killed between the swap and its look at the file taken out
                return true;
            },
            taken_out);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(install.read_file("doc/ann.pfl"), "new\n");

    // What else a writer that ended may leave: a temporary file cut before its swap, and files
    // taken out that waited for their writer, one written into since.
    const auto taken_out_name = [&](int n, const std::string& held) {
        char mark[17];
        std::snprintf(mark, sizeof mark, "%016llx", platform::content_mark(held));
        return "ann.pfl.velmora-" + std::to_string(writer) + "-" + std::to_string(n) + "-h" +
               mark + ".tmp";
    };
    install.write_file("doc/ann.pfl.velmora-" + std::to_string(writer) + "-91.tmp", "cut\n");
    install.write_file("doc/" + taken_out_name(90, "as read\n"), "as read\n");
    install.write_file("doc/" + taken_out_name(92, "as read\n"), "as read\nwritten since\n");

    const platform::leftover_sweep_result swept =
        platform::remove_leftover_temporary_files(install.path("doc"), false);
    EXPECT_EQ(swept.removed, 2u);
    ASSERT_EQ(swept.kept_aside.size(), 2u);
    std::set<std::string> kept;
    for (const std::string& path : swept.kept_aside)
        kept.insert(test_support::read_bytes(path));
    EXPECT_EQ(kept, (std::set<std::string>{"the user's edit\n", "as read\nwritten since\n"}));
    EXPECT_EQ(names_in(install.path("doc")),
              (std::set<std::string>{"ann.pfl", "ann.pfl.outside.bak", "ann.pfl.outside.1.bak"}));
}

// A file reached through a symbolic link (kept in a synced folder, say) is written where the
// link points, its temporary file and any copy kept aside beside the target: the link stays.
TEST_F(OutsideWriters, AReplaceThroughASymbolicLinkWritesWhereItPointsAndKeepsTheLink)
{
    const struct {
        const char* name;
        const char* link_text;  // the first link's, from doc/
        bool chained;           // through a second link in synced/
    } links[] = {
        {"relative", "../synced/ann.pfl", false},
        {"absolute", "", false},
        {"a chain of two", "../synced/link.pfl", true},
    };
    const std::string target = install.path("synced/ann.pfl");
    for (const auto& l : links) {
        for (const bool guarded : {true, false}) {
            SCOPED_TRACE(std::string(l.name) + (guarded ? ", as read" : ", plain"));
            std::filesystem::remove_all(install.path("doc"));
            std::filesystem::remove_all(install.path("synced"));
            install.write_file("synced/ann.pfl", "read\n");
            std::filesystem::create_directories(install.path("doc"));
            const std::string link_text = *l.link_text != '\0' ? l.link_text : target;
            std::filesystem::create_symlink(link_text, file);
            if (l.chained)
                std::filesystem::create_symlink("ann.pfl", install.path("synced/link.pfl"));
            EXPECT_EQ(platform::written_path(file), std::filesystem::canonical(target).string());
            EXPECT_EQ(platform::replace_refusal(file), "");
            if (guarded) {
                platform::taken_out_files taken_out;
                int looks = 0;
                const platform::guarded_replace done = platform::replace_file_as_read(
                    file, "new\n",
                    [&](std::string_view bytes) {
                        if (++looks == 1)
                            test_support::write_bytes(target, "theirs\n");
                        return bytes == "read\n";
                    },
                    taken_out);
                EXPECT_TRUE(done.written);
                EXPECT_EQ(std::filesystem::path(done.kept_aside).filename(), "ann.pfl.outside.bak");
                EXPECT_EQ(test_support::read_bytes(done.kept_aside), "theirs\n");
            } else {
                EXPECT_TRUE(platform::replace_file_contents(file, "new\n"));
            }
            EXPECT_TRUE(std::filesystem::is_symlink(file));
            EXPECT_EQ(std::filesystem::read_symlink(file).string(), link_text);
            EXPECT_EQ(test_support::read_bytes(target), "new\n");
            EXPECT_EQ(names_in(install.path("doc")), std::set<std::string>{"ann.pfl"});
            std::set<std::string> synced = {"ann.pfl"};
            if (guarded)
                synced.insert("ann.pfl.outside.bak");
            if (l.chained)
                synced.insert("link.pfl");
            EXPECT_EQ(names_in(install.path("synced")), synced);
        }
    }
}

// A whole file of the test's kind ends in "END".
bool ends_whole(std::string_view bytes)
{
    return bytes.ends_with("END\n");
}

// Another program truncates the file and writes it in 4 kB pieces, a fraction of a
// millisecond apart: a reading that comes out cut is read again once the file is still, and
// so gives the whole file. One cut that nobody writes any more is the file as it stands, and
// one that never rests is said to be written, to the end of the bound.
TEST_F(OutsideWriters, AReadingCutByAWriterInPiecesIsReadAgainOnceTheFileIsStill)
{
    const std::string piece(4096, 'x');
    {
        SCOPED_TRACE("written in pieces");
        install.write_file("doc/ann.pfl", piece);  // truncated, its first piece written
        open_file writer(file, O_WRONLY | O_APPEND);
        ASSERT_TRUE(writer.ok());
        std::atomic<bool> go{false};
        std::thread rest([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 24; ++i) {
                writer.write(piece);
                std::this_thread::sleep_for(std::chrono::microseconds(100 + 40 * i));
            }
            writer.write("END\n");
            writer.close();
        });
        int readings = 0;
        std::string bytes;
        platform::file_state state;
        const platform::still_reading got =
            platform::read_file_when_still(file, bytes, state, [&](std::string_view reading) {
                if (++readings == 1)
                    go = true;  // the first reading is the cut one
                return ends_whole(reading);
            });
        go = true;
        rest.join();
        EXPECT_EQ(got, platform::still_reading::whole);
        EXPECT_EQ(bytes.size(), 25 * piece.size() + 4);
        EXPECT_GE(readings, 2);
    }
    {
        SCOPED_TRACE("cut, and nobody writes it");
        install.write_file("doc/ann.pfl", piece);
        std::string bytes;
        platform::file_state state;
        EXPECT_EQ(platform::read_file_when_still(file, bytes, state, ends_whole),
                  platform::still_reading::cut);
        EXPECT_EQ(bytes, piece);
    }
    {
        SCOPED_TRACE("never at rest");
        install.write_file("doc/ann.pfl", piece);
        std::atomic<bool> stop{false};
        std::thread endless([&] {
            open_file writer(file, O_WRONLY | O_APPEND);
            while (!stop.load()) {
                writer.write("x");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        std::string bytes;
        platform::file_state state;
        const platform::still_reading got =
            platform::read_file_when_still(file, bytes, state, ends_whole);
        stop = true;
        endless.join();
        EXPECT_EQ(got, platform::still_reading::being_written);
    }
}

} // namespace

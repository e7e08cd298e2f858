// A command's writes of a share's files: a stop heard at any look up to the renames leaves
// every file as it was and no copy behind; past the last look every copy takes its place.
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "archive/share_file_writes.h"
#include "support/installation_fixture.h"

namespace {

class ShareFileWrites : public test_support::installation_fixture {
protected:
    std::map<std::string, std::string> folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(install.path("data"))) {
            const std::string name = entry.path().filename().string();
            files[name] = install.read_file("data/" + name).substr(0, 16);
        }
        return files;
    }
};

TEST_F(ShareFileWrites, AStopAtAnyLookLeavesEveryFileAndNoCopy)
{
    install.write_file("data/a.txt", "old a");
    install.write_file("data/b.txt", "old b");
    const auto before = folder();
    // Two files (the second long enough for two pieces), then the commit's look, then the
    // look after what runs before the renames.
    const std::string long_text(std::size_t{6} << 20, 'x');
    for (int stop_at = 1; stop_at <= 5; ++stop_at) {
        int looks = 0;
        share_file_writes writes([&](const file_write_step&) { return ++looks >= stop_at; });
        bool kept = false;
        if (writes.write(install.path("data/a.txt"), "new a") &&
            writes.write(install.path("data/b.txt"), long_text)) {
            EXPECT_FALSE(writes.commit([&] { return kept = true; })) << stop_at;
        }
        EXPECT_TRUE(writes.stopped()) << stop_at;
        EXPECT_EQ(looks, stop_at);
        EXPECT_EQ(kept, stop_at == 5);
        EXPECT_EQ(folder(), before) << stop_at;
    }
    share_file_writes writes({});
    ASSERT_TRUE(writes.write(install.path("data/a.txt"), "new a"));
    ASSERT_TRUE(writes.write(install.path("data/b.txt"), "new b"));
    EXPECT_EQ(install.read_file("data/a.txt"), "old a");
    EXPECT_TRUE(writes.commit());
    EXPECT_EQ(folder(), (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "new b"}}));
}

// A copy written piece by piece: a stop between two pieces leaves the file and no copy; one
// left unfinished (its writer failed) keeps commit() from renaming any copy; finished, it takes
// its place with the others.
TEST_F(ShareFileWrites, APieceCopyIsHeardBetweenPiecesAndRenamedOnlyWhenFinished)
{
    install.write_file("data/a.txt", "old a");
    install.write_file("data/b.txt", "old b");
    const auto before = folder();
    {
        int looks = 0;
        share_file_writes writes([&](const file_write_step&) { return ++looks == 3; });
        share_file_writes::piece_copy* copy = writes.start_copy(install.path("data/a.txt"));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->write("one "));
        EXPECT_TRUE(copy->write("two "));
        EXPECT_FALSE(copy->write("three"));
        EXPECT_TRUE(writes.stopped());
        EXPECT_EQ(folder(), before);
    }
    {
        share_file_writes writes({});
        ASSERT_TRUE(writes.write(install.path("data/b.txt"), "new b"));
        ASSERT_NE(writes.start_copy(install.path("data/a.txt")), nullptr);
        EXPECT_FALSE(writes.commit());
    }
    EXPECT_EQ(folder(), before);
    share_file_writes writes({});
    ASSERT_TRUE(writes.write(install.path("data/b.txt"), "new b"));
    share_file_writes::piece_copy* copy = writes.start_copy(install.path("data/a.txt"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->write("new "));
    ASSERT_TRUE(copy->write("a"));
    ASSERT_TRUE(copy->finish());
    EXPECT_TRUE(writes.commit());
    EXPECT_EQ(folder(), (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "new b"}}));
}

// A copy that cannot take its file's place (a folder stands at its name): the commit answers
// false whatever else was renamed, and names the file with the rename's errno; the others
// take their places.
TEST_F(ShareFileWrites, AFailedRenameMakesTheCommitFalseAndIsNamed)
{
    install.write_file("data/a.txt", "old a");
    std::filesystem::create_directories(install.path("data/b.txt/inner"));
    share_file_writes writes({});
    ASSERT_TRUE(writes.write(install.path("data/a.txt"), "new a"));
    ASSERT_TRUE(writes.write(install.path("data/b.txt"), "new b"));
    const share_file_writes::commit_result committed = writes.commit();
    EXPECT_FALSE(committed);
    EXPECT_TRUE(committed.renamed());
    ASSERT_EQ(committed.failed().size(), 1u);
    EXPECT_EQ(committed.failed().front().path, install.path("data/b.txt"));
    EXPECT_EQ(committed.failed().front().error, EISDIR);
    EXPECT_EQ(install.read_file("data/a.txt"), "new a");
    EXPECT_TRUE(std::filesystem::is_directory(install.path("data/b.txt/inner")));
}

} // namespace

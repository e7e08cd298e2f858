// The loading of every portfolio at start, on the job owner.
#include <malloc.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plotting/histo2d.h"
#include "portfolio/load_portfolio_job.h"
#include "portfolio/portfolio_file.h"
#include "portfolio_test_support.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LoadPortfolios : public test_support::installation_fixture {
protected:
    std::string folder() const { return install.path("portfolio"); }
    void pfl(const std::string& file, const std::string& user) const
    {
        install.write_file("portfolio/" + file, "<portfolio>\n <user_name> " + user +
                                                    " </user_name>\n</portfolio>\n");
    }
    // A keeper like the main window's map: the first of a user name stays.
    load_portfolio_job::hand_over keeper()
    {
        return [this](std::unique_ptr<portfolio>& p) {
            std::lock_guard guard(lock);
            auto [at, added] = kept.try_emplace(p->get_user_name());
            if (added)
                at->second = std::move(p);
        };
    }
    std::vector<std::string> names()
    {
        std::lock_guard guard(lock);
        std::vector<std::string> out;
        for (const auto& [name, p] : kept)
            out.push_back(name);
        return out;
    }
    std::mutex lock;
    std::map<std::string, std::unique_ptr<portfolio>> kept;
};

TEST_F(LoadPortfolios, EveryPortfolioFileOfTheFolderOnTheJobOwner)
{
    pfl("a.pfl", "ann");
    pfl("b.pfl", "bob");
    pfl("c.pfl", "cy");
    install.write_file("portfolio/notes.txt", "<portfolio> <user_name> no </user_name> </portfolio>");
    std::filesystem::create_directories(folder() + "/folder.pfl");
    job_owner jobs;
    bool finished = false;
    jobs.start(std::make_unique<load_portfolio_job>(folder(), portfolio_context{install.install_dir(), {}}, keeper()),
               [&](job& ended) { finished = ended.state() == job_state::finished; });
    ASSERT_TRUE(test_support::run_events_until([&] { return finished; }));
    EXPECT_THAT(names(), ElementsAre("ann", "bob", "cy"));
    EXPECT_EQ(kept["bob"]->get_file_path(), folder() + "/b.pfl");
}

TEST_F(LoadPortfolios, FoldersWithoutPortfolios)
{
    for (const std::string& where : {folder(), install.path("nowhere")}) {
        load_portfolio_job work(where, {}, keeper());
        work.execute();
        EXPECT_EQ(work.state(), job_state::finished);
        EXPECT_EQ(work.loaded_count(), 0);
    }
}

TEST_F(LoadPortfolios, UnreadableAndDuplicateFilesArePassedOverAndLeftAsTheyWere)
{
    pfl("a.pfl", "ann");
    install.write_file("portfolio/b.pfl", "garbage without any record");
    pfl("c.pfl", "ann");  // the same user again
    install.write_file("portfolio/d.pfl", "");
    pfl("e.pfl", "eve");
    std::vector<std::string> told;
    load_portfolio_job work(folder(), {install.install_dir(), {}}, keeper(),
                            [&](const std::string& text) { told.push_back(text); });
    work.execute();
    // Each file passed over is named, with why, for the user.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_THAT(told[0], HasSubstr(folder() + "/b.pfl"));
    EXPECT_THAT(told[0], HasSubstr("no portfolio record"));
    EXPECT_THAT(told[0], HasSubstr("the file is left as it was"));
    EXPECT_THAT(told[1], HasSubstr(folder() + "/c.pfl : the user name \"ann\" is taken"));
    EXPECT_THAT(told[2], HasSubstr(folder() + "/d.pfl"));
    EXPECT_EQ(work.state(), job_state::finished);
    EXPECT_THAT(names(), ElementsAre("ann", "eve"));
    EXPECT_EQ(kept["ann"]->get_file_path(), folder() + "/a.pfl");
    EXPECT_EQ(work.loaded_count(), 2);
    EXPECT_EQ(work.failed_count(), 2);
    EXPECT_EQ(install.read_file("portfolio/b.pfl"), "garbage without any record");
    EXPECT_EQ(install.read_file("portfolio/d.pfl"), "");
    EXPECT_EQ(install.read_file("portfolio/c.pfl"), "<portfolio>\n <user_name> ann </user_name>\n</portfolio>\n");
}

TEST_F(LoadPortfolios, AStopEndsTheWalkAndIsNoFinish)
{
    pfl("a.pfl", "ann");
    pfl("b.pfl", "bob");
    pfl("c.pfl", "cy");
    const std::string before = install.read_file("portfolio/b.pfl");
    load_portfolio_job* self = nullptr;
    auto work = std::make_unique<load_portfolio_job>(folder(), portfolio_context{install.install_dir(), {}},
        [&](std::unique_ptr<portfolio>& p) {
            keeper()(p);
            self->request_stop();  // arrives while the walk is under way
        });
    self = work.get();
    work->execute();
    EXPECT_EQ(work->state(), job_state::cancelled);
    EXPECT_THAT(names(), ElementsAre("ann"));
    EXPECT_EQ(install.read_file("portfolio/b.pfl"), before);
}

// The heap's bytes in use, of every arena and in blocks of their own.
std::size_t heap_in_use()
{
    const struct mallinfo2 now = mallinfo2();
    return now.uordblks + now.hblkhd;
}

// The start loads every portfolio whether or not its user is ever loaded: it keeps what it
// reads and nothing more. Neither a copy of each file's text (megabytes for a user with years
// of analyses) nor a look whether the file could be rewritten, which makes a file in the
// folder: that is looked at when the user is loaded or a change is made (the window's tests).
TEST_F(LoadPortfolios, TheStartKeepsNoCopyOfTheFilesAndMakesNothingInTheFolder)
{
    // Fans of many slices, whose numbers make most of the text.
    std::size_t file_bytes = 0;
    for (const std::string user : {"ann", "bob", "cy", "dee"}) {
        portfolio made({install.install_dir(), {}});
        made.set_user_name(user);
        for (int n = 0; n < 2; ++n) {
            histo2D fan(rectangle(300, 200, 45355.5, 45360.5), 1500, 200);
            for (int slice = 0; slice < 1500; ++slice)
                for (int bin = 60; bin < 140; ++bin)
                    fan.set_weight(slice, bin, 1 + (slice + bin) % 7);
            std::unique_ptr<analyzer> done = portfolio_test::finished_analyzer(
                "ST4535" + std::to_string(5 + n) + ".5", "VOD.LSE", 45355.5 + n, fan);
            ASSERT_NE(done, nullptr);
            made.add_analyzer(done);
        }
        const std::string text = portfolio_file::to_text(made);
        file_bytes += text.size();
        install.write_file("portfolio/" + user + ".pfl", text);
    }
    ASSERT_GT(file_bytes, std::size_t{4} << 20);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, folder().c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO), 0);
    const std::size_t before = heap_in_use();
    load_portfolio_job work(folder(), {install.install_dir(), {}}, keeper());
    work.execute();
    const std::size_t after = heap_in_use();
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    const int read_error = errno;
    ::close(watch);

    ASSERT_EQ(work.loaded_count(), 4);
    for (const auto& [name, p] : kept) {
        EXPECT_FALSE(p->read_with_losses()) << name;
        EXPECT_EQ(p->get_analyzers().size(), 2u) << name;
    }
    EXPECT_EQ(got, -1) << "the loading made or changed a file in " << folder();
    if (got < 0) {
        EXPECT_EQ(read_error, EAGAIN) << std::strerror(read_error);
    }
    // The slices' bins are held outside the heap (histo2d_store.h); the slices themselves
    // take a fraction of the text that gave them.
    EXPECT_LT(after - std::min(after, before), file_bytes / 2)
        << "the loaded portfolios hold " << after - before << " bytes of the heap for "
        << file_bytes << " bytes of files";
}

} // namespace

// The loading of every portfolio at start, on the job owner.
#include <filesystem>
#include <map>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "portfolio/load_portfolio_job.h"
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

} // namespace

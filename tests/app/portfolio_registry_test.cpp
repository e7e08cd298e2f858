// The portfolio map and the hand-over of finished analysers, over stand-in portfolio and task
// types with the operations the map relies on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/portfolio_registry.h"
#include "support/installation_fixture.h"

namespace {

std::vector<std::string> events;  // what the stand-ins did, in order

class fake_task {
public:
    explicit fake_task(std::string owner, int* destroyed) : owner_(std::move(owner)), destroyed_(destroyed) {}
    // Virtual because the tests hold analysers as std::unique_ptr<fake_task>; job.reset() in the
    // last test deletes one through that base pointer.
    virtual ~fake_task() { ++*destroyed_; }
    std::string get_owner_name() const { return owner_; }
    std::string get_unique_id() const { return "fake"; }

private:
    std::string owner_;
    int* destroyed_;
};

class fake_analyzer : public fake_task {
public:
    using fake_task::fake_task;
};

class fake_portfolio {
public:
    explicit fake_portfolio(std::string user, bool icons_fail = false, bool refuse = false)
        : user_(std::move(user)), icons_fail_(icons_fail), refuse_(refuse)
    {
    }
    std::string get_user_name() const
    {
        events.push_back("name " + user_);
        return user_;
    }
    // Takes the analyser first, then loads its icons, which may fail; a refusing portfolio
    // fails before it takes anything.
    void add_analyzer(std::unique_ptr<fake_analyzer>& analyzer)
    {
        events.push_back("take " + user_);
        if (refuse_)
            throw std::runtime_error("refused");
        // The move empties the caller's pointer before the icon failure below can throw. After an
        // exception, a null pointer therefore means taken and a non-null one means still with the
        // caller; the last two tests rest on this difference.
        analyzers.push_back(std::move(analyzer));
        if (icons_fail_)
            throw std::runtime_error("icon file unreadable");
    }
    // Why a change could not be saved; "" when it can.
    std::string unsaved_reason() const { return unsaved; }
    std::string last_save_failure() const { return {}; }
    std::vector<std::unique_ptr<fake_analyzer>> analyzers;
    std::string unsaved;

private:
    std::string user_;
    bool icons_fail_;
    bool refuse_;
};

using registry = portfolio_registry<fake_portfolio, fake_task, fake_analyzer>;

class PortfolioRegistryTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        events.clear();
    }
    fake_portfolio* add(std::unique_ptr<fake_portfolio> entry)
    {
        // Taken before the call because add_portfolio empties entry on success. The map owns the
        // portfolio from then on, so the returned pointer is for looking only and dies with
        // destroy_all().
        fake_portfolio* raw = entry.get();
        std::lock_guard guard(lock);
        EXPECT_TRUE(portfolios.add_portfolio(entry));
        events.clear();  // the map asked the name
        return raw;
    }
    std::vector<std::string> errors() const
    {
        return test_support::log_messages(error_lines());
    }

    // Declared ahead of portfolios, as is current_user: members are destroyed in reverse order, so
    // the lock and the list the callback writes to outlive the map.
    platform::critical_section lock;
    std::vector<std::string> current_user;
    registry portfolios{lock, [this](const std::string& text) { current_user.push_back(text); }};
    int destroyed = 0;
};

TEST_F(PortfolioRegistryTest, MapNamesAndCurrentPortfolio)
{
    add(std::make_unique<fake_portfolio>("zoe"));
    fake_portfolio* ann = add(std::make_unique<fake_portfolio>("ann"));
    std::lock_guard guard(lock);
    auto duplicate = std::make_unique<fake_portfolio>("ann");
    EXPECT_FALSE(portfolios.add_portfolio(duplicate));
    EXPECT_NE(duplicate, nullptr);  // still the caller's
    std::unique_ptr<fake_portfolio> none;
    EXPECT_FALSE(portfolios.add_portfolio(none));

    // Added as zoe then ann, listed as ann then zoe: the names come back sorted, not in order of
    // arrival.
    EXPECT_EQ(portfolios.get_portfolio_names(), (std::vector<std::string>{"ann", "zoe"}));
    EXPECT_EQ(portfolios.find_portfolio("ann"), ann);
    EXPECT_EQ(portfolios.find_portfolio("Ann"), nullptr);

    EXPECT_FALSE(portfolios.portfolios_loaded());
    portfolios.portfolio_load_finished();
    EXPECT_TRUE(portfolios.portfolios_loaded());

    portfolios.set_current_portfolio(ann);
    EXPECT_EQ(portfolios.get_current_portfolio(), ann);
    portfolios.set_current_portfolio(nullptr);
    EXPECT_EQ(portfolios.get_current_portfolio(), nullptr);
    EXPECT_EQ(current_user,
              (std::vector<std::string>{"Current User : ann", "Current User : Anonymous"}));
}

TEST_F(PortfolioRegistryTest, AFinishedAnalyserGoesToItsOwnersPortfolio)
{
    // The walk goes by name, not by arrival: amy is asked before bob although he was added first,
    // and cat, who sorts after him, is not asked.
    fake_portfolio* bob = add(std::make_unique<fake_portfolio>("bob"));
    add(std::make_unique<fake_portfolio>("amy"));
    add(std::make_unique<fake_portfolio>("cat"));

    std::unique_ptr<fake_task> job = std::make_unique<fake_analyzer>("bob", &destroyed);
    EXPECT_EQ(portfolios.add_analyzer_to_portfolio(job), "");
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(bob->analyzers.size(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"name amy", "name bob",
                                                "take bob"}));  // the walk stops at bob
}

// An analyser no portfolio can file stays the caller's, with the reason: no portfolio of its
// owner (letter case counts), or one that refuses changes, which is not asked to take it.
TEST_F(PortfolioRegistryTest, AnAnalyserNobodyFilesIsGivenBackWithTheReason)
{
    add(std::make_unique<fake_portfolio>("bob"));
    add(std::make_unique<fake_portfolio>("amy"))->unsaved = "amy.pfl is read-only";
    // Bob matches neither name, so both are asked and nobody takes. amy matches at the first
    // question, which ends the walk, and her unsaved reason is returned without a "take amy" being
    // recorded.
    const struct {
        std::string owner;
        std::string reason;
        std::vector<std::string> events;
    } cases[] = {
        {"Bob", "no portfolio of Bob is loaded", {"name amy", "name bob"}},
        {"amy", "amy.pfl is read-only", {"name amy"}},
    };
    // Keeps the returned analysers alive past their loop pass, so the zero in destroyed below
    // speaks for the map alone.
    std::vector<std::unique_ptr<fake_task>> given_back;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        events.clear();
        std::unique_ptr<fake_task> job = std::make_unique<fake_analyzer>(c.owner, &destroyed);
        EXPECT_EQ(portfolios.add_analyzer_to_portfolio(job), c.reason);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->get_owner_name(), c.owner);
        EXPECT_EQ(events, c.events);
        given_back.push_back(std::move(job));
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(portfolios.filing_refusal("amy"), "amy.pfl is read-only");
    EXPECT_EQ(portfolios.filing_refusal("Bob"), "no portfolio of Bob is loaded");
    EXPECT_EQ(portfolios.filing_refusal("bob"), "");

    events.clear();
    // An empty result means there is nothing to give back, not that something was filed. The null
    // pointer is ignored, while the plain task is destroyed during the call: destroyed is 1
    // although other is still in scope.
    std::unique_ptr<fake_task> none;
    EXPECT_EQ(portfolios.add_analyzer_to_portfolio(none), "");
    std::unique_ptr<fake_task> other = std::make_unique<fake_task>("bob", &destroyed);
    EXPECT_EQ(portfolios.add_analyzer_to_portfolio(other), "");
    EXPECT_TRUE(events.empty());  // no analyser: no portfolio is visited
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PortfolioRegistryTest, AHandOverThatFailsAfterTakingLeavesThePortfolioTheOwner)
{
    fake_portfolio* bob = add(std::make_unique<fake_portfolio>("bob", true));
    std::unique_ptr<fake_task> job = std::make_unique<fake_analyzer>("bob", &destroyed);
    // The pointer was emptied before the throw, so the failure goes to the log alone; a reason
    // here would tell the caller it still has the analyser.
    EXPECT_EQ(portfolios.add_analyzer_to_portfolio(job), "");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot add analyzer to portfolio"}));
    ASSERT_EQ(bob->analyzers.size(), 1u);
    EXPECT_EQ(destroyed, 0);  // kept by bob, not destroyed here
    portfolios.destroy_all();
    EXPECT_EQ(destroyed, 1);  // once, with the portfolio
}

TEST_F(PortfolioRegistryTest, AHandOverThatFailsBeforeTakingGivesTheAnalyserBack)
{
    add(std::make_unique<fake_portfolio>("bob", false, true));
    std::unique_ptr<fake_task> job = std::make_unique<fake_analyzer>("bob", &destroyed);
    // Here the exception came before the move, so its text is returned as the reason, behind a
    // fixed prefix, as well as being logged.
    EXPECT_EQ(portfolios.add_analyzer_to_portfolio(job), "it could not be taken: refused");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot add analyzer to portfolio"}));
    EXPECT_NE(job, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"name bob", "take bob"}));
    portfolios.destroy_all();
    EXPECT_EQ(destroyed, 0);
    job.reset();
    EXPECT_EQ(destroyed, 1);  // once, by its holder
}

} // namespace

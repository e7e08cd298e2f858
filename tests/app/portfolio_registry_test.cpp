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
        analyzers.push_back(std::move(analyzer));
        if (icons_fail_)
            throw std::runtime_error("icon file unreadable");
    }
    std::vector<std::unique_ptr<fake_analyzer>> analyzers;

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
    fake_portfolio* bob = add(std::make_unique<fake_portfolio>("bob"));
    add(std::make_unique<fake_portfolio>("amy"));
    add(std::make_unique<fake_portfolio>("cat"));

    portfolios.add_analyzer_to_portfolio(std::make_unique<fake_analyzer>("bob", &destroyed));
    EXPECT_EQ(bob->analyzers.size(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"name amy", "name bob",
                                                "take bob"}));  // the walk stops at bob
}

TEST_F(PortfolioRegistryTest, AnAnalyserNobodyTakesIsDestroyed)
{
    add(std::make_unique<fake_portfolio>("bob"));
    add(std::make_unique<fake_portfolio>("amy"));
    portfolios.add_analyzer_to_portfolio(std::make_unique<fake_analyzer>("Bob", &destroyed));
    EXPECT_EQ(destroyed, 1);  // letter case counts
    EXPECT_EQ(events, (std::vector<std::string>{"name amy", "name bob"}));

    events.clear();
    portfolios.add_analyzer_to_portfolio(nullptr);
    portfolios.add_analyzer_to_portfolio(std::make_unique<fake_task>("bob", &destroyed));
    EXPECT_TRUE(events.empty());  // no analyser: no portfolio is visited
    EXPECT_EQ(destroyed, 2);
}

TEST_F(PortfolioRegistryTest, AHandOverThatFailsAfterTakingLeavesThePortfolioTheOwner)
{
    fake_portfolio* bob = add(std::make_unique<fake_portfolio>("bob", true));
    portfolios.add_analyzer_to_portfolio(std::make_unique<fake_analyzer>("bob", &destroyed));
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot add analyzer to portfolio"}));
    ASSERT_EQ(bob->analyzers.size(), 1u);
    EXPECT_EQ(destroyed, 0);  // kept by bob, not destroyed here
    portfolios.destroy_all();
    EXPECT_EQ(destroyed, 1);  // once, with the portfolio
}

TEST_F(PortfolioRegistryTest, AHandOverThatFailsBeforeTakingDestroysTheAnalyserOnce)
{
    add(std::make_unique<fake_portfolio>("bob", false, true));
    portfolios.add_analyzer_to_portfolio(std::make_unique<fake_analyzer>("bob", &destroyed));
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot add analyzer to portfolio"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"name bob", "take bob"}));
    portfolios.destroy_all();
    EXPECT_EQ(destroyed, 1);
}

} // namespace

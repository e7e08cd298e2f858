// The services load every portfolio at start into their map, on the job owner, and join the
// loading at shutdown.
#include <gtest/gtest.h>

#include "app/main_services.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"

namespace {

class PortfolioLoading : public test_support::installation_fixture {
protected:
    void pfl(const std::string& file, const std::string& user) const
    {
        install.write_file("portfolio/" + file, "<portfolio>\n <user_name> " + user +
                                                    " </user_name>\n</portfolio>\n");
    }
    bool loaded(main_services& services)
    {
        return services.portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
    }
};

TEST_F(PortfolioLoading, EveryFileReachesTheMapAndTheEndIsReported)
{
    pfl("a.pfl", "ann");
    pfl("b.pfl", "bob");
    pfl("c.pfl", "ann");
    main_services services{context()};
    services.lists().set_share_region("VOD.LSE", market_region::uk);
    services.portfolios().start_loading(install.install_dir());
    ASSERT_TRUE(test_support::run_events_until([&] { return loaded(services); }));
    services.portfolios().with_map([&](held_portfolio_map& map) {
        EXPECT_EQ(map.names(), (std::vector<std::string>{"ann", "bob"}));
        EXPECT_EQ(map.find("ann")->get_file_path(), install.path("portfolio/a.pfl"));
        EXPECT_EQ(map.find("bob")->icon_region("VOD.LSE"), market_region::uk);
    });
}

TEST_F(PortfolioLoading, AnEmptyFolderStillEndsTheLoading)
{
    main_services services{context()};
    services.portfolios().start_loading(install.install_dir());
    ASSERT_TRUE(test_support::run_events_until([&] { return loaded(services); }));
    EXPECT_FALSE(services.portfolios().loading_running());
}

TEST_F(PortfolioLoading, StoppedAtShutdownWithoutAnEndReport)
{
    for (int i = 0; i < 200; ++i)
        pfl("p" + std::to_string(1000 + i) + ".pfl", "user" + std::to_string(i));
    main_services services{context()};
    services.portfolios().start_loading(install.install_dir());
    services.stop_start_up_threads();  // asks it to stop, waits for it, forgets it
    EXPECT_FALSE(services.portfolios().loading_running());
    test_support::run_events_for(std::chrono::milliseconds(50));
    // Stopped early or not, nothing is half-kept; the flag says only a whole walk.
    services.portfolios().with_map([](held_portfolio_map& map) {
        if (map.size() < 200) {
            EXPECT_FALSE(map.loaded());
        }
    });
    EXPECT_EQ(install.read_file("portfolio/p1000.pfl"),
              "<portfolio>\n <user_name> user0 </user_name>\n</portfolio>\n");
}

} // namespace

// The services load every portfolio at start into their map, on the job owner, and join the
// loading at shutdown.
#include <filesystem>
#include <algorithm>

#include <gtest/gtest.h>

#include "app/main_services.h"
#include "equity/equity.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "portfolio/portfolio.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/stock_trade.h"

namespace {

// Writes portfolio files into a temporary installation, starts the services over it and checks
// what ends up in the portfolio map and in the files. Loading goes on in the background, so a test
// starts it and then runs events until the map says it is loaded, and looks at names, notices or
// trades after that. The shutdown case stops the loading instead and accepts any point it had
// reached. The last case makes a file through a portfolio object, damages it as text and takes it
// through two starts, the second reading what the first rewrote.
class PortfolioLoading : public test_support::installation_fixture {
protected:
    // The smallest file the tests load: a user name and nothing else, so the map's entry has only
    // that name to go by.
    void pfl(const std::string& file, const std::string& user) const
    {
        install.write_file("portfolio/" + file, "<portfolio>\n <user_name> " + user +
                                                    " </user_name>\n</portfolio>\n");
    }
    // Asks through with_map at each poll and carries out only the flag, so no reference to the map
    // outlives the call.
    bool loaded(main_services& services)
    {
        return services.portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
    }
};

// Two files name the same user: a.pfl and c.pfl both say ann. The map then holds one ann, with the
// path of a.pfl, beside bob.
TEST_F(PortfolioLoading, EveryFileReachesTheMapAndTheEndIsReported)
{
    pfl("a.pfl", "ann");
    pfl("b.pfl", "bob");
    pfl("c.pfl", "ann");
    main_services services{context()};
    // Set before the loading starts, so that bob's portfolio, made by the loading, can be asked
    // for this region at the end.
    services.lists().set_share_region("VOD.LSE", market_region::uk);
    services.portfolios().start_loading(install.install_dir());
    ASSERT_TRUE(test_support::run_events_until([&] { return loaded(services); }));
    services.portfolios().with_map([&](held_portfolio_map& map) {
        EXPECT_EQ(map.names(), (std::vector<std::string>{"ann", "bob"}));
        EXPECT_EQ(map.find("ann")->get_file_path(), install.path("portfolio/a.pfl"));
        EXPECT_EQ(map.find("bob")->icon_region("VOD.LSE"), market_region::uk);
    });
}

// With no file to add, the map stays empty and only the loaded flag can show that the walk ended.
TEST_F(PortfolioLoading, AnEmptyFolderStillEndsTheLoading)
{
    main_services services{context()};
    services.portfolios().start_loading(install.install_dir());
    ASSERT_TRUE(test_support::run_events_until([&] { return loaded(services); }));
    EXPECT_FALSE(services.portfolios().loading_running());
}

TEST_F(PortfolioLoading, StoppedAtShutdownWithoutAnEndReport)
{
    // Counting from 1000 keeps the file names at one width, so their name order is the number
    // order: p1000 holds user0, p1199 holds user199.
    for (int i = 0; i < 200; ++i)
        pfl("p" + std::to_string(1000 + i) + ".pfl", "user" + std::to_string(i));
    main_services services{context()};
    services.portfolios().start_loading(install.install_dir());
    services.stop_start_up_threads();  // asks it to stop, waits for it, forgets it
    EXPECT_FALSE(services.portfolios().loading_running());
    // Gives anything still queued by the stopped loading the chance to run before the map is
    // looked at.
    test_support::run_events_for(std::chrono::milliseconds(50));
    // Stopped early or not, nothing is half-kept; the flag says only a whole walk.
    services.portfolios().with_map([](held_portfolio_map& map) {
        // How far the loading got depends on timing. With 150 portfolios in, say, the flag must be
        // false; with all 200 either value is accepted, so nothing is checked.
        if (map.size() < 200) {
            EXPECT_FALSE(map.loaded());
        }
    });
    // Loading only reads: the first file is still byte for byte what pfl wrote.
    EXPECT_EQ(install.read_file("portfolio/p1000.pfl"),
              "<portfolio>\n <user_name> user0 </user_name>\n</portfolio>\n");
}

// A user's file holding a trade whose option leg lacks its strike: the revaluation that runs
// while capture runs, for a user nobody loaded, rewrites the file with that trade as it was
// read, and every start names it with its line and the copy kept aside.
TEST_F(PortfolioLoading, ARefusedTradeStaysInAFileTheCaptureRewritesAndEveryStartNamesIt)
{
    std::string text;
    {
        install.write_file("portfolio/ann.pfl",
                           "<portfolio>\n <user_name> ann </user_name>\n <email>  </email>\n"
                           " <email_account_host>  </email_account_host>\n"
                           " <email_account_userid>  </email_account_userid>\n"
                           " <telephone_number>  </telephone_number>\n"
                           " <creation_time> 46000.5 </creation_time>\n"
                           " <unique_id> PFL_46000.5annpapers </unique_id>\n</portfolio>\n");
        portfolio made(portfolio_context{install.install_dir(), {}});
        made.load_from_file(install.path("portfolio/ann.pfl"));
        auto share = std::make_unique<stock_trade>();
        share->set_symbol("VOD");
        share->set_market("LSE");
        share->set_action(trade_action::buy);
        share->set_bid_price(99);
        share->set_offer_price(101);
        share->set_num_shares(100);
        auto call = std::make_unique<option_trade>();
        call->set_u_symbol("VOD");
        call->set_u_market("LSE");
        call->set_type(option_type::call);
        call->set_strike(110);
        call->set_num_contracts(1);
        call->set_shares_per_contract(100);
        std::vector<std::unique_ptr<trade_leg>> legs;
        legs.push_back(std::move(share));
        legs.push_back(std::move(call));
        // Each leg goes into a composite trade of its own, so that damage to the option's record
        // leaves the share's record readable and open to revaluation.
        for (auto& leg : legs) {
            auto composite = std::make_unique<composite_trade>();
            composite->set_symbol("VOD");
            composite->set_market("LSE");
            composite->add_leg(std::move(leg));
            made.add_trade(std::move(composite));
        }
        // No save is called here: the trades are expected in the file from add_trade alone, and
        // the search for the strike below fails if they are not.
        text = install.read_file("portfolio/ann.pfl");
    }
    const std::size_t strike = text.find(" <strike> ");
    ASSERT_NE(strike, std::string::npos);
    // Takes out the whole line with its line end; the + 1 covers the newline. Everything before
    // the strike keeps its position, so the offset still serves the backward search below.
    text.erase(strike, text.find('\n', strike) + 1 - strike);
    install.write_file("portfolio/ann.pfl", text);
    const std::size_t damaged_at = text.rfind("<composite_trade>", strike);
    // The block runs from its opening tag through the closing one; 19 is the length of the closing
    // tag, 18 characters, and its newline.
    const std::string damaged = text.substr(damaged_at, text.find("</composite_trade>\n", damaged_at) +
                                                             19 - damaged_at);
    const std::string line =
        "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(damaged_at), '\n'));

    // The second round reads the file the first one rewrote, and expects the same line number and
    // the same copy named.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "after a restart");
        context_.reset();  // each start makes its own
        main_services services{context()};
        auto share = std::make_unique<equity>(archive(), "VOD", "LSE", "FTSE_100", "UK", "VOD Plc",
                                              "VOD.L", "VOD.L", "", "", "");
        // A price from 0.01 day, about 14 minutes, ago. At 120 it lies away from the trade's 99
        // and 101, so revaluing the share trade has something to change in the file.
        share->add_price_point({platform::Now() - 0.01, 120.0, 100.0});
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add(share_key("VOD", "LSE"), entity);
        services.portfolios().start_loading(install.install_dir());
        ASSERT_TRUE(test_support::run_events_until([&] { return loaded(services); }));
        const auto notices =
            services.portfolios().with_map([](held_portfolio_map& map) { return map.load_notices(); });
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(install.path("portfolio/ann.pfl") + " : " + line +
                                  ": a composite_trade record cannot be read"),
                  std::string::npos)
            << notices[0];
        EXPECT_NE(notices[0].find("option_trade record lacks strike"), std::string::npos);
        // The file rewritten since holds the same damage: its first copy aside is named again
        // rather than a new one kept at each start.
        EXPECT_NE(notices[0].find("kept as " + install.path("portfolio/ann.pfl.bak")),
                  std::string::npos)
            << notices[0];

        services.run().set_data_capture_on();
        EXPECT_EQ(services.update_all_trade_positions(), 1);
        services.run().set_data_capture_off();
        const std::string rewritten = install.read_file("portfolio/ann.pfl");
        // The damaged block must come back character for character, still without its strike,
        // though the trade could not be read.
        EXPECT_NE(rewritten.find(damaged), std::string::npos);
        EXPECT_NE(rewritten, text);  // the other trade was revalued
    }
    // The copy holds the file as it was before the first rewriting, and the second start has
    // neither replaced it nor added a numbered one.
    EXPECT_EQ(install.read_file("portfolio/ann.pfl.bak"), text);
    EXPECT_FALSE(std::filesystem::exists(install.path("portfolio/ann.pfl.1.bak")));
}

} // namespace

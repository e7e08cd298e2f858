// The main window's portfolio services: a new portfolio joining the map, and the timer's pass
// revaluing every open trade while capture runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_services.h"
#include "equity/equity.h"
#include "portfolio/new_portfolio.h"
#include "portfolio/portfolio_file.h"
#include "support/installation_fixture.h"
#include "trades/composite_trade.h"
#include "trades/stock_trade.h"

namespace {

using ::testing::HasSubstr;

// Runs the portfolio services on an installation of real files: a portfolio file is created,
// joined to the map under its user's name, and given trades in memory. The timer's pass then
// carries the last price of a share in the share map to the open trades on the same symbol and
// market, and saves the portfolio. It works only while data capture is on. The tests judge it by
// its return value, the trades' last prices, the activity log and the saved file.
class PortfolioServices : public test_support::installation_fixture {
protected:
    void add_share(const std::string& symbol, const std::string& market, double price)
    {
        auto share =
            std::make_unique<equity>(archive(), symbol, market, "FTSE_100", "UK", symbol + " Plc",
                                     symbol + ".L", symbol + ".L", "", "", "");
        // A price of 0 stands for a share that is listed but has no price point. The point is
        // dated 0.01 of a day back, about 14 minutes, so it lies in the past.
        if (price > 0)
            share->add_price_point({platform::Now() - 0.01, price, 100.0});
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add(share_key(symbol, market), entity);
    }

    // One leg, a buy of 100 shares at 99 bid and 101 offer, under a composite of the same symbol
    // and market. No last price is set, so it reads 0 until a pass finds one.
    static std::unique_ptr<trade> composite_on(const std::string& symbol, const std::string& market)
    {
        auto leg = std::make_unique<stock_trade>();
        leg->set_symbol(symbol);
        leg->set_market(market);
        leg->set_action(trade_action::buy);
        leg->set_bid_price(99);
        leg->set_offer_price(101);
        leg->set_num_shares(100);
        auto made = std::make_unique<composite_trade>();
        made->set_symbol(symbol);
        made->set_market(market);
        made->add_leg(std::move(leg));
        return made;
    }

    // A portfolio of the user in the map, with its file, holding the trades.
    portfolio& add_portfolio(const std::string& user, std::vector<std::unique_ptr<trade>> trades)
    {
        new_portfolio_details d;
        d.name = user;
        const std::string path = create_new_portfolio_file(install.install_dir(), d, 46003.5);
        EXPECT_TRUE(services.portfolios().add_new_portfolio(path, install.install_dir()));
        // The return type is spelled out because the lambda would otherwise deduce a plain
        // portfolio and return a copy; the trades must go into the entry the map owns.
        portfolio& entry = services.portfolios().with_map(
            [&](held_portfolio_map& map) -> portfolio& { return *map.find(user); });
        for (auto& t : trades)
            entry.add_trade(std::move(t));
        return entry;
    }

    std::size_t passes_logged() const
    {
        const auto lines = test_support::log_messages(activity_lines());
        return static_cast<std::size_t>(
            std::count(lines.begin(), lines.end(), "update trade position : all trades, all pfolio"));
    }

    main_services services{context()};
};

TEST_F(PortfolioServices, ANewPortfolioJoinsTheMapUnlessItsNameIsTaken)
{
    new_portfolio_details d;
    d.name = "Ann";
    const std::string path = create_new_portfolio_file(install.install_dir(), d, 46003.5);
    // The file already exists here, yet the name is free: it is taken by joining the map.
    EXPECT_FALSE(services.portfolios().name_taken("Ann"));
    EXPECT_TRUE(services.portfolios().add_new_portfolio(path, install.install_dir()));
    EXPECT_TRUE(services.portfolios().name_taken("Ann"));
    services.portfolios().with_map([&](held_portfolio_map& map) {
        EXPECT_EQ(map.names(), std::vector<std::string>{"Ann"});
        EXPECT_EQ(map.find("Ann")->get_file_path(), path);
    });
    // A second file naming the same user: the map keeps the first, the file is not rewritten.
    install.write_file("portfolio/other.pfl",
                       "<portfolio>\n <user_name> Ann </user_name>\n</portfolio>\n");
    // Read before the attempt, so the comparison after it shows that the refused file was left
    // unchanged.
    const std::string other = install.read_file("portfolio/other.pfl");
    EXPECT_FALSE(services.portfolios().add_new_portfolio(install.path("portfolio/other.pfl"), install.install_dir()));
    EXPECT_EQ(install.read_file("portfolio/other.pfl"), other);
    services.portfolios().with_map([&](held_portfolio_map& map) {
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(map.find("Ann")->get_file_path(), path);
    });
}

TEST_F(PortfolioServices, ThePassRevaluesOpenTradesOfEveryPortfolioWhileCaptureRuns)
{
    add_share("VOD", "LSE", 120);
    add_share("BP", "LSE", 0);  // in the map without a price
    std::vector<std::unique_ptr<trade>> ann_trades;
    ann_trades.push_back(composite_on("VOD", "LSE"));
    ann_trades.push_back(composite_on("BP", "LSE"));
    ann_trades.push_back(composite_on("NONE", "LSE"));  // not in the map
    portfolio& ann = add_portfolio("Ann", std::move(ann_trades));
    std::vector<std::unique_ptr<trade>> bob_trades;
    bob_trades.push_back(composite_on("VOD", "LSE"));
    // Two trades on one symbol, so the closing below is what sets them apart: the open one is
    // priced, the closed one is not.
    bob_trades.push_back(composite_on("VOD", "LSE"));
    portfolio& bob = add_portfolio("Bob", std::move(bob_trades));
    bob.close_trade_at_bid_offer(bob.get_trades()[1]->get_id(), 100, 101);
    add_portfolio("Carol", {});  // nothing to walk

    // Capture off: nothing touched, nothing logged.
    EXPECT_EQ(services.update_all_trade_positions(), 0);
    EXPECT_EQ(passes_logged(), 0u);
    EXPECT_EQ(ann.get_trades()[0]->get_last_price(), 0);

    // Closing may set a last price of its own, so the closed trade is held to this value instead
    // of 0.
    const double closed_before = bob.get_trades()[1]->get_last_price();
    services.run().set_data_capture_on();
    // Five trades, two priced: the open VOD trade of Ann and that of Bob. BP has no price, NONE
    // has no share, and Bob's second trade is closed.
    EXPECT_EQ(services.update_all_trade_positions(), 2);
    EXPECT_EQ(passes_logged(), 1u);
    EXPECT_EQ(ann.get_trades()[0]->get_last_price(), 120);
    // No price is no price, never a price of 0.
    EXPECT_EQ(ann.get_trades()[1]->get_last_price(), 0);
    EXPECT_EQ(ann.get_trades()[2]->get_last_price(), 0);
    EXPECT_EQ(bob.get_trades()[0]->get_last_price(), 120);
    EXPECT_EQ(bob.get_trades()[1]->get_last_price(), closed_before);  // closed: left alone
    // The revalued portfolio is saved.
    EXPECT_THAT(install.read_file("portfolio/Ann.pfl"), HasSubstr("<trades>"));

    services.run().set_data_capture_off();
    // Switching capture off stops the pass again before it logs, so the count of logged passes
    // stays at 1.
    EXPECT_EQ(services.update_all_trade_positions(), 0);
    EXPECT_EQ(passes_logged(), 1u);
}

} // namespace

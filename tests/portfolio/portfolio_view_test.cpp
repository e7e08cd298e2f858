// The portfolio window's core without a window: the views and their cells, totals, colours,
// sorting, the selection by item, the commands and the alert e-mail test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_view.h"
#include "portfolio_test_support.h"
#include "recording_portfolio_owner.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/trade_cell_text.h"

namespace {

using namespace portfolio_test;
using platform::rgb;

class PortfolioView : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous = platform::install_dialogs(std::move(recorder));
        owner.install = install.install_dir();
    }
    void TearDown() override
    {
        platform::install_dialogs(std::move(previous));
        installation_fixture::TearDown();
    }

    // A portfolio in the owner's map, with one account as default.
    portfolio& add_user(const std::string& name)
    {
        auto p = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        p->set_user_name(name);
        p->add_broker_account(std::make_unique<broker_account>());
        p->set_default_account(0);
        portfolio& made = *p;
        owner.portfolios[name] = std::move(p);
        return made;
    }
    // ann's portfolio file, holding only her name, read into a portfolio with a default
    // account: trades added to it are written to that file.
    std::unique_ptr<portfolio> filed_ann(const std::string& file)
    {
        install.write_file("portfolio/ann.pfl",
                           "<portfolio>\n <user_name> ann </user_name>\n</portfolio>\n");
        auto made = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        made->load_from_file(file);
        made->add_broker_account(std::make_unique<broker_account>());
        made->set_default_account(0);
        return made;
    }
    // As at the next start: ann's portfolio read back from its file into the owner's map.
    void read_back_ann(const std::string& file)
    {
        auto p = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        p->load_from_file(file);
        owner.portfolios["ann"] = std::move(p);
        owner.current = nullptr;
    }
    // Adds a composite and answers its identifier.
    std::string add_trade(portfolio& p, const std::string& symbol, int legs)
    {
        auto c = make_composite(symbol, "LSE", legs);
        const std::string id = c->get_id();
        p.add_trade(std::move(c));
        return id;
    }
    std::vector<std::string> column(const portfolio_view& view, int col) const
    {
        std::vector<std::string> out;
        for (int r = 1; r < view.row_count(); ++r)
            out.push_back(view.cell(col, r));
        return out;
    }
    int row_of(const portfolio_view& view, const std::string& composite_id) const
    {
        for (int r = 1; r < view.row_count(); ++r)
            if (view.cell(13, r) == readable_trade_id(composite_id))
                return r;
        return -1;
    }

    recording_portfolio_owner owner;
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous;
};

TEST_F(PortfolioView, TradingHistoryShowsARowPerLegAndTheTotals)
{
    portfolio& ann = add_user("ann");
    const std::string one = add_trade(ann, "BARC", 1);
    const std::string three = add_trade(ann, "VOD", 3);
    ann.revalue_trade(one, price_of_share("BARC.LSE", 110));  // 100 bought at 101: +900 open
    ann.close_trade_at_last_prices(three, price_of_share("VOD.LSE", 90));  // closed at a loss
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");

    EXPECT_EQ(view.view_mode(), portfolio_view_mode::trading_history);
    EXPECT_EQ(view.group_caption(), "Trading History");
    ASSERT_EQ(view.row_count(), 5);
    EXPECT_EQ(view.column_count(), 14);
    EXPECT_EQ(view.cell(4, 0), "Underlying");
    EXPECT_EQ(column(view, 13), (std::vector<std::string>{readable_trade_id(one), readable_trade_id(three),
                                                         readable_trade_id(three), readable_trade_id(three)}));
    EXPECT_EQ(column(view, 1),
              (std::vector<std::string>{"STOCK_TRADE", "STOCK_TRADE", "CFD", "STOCK_TRADE"}));
    EXPECT_EQ(column(view, 3), (std::vector<std::string>{"OPEN", "CLOSED", "CLOSED", "CLOSED"}));
    EXPECT_EQ(view.cell(5, 1), "99/101");
    EXPECT_EQ(view.cell(6, 1), "110.00");  // as the market quotes it, as the main grid shows it

    const trade& open_trade = *ann.find_trade(one);
    const trade& closed = *ann.find_trade(three);
    EXPECT_NEAR(view.position_total(), open_trade.get_current_profit(), 0.006);
    EXPECT_NEAR(view.profit_made_total(), closed.get_profit_made(), 0.02);
    EXPECT_LT(view.profit_made_total(), 0);
    EXPECT_EQ(view.profit_text(), "Total Net Profit (for all CLOSED trades) : " +
                                      platform::FloatToStrF(view.profit_made_total(), 2));
    EXPECT_EQ(view.position_text(), "Current Position (for all OPEN trades) : " +
                                        platform::FloatToStrF(view.position_total(), 2));
    EXPECT_TRUE(view.menu_states().close_trade);
    EXPECT_FALSE(view.menu_states().export_analyzer);
    EXPECT_TRUE(owner.lock_faults.empty());
    EXPECT_EQ(owner.lock_depth, 0);
}

// After a restart a trade's position is known only once it is valued again: Load User values
// the open trades at their shares' last prices, and the footer always sums the rows shown.
TEST_F(PortfolioView, LoadUserValuesOpenTradesAndTheFooterFollowsTheRows)
{
    portfolio& ann = add_user("ann");
    const std::string barc = add_trade(ann, "BARC", 1);
    const std::string vod = add_trade(ann, "VOD", 1);
    owner.prices["BARC.LSE"] = 110;  // no price for VOD
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    // 100 shares bought at 101 pence, now 110.
    EXPECT_GT(ann.find_trade(barc)->get_current_profit(), 0);
    EXPECT_EQ(view.cell(9, row_of(view, barc)),
              platform::FloatToStrF(ann.find_trade(barc)->get_current_profit(), 2));
    EXPECT_EQ(view.cell(6, row_of(view, barc)), "110.00");
    EXPECT_EQ(view.cell(9, row_of(view, vod)), "0.00");
    EXPECT_EQ(view.position_text(), "Current Position (for all OPEN trades) : " +
                                        view.cell(9, row_of(view, barc)));

    // Revalued elsewhere (the main window's pass): the next build of the rows writes the
    // footer with them.
    ann.revalue_trade(vod, price_of_share("VOD.LSE", 120));
    view.show_trading_history();
    const double rows_sum = platform::StrToFloat(view.cell(9, row_of(view, barc))) +
                            platform::StrToFloat(view.cell(9, row_of(view, vod)));
    EXPECT_EQ(view.position_text(),
              "Current Position (for all OPEN trades) : " + platform::FloatToStrF(rows_sum, 2));
}

// A share leg shows no strike and, without one, no expiry; an option shows both; the
// identifiers show their date and time.
TEST_F(PortfolioView, StrikeExpiryAndIdentifiersAsAUserReadsThem)
{
    portfolio& ann = add_user("ann");
    auto shares = make_composite("BARC", "LSE", 2);
    shares->set_expiry(0);  // as the bundled share trade
    const std::string share = shares->get_id();
    ann.add_trade(std::move(shares));
    auto with_option = make_composite("VOD", "LSE", 0);
    auto call = std::make_unique<option_trade>();
    call->set_u_symbol("VOD");
    call->set_u_market("LSE");
    call->set_type(recorded_option_type::from_text("CALL"));
    call->set_action(recorded_action::from_text("BUY"));
    call->set_strike(105.5);
    call->set_num_contracts(1);
    call->set_expiry(platform::EncodeDate(2026, 12, 24));
    with_option->add_leg(std::move(call));
    const std::string option = with_option->get_id();
    ann.add_trade(std::move(with_option));
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");

    const int share_row = row_of(view, share);
    ASSERT_GE(share_row, 1);
    for (const int r : {share_row, share_row + 1}) {
        EXPECT_EQ(view.cell(10, r), "");
        EXPECT_EQ(view.cell(11, r), "");
    }
    const int option_row = row_of(view, option);
    ASSERT_GE(option_row, 1);
    EXPECT_EQ(view.cell(10, option_row), "105.5");
    EXPECT_EQ(view.cell(11, option_row), "24 Dec 2026");
    const std::string leg_id = ann.find_trade(option) != nullptr
        ? dynamic_cast<const composite_trade&>(*ann.find_trade(option)).get_legs()[0]->get_id()
        : std::string();
    EXPECT_EQ(view.cell(12, option_row), readable_trade_id(leg_id));
    EXPECT_THAT(view.cell(13, option_row), ::testing::MatchesRegex(
        "CMP [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [a-z]{3}"));
    // Picking the row still finds the trade by its identifier.
    view.mouse_up(0, option_row);
    EXPECT_EQ(view.selected_item(), option);
}

// A damaged file is named in the window with its lines, what was kept and where the file as it
// was lies; so is a file the loading passed over.
TEST_F(PortfolioView, DamagedPortfolioFilesAreNamedWithWhatWasKept)
{
    owner.load_notices = {"Not loaded: /x/portfolio/junk.pfl : no portfolio record."};
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    EXPECT_TRUE(view.notices().empty());
    view.refill_names();
    EXPECT_EQ(view.notices(), owner.load_notices);

    const std::string trade = make_composite("VOD", "LSE", 1)->to_tagged_text();
    const std::string text = "<portfolio>\n <user_name> dan </user_name>\n<trades>\n" + trade +
                             trade.substr(0, trade.size() / 2);
    install.write_file("portfolio/dan.pfl", text);
    auto dan = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    dan->load_from_file(install.path("portfolio/dan.pfl"));
    owner.portfolios["dan"] = std::move(dan);
    add_user("eve");

    view.load_user("dan");
    const auto notices = view.notices();
    ASSERT_EQ(notices.size(), 2u);
    const std::string& said = notices[1];
    EXPECT_THAT(said, ::testing::HasSubstr(install.path("portfolio/dan.pfl") + " : "));
    const int cut_line = 4 + static_cast<int>(std::count(trade.begin(), trade.end(), '\n'));
    EXPECT_THAT(said, ::testing::HasSubstr("line " + std::to_string(cut_line) +
                                          ": a composite_trade record is not closed"));
    EXPECT_THAT(said, ::testing::HasSubstr("Kept when read: 1 trade, 0 broker accounts, 0 analysers."));
    EXPECT_THAT(said, ::testing::HasSubstr("kept as " + install.path("portfolio/dan.pfl.bak")));
    EXPECT_TRUE(std::filesystem::exists(install.path("portfolio/dan.pfl.bak")));

    // A sound user says nothing of dan's file.
    view.load_user("eve");
    EXPECT_EQ(view.notices(), owner.load_notices);
}

// A record cut short or lacking a line, in the bundled demonstration portfolio as the program
// writes it: Load User leaves the record out and names it, the file as it was is kept aside
// before the first rewrite, and nothing of the record comes back as -1, 0 or an empty text.
TEST_F(PortfolioView, ARecordCutShortIsLeftOutNamedAndKeptAside)
{
    const std::string bundled = std::string(VELMORA_SOURCE_DIR) + "/default_install/portfolio/";
    const std::string demo = test_support::read_bytes(bundled + "demo.pfl");
    // The file cut after `line`, going on from `resume` ("" : to the end).
    const auto cut_after = [&](const std::string& line, const std::string& resume) {
        const std::size_t at = demo.find(line) + line.size();
        return demo.substr(0, at) + (resume.empty() ? "" : demo.substr(demo.find(resume, at)));
    };
    const auto without = [&](const std::string& line) {
        const std::size_t at = demo.find(line);
        return demo.substr(0, at) + demo.substr(demo.find('\n', at) + 1);
    };
    const std::string action = " <action> BUY </action>\n";
    const struct {
        const char* name;
        std::string text;
        const char* named;
        std::size_t trades, accounts, analysers;
    } cases[] = {
        {"share leg cut after its action, its closing tag kept", cut_after(action, "</stock_trade>"),
         "stock_trade record lacks creation_time, offer_price", 0, 1, 1},
        {"share leg cut after its action, not closed", cut_after(action, "</element>"),
         "stock_trade record is not closed", 0, 1, 1},
        {"share leg without its number of shares", without(" <num_shares>"),
         "stock_trade record lacks num_shares", 0, 1, 1},
        {"share leg with its value cut", cut_after(" <bid_price> 1", "</stock_trade>"),
         "stock_trade record lacks bid_price", 0, 1, 1},
        {"cost cut inside", cut_after(" <percentage> 0 </percentage>\n", "</transaction_cost>"),
         "stock_trade record lacks cost", 0, 1, 1},
        {"leg's element not closed", without("</element>"), "a leg's element is not closed", 0, 1, 1},
        {"composite without its expiry", without(" <expiry_time>"),
         "composite_trade record lacks expiry_time", 0, 1, 1},
        {"broker account cut after its broker",
         cut_after(" <broker_name> Paper Broker </broker_name>\n", "</broker_account>"),
         "broker_account record lacks point_of_contact", 1, 0, 1},
        {"broker account without its balance", without(" <account_balance>"),
         "broker_account record lacks account_balance", 1, 0, 1},
        {"analyser cut after its bins", cut_after(" <num_bins> 48 </num_bins> \n", "</stochastic>"),
         "a stochastic record cannot be read", 1, 1, 0},
        {"analyser's fan not closed", without(" </output_>"), "a stochastic record cannot be read", 1, 1, 0},
    };
    owner.prices["BARC.LSE"] = 210;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text == demo) {
            ADD_FAILURE() << "the damage changed nothing";
            continue;
        }
        std::filesystem::remove_all(install.path("portfolio"));
        std::filesystem::create_directories(install.path("portfolio"));
        for (const char* file : {"ST46000.5.bmp", "tt_ST46000.5.bmp"})
            test_support::write_bytes(install.path(std::string("portfolio/") + file),
                                      test_support::read_bytes(bundled + file));
        const std::string file = install.path("portfolio/demo.pfl");
        test_support::write_bytes(file, c.text);
        auto read = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        read->load_from_file(file);
        portfolio& demo_user = *read;
        owner.portfolios["Demo"] = std::move(read);
        owner.current = nullptr;
        portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
        view.load_user("Demo");

        EXPECT_EQ(demo_user.get_trades().size(), c.trades);
        EXPECT_EQ(demo_user.get_broker_accounts().size(), c.accounts);
        EXPECT_EQ(demo_user.get_analyzers().size(), c.analysers);
        const auto notices = view.notices();
        const std::string said = notices.empty() ? std::string() : notices.back();
        EXPECT_THAT(said, ::testing::HasSubstr(file + " : line "));
        EXPECT_THAT(said, ::testing::HasSubstr(c.named));
        EXPECT_THAT(said, ::testing::HasSubstr("kept as " + file + ".bak"));
        if (c.trades == 0) {
            EXPECT_EQ(view.cell(0, 1), "");  // no trade listed
            EXPECT_EQ(view.position_text(), "Current Position (for all OPEN trades) : 0.00");
        }
        EXPECT_EQ(view.profit_text(), "Total Net Profit (for all CLOSED trades) : 0.00");

        // The next save rewrites the file with what was read and the refused record as it
        // stood; the copy holds the file as it was, and the next start names the record again.
        demo_user.add_trade(make_composite("VOD", "LSE", 1));
        EXPECT_FALSE(demo_user.last_save_failed());
        EXPECT_EQ(test_support::read_bytes(file + ".bak"), c.text);
        const std::string rewritten = test_support::read_bytes(file);
        EXPECT_EQ(rewritten.find("> -1 <"), std::string::npos);
        EXPECT_EQ(rewritten.find("<num_shares> 0 <"), std::string::npos);
        portfolio again(portfolio_context{install.install_dir(), {}});
        again.load_from_file(file);
        EXPECT_THAT(again.damage_notice(), ::testing::HasSubstr(c.named));
        EXPECT_EQ(again.get_trades().size(), c.trades + 1);
        owner.portfolios.clear();
    }
}

TEST_F(PortfolioView, EmptyPortfolioAndNoPortfolio)
{
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    const std::string before = view.profit_text();
    view.show_trading_history();  // nobody loaded: headings and one empty row, nothing else
    EXPECT_EQ(view.row_count(), 2);
    EXPECT_EQ(view.view_mode(), portfolio_view_mode::alarms);
    EXPECT_FALSE(view.menu_states().close_trade);
    view.update_status_totals();
    EXPECT_EQ(view.profit_text(), before);

    add_user("bob");
    view.load_user("bob");
    EXPECT_EQ(view.row_count(), 2);
    EXPECT_EQ(view.cell(0, 1), "");
    EXPECT_EQ(view.profit_text(), "Total Net Profit (for all CLOSED trades) : 0.00");
    EXPECT_EQ(view.position_text(), "Current Position (for all OPEN trades) : 0.00");
    view.show_analysis();
    EXPECT_EQ(view.row_count(), 2);
    EXPECT_EQ(view.view_mode(), portfolio_view_mode::predictive_analysis);
    EXPECT_TRUE(view.menu_states().export_analyzer);
}

TEST_F(PortfolioView, CellColoursFollowTheRules)
{
    portfolio& ann = add_user("ann");
    const std::string up = add_trade(ann, "BARC", 2);
    const std::string down = add_trade(ann, "VOD", 1);
    ann.revalue_trade(up, price_of_share("BARC.LSE", 120));
    ann.revalue_trade(down, price_of_share("VOD.LSE", 80));
    ann.close_trade_at_last_prices(down, price_of_share("VOD.LSE", 80));
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    // Rows: 1 share leg (open, +), 2 CFD leg (open, +), 3 share leg (closed, loss).
    const struct {
        int column, row;
        portfolio_cell_style style;
    } cases[] = {
        {0, 0, {platform::clBtnFace, platform::clWindowText, false, true}},
        {9, 1, {platform::clLime, platform::clBlack, true, false}},
        {8, 1, {platform::clLime, platform::clBlack, true, false}},   // 0.00 is not below 0
        {8, 3, {platform::clRed, platform::clWhite, true, false}},
        {3, 1, {platform::clRed, platform::clWhite, true, false}},    // OPEN
        {3, 3, {platform::clLime, platform::clBlack, true, false}},   // CLOSED
        {0, 1, {rgb(207, 254, 252), platform::clBlack, false, false}},  // STOCK_TRADE
        {12, 2, {rgb(207, 233, 254), platform::clBlack, false, false}}, // CFD
        {0, 9, {platform::clWhite, platform::clBlack, false, false}},   // no such cell
    };
    for (const auto& c : cases) {
        const auto got = view.cell_style(c.column, c.row);
        EXPECT_EQ(got.fill, c.style.fill) << c.column << "," << c.row;
        EXPECT_EQ(got.font, c.style.font) << c.column << "," << c.row;
        EXPECT_EQ(got.bold, c.style.bold) << c.column << "," << c.row;
        EXPECT_EQ(got.raised_frame, c.style.raised_frame) << c.column << "," << c.row;
    }
    view.mouse_up(4, 2);
    EXPECT_EQ(view.cell_style(4, 2).fill, platform::clNavy);
    EXPECT_EQ(view.cell_style(4, 2).font, platform::clWhite);

    const std::pair<const char*, platform::TColor> codes[] = {
        {"ST45355.5", rgb(234, 247, 255)}, {"WV1", rgb(214, 227, 254)},
        {"BP1", rgb(206, 234, 255)},       {"RN1", rgb(199, 236, 254)},
        {"SO1", rgb(170, 253, 194)},       {"BC1", rgb(223, 191, 255)},
        {"AR1", rgb(191, 213, 255)},       {"QQ1", platform::clWhite},
        {"S", platform::clWhite},
    };
    for (const auto& [id, colour] : codes)
        EXPECT_EQ(portfolio_view::analyzer_code_colour(id), colour) << id;

    ann.get_broker_accounts()[0]->set_account_balance(-5);
    auto second = std::make_unique<broker_account>();
    second->set_broker_name("Paper");
    ann.add_broker_account(std::move(second));
    view.show_broker_accounts();
    ASSERT_EQ(view.row_count(), 3);
    EXPECT_EQ(view.cell_style(3, 1).fill, platform::clRed);
    EXPECT_EQ(view.cell_style(3, 2).fill, rgb(193, 249, 197));
    EXPECT_EQ(view.cell_style(0, 2).fill, rgb(255, 253, 236));
}

TEST_F(PortfolioView, AHeadingClickSortsAndTurnsTheDirectionRound)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "VOD", 1);
    add_trade(ann, "BARC", 1);
    add_trade(ann, "TSCO", 1);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    view.mouse_up(0, 1);
    ASSERT_EQ(view.selected_row(), 1);

    view.mouse_up(4, 0);
    EXPECT_EQ(column(view, 4), (std::vector<std::string>{"BARC.LSE", "TSCO.LSE", "VOD.LSE"}));
    EXPECT_FALSE(view.sort_ascending());
    EXPECT_EQ(view.selected_row(), -1);
    EXPECT_EQ(view.selected_item(), "");
    view.mouse_up(4, 0);
    EXPECT_EQ(column(view, 4), (std::vector<std::string>{"VOD.LSE", "TSCO.LSE", "BARC.LSE"}));
    EXPECT_TRUE(view.sort_ascending());
    view.mouse_up(1, 0);  // no key: order kept, direction turned round all the same
    EXPECT_EQ(column(view, 4), (std::vector<std::string>{"VOD.LSE", "TSCO.LSE", "BARC.LSE"}));
    EXPECT_FALSE(view.sort_ascending());
}

TEST_F(PortfolioView, CommandsActOnTheItemPickedNeverOnARowARebuildReused)
{
    portfolio& ann = add_user("ann");
    portfolio& bob = add_user("bob");
    const std::string vod = add_trade(ann, "VOD", 1);
    const std::string barc = add_trade(ann, "BARC", 3);
    add_trade(bob, "TSCO", 1);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");

    // The periodic refresh follows the item to its new row.
    view.mouse_up(0, row_of(view, vod));
    ann.sort_trades(4, true);  // BARC first now
    view.refresh_view(true);
    EXPECT_EQ(view.selected_item(), vod);
    EXPECT_EQ(view.cell(13, view.selected_row()), readable_trade_id(vod));
    dialogs->yes_no_answers = {true};
    view.delete_trade();
    EXPECT_EQ(ann.find_trade(vod), nullptr);
    EXPECT_NE(ann.find_trade(barc), nullptr);
    EXPECT_EQ(view.row_count(), 4);  // BARC's three legs
    EXPECT_EQ(view.selected_row(), -1);

    // Another user, a sort or a view change forgets the selection: the commands act on
    // nothing and say what to pick.
    view.mouse_up(0, 2);
    view.load_user("bob");
    view.delete_trade();
    view.close_trade();
    view.mouse_up(0, 1);
    view.mouse_up(4, 0);
    view.close_trade();
    view.mouse_up(0, 1);
    view.show_analysis();
    view.show_trading_history();
    view.delete_trade();
    EXPECT_TRUE(owner.close_requests.empty());
    EXPECT_EQ(bob.get_trades().size(), 1u);
    ASSERT_EQ(dialogs->messages.size(), 5u);  // the one question above, then one a command
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_THAT(dialogs->messages[i].text,
                    ::testing::StartsWith("No row is picked, so "));
    EXPECT_THAT(dialogs->messages[2].text,
                ::testing::EndsWith("click a trade's row in the Trading History (Trades), then "
                                    "choose Close Trade."));

    // A click below the rows or on an empty row selects nothing.
    view.mouse_up(0, 7);
    EXPECT_EQ(view.selected_row(), -1);
    view.mouse_up(0, -1);
    EXPECT_EQ(view.selected_row(), -1);
}

TEST_F(PortfolioView, DeleteTradeAsksFirstAndTakesEveryLegOfTheComposite)
{
    portfolio& ann = add_user("ann");
    const std::string three = add_trade(ann, "BARC", 3);
    const std::string other = add_trade(ann, "VOD", 1);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    view.mouse_up(0, 2);  // the second leg
    dialogs->yes_no_answers = {false};
    view.delete_trade();
    EXPECT_NE(ann.find_trade(three), nullptr);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::question);
    EXPECT_NE(dialogs->messages[0].text.find(readable_trade_id(three)), std::string::npos);

    dialogs->yes_no_answers = {true};
    view.delete_trade();
    EXPECT_EQ(ann.find_trade(three), nullptr);
    EXPECT_EQ(column(view, 13), std::vector<std::string>{readable_trade_id(other)});
}

TEST_F(PortfolioView, NoPriceIsNeverTakenForZero)
{
    portfolio& ann = add_user("ann");
    const std::string id = add_trade(ann, "BARC", 1);
    const std::string other = add_trade(ann, "VOD", 1);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");

    // Close at the estimated price of a share without a price: refused and told.
    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("BARC.LSE"), std::string::npos);

    // Estimate Position likewise; the prices are reloaded once, before the first estimate.
    view.mouse_up(0, row_of(view, id));
    view.estimate_position();
    EXPECT_EQ(ann.find_trade(id)->get_last_price(), 0);
    EXPECT_EQ(dialogs->messages.size(), 2u);
    owner.prices["BARC.LSE"] = 120;
    view.mouse_up(0, row_of(view, id));
    view.estimate_position();
    EXPECT_EQ(ann.find_trade(id)->get_last_price(), 120);
    EXPECT_EQ(view.cell(6, row_of(view, id)), "120.00");
    EXPECT_EQ(owner.reloads.size(), 1u);
    EXPECT_EQ(owner.reloads[0], (std::vector<std::string>{"BARC.LSE", "VOD.LSE"}));

    // With a price: closed at it; with the prices entered: closed at those.
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    EXPECT_FALSE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(owner.close_requests, (std::vector<std::string>{id, id}));
    const double at_entered = ann.find_trade(other)->get_profit_at_bid_offer(95, 97);
    owner.close_answer = {true, false, 95, 97, {}};
    view.mouse_up(0, row_of(view, other));
    view.close_trade();
    EXPECT_FALSE(ann.find_trade(other)->get_is_open());
    EXPECT_DOUBLE_EQ(ann.find_trade(other)->get_profit_made(), at_entered);
}

// Estimate Position says what it found: the position at the share's last price, whether it
// changed from what the grid showed, and why a closed trade has none.
TEST_F(PortfolioView, EstimatePositionSaysThePositionItFound)
{
    portfolio& ann = add_user("ann");
    const std::string id = add_trade(ann, "BARC", 1);
    owner.prices["BARC.LSE"] = 120;
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");  // valued at the last price already
    const std::string shown = readable_trade_id(id);

    view.mouse_up(0, row_of(view, id));
    const std::string same = view.estimate_position();
    const std::string at_120 = platform::FloatToStrF(ann.find_trade(id)->get_current_profit(), 2);
    EXPECT_EQ(same, "Estimated at the last price of BARC.LSE, 120.00, the open position of the "
                    "trade " + shown + " is " + at_120 +
                    ".\n\nUnchanged: the grid already showed the trade at that price.");

    owner.prices["BARC.LSE"] = 130;
    view.mouse_up(0, row_of(view, id));
    const std::string moved = view.estimate_position();
    const std::string at_130 = platform::FloatToStrF(ann.find_trade(id)->get_current_profit(), 2);
    ASSERT_NE(at_130, at_120);
    EXPECT_EQ(moved, "Estimated at the last price of BARC.LSE, 130.00, the open position of the "
                     "trade " + shown + " is " + at_130 + ".\n\nIt was " + at_120 + ".");
    EXPECT_EQ(view.cell(6, row_of(view, id)), "130.00");
    EXPECT_EQ(view.cell(9, row_of(view, id)), at_130);

    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    ASSERT_FALSE(ann.find_trade(id)->get_is_open());
    view.mouse_up(0, row_of(view, id));
    EXPECT_EQ(view.estimate_position(), "The trade " + shown + " on BARC.LSE is closed: its "
                                        "profit was fixed when it closed, so there is no open "
                                        "position to estimate.");
    EXPECT_TRUE(dialogs->messages.empty());

    // Nothing selected: nothing to say.
    view.show_trading_history();
    EXPECT_EQ(view.estimate_position(), "");
}

// A trade made in a BARC Trade Creator may hold a CFD on VOD (its dialog takes any listed
// symbol). Each leg is valued, estimated and closed on its own share's price, and a reload of
// the portfolio, which values its open trades again, neither writes BARC's price into the VOD
// leg nor moves what was realised.
TEST_F(PortfolioView, ALegIsValuedOnItsOwnSharesPriceAcrossReloads)
{
    const std::string file = install.path("portfolio/ann.pfl");
    {
        const auto made = filed_ann(file);
        auto trade = make_composite("BARC", "LSE", 1);  // 100 BARC bought at 101
        trade->add_leg(make_cfd("VOD", "LSE", 6600, 6601));
        made->add_trade(std::move(trade));
    }
    const auto reload = [&] { read_back_ann(file); };
    const auto leg_last_price = [&](const std::string& symbol) {
        const auto& c = dynamic_cast<const composite_trade&>(*owner.portfolios["ann"]->get_trades().front());
        for (const auto& leg : c.get_legs())
            if (leg->get_symbol_key() == symbol + ".LSE")
                return leg->get_last_price();
        return -1.0;
    };
    owner.prices["BARC.LSE"] = 1724.40;
    owner.prices["VOD.LSE"] = 6638.80;

    reload();
    {
        portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
        view.load_user("ann");
        EXPECT_DOUBLE_EQ(leg_last_price("VOD"), 6638.80);
        EXPECT_DOUBLE_EQ(leg_last_price("BARC"), 1724.40);
    }
    // What the file holds is what the next start reads.
    reload();
    EXPECT_DOUBLE_EQ(leg_last_price("VOD"), 6638.80);

    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    const auto& open_trade =
        dynamic_cast<const composite_trade&>(*owner.portfolios["ann"]->get_trades().front());
    double expected = 0;
    for (const auto& leg : open_trade.get_legs())
        expected += leg->get_profit_at_price(owner.prices[leg->get_symbol_key()], 0);
    EXPECT_GT(expected, 0);
    EXPECT_NEAR(open_trade.get_current_profit(), expected, 1e-9);
    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, 2);
    ASSERT_EQ(view.cell(4, 2), "VOD.LSE");
    view.close_trade();
    ASSERT_FALSE(open_trade.get_is_open());
    const std::string closed_total = view.profit_text();
    EXPECT_NEAR(view.profit_made_total(), expected, 0.02);

    // As at the next start: a new view over the portfolio read back from its file (the view
    // above showed the portfolio that the reload replaces).
    reload();
    portfolio_view next_start(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    next_start.load_user("ann");
    EXPECT_EQ(next_start.profit_text(), closed_total);
    EXPECT_DOUBLE_EQ(leg_last_price("VOD"), 6638.80);
    EXPECT_DOUBLE_EQ(leg_last_price("BARC"), 1724.40);
}

// The Bid and Offer typed in Close Trade for the trade's own share alone do not close a BARC
// trade with a VOD CFD leg (the VOD leg would close at BARC's prices), and the user is told
// why; a trade of one share closes at them. Estimate names every share's price it valued at.
TEST_F(PortfolioView, TypedPricesCloseOnlyATradeOfOneShareAndEstimateNamesEachPrice)
{
    portfolio& ann = add_user("ann");
    auto mixed = make_composite("BARC", "LSE", 1);
    auto cfd = make_cfd("VOD", "LSE", 731, 732);
    const trade* vod_leg = cfd.get();
    mixed->add_leg(std::move(cfd));
    const std::string id = mixed->get_id();
    ann.add_trade(std::move(mixed));
    const std::string single = add_trade(ann, "BARC", 1);
    owner.prices["BARC.LSE"] = 244.22;
    owner.prices["VOD.LSE"] = 734.47;
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    const double balance = ann.get_broker_accounts().front()->get_account_balance();
    ASSERT_DOUBLE_EQ(vod_leg->get_last_price(), 734.47);

    owner.close_answer = {true, false, 250, 252, {}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    EXPECT_DOUBLE_EQ(vod_leg->get_last_price(), 734.47);
    EXPECT_DOUBLE_EQ(ann.get_broker_accounts().front()->get_account_balance(), balance);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_THAT(dialogs->messages[0].text,
                ::testing::HasSubstr("on BARC.LSE holds a leg on VOD.LSE: the Bid and Offer "
                                     "entered are prices of BARC.LSE"));
    EXPECT_THAT(dialogs->messages[0].text,
                ::testing::HasSubstr("Use Actual Prices and enter a Bid and Offer for each of "
                                     "its shares"));
    EXPECT_EQ(view.cell(3, row_of(view, id)), "OPEN");

    view.mouse_up(0, row_of(view, id));
    const std::string estimate = view.estimate_position();
    EXPECT_THAT(estimate, ::testing::HasSubstr(
                              "Estimated at the last prices of BARC.LSE, 244.22, and VOD.LSE, "
                              "734.47, the open position of the trade " +
                              readable_trade_id(id) + " is " +
                              platform::FloatToStrF(ann.find_trade(id)->get_current_profit(), 2)));

    const double at_typed = ann.find_trade(single)->get_profit_at_bid_offer(250, 252);
    view.mouse_up(0, row_of(view, single));
    view.close_trade();
    EXPECT_FALSE(ann.find_trade(single)->get_is_open());
    EXPECT_DOUBLE_EQ(ann.find_trade(single)->get_profit_made(), at_typed);
    EXPECT_DOUBLE_EQ(ann.get_broker_accounts().front()->get_account_balance(), balance + at_typed);
}

// A BARC trade with a CFD leg on AZN, a share of which no price is held: Use Estimated Prices
// cannot close it and says what the figure shown for AZN is (the middle of the quote typed,
// never valued); the dialog asks a Bid and Offer for each share, and the trade closes at them,
// each leg at its own share's, booked on the account.
TEST_F(PortfolioView, ATradeOnASharePricedNowhereClosesAtTheQuotesTypedForEachShare)
{
    portfolio& ann = add_user("ann");
    auto mixed = make_composite("BARC", "LSE", 1);
    auto cfd = make_cfd("AZN", "LSE", 10000, 10010);
    const trade* azn_leg = cfd.get();
    mixed->add_leg(std::move(cfd));
    const std::string id = mixed->get_id();
    ann.add_trade(std::move(mixed));
    owner.prices["BARC.LSE"] = 244.22;
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    const double balance = ann.get_broker_accounts().front()->get_account_balance();

    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    ASSERT_EQ(owner.close_shares.size(), 1u);
    EXPECT_EQ(owner.close_shares[0], (std::vector<std::string>{"BARC.LSE", "AZN.LSE"}));
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const std::string& refused = dialogs->messages[0].text;
    EXPECT_THAT(refused, ::testing::HasSubstr(
                             "No price is known for AZN.LSE (its price files hold no price; the "
                             "grid shows 10005.00, the middle of the Bid and Offer typed for its "
                             "leg, not a price of the share)"));
    EXPECT_THAT(refused, ::testing::Not(::testing::HasSubstr("last valued")));
    EXPECT_THAT(refused, ::testing::HasSubstr(
                             "Close it with Use Actual Prices and enter a Bid and Offer for each "
                             "of its shares."));

    // A quote for BARC alone closes nothing and names the share left without one.
    owner.close_answer = {true, false, 250, 252, {{"BARC.LSE", {250, 252}}}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_THAT(dialogs->messages[1].text,
                ::testing::HasSubstr("No Bid and Offer was entered for AZN.LSE"));

    const auto& trade_of = dynamic_cast<const composite_trade&>(*ann.find_trade(id));
    const double barc_part = trade_of.get_legs()[0]->get_profit_at_bid_offer(250, 252);
    const double azn_part = azn_leg->get_profit_at_bid_offer(10100, 10110);
    owner.close_answer = {true, false, 250, 252, {{"BARC.LSE", {250, 252}}, {"AZN.LSE", {10100, 10110}}}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    ASSERT_FALSE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(dialogs->messages.size(), 2u);
    EXPECT_DOUBLE_EQ(ann.find_trade(id)->get_profit_made(), barc_part + azn_part);
    EXPECT_DOUBLE_EQ(azn_leg->get_profit_made(), azn_part);
    EXPECT_DOUBLE_EQ(azn_leg->get_last_price(), 10105);
    EXPECT_DOUBLE_EQ(ann.get_broker_accounts().front()->get_account_balance(),
                     balance + barc_part + azn_part);
}

// A trade executed while capture is off is valued at once at the price the program holds of
// each share (an option on BARC, priced on screen), and a share the program holds no price of
// (III, first traded now) has its price files read first; "no price known" is left for a share
// of which none is held.
TEST_F(PortfolioView, ATradeExecutedIsValuedAtOnceAtThePricesHeld)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "BARC", 1);
    owner.prices["BARC.LSE"] = 244.22;
    owner.prices_on_reload["III.LSE"] = 1510;
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");

    auto call = make_unvalued_call("BARC", "LSE");
    const std::string option = call->get_id();
    ann.execute_trade(std::move(call));
    const std::string iii = add_trade(ann, "III", 1);
    const std::string shel = add_trade(ann, "SHEL", 1);
    view.value_trades_added();
    view.show_trading_history();

    const auto& made = dynamic_cast<const composite_trade&>(*ann.find_trade(option));
    EXPECT_EQ(view.cell(6, row_of(view, option)), "244.22");
    EXPECT_EQ(view.cell(9, row_of(view, option)),
              platform::FloatToStrF(made.get_legs().front()->get_profit_at_price(244.22, 0), 2));
    EXPECT_EQ(view.cell(6, row_of(view, iii)), "1510.00");
    EXPECT_THAT(owner.reloads.back(), ::testing::Contains("III.LSE"));
    // SHEL: no price held anywhere; its position keeps its own quote's worth.
    EXPECT_THAT(view.position_text(), ::testing::Not(::testing::HasSubstr("BARC.LSE")));
    EXPECT_THAT(view.position_text(), ::testing::Not(::testing::HasSubstr("III.LSE")));
    EXPECT_NE(row_of(view, shel), -1);
}

// After a restart a share without a recent tick has no last price: its open position keeps the
// worth its last price gives (kept in the portfolio file), and is valued at the price files'
// price once they are read again; a position never valued says so in its cell and the footer
// says it left it out. Close and Estimate agree on whether a price is known.
TEST_F(PortfolioView, APositionIsValuedAtTheBestPriceHeldOrSaysNoneIsKnown)
{
    const std::string file = install.path("portfolio/ann.pfl");
    std::string tsco;
    std::string barc;
    std::string shel;
    {
        const auto made = filed_ann(file);
        auto t = make_composite("TSCO", "LSE", 1);
        tsco = t->get_id();
        made->add_trade(std::move(t));
        auto b = make_composite("BARC", "LSE", 1);
        barc = b->get_id();
        made->add_trade(std::move(b));
        auto s = make_unvalued_call("SHEL", "LSE");
        shel = s->get_id();
        made->add_trade(std::move(s));
        made->revalue_open_trades([](const std::string& key) {
            return key == "TSCO.LSE" ? 150.53 : key == "BARC.LSE" ? 110.0 : 0.0;
        });
    }
    const auto restart = [&] { read_back_ann(file); };
    const auto worth = [&](const std::string& id, double price) {
        const auto& c = dynamic_cast<const composite_trade&>(*owner.portfolios["ann"]->find_trade(id));
        return c.get_legs().front()->get_profit_at_price(price, 0);
    };
    owner.prices["BARC.LSE"] = 110;  // the only share with a tick of the last days

    restart();
    {
        portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
        view.load_user("ann");
        ASSERT_NE(worth(tsco, 150.53), 0);
        EXPECT_EQ(view.cell(6, row_of(view, tsco)), "150.53");
        EXPECT_EQ(view.cell(9, row_of(view, tsco)), platform::FloatToStrF(worth(tsco, 150.53), 2));
        EXPECT_EQ(view.cell(9, row_of(view, shel)), "no price known");
        EXPECT_EQ(view.cell(6, row_of(view, shel)), "");
        EXPECT_EQ(view.position_text(),
                  "Current Position (for all OPEN trades) : " +
                      platform::FloatToStrF(worth(tsco, 150.53) + worth(barc, 110), 2) +
                      " without SHEL.LSE (no price)");
        // The start's prices were read again for the shares without one.
        EXPECT_EQ(owner.reloads.size(), 1u);

        // Neither Close nor Estimate knows a price of TSCO, and each says so.
        owner.close_answer = {true, true, 0, 0, {}};
        view.mouse_up(0, row_of(view, tsco));
        view.close_trade();
        EXPECT_TRUE(owner.portfolios["ann"]->find_trade(tsco)->get_is_open());
        view.mouse_up(0, row_of(view, tsco));
        EXPECT_EQ(view.estimate_position(), "");
        ASSERT_EQ(dialogs->messages.size(), 2u);
        for (const auto& message : dialogs->messages)
            EXPECT_THAT(message.text, ::testing::HasSubstr(
                                          "No price is known for TSCO.LSE (its price files hold "
                                          "no price; the grid shows 150.53"));
    }

    // The end-of-day file holds a newer close: the start values at it, and Close and Estimate
    // both take it.
    owner.prices_on_reload["TSCO.LSE"] = 151;
    owner.prices.erase("TSCO.LSE");
    restart();
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    EXPECT_EQ(view.cell(6, row_of(view, tsco)), "151.00");
    EXPECT_EQ(view.cell(9, row_of(view, tsco)), platform::FloatToStrF(worth(tsco, 151), 2));
    view.mouse_up(0, row_of(view, tsco));
    EXPECT_THAT(view.estimate_position(), ::testing::HasSubstr("the last price of TSCO.LSE, 151.00"));
    const double at_151 = worth(tsco, 151);
    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, row_of(view, tsco));
    view.close_trade();
    const trade& closed = *owner.portfolios["ann"]->find_trade(tsco);
    EXPECT_FALSE(closed.get_is_open());
    EXPECT_DOUBLE_EQ(closed.get_profit_made(), at_151);
}

// Close Trade on a trade that is closed already says so and opens no dialog.
TEST_F(PortfolioView, CloseTradeSaysATradeIsClosedAlready)
{
    portfolio& ann = add_user("ann");
    const std::string id = add_trade(ann, "BARC", 1);
    ann.close_trade_at_last_prices(id, price_of_share("BARC.LSE", 110));
    const double made = ann.find_trade(id)->get_profit_made();
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    owner.close_answer = {true, true, 0, 0, {}};
    view.mouse_up(0, row_of(view, id));
    view.close_trade();
    EXPECT_TRUE(owner.close_requests.empty());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "The trade " + readable_trade_id(id) +
                                             " on BARC.LSE is already closed: its profit was "
                                             "fixed when it closed, so there is nothing to close.");
    EXPECT_DOUBLE_EQ(ann.find_trade(id)->get_profit_made(), made);
}

TEST_F(PortfolioView, LoadUserKeepsALayoutPerUserInItsOwnFolder)
{
    add_user("ann");
    add_user("bob");
    owner.on_save_layout = [](const std::string& path) { std::ofstream(path) << "layout"; };
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());

    view.load_user("ann");  // nobody to save for; ann has no layout yet
    EXPECT_TRUE(owner.saved_layouts.empty());
    EXPECT_TRUE(owner.loaded_layouts.empty());
    EXPECT_EQ(owner.current, owner.portfolios["ann"].get());

    view.load_user("ann");  // saved for ann, then read back
    const std::string ann_layout = install.install_dir() + "/layouts/ann.layout";
    EXPECT_EQ(owner.saved_layouts, std::vector<std::string>{ann_layout});
    EXPECT_EQ(owner.loaded_layouts, std::vector<std::string>{ann_layout});

    view.load_user("bob");
    EXPECT_EQ(owner.saved_layouts.back(), ann_layout);
    EXPECT_EQ(owner.loaded_layouts.size(), 1u);  // bob has none yet
    EXPECT_EQ(view.caption(), "bob");

    view.load_user("carl");  // unknown: the caption says so, bob stays
    EXPECT_EQ(view.caption(), "carl");
    EXPECT_EQ(view.current_portfolio(), owner.portfolios["bob"].get());
    EXPECT_EQ(owner.saved_layouts.back(), install.install_dir() + "/layouts/bob.layout");
    view.load_user("");
    EXPECT_EQ(owner.saved_layouts.size(), 3u);
    EXPECT_TRUE(owner.lock_faults.empty());
    EXPECT_EQ(owner.lock_depth, 0);

    const struct {
        const char* user;
        const char* path;
    } paths[] = {
        {"ann", "/i/layouts/ann.layout"},
        {"../default", ""},
        {"a/b", ""},
        {"", "/i/layouts/.layout"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(portfolio_view::user_layout_path("/i", p.user), p.path) << p.user;
}

TEST_F(PortfolioView, AnalysersGoOutToAnAnlFileAndComeBackIn)
{
    portfolio& ann = add_user("ann");
    portfolio& bob = add_user("bob");
    std::unique_ptr<analyzer> first = finished_analyzer("ST45355.5", "BARC.LSE");
    std::unique_ptr<analyzer> second = finished_analyzer("ST45356.5", "VOD.LSE", 45356.5);
    ann.add_analyzer(first);
    ann.add_analyzer(second);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    view.show_analysis();
    ASSERT_EQ(view.row_count(), 3);
    // The identifier reads as the date and time it stands for, as a trade's does.
    EXPECT_EQ(view.cell(0, 2), "ST 05 Mar 2024 12:00:00");
    EXPECT_EQ(view.cell(1, 2), "VOD.LSE");

    // The dialog starts in the user's folder until an export has gone to another.
    const std::string home = install.root() + "/home";
    EXPECT_EQ(view.export_folder(home), home);
    const std::string file = install.path("temp/out.anl");
    EXPECT_FALSE(view.export_analyzer(file));  // nothing selected
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(view.export_folder(home), home);
    view.mouse_up(0, 2);
    ASSERT_TRUE(view.export_analyzer(file));
    EXPECT_EQ(view.export_folder(home), install.path("temp"));
    const std::string record = install.read_file("temp/out.anl");

    // Two records with a damaged one between them, text around.
    std::string damaged = record;
    damaged.replace(damaged.find("ST45356.5"), 9, "../../etc");
    std::string another = record;
    another.replace(another.find("ST45356.5"), 9, "ST45357.5");
    install.write_file("temp/in.anl", "notes\n" + record + "\n" + damaged + "\nmore\n" +
                                          another);
    view.load_user("bob");
    const auto result = view.import_analyzers(install.path("temp/in.anl"));
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.unreadable, 1);
    ASSERT_EQ(bob.get_analyzers().size(), 2u);
    EXPECT_EQ(bob.get_analyzers()[0]->get_target(), "VOD.LSE");
    EXPECT_EQ(bob.get_analyzers()[0]->get_unique_id(), "ST45356.5");
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_NE(dialogs->messages.back().text.find("2 analyzer(s) imported"), std::string::npos);
    EXPECT_NE(dialogs->messages.back().text.find("1 record(s)"), std::string::npos);
    view.show_analysis();
    EXPECT_EQ(view.row_count(), 3);

    // The same file again: what the portfolio holds is not doubled, and the message says so.
    const auto again = view.import_analyzers(install.path("temp/in.anl"));
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.already_held, 2);
    EXPECT_EQ(bob.get_analyzers().size(), 2u);
    EXPECT_NE(dialogs->messages.back().text.find("0 analyzer(s) imported, 1 record(s) could not "
                                                 "be read, 2 already in the portfolio"),
              std::string::npos)
        << dialogs->messages.back().text;
    view.show_analysis();
    EXPECT_EQ(view.row_count(), 3);

    // Remove Analyzer takes the selected one.
    view.mouse_up(0, 1);
    view.remove_analyzer();
    EXPECT_EQ(bob.get_analyzers().size(), 1u);
    EXPECT_EQ(view.row_count(), 2);
}

// An export goes to a fresh file: its creation time and start point come back to the second,
// not rounded to the six digits of a stream left as it is made.
TEST_F(PortfolioView, AnExportedAnalyserComesBackWithItsTimes)
{
    portfolio& ann = add_user("ann");
    portfolio& bob = add_user("bob");
    const double created = 45355.5123456789;  // 12:17:46
    std::unique_ptr<analyzer> made = finished_analyzer("ST45355.5123456789", "BARC.LSE", created);
    ann.add_analyzer(made);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    view.show_analysis();
    const std::string shown_created = view.cell(3, 1);
    view.mouse_up(0, 1);
    const std::string file = install.path("temp/times.anl");
    ASSERT_TRUE(view.export_analyzer(file));

    view.load_user("bob");
    ASSERT_EQ(view.import_analyzers(file).added, 1);
    ASSERT_EQ(bob.get_analyzers().size(), 1u);
    const auto& back = dynamic_cast<const stochastic_analyzer&>(*bob.get_analyzers()[0]);
    EXPECT_NEAR(back.get_creation_time(), created, 1e-6);  // the 12 digits of a portfolio file
    EXPECT_NEAR(back.get_start_pt().x, 45355.5, 1e-8);
    EXPECT_NEAR(back.get_interval(), 0.0208333333333, 1e-12);
    view.show_analysis();
    EXPECT_EQ(view.cell(3, 1), shown_created);
}

// An analyser that cannot be written is named with the system's reason, to the user and in
// the error log, and the next export still starts in the folder of the last one that went.
TEST_F(PortfolioView, AnAnalyserThatCannotBeWrittenSaysWhy)
{
    portfolio& ann = add_user("ann");
    std::unique_ptr<analyzer> made = finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(made);
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("ann");
    view.show_analysis();
    install.write_file("temp/plain", "a file where a folder should be");
    struct row {
        std::string path;
        std::string reason;
    };
    std::vector<row> rows = {{install.path("temp/plain/out.anl"), "Not a directory"}};
    // The device that takes nothing: the open goes, the write at the close fails.
    if (std::filesystem::is_character_file("/dev/full"))
        rows.push_back({"/dev/full", "No space left on device"});
    const std::string home = install.root() + "/home";
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        dialogs->messages.clear();
        view.mouse_up(0, 1);
        EXPECT_FALSE(view.export_analyzer(r.path));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
        EXPECT_EQ(dialogs->messages[0].text,
                  "The analyser could not be written to " + r.path + ": " + r.reason);
        const auto errors = test_support::log_messages(error_lines());
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(),
                  "Portfolio Form : could not export analyzer to " + r.path + ": " + r.reason);
        EXPECT_EQ(view.export_folder(home), home);
    }
}

// A file cut short (a copy that lost its end) or one that holds no record says so, rather
// than a bare "0 analyzer(s) imported".
TEST_F(PortfolioView, ACutOrEmptyAnalyserFileSaysWhyNothingCameIn)
{
    portfolio& bob = add_user("bob");
    const std::string record =
        "<stochastic>\n" + stochastic_record("ST45355.5", "BARC.LSE") + "</stochastic>\n";
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.load_user("bob");
    const struct {
        const char* name;
        std::string text;
        int unreadable;
        const char* said;
    } files[] = {
        {"cut in the fan", record.substr(0, record.size() / 2), 1,
         "0 analyzer(s) imported, 1 record(s) could not be read"},
        {"cut before its closing tag", record.substr(0, record.size() - 3), 1,
         "0 analyzer(s) imported, 1 record(s) could not be read"},
        {"no record", "a text file\n", 0, "holds no analyzer record"},
        {"empty", "", 0, "holds no analyzer record"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        install.write_file("temp/in.anl", f.text);
        const auto result = view.import_analyzers(install.path("temp/in.anl"));
        EXPECT_EQ(result.added, 0);
        EXPECT_EQ(result.unreadable, f.unreadable);
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_NE(dialogs->messages.back().text.find(f.said), std::string::npos)
            << dialogs->messages.back().text;
        EXPECT_TRUE(bob.get_analyzers().empty());
    }
}

TEST_F(PortfolioView, ImportWithoutAPortfolioIsRefused)
{
    install.write_file("temp/in.anl", stochastic_record("ST45355.5", "BARC.LSE"));
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    const auto result = view.import_analyzers(install.path("temp/in.anl"));
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.added, 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("select a portfolio"), std::string::npos);
}

TEST_F(PortfolioView, TheTestEmailMailsTheChartAndDeletesIt)
{
    portfolio& ann = add_user("ann");
    ann.set_email("ann@example.org");
    ann.set_email_account_host("smtp.example.org");
    ann.set_email_account_userid("ann");
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.send_test_email(45000);  // no portfolio yet: nothing
    EXPECT_TRUE(owner.chart_requests.empty());
    view.load_user("ann");

    // The chart cannot be made: nothing sent.
    owner.on_save_chart = [](const std::string&) { return false; };
    view.send_test_email(45000);
    ASSERT_EQ(owner.chart_requests.size(), 1u);
    EXPECT_TRUE(owner.mails.empty());

    bool existed_while_sending = false;
    owner.on_save_chart = [](const std::string& path) {
        std::ofstream(path) << "jpeg";
        return true;
    };
    owner.on_send = [&](const alert_email& mail) {
        existed_while_sending = std::filesystem::exists(mail.attachments.at(0));
        throw std::runtime_error("connection refused");
    };
    const int sending = view.send_test_email(45000);
    ASSERT_NE(sending, 0);
    ASSERT_TRUE(owner.jobs.wait(sending, std::chrono::seconds(20)));
    const auto& chart = owner.chart_requests.back();
    EXPECT_EQ(chart.key, "^FTSE.LSE");
    EXPECT_DOUBLE_EQ(chart.start, 45000 - 31);
    EXPECT_DOUBLE_EQ(chart.end, 45000 + 7);
    EXPECT_EQ(chart.format, "JPEG");
    EXPECT_EQ(chart.path, install.install_dir() + "/temp/tmp_img.jpg");
    ASSERT_EQ(owner.mails.size(), 1u);
    const alert_email& mail = owner.mails[0];
    EXPECT_EQ(mail.recipient, "ann@example.org");
    EXPECT_EQ(mail.sender, "ann@example.org");
    EXPECT_EQ(mail.host, "smtp.example.org");
    EXPECT_EQ(mail.user_id, "ann");
    EXPECT_EQ(mail.subject, "Stock Alert - Test");
    EXPECT_EQ(mail.body, "this is a test alert");
    EXPECT_TRUE(existed_while_sending);
    EXPECT_FALSE(std::filesystem::exists(chart.path));  // deleted after a failed send too
    bool logged = false;
    for (const auto& line : error_lines())
        logged = logged || line.find("email send error : ann") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PortfolioView, TheUserListIsRefilledUntilTheLoadingHasEnded)
{
    add_user("bob");
    add_user("ann");
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    EXPECT_TRUE(view.refill_names());
    EXPECT_EQ(view.portfolio_names(), (std::vector<std::string>{"ann", "bob"}));
    owner.loaded = true;
    add_user("cy");
    EXPECT_FALSE(view.refill_names());
    EXPECT_EQ(view.portfolio_names().size(), 3u);
    EXPECT_TRUE(owner.lock_faults.empty());
    EXPECT_EQ(owner.lock_depth, 0);
}

TEST_F(PortfolioView, CreateTradeNeedsAPortfolio)
{
    portfolio_view view(owner, owner, owner.jobs, owner.install_dir(), owner.temp_folder());
    view.create_trade();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              "Please select a portfolio from the list before you attempt to trade");
    EXPECT_TRUE(owner.trade_creators.empty());
    add_user("ann");
    view.load_user("ann");
    view.create_trade();
    EXPECT_EQ(owner.trade_creators.size(), 1u);
}

} // namespace

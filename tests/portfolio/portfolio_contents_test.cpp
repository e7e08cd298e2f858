// Contents and bookkeeping: trades on the default account, closing, revaluing, sorting, and
// every change reaching the file at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/trade_closing.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace portfolio_test;

// Portfolios here are backed by real files in the test's installation folder, so a test can
// compare what is in memory with what was saved.
class PortfolioContents : public test_support::installation_fixture {
protected:
    portfolio_context context() const { return {install.install_dir(), {}}; }

    // A portfolio loaded from its file, with two accounts and the first as default.
    std::unique_ptr<portfolio> loaded(const std::string& name)
    {
        // Loading from a file gives the portfolio a path, without which its later changes would be
        // saved nowhere. The user name alone is enough for a record that can be read.
        install.write_file("portfolio/" + name + ".pfl",
                           "<portfolio>\n <user_name> " + name + " </user_name>\n</portfolio>\n");
        auto p = std::make_unique<portfolio>(context());
        p->load_from_file(install.path("portfolio/" + name + ".pfl"));
        // The accounts take the indexes 0 and 1. Neither is chosen as default here: the index
        // stays -1 until a test calls set_default_account().
        p->add_broker_account(std::make_unique<broker_account>());
        p->add_broker_account(std::make_unique<broker_account>());
        return p;
    }
    std::string file(const std::string& name) const { return install.read_file("portfolio/" + name + ".pfl"); }
};

TEST_F(PortfolioContents, TradesAreBookedOnTheDefaultAccountOnceEach)
{
    auto p = loaded("gil");
    // The raw pointer is kept to look at the trade later, while the portfolio owns it. It holds
    // only as long as the trade exists.
    auto* first = make_composite("VOD", "LSE", 3).release();
    p->add_trade(std::unique_ptr<trade>(first));  // no default yet: nothing booked
    EXPECT_EQ(p->get_broker_accounts()[0]->get_num_trades_made(), 0);

    // With two accounts only 0 and 1 are valid. Both calls are ignored, and the index stays at -1,
    // which means no default.
    p->set_default_account(-1);
    p->set_default_account(2);
    EXPECT_EQ(p->get_default_account_index(), -1);
    p->set_default_account(1);
    auto* second = make_composite("BP", "LSE", 3).release();
    p->add_trade(std::unique_ptr<trade>(second));
    const broker_account& account = *p->get_broker_accounts()[1];
    EXPECT_EQ(account.get_num_open_trades(), 1);  // three legs count once
    EXPECT_EQ(account.get_num_trades_made(), 1);
    // count_trades() goes by legs, 3 + 3 = 6, where the account has counted one trade.
    EXPECT_EQ(p->count_trades(), 6);

    // Worked out before the close, since this is the figure the close has to realise and add to
    // the account's balance.
    const double profit = second->get_profit_at_price(110, 0);
    p->close_trade_at_last_prices(second->get_id(), price_of_share("BP.LSE", 110));
    EXPECT_FALSE(second->get_is_open());
    EXPECT_EQ(account.get_num_open_trades(), 0);
    EXPECT_DOUBLE_EQ(account.get_account_balance(), profit);
    // With a profit of zero the balance check would pass even if nothing had been booked.
    EXPECT_NE(profit, 0);

    // Closing again books nothing and keeps the realised profit.
    const double made = second->get_profit_made();
    // The prices 50 and 40/41 differ from the 110 of the first close, so a second valuation would
    // show in the profit and the balance.
    p->close_trade_at_last_prices(second->get_id(), price_of_share("BP.LSE", 50));
    p->close_trade_at_bid_offer(second->get_id(), 40, 41);
    EXPECT_EQ(account.get_num_open_trades(), 0);
    EXPECT_DOUBLE_EQ(account.get_account_balance(), profit);
    EXPECT_DOUBLE_EQ(second->get_profit_made(), made);

    // A trade never counted still lowers the open count when closed under a default.
    const double at_bid_offer = first->get_profit_at_bid_offer(105, 106);
    p->close_trade_at_bid_offer(first->get_id(), 105, 106);
    // The first trade was added before there was a default account, so the open count goes from 0
    // to -1, yet its profit is booked like any other.
    EXPECT_EQ(account.get_num_open_trades(), -1);
    EXPECT_DOUBLE_EQ(account.get_account_balance(), profit + at_bid_offer);

    // Read into a second portfolio to show that the closed state and the balance were saved
    // without a call to save().
    portfolio read(context());
    read.load_from_file(install.path("portfolio/gil.pfl"));
    EXPECT_EQ(read.get_trades().size(), 2u);
    EXPECT_EQ(read.get_trades()[1]->get_status(), trade_state::closed);
    EXPECT_DOUBLE_EQ(read.get_broker_accounts()[1]->get_account_balance(), profit + at_bid_offer);
}

TEST_F(PortfolioContents, RevaluingSkipsClosedTradesAndSharesWithoutAPrice)
{
    auto p = loaded("hal");
    auto* open = make_composite("VOD", "LSE", 1).release();
    auto* other = make_composite("BP", "LSE", 1).release();
    // On the same share as the open trade, so a price for it is at hand later and only its closed
    // state keeps it from being revalued.
    auto* closed = make_composite("VOD", "LSE", 1).release();
    p->add_trade(std::unique_ptr<trade>(open));
    p->add_trade(std::unique_ptr<trade>(other));
    p->add_trade(std::unique_ptr<trade>(closed));
    p->close_trade_at_last_prices(closed->get_id(), price_of_share("VOD.LSE", 100));
    const double closed_last = closed->get_last_price();
    const double other_last = other->get_last_price();

    p->revalue_trade(open->get_id(), price_of_share("VOD.LSE", 120));
    EXPECT_DOUBLE_EQ(open->get_last_price(), 120);
    const double profit = open->get_current_profit();
    p->revalue_trade(open->get_id(), price_of_share("VOD.LSE", 0));  // no price: not a total loss
    EXPECT_DOUBLE_EQ(open->get_last_price(), 120);
    EXPECT_DOUBLE_EQ(open->get_current_profit(), profit);

    // Records which shares a price is asked for. Had the closed VOD trade been valued too, its
    // last price would move to 130.
    std::vector<std::string> asked;
    const int revalued = p->revalue_open_trades([&](const std::string& key) {
        asked.push_back(key);
        return key == "VOD.LSE" ? 130.0 : 0.0;
    });
    // BP was asked for but answered with 0, which stands for no price, so only the VOD trade
    // counts as revalued.
    EXPECT_EQ(revalued, 1);
    EXPECT_THAT(asked, ElementsAre("VOD.LSE", "BP.LSE"));
    EXPECT_DOUBLE_EQ(open->get_last_price(), 130);
    EXPECT_DOUBLE_EQ(other->get_last_price(), other_last);
    EXPECT_DOUBLE_EQ(closed->get_last_price(), closed_last);
    // The new price is in the file already: revaluing saves on its own.
    EXPECT_THAT(file("hal"), HasSubstr("130"));
}

TEST_F(PortfolioContents, FindRemoveAndTradedSymbols)
{
    auto p = loaded("ian");
    auto* a = make_composite("VOD", "LSE", 1).release();
    p->add_trade(std::unique_ptr<trade>(a));
    p->add_trade(make_composite("BP", "LSE", 1));
    p->add_trade(make_composite("VOD", "LSE", 1));
    // Sorted, with each share once: the three trades are on only two shares.
    EXPECT_THAT(p->get_traded_symbols(), ElementsAre("BP.LSE", "VOD.LSE"));
    // A leg on another share is traded too: its price files are read with the others.
    a->add_leg(make_cfd("AZN", "LSE", 10000, 10010));
    EXPECT_THAT(p->get_traded_symbols(), ElementsAre("AZN.LSE", "BP.LSE", "VOD.LSE"));
    EXPECT_EQ(p->find_trade(a->get_id()), a);
    EXPECT_EQ(p->find_trade("nothing"), nullptr);
    EXPECT_EQ(p->remove_trade("nothing"), nullptr);

    const std::string id = a->get_id();
    // Removal hands the ownership back: the result is the very object that was added, and an
    // unknown id gives null.
    std::unique_ptr<trade> removed = p->remove_trade(id);
    EXPECT_EQ(removed.get(), a);
    EXPECT_EQ(p->get_trades().size(), 2u);
    // The id must be gone from the whole file, which shows that the removal was saved.
    EXPECT_THAT(file("ian"), ::testing::Not(HasSubstr(id)));
}

TEST_F(PortfolioContents, SortsWithTiesAndReversal)
{
    double now = 45000.0;
    // The clock reads the local variable by reference, so the test can move time on. It has to be
    // reset before the test returns.
    platform::set_clock([&] { return now; });
    auto p = loaded("jo");
    std::vector<std::string> made;
    // The two A's give a tie to sort, and the symbols are not in order to begin with.
    for (const char* symbol : {"C", "A", "B", "A"}) {
        // Gives each trade a creation time of its own, so that sorting by age has only one right
        // answer.
        now += 0.01;
        auto t = make_composite(symbol, "LSE", 1);
        made.push_back(t->get_id());
        p->add_trade(std::move(t));
    }
    p->close_trade_at_last_prices(made[1], price_of_share("A.LSE", 100));
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& t : p->get_trades())
            out.push_back(t->get_id());
        return out;
    };

    p->sort_trades(0, false);  // newest first
    EXPECT_EQ(ids(), (std::vector<std::string>{made[3], made[2], made[1], made[0]}));
    p->sort_trades(1, false);  // no order for this column, and no reversal either
    EXPECT_EQ(ids(), (std::vector<std::string>{made[3], made[2], made[1], made[0]}));
    p->sort_trades(3, true);  // open before closed, ties in their order
    EXPECT_EQ(ids(), (std::vector<std::string>{made[3], made[2], made[0], made[1]}));
    // Only the closed trade's place in front is checked. The order of the open ones behind it is
    // left open.
    p->sort_trades(3, false);
    EXPECT_EQ(ids().front(), made[1]);
    // The sort before this one put made[1] in front, so of the two A's it now comes before
    // made[3].
    p->sort_trades(4, true);  // A, A, B, C with the two A's as they stood
    EXPECT_EQ(ids(), (std::vector<std::string>{made[1], made[3], made[2], made[0]}));

    // The order reaches the file.
    portfolio read(context());
    read.load_from_file(install.path("portfolio/jo.pfl"));
    EXPECT_EQ(read.get_trades()[0]->get_id(), made[1]);

    p->get_broker_accounts();
    // A reference to the portfolio's own account: the name and the balance are set on the stored
    // object, not on a copy.
    broker_account& first = *p->get_broker_accounts()[0];
    first.set_broker_name("Zed");
    first.set_account_balance(5);
    p->sort_broker_accounts(0, true);
    EXPECT_EQ(p->get_broker_accounts()[1]->get_broker_name(), "Zed");
    // The balance of 5 comes before the other account's 0 when column 3 is sorted downwards.
    p->sort_broker_accounts(3, false);
    EXPECT_EQ(p->get_broker_accounts()[0]->get_broker_name(), "Zed");

    // Added with the later one first, so the ascending sort has something to change.
    std::unique_ptr<analyzer> late = finished_analyzer("ST45001.5", "A.LSE", 45001.5);
    std::unique_ptr<analyzer> early = finished_analyzer("ST45000.5", "A.LSE", 45000.5);
    p->add_analyzer(late);
    p->add_analyzer(early);
    p->sort_analyzers(3, true);
    EXPECT_EQ(p->get_analyzers()[0]->get_unique_id(), "ST45000.5");
    p->sort_analyzers(3, false);
    EXPECT_EQ(p->get_analyzers()[0]->get_unique_id(), "ST45001.5");
    // Ascending order by id would put ST45000.5 first, so column 0 does not go by the id.
    p->sort_analyzers(0, true);
    EXPECT_EQ(p->get_analyzers()[0]->get_unique_id(), "ST45001.5");
    // The clock installed above refers to a local variable that ends with this test, so it must
    // not outlive it.
    platform::set_clock({});
}

TEST_F(PortfolioContents, APortfolioWithoutAFileWritesNothing)
{
    {
        // The block ends the portfolio before the folder is looked at, so a write made on
        // destruction would be noticed too. Having a user name is not enough to give it a file,
        // and save() still reports success.
        portfolio p(context());
        p.set_user_name("kim");
        p.add_trade(make_composite("VOD", "LSE", 1));
        EXPECT_TRUE(p.save());
    }
    EXPECT_FALSE(std::filesystem::exists(install.path("portfolio/kim.pfl")));
}

// A trade without legs would be an open trade that no list shows and no command reaches:
// neither added nor executed, nothing booked, saved or announced, and the error log says
// what it lacks.
TEST_F(PortfolioContents, ATradeWithoutLegsIsNotBooked)
{
    // With a default account in place a booking would show in its count, so the zero below means
    // something.
    auto p = loaded("ned");
    p->set_default_account(0);
    const std::string before = file("ned");
    int told = 0;
    p->add_change_listener([&told](portfolio_change) { ++told; });
    // Adding and executing are separate ways in, and both must refuse the trade.
    for (const bool executed : {false, true}) {
        SCOPED_TRACE(executed);
        // Symbol and market are filled in, so the missing legs are all that is left to refuse it
        // for.
        auto empty = std::make_unique<composite_trade>();
        empty->set_symbol("VOD");
        empty->set_market("LSE");
        const std::string id = empty->get_id();
        if (executed)
            p->execute_trade(std::move(empty));
        else
            p->add_trade(std::move(empty));
        EXPECT_TRUE(p->get_trades().empty());
        EXPECT_EQ(p->get_broker_accounts()[0]->get_num_trades_made(), 0);
        EXPECT_EQ(file("ned"), before);
        EXPECT_EQ(told, 0);
        // The id in the text ties the logged line to the trade of this pass.
        EXPECT_THAT(error_lines(), ::testing::Contains(HasSubstr(
                                       "the trade " + id + " has no legs and is not booked")));
    }
}

// Each change is announced once, after it is in the file; a call that changes nothing
// announces nothing, and a listener removed is told no more.
TEST_F(PortfolioContents, EachChangeIsAnnouncedOnceItIsSaved)
{
    auto p = loaded("lia");
    p->set_default_account(0);
    // Added before the listener is registered, so it is not announced to it. A later row closes
    // it.
    auto kept = make_composite("BP", "LSE", 1);
    const std::string kept_id = kept->get_id();
    p->add_trade(std::move(kept));

    std::vector<portfolio_change> told;
    std::vector<std::string> file_when_told;
    // Reads the file inside the callback: a change announced before it was saved would leave the
    // old text here.
    const int id = p->add_change_listener([&](portfolio_change change) {
        told.push_back(change);
        file_when_told.push_back(file("lia"));
    });

    auto added = make_composite("VOD", "LSE", 2);
    // The ids are noted now because the pointers are moved away when the rows run.
    const std::string added_id = added->get_id();
    auto executed = make_composite("TSCO", "LSE", 1);
    const std::string executed_id = executed->get_id();
    struct row {
        const char* what;
        std::function<void()> change;
        std::vector<portfolio_change> expected;
        std::string in_file;      // in the file when told; "" for no check
        std::string not_in_file;  // gone from the file when told
    };
    // The rows build on one another and must run in this order: the close needs the added trade,
    // the deletion the executed one. Two of them move their trade out, so no row list can be run
    // twice.
    const std::vector<row> rows = {
        {"add", [&] { p->add_trade(std::move(added)); }, {portfolio_change::trade_added}, added_id, ""},
        {"execute", [&] { p->execute_trade(std::move(executed)); },
         {portfolio_change::trade_executed}, executed_id, ""},
        {"close", [&] { p->close_trade_at_last_prices(added_id, price_of_share("VOD.LSE", 110)); },
         {portfolio_change::trade_closed}, "<is_open> FALSE", ""},
        {"close at bid and offer", [&] { p->close_trade_at_bid_offer(kept_id, 100, 101); },
         {portfolio_change::trade_closed}, "", ""},
        {"close again",
         [&] { p->close_trade_at_last_prices(added_id, price_of_share("VOD.LSE", 120)); }, {}, "",
         ""},
        {"delete", [&] { p->remove_trade(executed_id); }, {portfolio_change::trade_deleted}, "",
         executed_id},
        {"delete unknown", [&] { p->remove_trade("CMP1"); }, {}, "", ""},
        {"analyser",
         [&] {
             std::unique_ptr<analyzer> a = finished_analyzer("ST45355.5", "VOD.LSE");
             p->add_analyzer(a);
         },
         {portfolio_change::analyzer_added}, "ST45355.5", ""},
        {"analyser removed", [&] { p->remove_analyzer("ST45355.5"); },
         {portfolio_change::analyzer_removed}, "", "ST45355.5"},
        {"account", [&] { p->add_broker_account(std::make_unique<broker_account>()); },
         {portfolio_change::account_added}, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        told.clear();
        file_when_told.clear();
        r.change();
        // Comparing the whole list catches a second announcement as well as a missing or wrong
        // one.
        EXPECT_EQ(told, r.expected);
        // front() on an empty list is undefined. If an announcement was expected and none came,
        // the check above has already failed.
        if (!r.in_file.empty() && !file_when_told.empty()) {
            EXPECT_THAT(file_when_told.front(), HasSubstr(r.in_file));
        }
        if (!r.not_in_file.empty() && !file_when_told.empty()) {
            EXPECT_THAT(file_when_told.front(), ::testing::Not(HasSubstr(r.not_in_file)));
        }
    }
    // Execution counts on the default account as any trade does.
    EXPECT_EQ(p->get_broker_accounts()[0]->get_num_trades_made(), 3);

    p->remove_change_listener(id);
    told.clear();
    p->add_trade(make_composite("AZN", "LSE", 1));
    EXPECT_TRUE(told.empty());
}

} // namespace

namespace {

// Every operation that changes what the file keeps goes through one check: on a portfolio
// whose file cannot be rewritten (its user name line cut short) each is refused before
// anything changes, said once with the file and the damage, and announced to no one; what was
// handed in stays the caller's. Valuing at market prices is no change of the user's: it is
// made, and the file still left as it was.
TEST_F(PortfolioContents, EveryChangeAFileCannotKeepIsRefusedBeforeItIsMade)
{
    {
        // The block ends this portfolio before its file is damaged, so it cannot write over the
        // damage. BARC comes after VOD and the later analyser before the earlier one, so the sorts
        // further down would really change the order if they were carried out.
        auto made = loaded("max");
        made->set_default_account(0);
        made->add_trade(make_composite("VOD", "LSE", 1));
        made->add_trade(make_composite("BARC", "LSE", 2));
        std::unique_ptr<analyzer> b = finished_analyzer("ST45356.5", "VOD.LSE");
        made->add_analyzer(b);
        std::unique_ptr<analyzer> a = finished_analyzer("ST45355.5", "BARC.LSE");
        made->add_analyzer(a);
    }
    std::string text = file("max");
    const std::size_t line = text.find(" <user_name> max </user_name>");
    ASSERT_NE(line, std::string::npos);
    // Offset 16 is just behind " <user_name> max" (1 + 11 + 1 + 3 characters), and 13 is the
    // length of " </user_name>". The line keeps its opening tag and the name but loses its end.
    text.erase(line + 16, 13);
    install.write_file("portfolio/max.pfl", text);
    portfolio p(context());
    p.load_from_file(install.path("portfolio/max.pfl"));
    // Everything below depends on this state, so the test stops here if the damaged file still
    // counts as rewritable.
    ASSERT_FALSE(p.file_rewritable());
    // The whole portfolio as text, taken before the first attempt. Comparing with it after each
    // row shows a change in any part that is written out.
    const std::string held = portfolio_file::to_text(p);
    const std::string vod = p.get_trades()[0]->get_id();
    const std::string barc = p.get_trades()[1]->get_id();
    std::vector<portfolio_change> told;
    p.add_change_listener([&](portfolio_change change) { told.push_back(change); });
    // The reference is taken before the ownership is handed over, so the recorded messages can
    // still be read while this recorder is installed.
    auto recorder = std::make_unique<platform::recording_dialogs>();
    platform::recording_dialogs& dialogs = *recorder;
    auto previous = platform::install_dialogs(std::move(recorder));

    // These live outside the rows and are passed without a move, so a row can check that the
    // caller still holds the object after the refusal.
    std::unique_ptr<trade> added = make_composite("TSCO", "LSE", 1);
    std::unique_ptr<trade> executed = make_composite("AZN", "LSE", 1);
    std::unique_ptr<broker_account> account = std::make_unique<broker_account>();
    std::unique_ptr<analyzer> analyser = finished_analyzer("ST45357.5", "VOD.LSE");
    // The command is the wording the message has to begin with, so one refused operation may
    // appear under the same name in several rows.
    struct row {
        const char* command;
        std::function<bool()> refused;  // what the caller sees of the refusal
    };
    const std::vector<row> rows = {
        {"Add Trade", [&] { return !p.add_trade(added) && added != nullptr; }},
        {"Execute", [&] { return !p.execute_trade(executed) && executed != nullptr; }},
        {"New Account", [&] { return !p.add_broker_account(account) && account != nullptr; }},
        {"Add Analyser ST45357.5", [&] {
             // The call's result is not used here: the refusal shows in the pointer still being
             // set.
             p.add_analyzer(analyser);
             return analyser != nullptr;
         }},
        {"Close Trade", [&] { return p.close_trade_at_last_prices(vod, price_of_share("VOD.LSE", 90)); }},
        {"Close Trade", [&] { return p.close_trade_at_bid_offer(vod, 90, 91); }},
        {"Close Trade", [&] {
             // Already confirmed and with its own bid and offer, so the request lacks nothing and
             // the refusal comes from the file, reported as not_saved.
             close_trade_request request;
             request.confirmed = true;
             request.use_estimated = false;
             request.bid = 90;
             request.offer = 91;
             return close_trade(p, vod, request, {}) == close_trade_result::not_saved;
         }},
        {"Delete Trade", [&] { return p.remove_trade(barc) == nullptr; }},
        {"Remove Analyzer", [&] { return p.remove_analyzer("ST45355.5") == nullptr; }},
        {"Sort", [&] {
             // A sort gives the caller no sign of being refused, so the row returns true and
             // leaves the proof to the message and the unchanged text checked below.
             p.sort_trades(4, true);
             return true;
         }},
        {"Sort", [&] {
             p.sort_analyzers(3, true);
             return true;
         }},
        {"Sort", [&] {
             p.sort_broker_accounts(0, false);
             return true;
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        dialogs.messages.clear();
        EXPECT_TRUE(r.refused());
        // Exactly one message for each command. The list is cleared before every row, so messages
        // do not add up.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_THAT(dialogs.messages[0].text,
                    ::testing::StartsWith(std::string(r.command) + " is not done: " +
                                          install.path("portfolio/max.pfl") + " cannot be rewritten"));
        EXPECT_THAT(dialogs.messages[0].text, HasSubstr("the portfolio's own lines lack user_name"));
        // Memory, listeners and file are checked one after another, because a refusal that came
        // too late could have touched any one of them.
        EXPECT_EQ(portfolio_file::to_text(p), held);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(file("max"), text);
    }

    dialogs.messages.clear();
    p.revalue_open_trades(price_of_share("VOD.LSE", 95));
    // At 95 the VOD trade takes a new value in memory, so the text differs from the one held,
    // while no message appears and the file keeps its damaged text.
    EXPECT_NE(portfolio_file::to_text(p), held);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(file("max"), text);
    // Puts the earlier dialogs back for the tests that follow. The recorder must not be used after
    // this.
    platform::install_dialogs(std::move(previous));
}

} // namespace

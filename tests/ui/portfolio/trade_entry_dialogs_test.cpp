// The four trade entry dialogs driven through their widgets: what they show at start, valid
// input reaching the trade, a bad number leaving it untouched and told in the status line.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "ui/portfolio/create_cfd.h"
#include "ui/portfolio/create_option_trade.h"
#include "ui/portfolio/create_spread_bet.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/portfolio/trade_dialogs.h"

namespace {

using ::testing::HasSubstr;

QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

class TradeEntryDialogs : public test_support::installation_fixture {};

TEST_F(TradeEntryDialogs, StockTradeStartsWithItsDefaultsAndFillsTheTrade)
{
    bool ok = false;
    stock_trade t;
    TCreateStockTrade dialog(nullptr, ok, t, "VOD", "NYS");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Stock Trade");
    EXPECT_EQ(dialog.StatusBar->currentMessage(), "Buy or sell shares in a company");
    EXPECT_EQ(dialog.SymbolEdit->text(), "VOD");
    EXPECT_TRUE(dialog.SymbolEdit->isReadOnly());
    EXPECT_EQ(entries(dialog.MarketListBox),
              QStringList({"LSE", "NYS", "NAS", "GER", "FRA", "PAR", "MIL", "MAD", "AEX"}));
    // The caller's market does not move the list.
    EXPECT_EQ(dialog.MarketListBox->currentText(), "LSE");
    EXPECT_EQ(dialog.ActionListBox->currentText(), "BUY");
    EXPECT_EQ(dialog.NumSharesEdit->text(), "1000");
    EXPECT_EQ(dialog.FlatRateEdit->text(), "15");
    EXPECT_EQ(dialog.CommissionEdit->text(), "0.5");
    EXPECT_EQ(dialog.StampDutyEdit->text(), "0.5");

    // As every dialog starts, the prices are empty: refused, named, the trade untouched.
    const std::string before = t.to_tagged_text();
    dialog.AddBtn->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(ok);
    EXPECT_THAT(dialog.StatusBar->currentMessage().toStdString(), HasSubstr("Bid Price"));
    EXPECT_EQ(t.to_tagged_text(), before);
    const auto errors = test_support::log_messages(error_lines());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Could not set parameters : StockTrade"));

    dialog.BidEdit->setText("99");
    dialog.OfferEdit->setText("1O1");  // a letter O
    dialog.AddBtn->click();
    EXPECT_THAT(dialog.StatusBar->currentMessage().toStdString(), HasSubstr("Offer Price"));
    EXPECT_EQ(t.to_tagged_text(), before);

    dialog.OfferEdit->setText("101");
    dialog.MarketListBox->setCurrentText("NYS");
    dialog.ActionListBox->setCurrentText("SELL");
    dialog.AddBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(t.get_symbol(), "VOD");
    EXPECT_EQ(t.get_market(), "NYS");
    EXPECT_EQ(t.get_action(), trade_action::sell);
    EXPECT_EQ(t.get_bid_price(), 99);
    EXPECT_EQ(t.get_offer_price(), 101);
    EXPECT_EQ(t.get_num_shares(), 1000);
    EXPECT_EQ(t.get_transaction_cost().flat_rate, 15);
    EXPECT_EQ(t.get_transaction_cost().percentage, 0.5);
    EXPECT_EQ(t.get_transaction_cost().tax, 0.5);
}

TEST_F(TradeEntryDialogs, OptionShowsItsExpiryAndTakesTheSharesPerContract)
{
    platform::set_clock([] { return platform::EncodeDate(2026, 12, 1) + 0.5; });
    bool ok = false;
    option_trade o;
    o.set_expiry(platform::EncodeDate(2026, 12, 18) + 0.6875);
    TCreateOptionTrade dialog(nullptr, ok, o, "BP", "LSE");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Option Trade");
    EXPECT_EQ(dialog.ExpiryEdit->text(), "18 Dec 2026");
    EXPECT_FALSE(dialog.ExpiryEdit->isReadOnly());
    EXPECT_EQ(entries(dialog.SharesPerContractListBox), QStringList({"1000", "100", "10", "10000"}));
    EXPECT_EQ(dialog.TypeListBox->currentText(), "CALL");
    EXPECT_EQ(dialog.NumContractsEdit->text(), "1");
    dialog.StrikeEdit->setText("420");
    dialog.BidEdit->setText("12");
    dialog.OfferEdit->setText("13");
    dialog.SharesPerContractListBox->setCurrentText("10000");
    dialog.TypeListBox->setCurrentText("PUT");
    dialog.AddBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(o.get_u_symbol(), "BP");
    EXPECT_EQ(o.get_type(), option_type::put);
    EXPECT_EQ(o.get_shares_per_contract(), 10000);
    EXPECT_EQ(o.get_num_contracts(), 1);
    EXPECT_EQ(o.get_transaction_cost().flat_rate, 15);
    EXPECT_EQ(o.get_transaction_cost().percentage, 0.5);
    EXPECT_DOUBLE_EQ(o.get_expiry(), platform::EncodeDate(2026, 12, 18) + 0.6875);
}

TEST_F(TradeEntryDialogs, CfdAndSpreadBetTakeTheSymbolInUpperCase)
{
    bool ok = false;
    CFD c;
    TCreateCFD cfd(nullptr, ok, c, "hsba", "LSE");
    cfd.show();
    EXPECT_EQ(cfd.windowTitle(), "CFD Trade");
    EXPECT_EQ(cfd.CancelBtn->text(), "Quit");
    EXPECT_FALSE(cfd.SymbolEdit->isReadOnly());
    cfd.BidEdit->setText("600");
    cfd.OfferEdit->setText("601");
    cfd.CreateBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.get_symbol(), "HSBA");
    EXPECT_EQ(c.get_num_shares(), 1000);
    EXPECT_EQ(c.get_transaction_cost().flat_rate, 0);
    EXPECT_EQ(c.get_transaction_cost().percentage, 0);
    EXPECT_EQ(c.get_transaction_cost().daily_finance_rate, 0);

    ok = false;
    spread_bet s;
    TCreateSpreadBet bet(nullptr, ok, s, "ftse", "LSE");
    bet.show();
    EXPECT_EQ(bet.windowTitle(), "Spread Bet");
    EXPECT_EQ(bet.StakeEdit->text(), "10");
    bet.SymbolEdit->setText("ukx");
    bet.BidEdit->setText("7000");
    bet.OfferEdit->setText("7002");
    bet.AddBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.get_symbol(), "UKX");
    EXPECT_EQ(s.get_stake(), 10);
    EXPECT_EQ(s.get_bid_price(), 7000);
}

TEST_F(TradeEntryDialogs, EditTradeOpensTheDialogOfTheTradesKind)
{
    stock_trade shares;
    test_support::answer_next_modal<TCreateStockTrade>([](TCreateStockTrade& d) {
        d.BidEdit->setText("99");
        d.OfferEdit->setText("101");
        d.AddBtn->click();
    });
    EXPECT_TRUE(edit_trade(nullptr, shares, "VOD", "LSE"));
    EXPECT_EQ(shares.get_bid_price(), 99);

    CFD contract;
    const std::string before = contract.to_tagged_text();
    test_support::answer_next_modal<TCreateCFD>([](TCreateCFD& d) {
        d.BidEdit->setText("junk");
        d.CreateBtn->click();  // refused, the dialog stays
        d.CancelBtn->click();
    });
    EXPECT_FALSE(edit_trade(nullptr, contract, "VOD", "LSE"));
    EXPECT_EQ(contract.to_tagged_text(), before);

    option_trade option;
    test_support::answer_next_modal<TCreateOptionTrade>([](TCreateOptionTrade& d) { d.QuitBtn->click(); });
    EXPECT_FALSE(edit_trade(nullptr, option, "BP", "LSE"));

    spread_bet bet;
    test_support::answer_next_modal<TCreateSpreadBet>([](TCreateSpreadBet& d) { d.close(); });
    EXPECT_FALSE(edit_trade(nullptr, bet, "UKX", "LSE"));

    composite_trade composite;
    EXPECT_FALSE(edit_trade(nullptr, composite, "VOD", "LSE"));
}

} // namespace

// The four trade entry dialogs driven through their widgets: what they show at start, valid
// input reaching the trade, a bad number leaving it untouched and told in the status line.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "platform/dialogs.h"
#include "portfolio/trade_closing.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "ui/portfolio/close_trade.h"
#include "ui/portfolio/create_cfd.h"
#include "ui/portfolio/create_option_trade.h"
#include "ui/portfolio/create_spread_bet.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/portfolio/trade_dialogs.h"

namespace {

using ::testing::HasSubstr;

// Copies the item texts in list order, so comparing the result with a QStringList checks order and
// length as well as membership.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Adds nothing to the fixture; it only gives the tests below a suite name of their own.
class TradeEntryDialogs : public test_support::installation_fixture {};

TEST_F(TradeEntryDialogs, StockTradeStartsWithItsDefaultsAndFillsTheTrade)
{
    // The dialog keeps hold of ok and the trade and writes them when the button is pressed, long
    // after construction. Both are therefore declared before it, so that they also outlive it.
    bool ok = false;
    stock_trade t;
    TCreateStockTrade dialog(nullptr, ok, t, "VOD", "NYS");
    // Shown first because the test later reads isVisible() to tell a refusal from an accepted
    // trade; a dialog never shown would look closed from the start.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Stock Trade");
    EXPECT_EQ(dialog.StatusBar->currentMessage(), "Buy or sell shares in a company");
    EXPECT_EQ(dialog.SymbolEdit->text(), "VOD");
    EXPECT_TRUE(dialog.SymbolEdit->isReadOnly());
    // NYS is second in this order, so finding it selected below cannot come from a list left on
    // its first entry.
    EXPECT_EQ(entries(dialog.MarketListBox),
              QStringList({"LSE", "NYS", "NAS", "GER", "FRA", "PAR", "MIL", "MAD", "AEX"}));
    // The dialog is opened for the share whole: its market is chosen.
    EXPECT_EQ(dialog.MarketListBox->currentText(), "NYS");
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
    // Both prices are empty at this point; the message has to name at least the bid.
    EXPECT_THAT(dialog.StatusBar->currentMessage().toStdString(), HasSubstr("Bid Price"));
    EXPECT_EQ(t.to_tagged_text(), before);
    // Read before the second refused click, so the count covers the first refusal alone.
    const auto errors = test_support::log_messages(error_lines());
    // An ASSERT, because errors[0] on an empty result would read past its end.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Could not set parameters : StockTrade"));

    dialog.BidEdit->setText("99");
    dialog.OfferEdit->setText("1O1");  // a letter O
    dialog.AddBtn->click();
    EXPECT_THAT(dialog.StatusBar->currentMessage().toStdString(), HasSubstr("Offer Price"));
    // The bid of 99 was valid this time, so an unchanged trade also rules out storing good fields
    // one by one before a later field fails.
    EXPECT_EQ(t.to_tagged_text(), before);

    dialog.OfferEdit->setText("101");
    dialog.MarketListBox->setCurrentText("NYS");
    // SELL differs from the BUY the list starts on, so the action read back below must come from
    // this choice and not from the default.
    dialog.ActionListBox->setCurrentText("SELL");
    dialog.AddBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(t.get_symbol(), "VOD");
    EXPECT_EQ(t.get_market(), "NYS");
    EXPECT_EQ(t.get_action(), trade_action::sell);
    EXPECT_EQ(t.get_bid_price(), 99);
    EXPECT_EQ(t.get_offer_price(), 101);
    // From here on the values are the untouched defaults seen at the start: 1000 shares, 15 as
    // flat rate, the commission of 0.5 as percentage and the stamp duty of 0.5 as tax.
    EXPECT_EQ(t.get_num_shares(), 1000);
    EXPECT_EQ(t.get_transaction_cost().flat_rate, 15);
    EXPECT_EQ(t.get_transaction_cost().percentage, 0.5);
    EXPECT_EQ(t.get_transaction_cost().tax, 0.5);
}

TEST_F(TradeEntryDialogs, OptionShowsItsExpiryAndTakesTheSharesPerContract)
{
    // Pins the current time to 1 December 2026, so the expiry lies 17 days ahead whatever day the
    // test is run.
    platform::set_clock([] { return platform::EncodeDate(2026, 12, 1) + 0.5; });
    bool ok = false;
    option_trade o;
    // Set before the dialog is built, since the dialog takes the expiry it shows from the trade.
    o.set_expiry(platform::EncodeDate(2026, 12, 18) + 0.6875);
    TCreateOptionTrade dialog(nullptr, ok, o, "BP", "LSE");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Option Trade");
    EXPECT_EQ(dialog.ExpiryEdit->text(), "18 Dec 2026");
    EXPECT_FALSE(dialog.ExpiryEdit->isReadOnly());
    // The order is the list's own and not numeric: 1000 comes first and 10000 last.
    EXPECT_EQ(entries(dialog.SharesPerContractListBox), QStringList({"1000", "100", "10", "10000"}));
    EXPECT_EQ(dialog.TypeListBox->currentText(), "CALL");
    EXPECT_EQ(dialog.NumContractsEdit->text(), "1");
    dialog.StrikeEdit->setText("420");
    dialog.BidEdit->setText("12");
    dialog.OfferEdit->setText("13");
    dialog.SharesPerContractListBox->setCurrentText("10000");
    // PUT differs from the CALL shown at start, so get_type() below proves the choice was read
    // from the list.
    dialog.TypeListBox->setCurrentText("PUT");
    dialog.AddBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(o.get_u_symbol(), "BP");
    EXPECT_EQ(o.get_type(), option_type::put);
    EXPECT_EQ(o.get_shares_per_contract(), 10000);
    EXPECT_EQ(o.get_num_contracts(), 1);
    EXPECT_EQ(o.get_transaction_cost().flat_rate, 15);
    EXPECT_EQ(o.get_transaction_cost().percentage, 0.5);
    // The edit shows only "18 Dec 2026", yet the fraction of a day has to survive. Rebuilding the
    // expiry from that text alone would drop the 0.6875 and fail here.
    EXPECT_DOUBLE_EQ(o.get_expiry(), platform::EncodeDate(2026, 12, 18) + 0.6875);
}

// Each entry dialog opens on the share it is opened for, market included: a leg made in the
// Trade Creator for a share of NYS is on NYS unless the user picks another market.
TEST_F(TradeEntryDialogs, EveryDialogOpensOnTheSharesMarket)
{
    // One flag serves all the dialogs because no button is pressed. They are not shown either: the
    // market has to be selected by the time the constructor returns.
    bool ok = false;
    stock_trade st;
    option_trade op;
    CFD cf;
    spread_bet sb;
    TCreateStockTrade stock(nullptr, ok, st, "IBM", "NYS");
    TCreateOptionTrade option(nullptr, ok, op, "SAP", "GER");
    TCreateCFD cfd(nullptr, ok, cf, "MSFT", "NAS");
    TCreateSpreadBet bet(nullptr, ok, sb, "ENI", "MIL");
    EXPECT_EQ(stock.MarketListBox->currentText(), "NYS");
    EXPECT_EQ(option.MarketListBox->currentText(), "GER");
    EXPECT_EQ(cfd.MarketListBox->currentText(), "NAS");
    EXPECT_EQ(bet.MarketListBox->currentText(), "MIL");
    // A market the list does not hold leaves it on its first entry.
    TCreateCFD other(nullptr, ok, cf, "ASML", "AEX");
    // AEX is an entry of the stock dialog's list, so the market lists differ between the kinds of
    // trade and the same market can be found in one and fall back to LSE in another.
    EXPECT_EQ(other.MarketListBox->currentText(), "LSE");
}

TEST_F(TradeEntryDialogs, CfdAndSpreadBetTakeTheSymbolInUpperCase)
{
    bool ok = false;
    CFD c;
    // No share table is passed, unlike in the refusal test further down. The lower case symbol
    // comes in through the constructor and is never typed, so the conversion to HSBA cannot depend
    // on an edit.
    TCreateCFD cfd(nullptr, ok, c, "hsba", "LSE");
    cfd.show();
    EXPECT_EQ(cfd.windowTitle(), "CFD Trade");
    EXPECT_EQ(cfd.CancelBtn->text(), "Quit");
    // In the stock dialog the same field is read-only; here the user may replace the symbol.
    EXPECT_FALSE(cfd.SymbolEdit->isReadOnly());
    cfd.BidEdit->setText("600");
    cfd.OfferEdit->setText("601");
    cfd.CreateBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.get_symbol(), "HSBA");
    EXPECT_EQ(c.get_num_shares(), 1000);
    // The charges of a CFD start at zero, unlike the 15 and 0.5 of stock and option trades.
    EXPECT_EQ(c.get_transaction_cost().flat_rate, 0);
    EXPECT_EQ(c.get_transaction_cost().percentage, 0);
    EXPECT_EQ(c.get_transaction_cost().daily_finance_rate, 0);

    // Still true from the CFD; without the reset the check after the bet would pass even if AddBtn
    // did nothing.
    ok = false;
    spread_bet s;
    TCreateSpreadBet bet(nullptr, ok, s, "ftse", "LSE");
    bet.show();
    EXPECT_EQ(bet.windowTitle(), "Spread Bet");
    EXPECT_EQ(bet.StakeEdit->text(), "10");
    // Typed over the "ftse" the dialog opened with: the symbol stored must be the one in the field
    // when the button is pressed.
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
    // Has to be arranged before edit_trade, which does not return until its dialog is done; the
    // lambda plays the user during that call. The template argument names the dialog class
    // expected for this kind of trade.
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
        // Needed after the refusal: the dialog is still open, and edit_trade would go on waiting
        // without it.
        d.CancelBtn->click();
    });
    EXPECT_FALSE(edit_trade(nullptr, contract, "VOD", "LSE"));
    EXPECT_EQ(contract.to_tagged_text(), before);

    option_trade option;
    test_support::answer_next_modal<TCreateOptionTrade>([](TCreateOptionTrade& d) { d.QuitBtn->click(); });
    EXPECT_FALSE(edit_trade(nullptr, option, "BP", "LSE"));

    spread_bet bet;
    // Closing the window without pressing a button counts as giving up, just like Quit above.
    test_support::answer_next_modal<TCreateSpreadBet>([](TCreateSpreadBet& d) { d.close(); });
    EXPECT_FALSE(edit_trade(nullptr, bet, "UKX", "LSE"));

    // No answer is arranged here, so the false has to come back without a modal dialog waiting for
    // input.
    composite_trade composite;
    EXPECT_FALSE(edit_trade(nullptr, composite, "VOD", "LSE"));
}

// What every trade dialog refuses, typed into its fields and pressed as a user would: an
// empty symbol or one the share list does not hold, figures beyond 1000000000 (prices,
// stakes, flat rates), percentages above 100, counts beyond what the portfolio file holds.
// The status line says why, the dialog stays open and nothing reaches the trade.
TEST_F(TradeEntryDialogs, EveryDialogRefusesWhatNoTradeCanHoldAndSaysWhy)
{
    // Only VOD and BARC are listed, both on LSE, so the symbols the cases open with are found and
    // ZZZZ is not.
    load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
                    "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n"
                    "BARC,LSE,FTSE_100,UK,Barclays,BARC.LSE,BARC.L,BARC.L\n");
    // Built once the list is loaded, then handed to the four entry dialogs for looking up their
    // symbols.
    const market_tables shares(info.get());
    const std::string empty_symbol = "Symbol is empty: a trade needs the symbol of its share";
    // Follows the label of the field at fault, which varies by dialog: "Bid Price" in most, "Lower
    // - Spread" in the spread bet.
    const std::string price_rule = " must be a price above 0 and at most 1000000000";
    const std::string above_offer = ": a quote's bid is never above its offer; check the two prices";
    // The dialog column picks the branch in the loop below; a name not matched there goes to the
    // close form, which ignores the given symbol. Some rows also fix the order of checks: a bid of
    // 1e300 is above the offer of 101 too, but the reason expected is the price rule, so the range
    // is tested before the two prices are compared.
    const struct {
        const char* dialog;
        const char* given;  // the symbol the dialog opens with
        const char* field;  // null: the fields as they start
        const char* typed;
        // The whole status line, compared for equality, so any change of wording in a dialog has
        // to be made here as well.
        std::string reason;
    } cases[] = {
        {"CFD", "BARC", "SymbolEdit", "", empty_symbol},
        {"CFD", "BARC", "SymbolEdit", "  ", empty_symbol},
        {"CFD", "BARC", "SymbolEdit", "zzzz",
         "No share ZZZZ on LSE is in the share list: give the symbol of a listed share"},
        {"CFD", "BARC", "BidEdit", "1e300", "Bid Price" + price_rule},
        {"CFD", "BARC", "OfferEdit", "1000000001", "Offer Price" + price_rule},
        {"CFD", "BARC", "NumSharesEdit", "5000000000",
         "Number of Shares must be a whole number from 1 to 2147483647"},
        {"CFD", "BARC", "FinancingEdit", "1e300", "Daily Financing must be a percentage from 0 to 100"},
        {"SpreadBet", "BARC", "SymbolEdit", "", empty_symbol},
        {"SpreadBet", "BARC", "SymbolEdit", "zzzz",
         "No share ZZZZ on LSE is in the share list: give the symbol of a listed share"},
        {"SpreadBet", "BARC", "StakeEdit", "1e300",
         "Stake (per point) must be above 0 and at most 1000000000"},
        {"SpreadBet", "BARC", "BidEdit", "1e300", "Lower - Spread" + price_rule},
        {"Stock", "", nullptr, nullptr, empty_symbol},
        {"Stock", "VOD", "OfferEdit", "1e300", "Offer Price" + price_rule},
        {"Stock", "VOD", "FlatRateEdit", "1e300", "Flat Rate must be 0 or more and at most 1000000000"},
        {"Stock", "VOD", "CommissionEdit", "150", "Commission must be a percentage from 0 to 100"},
        {"Option", "", nullptr, nullptr, "Symbol of Underlying is empty: a trade needs the symbol of its share"},
        {"Option", "VOD", "StrikeEdit", "1e300", "Strike Price" + price_rule},
        {"Option", "VOD", "NumContractsEdit", "5000000000",
         "Number of Contracts must be a whole number from 1 to 2147483647"},
        {"Option", "VOD", "FlatRateEdit", "1e300",
         "Flat Rate Charge must be 0 or more and at most 1000000000"},
        {"CloseTrade", "", "BidEdit", "1e300",
         "The Bid Price must be a price above 0 and at most 1000000000 : try again ..."},
        // A bid above the offer (101 as the fields are filled) is a slip, whichever trade.
        {"Stock", "VOD", "BidEdit", "242", "Bid Price 242 is above Offer Price 101" + above_offer},
        {"CFD", "BARC", "BidEdit", "101.5", "Bid Price 101.5 is above Offer Price 101" + above_offer},
        {"Option", "VOD", "BidEdit", "150", "Bid Price 150 is above Offer Price 101" + above_offer},
        {"SpreadBet", "BARC", "BidEdit", "7000",
         "Lower - Spread 7000 is above Upper - Spread 101" + above_offer},
        {"CloseTrade", "", "BidEdit", "250",
         "The Bid Price 250 is above the Offer Price 101" + above_offer + " and try again ..."},
    };

    // The fields a user fills before the one tried, then the one tried; the button pressed.
    // Gives the status line, and whether the dialog stayed open and left the trade as it was.
    const auto press = [](QDialog& dialog, QPushButton* button, const char* field,
                          const char* typed, const std::function<std::string()>& record) {
        // Taken before anything is typed, so a change made while filling the fields would show up
        // too, not just one made by the button.
        const std::string before = record();
        dialog.show();
        for (const auto& [name, text] : {std::pair{"BidEdit", "99"}, std::pair{"OfferEdit", "101"},
                                         std::pair{"StrikeEdit", "100"}})
            if (auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name)))
                edit->setText(QString::fromLatin1(text));
        // With a null field only the fills above apply. The prices are then good, which leaves the
        // empty symbol as the reason for the refusal.
        if (field != nullptr) {
            auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
            EXPECT_NE(edit, nullptr) << field;
            // EXPECT_NE records the failure but carries on, so the pointer still needs this guard.
            // ASSERT_NE cannot be used, as it returns void and this lambda returns a string.
            if (edit) {
                // keyClicks adds to the text already there: without clearing, typing 242 into a
                // bid holding 99 would give 99242. For an empty typed text, clearing is the whole
                // input.
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(typed));
            }
        }
        // Sends real mouse events to the button, where click() in the tests above calls it
        // directly.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(record(), before);
        auto* status = dialog.findChild<portfolio_dialogs::status_line*>();
        // The fallback text matches no expected reason, so a dialog lacking a status line fails
        // the comparison instead of crashing the test.
        return status ? status->currentMessage().toStdString() : std::string("<no status line>");
    };

    auto recorder = std::make_unique<platform::recording_dialogs>();
    // Returns the dialogs that were in place, kept so they can be put back after the loop. A
    // return added between the two calls would skip that.
    auto previous = platform::install_dialogs(std::move(recorder));
    for (const auto& c : cases) {
        // All cases fail at the same source lines, so the trace names the one at fault, such as
        // CFD BidEdit = "1e300". The null tests are required: appending a null char pointer to a
        // string is undefined.
        SCOPED_TRACE(std::string(c.dialog) + " " + (c.field ? c.field : "") + " = \"" +
                     (c.typed ? c.typed : "") + "\"");
        bool ok = false;
        std::string shown;
        // Made a std::string so that == compares the text; on two char pointers it would compare
        // addresses.
        const std::string dialog = c.dialog;
        if (dialog == "CFD") {
            // As in the other branches, the trade is declared before its dialog and so is
            // destroyed after it.
            CFD t;
            TCreateCFD d(nullptr, ok, t, c.given, "LSE", shares);
            shown = press(d, d.CreateBtn, c.field, c.typed, [&] { return t.to_tagged_text(); });
        } else if (dialog == "SpreadBet") {
            spread_bet t;
            TCreateSpreadBet d(nullptr, ok, t, c.given, "LSE", shares);
            shown = press(d, d.AddBtn, c.field, c.typed, [&] { return t.to_tagged_text(); });
        } else if (dialog == "Stock") {
            stock_trade t;
            TCreateStockTrade d(nullptr, ok, t, c.given, "LSE", shares);
            shown = press(d, d.AddBtn, c.field, c.typed, [&] { return t.to_tagged_text(); });
        } else if (dialog == "Option") {
            option_trade t;
            TCreateOptionTrade d(nullptr, ok, t, c.given, "LSE", shares);
            shown = press(d, d.AddBtn, c.field, c.typed, [&] { return t.to_tagged_text(); });
        } else {
            // This form is not given ok, so the check of ok after the branches says nothing about
            // it. The text built from confirmed and bid does that work: a confirmed or altered
            // request would change it.
            close_trade_request request;
            TCloseTradeForm d(nullptr, request);
            d.ActualRadioButton->setChecked(true);
            shown = press(d, d.CloseTradeBtn, c.field, c.typed, [&] {
                return std::to_string(request.confirmed) + " " + std::to_string(request.bid);
            });
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(shown, c.reason);
    }
    platform::install_dialogs(std::move(previous));

    // The bound itself and a listed symbol typed in lower case with blanks are taken.
    bool ok = false;
    CFD t;
    TCreateCFD d(nullptr, ok, t, "BARC", "LSE", shares);
    d.show();
    // Must be trimmed and put in upper case before the lookup, since the list holds "VOD". It also
    // replaces the BARC the dialog opened with.
    d.SymbolEdit->setText(" vod ");
    d.BidEdit->setText("1000000000");
    // The same value as the bid in exponent form. An offer equal to the bid is therefore accepted,
    // as is the bound of 1000000000, while 1000000001 is refused in the cases above.
    d.OfferEdit->setText("1e9");
    d.CreateBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.get_symbol(), "VOD");
    EXPECT_EQ(t.get_offer_price(), 1e9);
}

} // namespace

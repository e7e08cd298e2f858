// The Trade Creator window offscreen, driven through its controls: the predictor's choice,
// the legs through the owner's entry dialog, the trade list and Summary Output, the modes,
// Execute, the broker texts, the printed page and the help entries.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/dialogs.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_creator_test_support.h"
#include "support/installation_fixture.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/stock_trade.h"
#include "ui/common/printer.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "portfolio/trade_entry.h"
#include "runtime/page_opener.h"
#include "ui/portfolio/create_option_trade.h"
#include "ui/portfolio/trade_creator_menu_items.h"
#include "ui/portfolio/trade_creator_owner.h"
#include "ui/common/status_line_label.h"
#include "ui/portfolio/trade_creator_window.h"
#include "modal_answer.h"
#include "readable.h"
#include "trades/trade_cell_text.h"

namespace items = trade_creator_item;

namespace {

using namespace trade_creator_test;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::shows_in_full;

// Prices 95.5 .. 106.5 in 11 bins (bin i centred on 96 + i); the worked slice 97 (1), 99 (2),
// 101 (1), 102 (2), 104 (4) in every one of 4 slices.
std::unique_ptr<histo2D> known_fan()
{
    return make_fan(45355.5, 45357.5, 4, 95.5, 106.5, 11, {{1, 1}, {3, 2}, {5, 1}, {6, 2}, {8, 4}});
}

// Fills every leg as a call bought at strike 100 for a premium of 2, or cancels.
class test_owner : public trade_creator_owner {
public:
    bool enter_leg(QWidget*, const std::string& kind, trade& leg, const std::string& symbol,
                   const std::string& market, market_tables) override
    {
        kinds.push_back(kind + " " + symbol + "." + market);
        if (!confirm)
            return false;
        if (auto* option = dynamic_cast<option_trade*>(&leg)) {
            // On the loaded share, XYZ.NYS before any Load.
            option->set_u_symbol(symbol.empty() ? "XYZ" : symbol);
            option->set_u_market(symbol.empty() ? "NYS" : market);
            option->set_type(option_type::call);
            option->set_action(trade_action::buy);
            option->set_strike(strike);
            option->set_bid_price(premium);
            option->set_offer_price(premium);
            option->set_num_contracts(contracts);
            option->set_shares_per_contract(100);
            option->set_transaction_cost(0, 0);
            if (expiry != 0)
                option->set_expiry(expiry);  // as typed in the dialog
        }
        if (auto* shares = dynamic_cast<stock_trade*>(&leg)) {
            // The share typed in the dialog: the loaded one unless another is given.
            shares->set_symbol(stock_symbol.empty() ? symbol : stock_symbol);
            shares->set_market(stock_market.empty() ? market : stock_market);
            shares->set_action(trade_action::buy);
            shares->set_bid_price(stock_offer - 2);
            shares->set_offer_price(stock_offer);
            shares->set_num_shares(100);
        }
        return true;
    }
    bool open_document(const std::string& path, const program_context&) override
    {
        documents.push_back(path);
        return true;
    }

    bool confirm = true;
    double strike = 100;
    double premium = 2;
    int contracts = 1;
    double expiry = 0;  // 0: the one the dialog proposes
    std::string stock_symbol;
    std::string stock_market;
    double stock_offer = 101;
    std::vector<std::string> kinds;
    std::vector<std::string> documents;
};

class TradeCreatorWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        // The morning before the fans' first slice: every closing time offered is to come.
        platform::set_clock([] { return 45355.25; });
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
        book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        book->set_user_name("alice");
        book->set_unique_id("PFL_1");
        add_analyser("ST45355.1", "XYZ.NYS", known_fan());
        add_analyser("ST45355.2", "XYZ.NYS", known_fan());
        add_analyser("ST45355.3", "XYZ.LSE", known_fan());
        window = OpenTradeCreator(nullptr, context(), owner, book.get());
    }
    void TearDown() override
    {
        delete window.data();
        book.reset();
        platform::install_dialogs(std::move(previous_dialogs));
        platform::set_clock({});
        installation_fixture::TearDown();
    }

    void add_analyser(const std::string& id, const std::string& target, std::unique_ptr<histo2D> fan)
    {
        std::unique_ptr<analyzer> item = std::make_unique<fan_analyzer>(id, target, std::move(fan));
        book->add_analyzer(item);
    }

    void choose(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.front());
    }

    // Load and Select the first analyser of XYZ.NYS, typed in lower case.
    void load_and_select()
    {
        QTest::keyClicks(window->SymbolEdit, "xyz");
        choose(window->MarketListBox, "NYS");
        QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
        ASSERT_EQ(window->PredictorListBox->count(), 2);
        window->PredictorListBox->setCurrentRow(0);
        QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
        ASSERT_NE(window->core().prediction(), nullptr);
    }

    void add_call()
    {
        choose(window->TradeListBox, "OPTION_TRADE");
        QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    }

    std::string status() const { return window->StatusBar->text().toStdString(); }
    // The status line gives its whole text: on the line, or in its tip where the line cuts it;
    // either way it stays one line high.
    bool status_in_full() const
    {
        const status_line_label& line = *window->StatusBar;
        return line.isVisible() && line.toolTip() == line.text() &&
               (line.shown_text() == line.text() || line.toolTip().size() > line.shown_text().size()) &&
               line.height() < 3 * line.fontMetrics().height();
    }

    std::string shown_text() const
    {
        QDialog* view = window->LastTextView();
        if (!view)
            return "<none>";
        auto* edit = view->findChild<QPlainTextEdit*>();
        return edit ? edit->toPlainText().toStdString() : "<no text>";
    }

    static int count_colour(const QImage& image, const QRect& area, QRgb colour)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    ++n;
        return n;
    }

    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::unique_ptr<portfolio> book;
    test_owner owner;
    QPointer<TTradeCreator> window;
};

TEST_F(TradeCreatorWindow, StartsAsTheFormSays)
{
    EXPECT_EQ(window->windowTitle(), "Trade Creator");
    EXPECT_EQ(window->width(), 1002);
    EXPECT_EQ(window->MarketListBox->currentItem()->text(), "LSE");
    EXPECT_TRUE(window->TxtToOpenBtn->isEnabled());
    EXPECT_FALSE(window->TxtToCloseBtn->isEnabled());
    EXPECT_TRUE(window->OpenBtn->isEnabled());
    EXPECT_FALSE(window->ExecuteBtn->isEnabled());
    EXPECT_FALSE(window->ConfirmBtn->isEnabled());
    EXPECT_FALSE(window->TradeSearchBtn->isEnabled());
    EXPECT_EQ(window->TimeControlBar->value(), 50);
    EXPECT_EQ(window->NumCopiesEdit->text(), "1");
    const QStringList headers{"Type", " Action", "Underlying", "Stake", "Strike", "Expiry"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(window->TradeListGrid->horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(window->TradeListGrid->columnWidth(0), 120);
    EXPECT_EQ(window->TradeListGrid->columnWidth(5), 120);
}

TEST_F(TradeCreatorWindow, LoadSelectAndTheCharts)
{
    load_and_select();
    EXPECT_EQ(window->PredictorListBox->item(0)->text(), "1. 04 Mar 2024 12:00:00");
    EXPECT_THAT(window->PredictorListBox->item(0)->toolTip().toStdString(),
                HasSubstr("ST 04 Mar 2024 02:24:00 : predicts "));
    EXPECT_TRUE(window->TimeSliceEdit->text().startsWith("Time Slice : "));
    EXPECT_EQ(window->windowTitle(), "Trade Creator");

    // The prediction: the density picture over the black area, the white closing-time marker
    // in the middle of the slice the closing time names, the second of four.
    QImage prediction = window->GroupBox1->grab().toImage();
    const QRect area(3, 16, prediction.width() - 6, prediction.height() - 19);
    EXPECT_GT(count_colour(prediction, area, qRgb(0, 0, 0)), 0);
    EXPECT_LT(count_colour(prediction, area, qRgb(0, 0, 0)), area.width() * area.height());
    const int middle = 2 + (prediction.width() - 4) * 3 / 8;
    int white_in_column = 0;
    for (int x = middle - 1; x <= middle + 1; ++x)
        white_in_column += count_colour(prediction, QRect(x, 20, 1, prediction.height() - 30), qRgb(255, 255, 255));
    EXPECT_GT(white_in_column, prediction.height() - 40);

    // Price Probability: blue bars on white.
    QImage payoff = window->GroupBox2->grab().toImage();
    EXPECT_GT(count_colour(payoff, QRect(0, 15, payoff.width(), payoff.height() - 15), qRgb(0, 0, 255)), 50);

    // Moving the closing time to the end: the second-to-last slice, the legs' expiry follows.
    add_call();
    window->TimeControlBar->setValue(100);
    EXPECT_EQ(window->core().closing_slice_index(), 2);
    EXPECT_TRUE(window->TimeSliceEdit->text().startsWith("Expiry Time : "));
    EXPECT_DOUBLE_EQ(window->core().composite()->get_legs().front()->get_expiry(),
                     window->core().closing_slice_time());

    // Profit-Price: red losses and lime profits; Profit Probability likewise.
    QTest::mouseClick(window->ProfPriceBtn, Qt::LeftButton);
    payoff = window->GroupBox2->grab().toImage();
    EXPECT_GT(count_colour(payoff, payoff.rect(), qRgb(255, 0, 0)), 0);
    EXPECT_GT(count_colour(payoff, payoff.rect(), qRgb(0, 255, 0)), 0);
    EXPECT_EQ(window->GroupBox2->toolTip(), "Profit as a function of the share price");
    QTest::mouseClick(window->ProfProbBtn, Qt::LeftButton);
    EXPECT_EQ(window->core().chart(), trade_creator_chart::profit_probability);
    payoff = window->GroupBox2->grab().toImage();
    EXPECT_GT(count_colour(payoff, payoff.rect(), qRgb(0, 255, 0)), 0);

    // Clear Analyzer: only the backgrounds.
    window->menu_item(items::ClearAnalyzerMI)->trigger();
    payoff = window->GroupBox2->grab().toImage();
    EXPECT_EQ(count_colour(payoff, payoff.rect(), qRgb(0, 255, 0)), 0);
    prediction = window->GroupBox1->grab().toImage();
    EXPECT_EQ(count_colour(prediction, area, qRgb(0, 0, 0)), area.width() * area.height());
}

TEST_F(TradeCreatorWindow, LegsFillTheListAndTheSummary)
{
    load_and_select();
    owner.confirm = false;
    add_call();
    EXPECT_EQ(window->core().composite()->get_num_trades(), 0);
    owner.confirm = true;
    window->TradeListBox->setCurrentRow(-1);
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    EXPECT_EQ(owner.kinds.size(), 1u);  // no kind chosen: no dialog
    add_call();
    ASSERT_EQ(owner.kinds.size(), 2u);
    EXPECT_EQ(owner.kinds.back(), "OPTION_TRADE XYZ.NYS");

    ASSERT_EQ(window->TradeListGrid->rowCount(), 1);
    QTableWidgetItem* type = window->TradeListGrid->item(0, 0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->text(), "CALL_OPTION");
    EXPECT_EQ(type->background().color(), QColor(253, 233, 189));
    EXPECT_EQ(window->TradeListGrid->item(0, 4)->text(), "100");
    EXPECT_EQ(window->MaxProfitEdit->text(), "200.00");
    EXPECT_EQ(window->MaxLossEdit->text(), "-200.00");
    EXPECT_EQ(window->ProbProfitEdit->text(), "43.75%");
    EXPECT_EQ(window->ProbLossEdit->text(), "56.25%");
    EXPECT_EQ(window->AvgProfitEdit->text(), "-12.50");

    // A click on the row, then Delete Trade from the pop-up menu.
    add_call();
    ASSERT_EQ(window->TradeListGrid->rowCount(), 2);
    const QRect second = window->TradeListGrid->visualItemRect(window->TradeListGrid->item(1, 0));
    QTest::mouseClick(window->TradeListGrid->viewport(), Qt::LeftButton, {}, second.center());
    window->menu_item(items::DeleteTradeMI)->trigger();
    EXPECT_EQ(window->core().composite()->get_num_trades(), 1);
    // Delete with no row clicked since the rebuild: nothing.
    window->menu_item(items::DeleteTradeMI)->trigger();
    EXPECT_EQ(window->core().composite()->get_num_trades(), 1);
    window->menu_item(items::ClearTradeMI)->trigger();
    EXPECT_EQ(window->core().composite()->get_num_trades(), 0);
    EXPECT_EQ(window->TradeListGrid->rowCount(), 1);
    EXPECT_EQ(window->TradeListGrid->item(0, 0), nullptr);
}

TEST_F(TradeCreatorWindow, ExecuteHandsTheTradeOverAndCloses)
{
    load_and_select();
    add_call();
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(window->ExecuteBtn->isEnabled());
    window->NumCopiesEdit->setText("3");
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 10000));
    ASSERT_EQ(book->get_trades().size(), 1u);
    const auto& handed = dynamic_cast<const composite_trade&>(*book->get_trades().front());
    EXPECT_EQ(dynamic_cast<const option_trade&>(*handed.get_legs().front()).get_num_contracts(), 3);
    EXPECT_EQ(handed.get_pfolio_user_name(), "alice");
}

// A trade is executed against a price prediction. Without one, as when no analyser of the
// share is listed, Open leaves Execute off and the status line says why, in full; nothing is
// handed over and the window stays. Once an analyser is selected, Open offers Execute.
TEST_F(TradeCreatorWindow, WithoutAnAnalyserExecuteIsNotOfferedAndTheStatusLineSaysWhy)
{
    QTest::keyClicks(window->SymbolEdit, "VOD");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    ASSERT_EQ(window->PredictorListBox->count(), 0);
    EXPECT_THAT(status(), HasSubstr("No analyser of VOD.LSE is in this portfolio."));
    EXPECT_TRUE(status_in_full());
    choose(window->TradeListBox, "STOCK_TRADE");
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    ASSERT_EQ(window->core().composite()->get_num_trades(), 1);

    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    EXPECT_FALSE(window->ExecuteBtn->isEnabled());
    EXPECT_THAT(status(), HasSubstr("No analyser of VOD.LSE is in this portfolio, so there is no "
                                    "price prediction to execute the trade against. Make one "
                                    "on the share's chart"));
    EXPECT_TRUE(status_in_full());
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(book->get_trades().empty());

    // Analysers listed, none selected; then selected.
    window->SymbolEdit->clear();
    load_and_select();
    window->ClearAnalyzerMIClick();
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    EXPECT_FALSE(window->ExecuteBtn->isEnabled());
    EXPECT_THAT(status(), HasSubstr("choose one of the analysers of XYZ.NYS listed under Analyzers"));
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    add_call();
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    EXPECT_TRUE(window->ExecuteBtn->isEnabled());
    EXPECT_THAT(status(), HasSubstr("Use the Trade Creator to experiment"));
}

// The status line of a trade shown to inspect says why its payoff is where it is: a reason
// longer than the line is cut to it and given whole in its tip, and the line keeps its height,
// so the rest of the window stays where it was.
TEST_F(TradeCreatorWindow, ALongReasonKeepsTheLayoutAndIsWholeInTheTip)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->StatusBar->height() > 0; }, 5000));
    QApplication::processEvents();
    const int line_height = window->StatusBar->height();
    const int open_at = window->OpenBtn->mapTo(window.data(), QPoint(0, 0)).y();
    auto open_trade = std::make_unique<composite_trade>();
    open_trade->set_symbol("XYZ");
    open_trade->set_market("NYS");
    open_trade->add_leg(make_option("CALL", "BUY", 100, 2));
    open_trade->set_expiry(platform::EncodeDate(2026, 12, 1));
    window->ShowCompositeTrade(std::move(open_trade), trade_creator::mode_inspect_open);
    EXPECT_THAT(status(), HasSubstr("is outside the analyser's horizon"));
    EXPECT_THAT(status(), HasSubstr("so its payoff is shown half-way across it."));
    EXPECT_GT(window->StatusBar->fontMetrics().horizontalAdvance(window->StatusBar->text()),
              window->width());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(window->StatusBar->height(), line_height);
    EXPECT_EQ(window->OpenBtn->mapTo(window.data(), QPoint(0, 0)).y(), open_at);
    EXPECT_EQ(window->StatusBar->toolTip(), window->StatusBar->text());
    EXPECT_NE(window->StatusBar->shown_text(), window->StatusBar->text());
    EXPECT_TRUE(window->StatusBar->shown_text().endsWith(QStringLiteral("half-way across it.")))
        << window->StatusBar->shown_text().toStdString();
    EXPECT_TRUE(status_in_full());
    EXPECT_EQ(window->width(), 1002);
}

TEST_F(TradeCreatorWindow, InspectModesFixTheLegsAndTheButtons)
{
    struct row {
        int mode;
        bool text_to_open, text_to_close, add, print;
    };
    for (const row& r : {row{1, false, true, false, false}, row{2, false, false, true, true}}) {
        SCOPED_TRACE(r.mode);
        QPointer<TTradeCreator> inspect = OpenTradeCreator(nullptr, context(), owner, book.get());
        auto open_trade = std::make_unique<composite_trade>();
        open_trade->set_symbol("BT.A");
        open_trade->set_market("LSE");
        open_trade->add_leg(make_option("CALL", "BUY", 100, 2));
        inspect->ShowCompositeTrade(std::move(open_trade), r.mode);
        EXPECT_EQ(inspect->SymbolEdit->text(), "BT.A");
        EXPECT_EQ(inspect->MarketListBox->currentItem()->text(), "LSE");  // its own choice
        EXPECT_EQ(inspect->TxtToOpenBtn->isEnabled(), r.text_to_open);
        EXPECT_EQ(inspect->TxtToCloseBtn->isEnabled(), r.text_to_close);
        EXPECT_FALSE(inspect->OpenBtn->isEnabled());
        EXPECT_FALSE(inspect->ExecuteBtn->isEnabled());
        EXPECT_EQ(inspect->AddTradeBtn->isEnabled(), r.add);
        EXPECT_EQ(inspect->PrintBtn->isEnabled(), r.print);
        inspect->menu_item(items::ClearAllMI)->trigger();
        EXPECT_EQ(inspect->core().composite()->get_num_trades(), 1);
        if (r.mode == 1) {
            QTest::mouseClick(inspect->TxtToCloseBtn, Qt::LeftButton);
            ASSERT_NE(inspect->LastTextView(), nullptr);
            EXPECT_EQ(inspect->LastTextView()->windowTitle(), "Say To Broker ...");
        }
        delete inspect.data();
    }
}

TEST_F(TradeCreatorWindow, TextToOpenNamesRecognisedStrategiesAndRealCodes)
{
    install.write_file("data_archive/trade_strategy.info",
                       "Rows for the test.\n<table>\n"
                       "1 0 0 0 0 0 0 0 0 0 N/A Long Call\n"
                       "1 1 0 0 0 0 0 0 0 0 CS Call Spread\n"
                       "</table>\n");
    load_share_list("XYZ,NYS,DOW,US,Xyz Inc,XYZ.NYS,XYZ,XYZ,A,A,A\n");
    struct row {
        const char* what;
        std::vector<std::unique_ptr<option_trade>> legs;
        bool strategy;
        const char* code_line;
    };
    std::vector<row> rows;
    {
        row put{"unknown", {}, false, nullptr};
        put.legs.push_back(make_option("PUT", "BUY", 90, 1, 3));
        rows.push_back(std::move(put));
        row call{"code N/A", {}, true, nullptr};
        call.legs.push_back(make_option("CALL", "BUY", 100, 2, 10));
        rows.push_back(std::move(call));
        row spread{"call spread", {}, true, "Trade code for Euronext/LIFFE is : CS"};
        spread.legs.push_back(make_option("CALL", "BUY", 100, 2, 10));
        spread.legs.push_back(make_option("CALL", "SELL", 110, 1, 10));
        rows.push_back(std::move(spread));
    }
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        auto composite = std::make_unique<composite_trade>();
        for (auto& leg : r.legs)
            composite->add_leg(std::move(leg));
        const std::string legs_text = composite->get_open_order_text();
        const std::string close_text = composite->get_close_order_text();
        window->ShowCompositeTrade(std::move(composite), 0);
        QTest::mouseClick(window->TxtToOpenBtn, Qt::LeftButton);
        ASSERT_NE(window->LastTextView(), nullptr);
        EXPECT_EQ(window->LastTextView()->windowTitle(), "Say To Broker ...");
        const std::string text = shown_text();
        EXPECT_EQ(text.substr(0, legs_text.size()), legs_text);
        EXPECT_EQ(text.find("This trade looks like a possible") != std::string::npos, r.strategy);
        if (r.code_line)
            EXPECT_THAT(text, HasSubstr(r.code_line));
        else
            EXPECT_THAT(text, Not(HasSubstr("Trade code")));
        window->TxtToCloseBtnClick();
        EXPECT_EQ(shown_text(), close_text);
    }
}

TEST_F(TradeCreatorWindow, ThePrintedPageTilesTheChartsTheListAndTheSummary)
{
    // Nothing to print without a prediction picture or without legs.
    EXPECT_EQ(window->ComposePrintPage(), nullptr);
    load_and_select();
    EXPECT_EQ(window->ComposePrintPage(), nullptr);
    add_call();
    QTest::mouseClick(window->PriceProbBtn, Qt::LeftButton);

    const auto page = window->ComposePrintPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), 1024);
    EXPECT_EQ(page->height(), 768);
    EXPECT_EQ(window->core().chart(), trade_creator_chart::profit_probability);
    const QImage& image = page->image();
    const QRect price_prob(0, 0, 340, 383), profit_price(342, 0, 338, 383), profit_prob(683, 0, 340, 383);
    EXPECT_GT(count_colour(image, price_prob, qRgb(0, 0, 255)), 0);
    EXPECT_GT(count_colour(image, profit_price, qRgb(255, 0, 0)), 0);
    EXPECT_GT(count_colour(image, profit_prob, qRgb(0, 255, 0)), 0);
    // The trade list below, in its leg's colour.
    EXPECT_GT(count_colour(image, QRect(0, 384, 681, 383), qRgb(253, 233, 189)), 0);

    // Printing goes to the printer (a PDF file here) under the trade's identifier.
    const std::string pdf = install.path("page.pdf");
    platform::shared_printer().set_output_file(pdf);
    QTest::mouseClick(window->PrintBtn, Qt::LeftButton);
    platform::shared_printer().set_output_file("");
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

// Print with nothing to print prints nothing and says why in the status line, before a
// predictor is selected and with a trade of no legs; the chart shown stays.
TEST_F(TradeCreatorWindow, PrintWithNothingToPrintSaysWhy)
{
    const std::string pdf = install.path("page.pdf");
    platform::shared_printer().set_output_file(pdf);
    QTest::mouseClick(window->PrintBtn, Qt::LeftButton);
    EXPECT_THAT(status(), HasSubstr("Nothing to print: load a predictor"));
    load_and_select();
    const trade_creator_chart shown = window->core().chart();
    QTest::mouseClick(window->PrintBtn, Qt::LeftButton);
    platform::shared_printer().set_output_file("");
    EXPECT_THAT(status(), HasSubstr("Nothing to print: the trade has no legs"));
    EXPECT_EQ(window->core().chart(), shown);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(TradeCreatorWindow, AChartWithNothingToShowPrintsBlankAndZeroWeightsReadNotAvailable)
{
    // One predicted price: the profit-probability chart has too little to join.
    add_analyser("ST45355.4", "ONE.NYS", make_fan(45355.5, 45357.5, 4, 95.5, 106.5, 11, {{6, 3}}));
    // Weights that sum to 0.
    add_analyser("ST45355.5", "ZERO.NYS", make_fan(45355.5, 45357.5, 4, 95.5, 106.5, 11, {{1, 0}, {4, 0}, {8, 0}}));

    QTest::keyClicks(window->SymbolEdit, "ONE");
    choose(window->MarketListBox, "NYS");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    window->PredictorListBox->setCurrentRow(0);
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    add_call();
    const auto page = window->ComposePrintPage();
    ASSERT_NE(page, nullptr);
    const QRect profit_prob(683, 0, 340, 383);
    EXPECT_EQ(count_colour(page->image(), profit_prob, qRgb(255, 255, 255)),
              profit_prob.width() * profit_prob.height());

    window->SymbolEdit->setText("ZERO");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    window->PredictorListBox->setCurrentRow(0);
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    add_call();
    EXPECT_EQ(window->ProbProfitEdit->text(), "n/a");
    EXPECT_EQ(window->ProbLossEdit->text(), "n/a");
    EXPECT_EQ(window->AvgProfitEdit->text(), "n/a");
    EXPECT_NE(window->ComposePrintPage(), nullptr);
}

TEST_F(TradeCreatorWindow, SelectRefusesAnalysersGoneOrWithoutResult)
{
    add_analyser("ST45355.6", "XYZ.NYS", nullptr);
    QTest::keyClicks(window->SymbolEdit, "XYZ");
    choose(window->MarketListBox, "NYS");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    ASSERT_EQ(window->PredictorListBox->count(), 3);

    window->PredictorListBox->setCurrentRow(2);
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(window->core().prediction(), nullptr);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_THAT(dialogs->messages.back().text, HasSubstr("no result"));

    book->remove_analyzer("ST45355.2");
    window->PredictorListBox->setCurrentRow(1);
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(window->core().prediction(), nullptr);
    EXPECT_THAT(dialogs->messages.back().text, HasSubstr("no longer"));
    EXPECT_EQ(window->PredictorListBox->count(), 2);

    book->remove_analyzer("ST45355.1");
    window->AnalyzersChanged();
    ASSERT_EQ(window->PredictorListBox->count(), 1);
    EXPECT_EQ(window->PredictorListBox->item(0)->toolTip(),
              QString::fromStdString(readable_analyzer_id("ST45355.6")));
}

// Two analysers of a share made the same day are told apart in the narrow Analyzers list:
// each entry shows whole, with its place and time, and its tip names the analyser and the
// span it predicts. Load without a symbol asks for one rather than looking for ".LSE".
// The prediction's slices start where its data ends: with the closing time moved to the first
// slice and that slice already past, Open does not offer Execute and the status line says why;
// nothing reaches the portfolio. A later slice is executed.
TEST_F(TradeCreatorWindow, ATradeThatWouldCloseBeforeNowIsNotExecuted)
{
    load_and_select();
    window->TimeControlBar->setValue(0);
    add_call();
    const double first = window->core().closing_slice_time();
    ASSERT_EQ(window->TimeSliceEdit->text().toStdString(),
              "Expiry Time : " + platform::FormatDateTime("dd mmm yyyy hh:nn", first));
    platform::set_clock([first] { return first + 1; });
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    EXPECT_FALSE(window->ExecuteBtn->isEnabled());
    EXPECT_THAT(status(), HasSubstr("a trade cannot close before it is made"));
    EXPECT_TRUE(status_in_full());
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_TRUE(book->get_trades().empty());
    EXPECT_FALSE(window.isNull());

    window->TimeControlBar->setValue(window->TimeControlBar->maximum());
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(window->ExecuteBtn->isEnabled());
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 10000));
    ASSERT_EQ(book->get_trades().size(), 1u);
    EXPECT_GT(book->get_trades().front()->get_expiry(), first + 1);
}

// A call bought above every predicted price loses its premium whatever the price: a loss is
// certain, the average is that loss, and both payoff charts show it.
TEST_F(TradeCreatorWindow, APayoffTheSameAtEveryPriceIsACertainOutcome)
{
    load_and_select();
    owner.strike = 110;
    owner.premium = 1.714;
    add_call();
    EXPECT_EQ(window->MaxProfitEdit->text(), "-171.40");
    EXPECT_EQ(window->MaxLossEdit->text(), "-171.40");
    EXPECT_EQ(window->ProbProfitEdit->text(), "0.00%");
    EXPECT_EQ(window->ProbLossEdit->text(), "100.00%");
    EXPECT_EQ(window->AvgProfitEdit->text(), "-171.40");
    for (const trade_creator_chart kind :
         {trade_creator_chart::profit_price, trade_creator_chart::profit_probability}) {
        SCOPED_TRACE(static_cast<int>(kind));
        bool drawn = false;
        const auto picture = window->RenderPayoff(kind, &drawn);
        EXPECT_TRUE(drawn);
        const QImage& image = picture->image();
        EXPECT_GT(count_colour(image, image.rect(), qRgb(255, 0, 0)), 20);
    }
}

// Shares bought below every predicted price gain at each of them: no loss is possible, and the
// Summary says a largest loss of 0 beside a probability of loss of 0, never the smallest gain
// as a loss.
TEST_F(TradeCreatorWindow, AGainAtEveryPriceIsNoLoss)
{
    load_and_select();
    owner.stock_offer = 90;
    choose(window->TradeListBox, "STOCK_TRADE");
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    ASSERT_EQ(window->core().composite()->get_num_trades(), 1);
    EXPECT_EQ(window->ProbLossEdit->text(), "0.00%");
    EXPECT_EQ(window->ProbProfitEdit->text(), "100.00%");
    EXPECT_EQ(window->MaxLossEdit->text(), "0.00");
    EXPECT_GT(window->MaxProfitEdit->text().toDouble(), 0);
}

// The prediction is of the loaded share's price: a leg on another share typed in the entry
// dialog is refused with the reason, and a trade shown to inspect that holds one gets no
// figures from it, only the reason.
TEST_F(TradeCreatorWindow, ALegOnAnotherShareIsNotPricedAtThisSharesPrediction)
{
    load_and_select();
    owner.stock_offer = 90;
    choose(window->TradeListBox, "STOCK_TRADE");
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    const QString max_profit = window->MaxProfitEdit->text();
    owner.stock_symbol = "VOD";
    owner.stock_market = "LSE";
    owner.stock_offer = 732;
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    EXPECT_EQ(window->core().composite()->get_num_trades(), 1);
    EXPECT_EQ(window->TradeListGrid->item(0, 2)->text(), "XYZ.NYS");
    EXPECT_THAT(status(), HasSubstr("STOCK_TRADE on VOD.LSE is not added"));
    EXPECT_THAT(status(), HasSubstr("predicted price of XYZ.NYS"));
    // The status line is one line: the reason stands where it is not cut.
    EXPECT_THAT(window->StatusBar->shown_text().toStdString(),
                HasSubstr("The prediction of XYZ.NYS does not price VOD.LSE"));
    EXPECT_EQ(window->MaxProfitEdit->text(), max_profit);

    QPointer<TTradeCreator> inspect = OpenTradeCreator(nullptr, context(), owner, book.get());
    auto open_trade = std::make_unique<composite_trade>();
    open_trade->set_symbol("XYZ");
    open_trade->set_market("NYS");
    open_trade->add_leg(make_option("CALL", "BUY", 100, 2));
    auto other = std::make_unique<stock_trade>();
    other->set_symbol("VOD");
    other->set_market("LSE");
    other->set_action(trade_action::buy);
    other->set_offer_price(732);
    other->set_bid_price(730);
    other->set_num_shares(100);
    open_trade->add_leg(std::move(other));
    inspect->ShowCompositeTrade(std::move(open_trade), trade_creator::mode_inspect_open);
    EXPECT_FALSE(inspect->core().profit_price().valid);
    // No figure is worked out, so none is shown: the largest profit and loss are no 0.00.
    for (const QLineEdit* box : {inspect->MaxProfitEdit, inspect->MaxLossEdit,
                                 inspect->ProbProfitEdit, inspect->ProbLossEdit,
                                 inspect->AvgProfitEdit})
        EXPECT_EQ(box->text(), "n/a") << box->objectName().toStdString();
    EXPECT_THAT(inspect->StatusBar->shown_text().toStdString(),
                HasSubstr("The prediction of XYZ.NYS does not price the trade's legs on VOD.LSE"));
    delete inspect.data();
}

// A trade without legs is not executed: Open does not offer Execute and says what to add, and
// Execute, when offered, books nothing.
TEST_F(TradeCreatorWindow, ATradeWithoutLegsIsNotExecuted)
{
    load_and_select();
    window->TimeControlBar->setValue(window->TimeControlBar->maximum());
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    EXPECT_FALSE(window->ExecuteBtn->isEnabled());
    EXPECT_EQ(status(), trade_creator::no_legs_text);
    EXPECT_THAT(status(), HasSubstr("press Add and Create the leg"));
    // Execute reached all the same (its button enabled by hand) books nothing.
    window->ExecuteBtn->setEnabled(true);
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(book->get_trades().empty());
    EXPECT_EQ(status(), trade_creator::no_legs_text);
    // With a leg it goes through.
    add_call();
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(window->ExecuteBtn->isEnabled());
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 10000));
    EXPECT_EQ(book->get_trades().size(), 1u);
}

// The Summary Output shows a figure from its sign and first digit, however long: a stake near
// the dialogs' bounds gives figures of a dozen digits. The printed sheet copies these boxes.
TEST_F(TradeCreatorWindow, TheSummaryShowsLongFiguresWhole)
{
    window->show();
    load_and_select();
    struct row {
        int contracts;
        double premium;
        const char* max_loss;
    };
    for (const row& r : {row{126000000, 2, "-25200000000.00"},
                         row{2000000000, 1000000, "-200000000000000000.00"}}) {
        SCOPED_TRACE(r.max_loss);
        window->menu_item(items::ClearTradeMI)->trigger();
        owner.contracts = r.contracts;
        owner.premium = r.premium;
        add_call();
        EXPECT_EQ(window->MaxLossEdit->text(), r.max_loss);
        for (QLineEdit* edit : {window->MaxProfitEdit, window->ProbProfitEdit, window->MaxLossEdit,
                                window->ProbLossEdit, window->AvgProfitEdit}) {
            SCOPED_TRACE(edit->text().toStdString());
            const int frame =
                edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            const int room = edit->width() - 2 * frame - 4;
            EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), room);
            EXPECT_EQ(edit->cursorPosition(), 0);
        }
    }
}

TEST_F(TradeCreatorWindow, AnalysersAreToldApartAndLoadNeedsASymbol)
{
    add_analyser("ST45355.7", "XYZ.NYS", make_fan(45356.5, 45358.5, 4, 95.5, 106.5, 11, {{1, 1}}));
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    EXPECT_EQ(window->PredictorListBox->count(), 0);
    EXPECT_EQ(status(), "Type the share's symbol first: a symbol is needed to Load the analysers "
                        "of its share.");
    EXPECT_THAT(status(), Not(HasSubstr(".LSE")));
    EXPECT_TRUE(status_in_full());
    QTest::keyClicks(window->SymbolEdit, "   ");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    EXPECT_THAT(status(), HasSubstr("a symbol is needed"));

    window->SymbolEdit->clear();
    QTest::keyClicks(window->SymbolEdit, "xyz");
    choose(window->MarketListBox, "NYS");
    QTest::mouseClick(window->LoadPredictorBtn, Qt::LeftButton);
    ASSERT_EQ(window->PredictorListBox->count(), 3);
    QStringList entries;
    QStringList tips;
    for (int i = 0; i < 3; ++i) {
        const QListWidgetItem* item = window->PredictorListBox->item(i);
        entries << item->text();
        tips << item->toolTip();
        // The whole entry fits the list's width.
        const int room = window->PredictorListBox->viewport()->width();
        EXPECT_LE(window->PredictorListBox->fontMetrics().horizontalAdvance(item->text()) + 8, room)
            << item->text().toStdString();
    }
    EXPECT_EQ(entries, QStringList({"1. 04 Mar 2024 12:00:00", "2. 04 Mar 2024 12:00:00",
                                    "3. 04 Mar 2024 12:00:00"}));
    EXPECT_THAT(tips[0].toStdString(), HasSubstr("ST 04 Mar 2024 02:24:00 : predicts 04 Mar 2024 12:00 to "));
    EXPECT_THAT(tips[1].toStdString(), HasSubstr("ST 04 Mar 2024 04:48:00 : predicts 04 Mar 2024 12:00 to "));
    EXPECT_THAT(tips[2].toStdString(), HasSubstr("ST 04 Mar 2024 16:48:00 : predicts 05 Mar 2024 12:00 to "));
}

// Number of Trades is refused when the copies would hold more shares than the file keeps, or
// is itself too large for a count, with the reason in the status line; nothing is handed over.
TEST_F(TradeCreatorWindow, ExecuteRefusesANumberOfTradesTheFileCannotHold)
{
    load_and_select();
    choose(window->TradeListBox, "STOCK_TRADE");
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    ASSERT_EQ(window->core().composite()->get_num_trades(), 1);
    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(window->ExecuteBtn->isEnabled());
    const struct {
        const char* typed;
        const char* reason;
    } cases[] = {
        {"50000000", "Number of Trades 50000000 makes 5000000000 shares of the STOCK_TRADE on "
                     "XYZ.NYS, more than a trade can hold (at most 2147483647): execute fewer."},
        {"99999999999", "Number of Trades 99999999999 is more than a trade can hold (at most "
                        "2147483647): execute fewer."},
    };
    for (const auto& c : cases) {
        window->NumCopiesEdit->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
        ASSERT_FALSE(window.isNull()) << c.typed;
        EXPECT_EQ(status(), c.reason) << c.typed;
        EXPECT_TRUE(book->get_trades().empty()) << c.typed;
        EXPECT_EQ(window->core().composite()->get_legs().front()->get_size(), 100) << c.typed;
    }
    window->NumCopiesEdit->setText("2");
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    ASSERT_EQ(book->get_trades().size(), 1u);
}

TEST_F(TradeCreatorWindow, HelpTextsAndDocuments)
{
    // Missing documents: no window, and the option strategies say so.
    window->menu_item(items::WhatisthisMI)->trigger();
    window->menu_item(items::HowToUseMI)->trigger();
    EXPECT_EQ(window->LastTextView(), nullptr);
    window->menu_item(items::OptionStrategiesMI)->trigger();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, "I cannot find the required document");
    EXPECT_TRUE(owner.documents.empty());

    install.write_file("doc/what_is/tradecreate_whatis.txt", "What the creator is.\n");
    install.write_file("doc/how_to/tradecreate_howto.txt", "How to use it.\n");
    install.write_file("third_party/liffe_option_strategies.pdf", "%PDF-1.4\n");
    struct row {
        menu_item_name item;
        const char* caption;
        const char* text;
        int width, height;
    };
    for (const row& r : {row{items::WhatisthisMI, "Trade Creator", "What the creator is.", 350, 400},
                         row{items::HowToUseMI, "Trade Creator Controls", "How to use it.", 350, 305}}) {
        window->menu_item(r.item)->trigger();
        ASSERT_NE(window->LastTextView(), nullptr) << r.item;
        EXPECT_EQ(window->LastTextView()->windowTitle(), r.caption);
        EXPECT_THAT(shown_text(), HasSubstr(r.text));
        EXPECT_EQ(window->LastTextView()->size(), QSize(r.width, r.height));
    }
    window->menu_item(items::OptionStrategiesMI)->trigger();
    window->menu_item(items::TradingStrategyMI)->trigger();
    ASSERT_EQ(owner.documents.size(), 2u);
    EXPECT_EQ(owner.documents[0], install.install_dir() + "/third_party/liffe_option_strategies.pdf");
    EXPECT_EQ(owner.documents[1], install.install_dir() + "/doc/trading_strategies.html");
}

// The program's own opener on a desktop without a web browser (xdg-open ends with 3): Trading
// Strategy names its page for the user to open by hand and logs it, as the main window's help
// pages do.
TEST_F(TradeCreatorWindow, AHelpPageNoBrowserShowsIsSaidWithItsFile)
{
    install.write_file("doc/trading_strategies.html", "<html></html>");
    const std::string script = install.root() + "/no_browser.sh";
    test_support::write_bytes(script, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);
    // The installation folder as a start file names it, with a "/" at its end: the page is
    // named with one "/" before "doc" all the same.
    program_context slashed(install.install_dir() + "/", context().temp_folder(),
                            market_region::uk, context().market());
    QPointer<TTradeCreator> own =
        OpenTradeCreator(nullptr, slashed, program_trade_creator_owner(), book.get());
    own->menu_item(items::TradingStrategyMI)->trigger();
    const std::string page = install.install_dir() + "/doc/trading_strategies.html";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialogs->messages.empty(); }, 20000));
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages[0].text, page_not_opened_text(page));
    EXPECT_THAT(error_lines(), ::testing::Contains(HasSubstr(
                                   "could not open " + page + " : the opener ended with code 3")));
    platform::set_document_opener({});
    delete own.data();
}

// Add with no kind of trade picked, and Delete Trade with no leg picked, say what to pick.
TEST_F(TradeCreatorWindow, AddAndDeleteWithNothingPickedSaySo)
{
    load_and_select();
    window->TradeListBox->setCurrentItem(nullptr);
    QTest::mouseClick(window->AddTradeBtn, Qt::LeftButton);
    EXPECT_EQ(status(), "No kind of trade is picked: click one in the list of kinds, then press "
                        "Add.");
    EXPECT_TRUE(owner.kinds.empty());
    add_call();
    ASSERT_EQ(window->core().composite()->get_num_trades(), 1);
    window->menu_item(items::DeleteTradeMI)->trigger();
    EXPECT_EQ(status(), "No leg is picked: click a leg's row in the list of the trade, then "
                        "choose Delete Trade.");
    EXPECT_EQ(window->core().composite()->get_num_trades(), 1);
}

// An expiry typed for an option stays through a move of the Closing Time and another Select,
// in the grid and in the trade executed; a leg that took the proposed expiry follows the
// closing time.
TEST_F(TradeCreatorWindow, ATypedExpiryStaysThroughTheClosingTimeAndSelect)
{
    load_and_select();
    const double typed = platform::EncodeDate(2025, 1, 15);
    owner.expiry = typed;
    add_call();
    owner.expiry = 0;
    add_call();
    window->TimeControlBar->setValue(100);
    QTest::mouseClick(window->ConfirmBtn, Qt::LeftButton);
    window->TimeControlBar->setValue(30);
    const std::string closing =
        platform::FormatDateTime("dd mmm yyyy", window->core().closing_slice_time());
    ASSERT_EQ(window->TradeListGrid->rowCount() >= 2, true);
    EXPECT_EQ(window->TradeListGrid->item(0, 5)->text().toStdString(), "15 Jan 2025");
    EXPECT_EQ(window->TradeListGrid->item(1, 5)->text().toStdString(), closing);

    QTest::mouseClick(window->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(window->ExecuteBtn->isEnabled()) << status();
    QTest::mouseClick(window->ExecuteBtn, Qt::LeftButton);
    ASSERT_EQ(book->get_trades().size(), 1u);
    const auto& made = dynamic_cast<const composite_trade&>(*book->get_trades().front());
    EXPECT_DOUBLE_EQ(made.get_legs()[0]->get_expiry(), typed);
    EXPECT_EQ(platform::FormatDateTime("dd mmm yyyy", made.get_legs()[1]->get_expiry()), closing);
}

// The Option Trade dialog of Add proposes an expiry that can be true: the closing time of the
// analyser picked while it is still to come, else a month from today, never day zero; an
// expiry before today is refused with the reason, and the one taken is the leg's.
TEST_F(TradeCreatorWindow, TheOptionDialogProposesAnExpiryStillToComeAndRefusesOnePast)
{
    using platform::EncodeDate;
    struct row {
        const char* what;
        double today;
        bool select;
        bool closing_time;  // the closing time proposed, else a month from today
    };
    for (const row& r : {row{"no analyser picked", EncodeDate(2026, 12, 14) + 0.5, false, false},
                         row{"the analyser's horizon past", EncodeDate(2026, 12, 14) + 0.5, true, false},
                         row{"the analyser's horizon to come", EncodeDate(2024, 3, 1) + 0.5, true, true}}) {
        SCOPED_TRACE(r.what);
        platform::set_clock([today = r.today] { return today; });
        QPointer<TTradeCreator> creator =
            OpenTradeCreator(nullptr, context(), program_trade_creator_owner(), book.get());
        QTest::keyClicks(creator->SymbolEdit, "xyz");
        choose(creator->MarketListBox, "NYS");
        QTest::mouseClick(creator->LoadPredictorBtn, Qt::LeftButton);
        if (r.select) {
            creator->PredictorListBox->setCurrentRow(0);
            QTest::mouseClick(creator->ConfirmBtn, Qt::LeftButton);
            ASSERT_NE(creator->core().prediction(), nullptr);
        }
        const std::string expected = platform::FormatDateTime(
            "dd mmm yyyy", r.closing_time ? creator->core().closing_slice_time()
                                          : propose_option_expiry(0, r.today));
        const std::string yesterday = platform::FormatDateTime("dd mmm yyyy", r.today - 1);
        QString proposed;
        QString refusal;
        bool stayed_open = false;
        bool refusal_in_full = false;
        test_support::answer_next_modal<TCreateOptionTrade>([&](TCreateOptionTrade& d) {
            proposed = d.ExpiryEdit->text();
            d.StrikeEdit->setText(QStringLiteral("100"));
            d.BidEdit->setText(QStringLiteral("2"));
            d.OfferEdit->setText(QStringLiteral("2.5"));
            d.ExpiryEdit->setText(QString::fromStdString(yesterday));
            d.AddBtn->click();
            stayed_open = d.isVisible();
            refusal = d.StatusBar->currentMessage();
            // The whole reason, in a dialog of fixed width.
            refusal_in_full =
                QTest::qWaitFor([&d] { return bool(shows_in_full(*d.StatusBar)); }, 5000);
            EXPECT_EQ(d.width(), 273);
            d.ExpiryEdit->setText(proposed);
            d.AddBtn->click();
        });
        choose(creator->TradeListBox, "OPTION_TRADE");
        QTest::mouseClick(creator->AddTradeBtn, Qt::LeftButton);
        EXPECT_EQ(proposed.toStdString(), expected);
        EXPECT_NE(proposed, "30 Dec 1899");
        EXPECT_TRUE(stayed_open);
        EXPECT_TRUE(refusal.contains(QString::fromStdString(yesterday + " is before today")))
            << refusal.toStdString();
        EXPECT_TRUE(refusal_in_full);
        ASSERT_EQ(creator->core().composite()->get_num_trades(), 1);
        EXPECT_EQ(platform::FormatDateTime("dd mmm yyyy",
                                           creator->core().composite()->get_legs().front()->get_expiry()),
                  expected);
        ASSERT_NE(creator->TradeListGrid->item(0, 5), nullptr);
        EXPECT_EQ(creator->TradeListGrid->item(0, 5)->text().toStdString(), expected);
        delete creator.data();
    }
}

} // namespace

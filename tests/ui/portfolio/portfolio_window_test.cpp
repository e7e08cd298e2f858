// The portfolio window offscreen, driven through its list, buttons, grid and menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QFont>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/stochastic_analyzer.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/jpeg_file.h"
#include "platform/number_text.h"
#include "plotting/histo2d.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/portfolio_test_support.h"
#include "portfolio/recording_portfolio_owner.h"
#include "support/installation_fixture.h"
#include "ui/common/printer.h"
#include "support/write_protection.h"
#include "trades/broker_account.h"
#include "support/event_wait.h"
#include "support/process_wait.h"
#include "support/skip_report.h"
#include "ui/common/qt_dialogs.h"
#include "trades/composite_trade.h"
#include "trades/trade_cell_text.h"
#include "ui/portfolio/trade_creator_window.h"
#include "modal_answer.h"
#include "readable.h"
#include "ui/portfolio/close_trade.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

using namespace std::chrono_literals;
using portfolio_test::recording_portfolio_owner;

void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class PortfolioWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        // Before the analysers' predictions begin, so that a trade made on them closes after
        // it is made whenever the suite runs.
        platform::set_clock([] { return before_the_predictions; });
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous = platform::install_dialogs(std::move(recorder));
        owner.install = install.install_dir();
    }
    void TearDown() override
    {
        window.reset();
        platform::install_dialogs(std::move(previous));
        platform::set_clock({});
        installation_fixture::TearDown();
    }
    // Monday 4 March 2024, 06:00.
    static constexpr double before_the_predictions = 45355.25;

    // ann's file with one open BARC trade bought at 99/101 and valued at 100.
    void write_user_file(const std::string& file)
    {
        portfolio made(portfolio_context{install.install_dir(), {}});
        made.set_user_name("ann");
        made.add_broker_account(std::make_unique<broker_account>());
        made.set_default_account(0);
        made.add_trade(portfolio_test::make_composite("BARC", "LSE", 1));
        made.revalue_open_trades([](const std::string&) { return 100.0; });
        test_support::write_bytes(file, portfolio_file::to_text(made));
    }
    // The portfolio read from the file, as the loading at start reads it.
    portfolio& read_user(const std::string& file)
    {
        auto read = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        read->load_from_file(file);
        portfolio& made = *read;
        owner.portfolios[made.get_user_name()] = std::move(read);
        return made;
    }
    // Close Trade at estimated prices, then Delete Trade (answered Yes), on the first row, each
    // followed until the grid shows its first trade open again; what the user was told, the
    // question left out. `asked`: whether Close Trade gets as far as its dialog.
    std::vector<std::string> close_and_delete_first_trade(bool asked)
    {
        dialogs->messages.clear();
        bool looked = false;
        if (asked) {
            looked = true;
            test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
                d.EstRadioButton->setChecked(true);
                d.CloseTradeBtn->click();
            });
        } else {
            // A dialog that opens all the same is said, and closed.
            QTimer::singleShot(0, [&] {
                looked = true;
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "Close Trade opened its dialog";
                    dialog->reject();
                }
            });
        }
        click_row(0);
        window->CloseTradeMI->trigger();
        EXPECT_TRUE(test_support::run_events_until([&] { return looked; }));
        EXPECT_TRUE(test_support::run_events_until([&] { return text(0, 3) == "OPEN"; }));
        click_row(0);
        dialogs->yes_no_answers = {true};
        window->DeleteTradeMI->trigger();
        EXPECT_TRUE(test_support::run_events_until([&] { return text(0, 3) == "OPEN"; }));
        std::vector<std::string> said;
        for (const auto& message : dialogs->messages)
            if (message.kind != platform::message_kind::question)
                said.push_back(message.text);
        return said;
    }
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
    std::string add_trade(portfolio& p, const std::string& symbol, int legs)
    {
        auto c = portfolio_test::make_composite(symbol, "LSE", legs);
        const std::string id = c->get_id();
        p.add_trade(std::move(c));
        return id;
    }
    TPortfolioForm& open(portfolio_form_timing timing = {})
    {
        window = std::make_unique<TPortfolioForm>(nullptr, context(), owner, timing);
        window->show();
        return *window;
    }
    // The user list filled and the user chosen and loaded, as the user does it.
    void load(const std::string& user)
    {
        window->CheckForPortfolioTimerTimer();
        const auto items = window->PfolioListBox->findItems(QString::fromStdString(user),
                                                            Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window->PfolioListBox->clearSelection();
        items.front()->setSelected(true);
        window->LoadPortfolioBtn->click();
    }
    QPoint cell_point(int row, int column = 0) const
    {
        return window->InfoGrid->visualRect(window->InfoGrid->model()->index(row, column)).center();
    }
    void click_row(int table_row) { click(window->InfoGrid->viewport(), cell_point(table_row)); }
    void click_heading(int column)
    {
        QHeaderView* header = window->InfoGrid->horizontalHeader();
        click(header->viewport(),
              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2));
    }
    QString text(int table_row, int column) const
    {
        const QTableWidgetItem* item = window->InfoGrid->item(table_row, column);
        return item != nullptr ? item->text() : QString();
    }
    QColor colour_at(int table_row, int column) const
    {
        const QImage picture = window->InfoGrid->viewport()->grab().toImage();
        const QRect cell = window->InfoGrid->visualRect(window->InfoGrid->model()->index(table_row, column));
        return picture.pixelColor(cell.right() - 2, cell.bottom() - 2);
    }
    // Create Trade pressed, BARC's one analyser loaded and Select pressed, as the user does it;
    // null (with the failure said) when the Trade Creator does not list it.
    TTradeCreator* select_barcs_analyser()
    {
        window->TradeBtn->click();
        const auto creators = window->findChildren<TTradeCreator*>();
        if (creators.size() != 1) {
            ADD_FAILURE() << creators.size() << " Trade Creators open";
            return nullptr;
        }
        TTradeCreator* creator = creators.front();
        creator->SymbolEdit->setText(QStringLiteral("barc"));
        creator->LoadPredictorBtn->click();
        if (creator->PredictorListBox->count() != 1) {
            ADD_FAILURE() << creator->PredictorListBox->count() << " analysers listed";
            return nullptr;
        }
        creator->PredictorListBox->setCurrentRow(0);
        creator->ConfirmBtn->click();
        return creator;
    }
    // A stock leg bought at 119/121, added through its dialog.
    static void add_stock_leg(TTradeCreator& creator)
    {
        const auto stock = creator.TradeListBox->findItems(QStringLiteral("STOCK_TRADE"), Qt::MatchExactly);
        ASSERT_EQ(stock.size(), 1);
        creator.TradeListBox->setCurrentItem(stock.front());
        test_support::answer_next_modal<TCreateStockTrade>([](TCreateStockTrade& d) {
            d.BidEdit->setText(QStringLiteral("119"));
            d.OfferEdit->setText(QStringLiteral("121"));
            d.AddBtn->click();
        });
        creator.AddTradeBtn->click();
    }
    // Open and Execute in the Trade Creator, then Inspect Trade on the first row once the trade
    // is listed; the Trade Creator that shows it, or null.
    TTradeCreator* execute_and_inspect(TTradeCreator& creator, portfolio& user)
    {
        creator.OpenBtn->click();
        creator.ExecuteBtn->click();
        EXPECT_EQ(user.get_trades().size(), 1u);
        EXPECT_TRUE(test_support::run_events_until([&] { return text(0, 4) == "BARC.LSE"; }));
        click_row(0);
        window->InspectTradeMI->trigger();
        TTradeCreator* shown = nullptr;
        for (TTradeCreator* open : window->findChildren<TTradeCreator*>())
            if (open->isVisible())
                shown = open;
        return shown;
    }

    // Runs the command; whether it opened a dialog before it was refused (Close Trade's, New
    // Account's, the file dialog's), which is closed once its run has begun. The Trade
    // Creator's leg is made as ever.
    bool opens_a_dialog(const std::function<void()>& run)
    {
        bool looked = false;
        bool dialog_opened = false;
        QTimer::singleShot(0, [&] {
            looked = true;
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(modal);
                dialog != nullptr && qobject_cast<TCreateStockTrade*>(modal) == nullptr) {
                dialog_opened = true;
                dialog->reject();
            }
        });
        run();
        EXPECT_TRUE(test_support::run_events_until([&] { return looked; }));
        return dialog_opened;
    }

    recording_portfolio_owner owner;
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous;
    std::unique_ptr<TPortfolioForm> window;
};

TEST_F(PortfolioWindow, ShowsALegPerRowTheTotalsAndTheColours)
{
    portfolio& ann = add_user("ann");
    const std::string one = add_trade(ann, "BARC", 1);
    const std::string two = add_trade(ann, "VOD", 2);
    ann.revalue_trade(one, portfolio_test::price_of_share("BARC.LSE", 90));  // a loss, open
    ann.close_trade_at_last_prices(two, portfolio_test::price_of_share("VOD.LSE", 110));
    open();
    EXPECT_EQ(window->windowTitle(), "Portfolio");
    EXPECT_EQ(window->GridBox->title(), "Info");
    load("ann");

    EXPECT_EQ(window->windowTitle(), "ann");
    EXPECT_EQ(window->GridBox->title(), "Trading History");
    ASSERT_EQ(window->InfoGrid->rowCount(), 3);
    EXPECT_EQ(window->InfoGrid->horizontalHeaderItem(4)->text(), "Underlying");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(text(r, 13).toStdString(), readable_trade_id(r == 0 ? one : two)) << r;
    EXPECT_EQ(text(1, 1), "STOCK_TRADE");
    EXPECT_EQ(text(2, 1), "CFD");
    const std::string position = platform::FloatToStrF(ann.find_trade(one)->get_current_profit(), 2);
    ASSERT_EQ(position.front(), '-');
    EXPECT_EQ(text(0, 9).toStdString(), position);
    EXPECT_EQ(window->StatusPosition->text().toStdString(),
              "Current Position (for all OPEN trades) : " + position);
    EXPECT_TRUE(window->StatusProfit->text().startsWith("Total Net Profit (for all CLOSED trades) : "));
    EXPECT_FALSE(window->StatusProfit->text().endsWith(": 0.00"));

    // Colours as drawn: position below 0 red, OPEN red, CLOSED lime, a share leg's other
    // cells in the share trade's colour, a CFD leg's in the CFD's.
    EXPECT_EQ(colour_at(0, 9), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(0, 3), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(1, 3), QColor(0, 255, 0));
    EXPECT_EQ(colour_at(0, 4), QColor(207, 254, 252));
    EXPECT_EQ(colour_at(2, 4), QColor(207, 233, 254));
    click_row(1);
    EXPECT_EQ(colour_at(1, 4), QColor(0, 0, 128));
    EXPECT_EQ(colour_at(0, 4), QColor(207, 254, 252));

    // The analysis and back.
    window->AnalysisBtn->click();
    EXPECT_EQ(window->GridBox->title(), "Predictive Analysis");
    EXPECT_EQ(window->InfoGrid->columnCount(), 4);
    EXPECT_TRUE(window->ExportAnalyzerMI->isEnabled());
    EXPECT_FALSE(window->CloseTradeMI->isEnabled());
    window->TradeHistoryBtn->click();
    EXPECT_TRUE(window->CloseTradeMI->isEnabled());
}

// At the window's first size every heading and every cell of the grid is whole in its column,
// a cell as bold as a selected row draws it: the trades' long identifiers, the analysers'
// and the accounts' rows.
TEST_F(PortfolioWindow, EveryHeadingAndCellIsWholeInItsColumn)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "BARC", 2);
    add_trade(ann, "VOD", 1);
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5123456789", "BARC.LSE");
    ann.add_analyzer(a);
    open();
    load("ann");
    QTableWidget* grid = window->InfoGrid;
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics headings(header->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (QToolButton* view : {window->TradeHistoryBtn, window->AnalysisBtn}) {
        view->click();
        SCOPED_TRACE(window->GridBox->title().toStdString());
        ASSERT_GT(grid->rowCount(), 0);
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString heading = grid->horizontalHeaderItem(c)->text();
            EXPECT_GE(header->sectionSize(c), headings.horizontalAdvance(heading) + margin)
                << heading.toStdString();
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QString text = grid->item(r, c)->text();
                EXPECT_LE(cells.horizontalAdvance(text), grid->columnWidth(c))
                    << heading.toStdString() << " row " << r << ": " << text.toStdString();
            }
        }
    }
}

TEST_F(PortfolioWindow, AHeadingClickSortsOneWayThenTheOther)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "VOD", 1);
    add_trade(ann, "BARC", 1);
    add_trade(ann, "TSCO", 1);
    open();
    load("ann");
    click_row(0);
    click_heading(4);
    EXPECT_EQ(text(0, 4), "BARC.LSE");
    EXPECT_EQ(text(2, 4), "VOD.LSE");
    EXPECT_EQ(window->core().selected_row(), -1);
    click_heading(4);
    EXPECT_EQ(text(0, 4), "VOD.LSE");
    EXPECT_EQ(text(2, 4), "BARC.LSE");
}

TEST_F(PortfolioWindow, LoadUserSavesAndRestoresEachUsersLayout)
{
    add_user("ann");
    add_user("bob");
    // The layout file holds the window's width, as the main window's layout would.
    owner.on_save_layout = [this](const std::string& path) {
        std::ofstream(path) << window->width();
    };
    owner.on_load_layout = [this](const std::string& path) {
        int width = 0;
        std::ifstream(path) >> width;
        window->resize(width, window->height());
    };
    open();
    load("ann");
    window->resize(1100, window->height());
    load("bob");  // ann's 1100 saved
    window->resize(1200, window->height());
    load("ann");  // bob's 1200 saved, ann's 1100 back
    EXPECT_EQ(window->width(), 1100);
    load("bob");
    EXPECT_EQ(window->width(), 1200);
    EXPECT_TRUE(std::filesystem::exists(install.path("layouts/ann.layout")));
    EXPECT_TRUE(std::filesystem::exists(install.path("layouts/bob.layout")));
    EXPECT_EQ(owner.current, owner.portfolios["bob"].get());
    EXPECT_TRUE(owner.lock_faults.empty());

    // Nothing chosen in the list: nothing happens.
    window->PfolioListBox->clearSelection();
    window->LoadPortfolioBtn->click();
    EXPECT_EQ(owner.saved_layouts.size(), 3u);
}

// Load User with no user picked, and a command of a row with no row picked, say what to pick
// instead of doing nothing.
TEST_F(PortfolioWindow, CommandsWithNothingPickedSaySo)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "BARC", 1);
    open();
    window->CheckForPortfolioTimerTimer();
    ASSERT_EQ(window->PfolioListBox->count(), 1);
    window->PfolioListBox->clearSelection();
    window->LoadPortfolioBtn->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              "No user is picked: click a user's name in the list, then press Load User.");
    EXPECT_EQ(window->core().current_portfolio(), nullptr);

    load("ann");
    ASSERT_EQ(text(0, 4), "BARC.LSE");
    struct command {
        QAction* item;
        const char* name;
    };
    for (const command& c : {command{window->InspectTradeMI, "Inspect Trade"},
                             command{window->EstimatePositionMI, "Estimate Position"},
                             command{window->CloseTradeMI, "Close Trade"},
                             command{window->DeleteTradeMI, "Delete Trade"}}) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        c.item->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text,
                  std::string("No row is picked, so ") + c.name + " has nothing to act on: click "
                  "a trade's row in the Trading History (Trades), then choose " + c.name + ".");
    }
    EXPECT_TRUE(owner.close_requests.empty());
    EXPECT_EQ(ann.get_trades().size(), 1u);

    window->AnalysisBtn->click();
    for (QAction* item : {window->ExportAnalyzerMI, window->RemoveAnalyzerMI}) {
        dialogs->messages.clear();
        item->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_NE(dialogs->messages[0].text.find("click an analyser's row in the Predictive "
                                                 "Analysis (Analysis)"),
                  std::string::npos);
    }
}

TEST_F(PortfolioWindow, CloseTradeIsRefusedWithoutAPriceAndDeleteAsksFirst)
{
    portfolio& ann = add_user("ann");
    const std::string id = add_trade(ann, "BARC", 2);
    open();
    load("ann");
    // The window's own Close Trade dialog, answered "at estimated prices".
    const auto close_at_estimate = [] {
        test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
            d.EstRadioButton->setChecked(true);
            d.CloseTradeBtn->click();
        });
    };
    close_at_estimate();
    click_row(1);
    window->CloseTradeMI->trigger();
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("No price is known for BARC.LSE"), std::string::npos);
    EXPECT_EQ(text(0, 3), "OPEN");

    owner.prices["BARC.LSE"] = 105;
    close_at_estimate();
    click_row(1);
    window->CloseTradeMI->trigger();
    EXPECT_FALSE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(text(0, 3), "CLOSED");
    EXPECT_EQ(text(1, 3), "CLOSED");

    click_row(0);
    dialogs->yes_no_answers = {false};
    window->DeleteTradeMI->trigger();
    EXPECT_EQ(window->InfoGrid->rowCount(), 2);
    click_row(0);
    dialogs->yes_no_answers = {true};
    window->DeleteTradeMI->trigger();
    EXPECT_EQ(window->InfoGrid->rowCount(), 1);
    EXPECT_EQ(text(0, 0), "");
    EXPECT_TRUE(ann.get_trades().empty());
}

// Close Trade at the prices the user types, through the window's dialog, on a BARC trade that
// holds an AZN CFD whose price files hold no price: Use Estimated Prices cannot close it and
// sends the user to Use Actual Prices, whose dialog asks a Bid and Offer for each share, names
// the share whose prices are missing, and closes each leg at its own share's quote.
TEST_F(PortfolioWindow, TypedPricesCloseEachLegAtItsOwnSharesQuote)
{
    portfolio& ann = add_user("ann");
    auto mixed = portfolio_test::make_composite("BARC", "LSE", 1);
    mixed->add_leg(portfolio_test::make_cfd("AZN", "LSE", 10000, 10010));
    const std::string id = mixed->get_id();
    ann.add_trade(std::move(mixed));
    owner.prices["BARC.LSE"] = 244.22;
    open();
    load("ann");
    ASSERT_EQ(text(1, 4), "AZN.LSE");

    test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
        d.EstRadioButton->setChecked(true);
        d.CloseTradeBtn->click();
    });
    click_row(1);
    window->CloseTradeMI->trigger();
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("the middle of the Bid and Offer typed for its leg"),
              std::string::npos)
        << dialogs->messages[0].text;
    EXPECT_NE(dialogs->messages[0].text.find("Use Actual Prices and enter a Bid and Offer for "
                                             "each of its shares"),
              std::string::npos);

    std::vector<QString> labels;
    bool refused_while_open = false;
    test_support::answer_next_modal<TCloseTradeForm>([&](TCloseTradeForm& d) {
        for (QLineEdit* edit : d.ShareBidEdits)
            if (auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout()))
                if (QWidget* label = form->labelForField(edit))
                    labels.push_back(qobject_cast<QLabel*>(label)->text());
        d.ActualRadioButton->setChecked(true);
        d.BidEdit->setText(QStringLiteral("250"));
        d.OfferEdit->setText(QStringLiteral("252"));
        d.CloseTradeBtn->click();
        refused_while_open = d.isVisible();
        d.ShareBidEdits.at(1)->setText(QStringLiteral("10100"));
        d.ShareOfferEdits.at(1)->setText(QStringLiteral("10110"));
        d.CloseTradeBtn->click();
    });
    const auto& legs = dynamic_cast<const composite_trade&>(*ann.find_trade(id)).get_legs();
    const double expected =
        legs[0]->get_profit_at_bid_offer(250, 252) + legs[1]->get_profit_at_bid_offer(10100, 10110);
    click_row(1);
    window->CloseTradeMI->trigger();
    EXPECT_EQ(labels, (std::vector<QString>{"Bid Price of BARC.LSE", "Bid Price of AZN.LSE"}));
    EXPECT_TRUE(refused_while_open);
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_NE(dialogs->messages[1].text.find("Bid Price of AZN.LSE"), std::string::npos)
        << dialogs->messages[1].text;
    EXPECT_FALSE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(text(0, 3), "CLOSED");
    EXPECT_EQ(text(1, 3), "CLOSED");
    EXPECT_DOUBLE_EQ(ann.find_trade(id)->get_profit_made(), expected);
}

// An open position whose share has no price at all reads so in its cell, and the footer names
// it as left out of the total rather than counting it as 0.00.
TEST_F(PortfolioWindow, APositionWithoutAPriceSaysSoAndTheFooterLeavesItOut)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "BARC", 1);
    ann.add_trade(portfolio_test::make_unvalued_call("SHEL", "LSE"));
    owner.prices["BARC.LSE"] = 110;
    owner.loaded = true;
    open();
    load("ann");
    ASSERT_EQ(text(1, 4), "SHEL.LSE");
    EXPECT_EQ(text(1, 9), "no price known");
    EXPECT_EQ(window->StatusPosition->text().toStdString(),
              "Current Position (for all OPEN trades) : " + text(0, 9).toStdString() +
                  " without SHEL.LSE (no price)");
    EXPECT_TRUE(test_support::run_events_until(
        [&] { return bool(test_support::shows_in_full(*window->StatusPosition)); }));
}

TEST_F(PortfolioWindow, AnalysersGoOutToAFileAndComeBackThroughTheMenus)
{
    portfolio& ann = add_user("ann");
    portfolio& bob = add_user("bob");
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(a);
    open();
    // Import before anybody is loaded: refused and told.
    window->ImportAnalyzerMI->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->file_requests.empty());

    load("ann");
    window->AnalysisBtn->click();
    ASSERT_EQ(window->InfoGrid->rowCount(), 1);
    EXPECT_EQ(text(0, 0), "ST 04 Mar 2024 12:00:00");
    EXPECT_EQ(colour_at(0, 1), QColor(234, 247, 255));
    click_row(0);
    // The dialog starts where the user keeps files, then where the last export went.
    const std::string file = install.path("portfolio/exports/ann.anl");
    std::filesystem::create_directories(install.path("portfolio/exports"));
    dialogs->file_answers = {file};
    window->ExportAnalyzerMI->trigger();
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(dialogs->file_requests.size(), 1u);
    EXPECT_EQ(dialogs->file_requests[0].folder, platform::user_documents_folder());
    click_row(0);
    window->ExportAnalyzerMI->trigger();  // cancelled
    ASSERT_EQ(dialogs->file_requests.size(), 2u);
    EXPECT_EQ(dialogs->file_requests[1].folder, install.path("portfolio/exports"));

    load("bob");
    // The dialog starts where the Task Processor says an analyser it could not file is kept.
    std::filesystem::create_directories(install.path("analysers_not_filed"));
    dialogs->file_answers = {file};
    window->ImportAnalyzerMI->trigger();
    ASSERT_EQ(dialogs->file_requests.size(), 3u);
    EXPECT_TRUE(std::filesystem::equivalent(dialogs->file_requests[2].folder,
                                            install.path("analysers_not_filed")))
        << dialogs->file_requests[2].folder;
    ASSERT_EQ(bob.get_analyzers().size(), 1u);
    EXPECT_EQ(bob.get_analyzers()[0]->get_unique_id(), "ST45355.5");
    EXPECT_EQ(bob.get_analyzers()[0]->get_target(), "BARC.LSE");
    EXPECT_NE(dialogs->messages.back().text.find("1 analyzer(s) imported"), std::string::npos);
    window->AnalysisBtn->click();
    EXPECT_EQ(text(0, 1), "BARC.LSE");
}

TEST_F(PortfolioWindow, TheUserListFillsWhileTheLoadingRunsAndTheTimerThenStops)
{
    add_user("ann");
    portfolio_form_timing fast;
    fast.check_for_portfolio = 20ms;
    open(fast);
    ASSERT_TRUE(test_support::run_events_until([&] { return window->PfolioListBox->count() == 1; }));
    EXPECT_TRUE(window->CheckForPortfolioTimer->isActive());
    add_user("bob");
    owner.loaded = true;
    ASSERT_TRUE(test_support::run_events_until([&] { return window->PfolioListBox->count() == 2; }));
    ASSERT_TRUE(test_support::run_events_until([&] { return !window->CheckForPortfolioTimer->isActive(); }));
    EXPECT_EQ(window->PfolioListBox->item(0)->text(), "ann");
    EXPECT_EQ(window->PfolioListBox->item(1)->text(), "bob");
}

// While the owner has not loaded every portfolio (they load once the shares' prices are in)
// the window says so, and lists at once those it has.
TEST_F(PortfolioWindow, SaysItIsLoadingUntilEveryPortfolioIsIn)
{
    add_user("ann");
    open();
    EXPECT_TRUE(window->StatusLoading->isVisible());
    EXPECT_EQ(window->StatusLoading->text(), "Loading portfolios...");
    EXPECT_EQ(window->PfolioListBox->count(), 1);
    add_user("bob");
    owner.loaded = true;
    window->PortfoliosChanged();  // the owner's word that the loading has ended
    EXPECT_FALSE(window->StatusLoading->isVisible());
    EXPECT_EQ(window->PfolioListBox->count(), 2);
}

// Loading has ended and the timer has stopped; the owner's word of a new user lists it at once
// and keeps the user's pick.
TEST_F(PortfolioWindow, ANewUserIsListedAtOnceAfterLoadingHasEnded)
{
    add_user("bob");
    owner.loaded = true;
    open();
    window->CheckForPortfolioTimerTimer();
    ASSERT_FALSE(window->CheckForPortfolioTimer->isActive());
    window->PfolioListBox->item(0)->setSelected(true);
    add_user("ann");
    window->PortfoliosChanged();
    ASSERT_EQ(window->PfolioListBox->count(), 2);
    EXPECT_EQ(window->PfolioListBox->item(0)->text(), "ann");
    ASSERT_EQ(window->PfolioListBox->selectedItems().size(), 1);
    EXPECT_EQ(window->PfolioListBox->selectedItems().front()->text(), "bob");
    EXPECT_TRUE(window->CheckForPortfolioTimer->isActive());
    // Its one more look stops it again.
    window->CheckForPortfolioTimerTimer();
    EXPECT_FALSE(window->CheckForPortfolioTimer->isActive());
}

// Inspect Trade shows the expiry the grid shows, that of the trade's legs, even where the
// composite's own differs; the grid shows the identifiers with their dates written out.
TEST_F(PortfolioWindow, InspectTradeShowsTheExpiryOfTheGrid)
{
    portfolio& ann = add_user("ann");
    auto made = portfolio_test::make_composite("BARC", "LSE", 1);
    made->set_expiry(platform::EncodeDate(2026, 12, 15));
    made->get_legs()[0]->set_expiry(platform::EncodeDate(2026, 12, 24));
    ann.add_trade(std::move(made));
    open();
    load("ann");
    EXPECT_EQ(text(0, 11), "24 Dec 2026");
    EXPECT_TRUE(text(0, 13).startsWith("CMP ")) << text(0, 13).toStdString();
    EXPECT_TRUE(text(0, 12).startsWith("ST ")) << text(0, 12).toStdString();
    click_row(0);
    window->InspectTradeMI->trigger();
    const auto creators = window->findChildren<TTradeCreator*>();
    ASSERT_EQ(creators.size(), 1);
    const QTableWidgetItem* expiry = creators.front()->TradeListGrid->item(0, 5);
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(expiry->text(), text(0, 11));
    creators.front()->close();
}

// The window names damaged portfolio files above the grid: one the loading passed over, and
// the loaded user's when its file was cut, with the line and what was kept.
TEST_F(PortfolioWindow, DamagedPortfolioFilesAreNamedInTheWindow)
{
    owner.load_notices = {"Not loaded: " + install.path("portfolio/junk.pfl") +
                          " : no portfolio record. Nothing of it was kept; the file is left as it was."};
    const std::string trade = portfolio_test::make_composite("VOD", "LSE", 1)->to_tagged_text();
    install.write_file("portfolio/dan.pfl", "<portfolio>\n <user_name> dan </user_name>\n<trades>\n" +
                                                trade + trade.substr(0, trade.size() / 2));
    auto dan = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    dan->load_from_file(install.path("portfolio/dan.pfl"));
    owner.portfolios["dan"] = std::move(dan);
    add_user("eve");
    open();  // the window looks at the owner's list as it opens
    ASSERT_TRUE(window->NoticeLabel->isVisible());
    EXPECT_TRUE(window->NoticeLabel->text().contains(QStringLiteral("junk.pfl")));

    load("dan");
    const QString said = window->NoticeLabel->text();
    EXPECT_TRUE(said.contains(QString::fromStdString(install.path("portfolio/dan.pfl") + " : line ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("a composite_trade record is not closed")));
    EXPECT_TRUE(said.contains(QStringLiteral("Kept when read: 1 trade, 0 broker accounts, 0 analysers.")));
    EXPECT_TRUE(said.contains(QStringLiteral("dan.pfl.bak")));
    EXPECT_EQ(window->InfoGrid->rowCount(), 1);

    // The notice says what the read kept: a trade deleted since does not change it.
    click_row(0);
    dialogs->yes_no_answers = {true};
    window->DeleteTradeMI->trigger();
    ASSERT_EQ(window->InfoGrid->rowCount(), 1);
    ASSERT_EQ(text(0, 0), "");  // no trade left
    EXPECT_TRUE(window->NoticeLabel->text().contains(
        QStringLiteral("Kept when read: 1 trade, 0 broker accounts, 0 analysers.")))
        << window->NoticeLabel->text().toStdString();

    load("eve");
    EXPECT_FALSE(window->NoticeLabel->text().contains(QStringLiteral("dan.pfl")));
    EXPECT_TRUE(window->NoticeLabel->isVisible());
}

// A user whose file has its e-mail line cut short: the file cannot be rewritten without
// losing it, so a change made now would be lost at the next start. Every command that changes
// a trade, an analyser or the order of a list is refused before anything shows,
// with a message naming the file and why; the grid and the file stay as they were, and a
// restart reads the same portfolio.
TEST_F(PortfolioWindow, EveryChangeToAFileThatCannotBeRewrittenIsRefusedAndSaidSo)
{
    const std::string file = install.path("portfolio/ann.pfl");
    {
        portfolio made(portfolio_context{install.install_dir(), {}});
        made.set_user_name("ann");
        made.set_email("ann@example.com");
        made.add_broker_account(std::make_unique<broker_account>());
        made.set_default_account(0);
        // Lists a sort would reorder.
        made.add_trade(portfolio_test::make_composite("VOD", "LSE", 1));
        made.add_trade(portfolio_test::make_composite("BARC", "LSE", 1));
        std::unique_ptr<analyzer> b = portfolio_test::finished_analyzer("ST45356.5", "VOD.LSE");
        made.add_analyzer(b);
        std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
        made.add_analyzer(a);
        std::string text = portfolio_file::to_text(made);
        const std::string whole = " <email> ann@example.com </email>";
        ASSERT_NE(text.find(whole), std::string::npos);
        text.replace(text.find(whole), whole.size(), " <email> ann@example.com");
        test_support::write_bytes(file, text);
    }
    const std::string damaged = test_support::read_bytes(file);
    auto read = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    read->load_from_file(file);
    ASSERT_FALSE(read->file_rewritable());
    portfolio& ann = *read;
    owner.portfolios["ann"] = std::move(read);
    owner.prices["BARC.LSE"] = 105;
    owner.prices["VOD.LSE"] = 80;
    // An export of another user's analyser, for Import Analyzer.
    const std::string exported = install.path("portfolio/other.anl");
    {
        std::ofstream out(exported, std::ios::binary);
        out.precision(12);
        portfolio_test::finished_analyzer("ST45357.5", "BARC.LSE")->write_tagged_text(out);
    }
    portfolio_form_timing slow;
    slow.update = std::chrono::hours(1);
    open(slow);
    load("ann");
    ASSERT_TRUE(window->NoticeLabel->text().contains(QStringLiteral("email")));

    const auto grid = [&] {
        std::vector<QString> cells;
        for (int r = 0; r < window->InfoGrid->rowCount(); ++r)
            for (int c = 0; c < window->InfoGrid->columnCount(); ++c)
                cells.push_back(text(r, c));
        return cells;
    };
    window->TradeHistoryBtn->click();
    const auto trades_shown = grid();
    ASSERT_EQ(text(0, 3), "OPEN");
    window->AnalysisBtn->click();
    const auto analysers_shown = grid();
    ASSERT_EQ(window->InfoGrid->rowCount(), 2);

    struct command {
        const char* name;     // as the message names it
        QToolButton* view;    // the view it acts in
        std::function<void()> run;
    };
    const std::vector<command> commands{
        {"Close Trade", window->TradeHistoryBtn, [&] {
             click_row(0);
             window->CloseTradeMI->trigger();
         }},
        {"Delete Trade", window->TradeHistoryBtn, [&] {
             click_row(0);
             dialogs->yes_no_answers = {true};
             window->DeleteTradeMI->trigger();
         }},
        {"Sort", window->TradeHistoryBtn, [&] { click_heading(4); }},
        {"Execute", window->TradeHistoryBtn, [&] {
             TTradeCreator* creator = select_barcs_analyser();
             ASSERT_NE(creator, nullptr);
             add_stock_leg(*creator);
             creator->OpenBtn->click();
             creator->ExecuteBtn->click();
             // The Trade Creator stays, its trade unexecuted, and says why.
             EXPECT_TRUE(creator->isVisible());
             creator->close();
         }},
        {"Remove Analyzer", window->AnalysisBtn, [&] {
             click_row(0);
             window->RemoveAnalyzerMI->trigger();
         }},
        {"Import Analyzer", window->AnalysisBtn, [&] {
             dialogs->file_answers = {exported};
             window->ImportAnalyzerMI->trigger();
             // Refused before the file is asked for.
             EXPECT_TRUE(dialogs->file_requests.empty());
             dialogs->file_answers.clear();
         }},
        {"Add Analyser ST45358.5", window->AnalysisBtn, [&] {
             // The Task Processor's hand-over of a finished job.
             std::unique_ptr<analyzer> handed = portfolio_test::finished_analyzer("ST45358.5", "BARC.LSE");
             ann.add_analyzer(handed);
             EXPECT_NE(handed, nullptr);
         }},
        {"Sort", window->AnalysisBtn, [&] { click_heading(3); }},
    };
    for (const command& c : commands) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.view->text().toStdString());
        c.view->click();
        dialogs->messages.clear();
        EXPECT_FALSE(opens_a_dialog(c.run));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        const std::string said = dialogs->messages[0].text;
        EXPECT_TRUE(said.starts_with(std::string(c.name) + " is not done: " + file +
                                     " cannot be rewritten"))
            << said;
        EXPECT_NE(said.find("the portfolio's own lines lack email"), std::string::npos) << said;
        EXPECT_TRUE(owner.close_requests.empty());
        c.view->click();
        EXPECT_EQ(grid(), c.view == window->AnalysisBtn ? analysers_shown : trades_shown);
        EXPECT_EQ(test_support::read_bytes(file), damaged);
    }

    // A restart reads the portfolio as it was.
    portfolio again(portfolio_context{install.install_dir(), {}});
    again.load_from_file(file);
    ASSERT_EQ(again.get_trades().size(), 2u);
    EXPECT_TRUE(again.get_trades()[0]->get_is_open());
    EXPECT_EQ(again.get_analyzers().size(), 2u);
    ASSERT_EQ(again.get_broker_accounts().size(), 1u);
    EXPECT_EQ(again.get_broker_accounts()[0]->get_num_open_trades(),
              ann.get_broker_accounts()[0]->get_num_open_trades());
    EXPECT_EQ(again.get_broker_accounts()[0]->get_account_balance(),
              ann.get_broker_accounts()[0]->get_account_balance());
}

// A user whose file the program cannot replace (made read-only, immutable, or in a folder
// where no file can be made): Load User names it above the grid and writes nothing; Close
// Trade and Delete Trade are refused with a message naming the command, the file and why;
// after Shutdown and a new start the trade is as the screen showed it. The immutable rows
// need root and a file system with the attribute; elsewhere they are passed over, said so.
TEST_F(PortfolioWindow, AFileTheProgramCannotReplaceIsNamedAtLoadAndEveryChangeRefused)
{
    using protection = test_support::write_protection;
    const std::string folder = install.path("portfolio");
    const std::string file = folder + "/ann.pfl";
    const struct {
        const char* name;
        std::string protected_path;
        protection::kind how;
        std::string why;  // as the message gives it
    } cases[] = {
        {"read-only file", file, protection::kind::read_only, "it is read-only"},
        {"read-only folder", folder, protection::kind::read_only,
         "its folder " + folder + " is read-only"},
        {"immutable file", file, protection::kind::immutable,
         "it cannot be written: Operation not permitted"},
        {"immutable folder", folder, protection::kind::immutable,
         "no file can be made in its folder " + folder + ": Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_user_file(file);
        const std::string bytes = test_support::read_bytes(file);
        protection guard(c.protected_path, c.how);
        if (!guard.on()) {
            std::cout << "[ PASSED OVER ] " << c.name << ": the protection cannot be set here\n";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        portfolio& ann = read_user(file);
        owner.prices["BARC.LSE"] = 105;  // a price the file does not hold
        open();
        load("ann");
        EXPECT_TRUE(window->NoticeLabel->isVisible());
        EXPECT_TRUE(window->NoticeLabel->text().contains(QString::fromStdString(
            file + " cannot be rewritten (" + c.why + ")")))
            << window->NoticeLabel->text().toStdString();
        ASSERT_EQ(text(0, 3), "OPEN");
        const std::string id = ann.get_trades().front()->get_id();

        // Refused before Close Trade's dialog opens.
        const std::vector<std::string> said = close_and_delete_first_trade(false);
        ASSERT_EQ(said.size(), 2u);
        const char* commands[] = {"Close Trade", "Delete Trade"};
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(said[i].starts_with(std::string(commands[i]) + " is not done: " + file +
                                            " cannot be rewritten: " + c.why + ". "))
                << said[i];
        EXPECT_TRUE(ann.find_trade(id)->get_is_open());

        // Shutdown, then a new start.
        QObject main_window;
        window->FormClose(&main_window);
        window.reset();
        owner.portfolios.clear();
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        guard.off();
        EXPECT_EQ(test_support::read_bytes(file), bytes);
        portfolio again(portfolio_context{install.install_dir(), {}});
        again.load_from_file(file);
        ASSERT_NE(again.find_trade(id), nullptr);
        EXPECT_TRUE(again.find_trade(id)->get_is_open());
    }
}

// The write bit taken away after the start read the file: Load User names the file as it
// stands now, and Close Trade and Delete Trade are refused, the file left as it was.
TEST_F(PortfolioWindow, AFileProtectedAfterItWasReadIsNamedAtLoadUserAndItsChangesRefused)
{
    using protection = test_support::write_protection;
    const std::string file = install.path("portfolio/ann.pfl");
    write_user_file(file);
    portfolio& ann = read_user(file);
    owner.prices["BARC.LSE"] = 100;  // the price the file holds
    open();
    load("ann");
    EXPECT_FALSE(window->NoticeLabel->isVisible());
    const std::string id = ann.get_trades().front()->get_id();

    protection guard(file, protection::kind::read_only);
    ASSERT_TRUE(guard.on());
    const std::string bytes = test_support::read_bytes(file);
    load("ann");
    EXPECT_TRUE(window->NoticeLabel->isVisible());
    EXPECT_TRUE(window->NoticeLabel->text().contains(
        QString::fromStdString(file + " cannot be rewritten (it is read-only)")))
        << window->NoticeLabel->text().toStdString();
    const std::vector<std::string> said = close_and_delete_first_trade(false);
    ASSERT_EQ(said.size(), 2u);
    const char* commands[] = {"Close Trade", "Delete Trade"};
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(said[i].starts_with(std::string(commands[i]) + " is not done: " + file +
                                        " cannot be rewritten: it is read-only. "))
            << said[i];
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(test_support::read_bytes(file), bytes);
}

// A file refused as read-only, then given its write bit back while the program runs: Load
// User finds it writable (no notice), and the next Close Trade is taken and written.
TEST_F(PortfolioWindow, AFileFreedAfterARefusalTakesTheNextChangeAfterLoadUser)
{
    using protection = test_support::write_protection;
    const std::string file = install.path("portfolio/ann.pfl");
    write_user_file(file);
    protection guard(file, protection::kind::read_only);
    ASSERT_TRUE(guard.on());
    portfolio& ann = read_user(file);
    owner.prices["BARC.LSE"] = 100;
    open();
    load("ann");
    ASSERT_TRUE(window->NoticeLabel->isVisible());
    const std::string id = ann.get_trades().front()->get_id();
    const std::vector<std::string> refused = close_and_delete_first_trade(false);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("cannot be rewritten: it is read-only"), std::string::npos)
        << refused[0];

    guard.off();
    load("ann");
    EXPECT_FALSE(window->NoticeLabel->isVisible()) << window->NoticeLabel->text().toStdString();
    dialogs->messages.clear();
    test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
        d.EstRadioButton->setChecked(true);
        d.CloseTradeBtn->click();
    });
    click_row(0);
    window->CloseTradeMI->trigger();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
    EXPECT_FALSE(ann.find_trade(id)->get_is_open());
    EXPECT_TRUE(test_support::run_events_until([&] { return text(0, 3) == "CLOSED"; }));
    portfolio again(portfolio_context{install.install_dir(), {}});
    again.load_from_file(file);
    ASSERT_NE(again.find_trade(id), nullptr);
    EXPECT_FALSE(again.find_trade(id)->get_is_open());
}

// A load that changes nothing writes nothing, and a file the program rewrites keeps the
// permissions its user gave it.
TEST_F(PortfolioWindow, ALoadWritesNothingAndARewriteKeepsTheFilesPermissions)
{
    const std::string file = install.path("portfolio/ann.pfl");
    write_user_file(file);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    portfolio& ann = read_user(file);
    owner.prices["BARC.LSE"] = 100;  // the price the file holds
    open();
    load("ann");
    ASSERT_EQ(text(0, 3), "OPEN");
    struct stat loaded {};
    ASSERT_EQ(::stat(file.c_str(), &loaded), 0);
    EXPECT_EQ(loaded.st_ino, before.st_ino);  // not replaced

    click_row(0);
    dialogs->yes_no_answers = {true};
    window->DeleteTradeMI->trigger();
    EXPECT_TRUE(ann.get_trades().empty());
    struct stat changed {};
    ASSERT_EQ(::stat(file.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    EXPECT_EQ(changed.st_mode & 07777, 0640u);
}

// Names, for the run inside a mount namespace of its own, that it is that run.
constexpr const char* full_disk_variable = "VELMORA_PORTFOLIO_FULL_DISK";

enum class namespace_run { inside, done, not_possible };

// Runs the one case `name` of this suite again under unshare(1), in a mount namespace of its
// own where it may mount a tmpfs, and checks that it passed there: done then; inside when this
// is that run (the case goes on); not_possible, with why in `why_not`, where no namespace
// could be made or no tmpfs mounted.
namespace_run run_in_a_mount_namespace(const char* name, std::string& why_not)
{
    if (std::getenv(full_disk_variable) != nullptr)
        return namespace_run::inside;
    QStringList arguments;
    if (::geteuid() != 0)
        arguments << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("--mount") << QStringLiteral("--propagation")
              << QStringLiteral("private") << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=PortfolioWindow.") + QString::fromLatin1(name);
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(full_disk_variable), QStringLiteral("1"));
    // The one case runs whole there, whichever shard of the suite asked for it.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"), arguments);
    EXPECT_TRUE(inside.waitForStarted(test_support::process_bound_ms));
    EXPECT_TRUE(inside.waitForFinished(test_support::process_bound_ms));
    const std::string output = inside.readAll().toStdString();
    std::cout << "----- inside the mount namespace -----\n" << output << "----- end -----\n";
    why_not = test_support::skip_reason_in(output);
    if (!why_not.empty())
        return namespace_run::not_possible;
    EXPECT_EQ(inside.exitCode(), 0);
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos);
    return namespace_run::done;
}

// The start of a case that runs on a tmpfs of its own.
#define RUN_IN_A_MOUNT_NAMESPACE(name)                                                          \
    {                                                                                           \
        std::string why_not;                                                                    \
        switch (run_in_a_mount_namespace(name, why_not)) {                                      \
        case namespace_run::inside:                                                             \
            break;                                                                              \
        case namespace_run::done:                                                               \
            return;                                                                             \
        case namespace_run::not_possible:                                                       \
            GTEST_SKIP() << "no small disk could be made here: " << why_not;                   \
        }                                                                                       \
    }

// Fills the file system of `folder` to its last byte with the file `filler`.
void fill_the_disk(const std::string& filler)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

// The portfolio folder on a small tmpfs that fills up after Load User: Close Trade and Delete
// Trade cannot be written, so each is taken back and said so; the grid shows the trade open,
// and after Shutdown and a new start the file holds it open. The tmpfs needs a mount namespace:
// the test runs this program again under unshare(1); where none can be made, it is passed over.
TEST_F(PortfolioWindow, AChangeThatCannotBeWrittenOnAFullDiskIsTakenBackAndSaidSo)
{
    RUN_IN_A_MOUNT_NAMESPACE("AChangeThatCannotBeWrittenOnAFullDiskIsTakenBackAndSaidSo");
    const std::string folder = install.path("portfolio");
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    const std::string file = folder + "/ann.pfl";
    write_user_file(file);
    portfolio& ann = read_user(file);
    owner.prices["BARC.LSE"] = 105;
    open();
    load("ann");
    ASSERT_EQ(text(0, 3), "OPEN");
    EXPECT_FALSE(window->NoticeLabel->isVisible());
    const std::string id = ann.get_trades().front()->get_id();
    const std::string bytes = test_support::read_bytes(file);

    // The disk filled to its last byte.
    const std::string filler = folder + "/filler";
    fill_the_disk(filler);
    const std::vector<std::string> said = close_and_delete_first_trade(true);
    const auto not_done = [&](const std::string& command) {
        return command + " is not done: writing " + file +
               " failed (No space left on device), so the portfolio is left as the file holds "
               "it.";
    };
    EXPECT_EQ(said, (std::vector<std::string>{not_done("Close Trade"), not_done("Delete Trade")}));
    ASSERT_NE(ann.find_trade(id), nullptr);
    EXPECT_TRUE(ann.find_trade(id)->get_is_open());
    EXPECT_EQ(window->InfoGrid->rowCount(), 1);

    // Shutdown while the disk is still full, then a new start with room again.
    QObject main_window;
    window->FormClose(&main_window);
    window.reset();
    owner.portfolios.clear();
    std::remove(filler.c_str());
    EXPECT_EQ(test_support::read_bytes(file), bytes);
    portfolio again(portfolio_context{install.install_dir(), {}});
    again.load_from_file(file);
    ASSERT_NE(again.find_trade(id), nullptr);
    EXPECT_TRUE(again.find_trade(id)->get_is_open());
    ::umount(folder.c_str());
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Action > Import Analyzer of an analyser kept in analysers_not_filed, its two pictures beside
// it, while the portfolio folder (a small tmpfs) is full, whether the pictures' copy or the
// portfolio's file is the write that fails: the last word names the disk and counts the
// analyser as not imported (none is "imported", no whole record is called unreadable),
// nothing is left in the folder, and the same import with room again takes it. Empty pictures
// an earlier copy left there give way to the kept ones.
TEST_F(PortfolioWindow, AnImportOnAFullDiskSaysWhatWasNotImportedLeavesNothingAndARetryTakesIt)
{
    RUN_IN_A_MOUNT_NAMESPACE(
        "AnImportOnAFullDiskSaysWhatWasNotImportedLeavesNothingAndARetryTakesIt");
    const std::string folder = install.path("portfolio");
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    const std::string file = folder + "/ann.pfl";
    write_user_file(file);
    portfolio& ann = read_user(file);
    const std::string id = "ST45357.5";
    const std::string kept_folder = install.path("analysers_not_filed");
    std::filesystem::create_directories(kept_folder);
    const std::string kept = kept_folder + "/" + id + ".anl";
    {
        std::ofstream out(kept, std::ios::binary);
        out.precision(12);
        portfolio_test::finished_analyzer(id, "BARC.LSE")->write_tagged_text(out);
    }
    const std::string beside[] = {stochastic_analyzer::calendar_picture_path_in(kept_folder, id),
                                  stochastic_analyzer::trading_picture_path_in(kept_folder, id)};
    const std::string placed[] = {stochastic_analyzer::calendar_picture_path(install.install_dir(), id),
                                  stochastic_analyzer::trading_picture_path(install.install_dir(), id)};
    for (const std::string& picture : beside)
        portfolio_test::write_picture(picture);
    open();
    load("ann");
    const std::string bytes = test_support::read_bytes(file);
    const auto import = [&] {
        dialogs->messages.clear();
        dialogs->file_answers = {kept};
        window->ImportAnalyzerMI->trigger();
        return dialogs->messages.empty() ? std::string() : dialogs->messages.back().text;
    };
    const std::string filler = folder + "/filler";
    const struct {
        const char* name;
        bool pictures_there;  // the portfolio folder holds the two pictures already
        std::string why;
    } cases[] = {
        {"the pictures' copy fails", false,
         "its picture " + beside[0] + " could not be copied into " + folder +
             " (No space left on device)"},
        {"the portfolio's write fails", true,
         "writing " + file + " failed (No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pictures_there)
            for (std::size_t i = 0; i < 2; ++i)
                std::filesystem::copy_file(beside[i], placed[i]);
        const std::vector<std::string> before = names_in(folder);
        fill_the_disk(filler);
        const std::string said = import();
        EXPECT_TRUE(said.starts_with("0 analyzer(s) imported, 1 not imported: the analyser " + id +
                                     ": " + c.why + ". " + kept + " is left as it was"))
            << said;
        EXPECT_EQ(said.find("could not be read"), std::string::npos) << said;
        EXPECT_TRUE(ann.get_analyzers().empty());
        window->AnalysisBtn->click();
        EXPECT_TRUE(text(0, 0).isEmpty()) << text(0, 0).toStdString();
        EXPECT_EQ(test_support::read_bytes(file), bytes);
        std::remove(filler.c_str());
        // Nothing left behind: no empty picture, no temporary file.
        EXPECT_EQ(names_in(folder), before);

        // Room again: the same file comes in whole.
        EXPECT_EQ(import(), "1 analyzer(s) imported");
        ASSERT_EQ(ann.get_analyzers().size(), 1u);
        window->AnalysisBtn->click();
        EXPECT_FALSE(text(0, 0).isEmpty());
        portfolio again(portfolio_context{install.install_dir(), {}});
        again.load_from_file(file);
        ASSERT_EQ(again.get_analyzers().size(), 1u);
        EXPECT_EQ(again.get_analyzers()[0]->get_unique_id(), id);
        for (const std::string& picture : placed) {
            platform::bitmap read;
            EXPECT_TRUE(read.try_load_from_file(picture)) << picture;
        }
        // As it was, for the next case.
        ASSERT_NE(ann.remove_analyzer(id), nullptr);
        for (const std::string& picture : placed)
            std::remove(picture.c_str());
        ASSERT_EQ(ann.get_trades().size(), 1u);
    }

    // Empty pictures an earlier copy left on a full disk: the kept ones take their place.
    for (const std::string& picture : placed)
        test_support::write_bytes(picture, "");
    EXPECT_EQ(import(), "1 analyzer(s) imported");
    EXPECT_EQ(ann.get_analyzers().size(), 1u);
    for (const std::string& picture : placed)
        EXPECT_EQ(test_support::read_bytes(picture), test_support::read_bytes(beside[&picture - placed]));
    window.reset();
    owner.portfolios.clear();
    ::umount(folder.c_str());
}

// Each export a user points at a file, onto a full disk (a small tmpfs) where that file exists
// already: Export Analyzer through the menu, and the writes the other exports go through (a
// JPEG or bitmap picture, a text file such as Export Prices or a saved download). Each says why
// it failed, the file there keeps its bytes, and no temporary file is left beside it.
TEST_F(PortfolioWindow, AnExportOnAFullDiskKeepsTheFileItWasToReplaceAndLeavesNothing)
{
    RUN_IN_A_MOUNT_NAMESPACE("AnExportOnAFullDiskKeepsTheFileItWasToReplaceAndLeavesNothing");
    const std::string folder = install.path("exports");
    std::filesystem::create_directories(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    portfolio& ann = add_user("ann");
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(a);
    open();
    load("ann");
    const std::string full = "No space left on device";
    // What a picture's save raised; "" when it went.
    const auto picture_failure = [](const std::function<void()>& save) {
        try {
            save();
        } catch (const platform::bitmap_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Each export's write: what it said.
    const struct {
        const char* name;
        std::string path;
        std::function<std::string(const std::string&)> write;
        std::string said;
    } cases[] = {
        {"Export Analyzer", folder + "/ann.anl",
         [&](const std::string& path) {
             window->AnalysisBtn->click();
             click_row(0);
             dialogs->messages.clear();
             dialogs->file_answers = {path};
             window->ExportAnalyzerMI->trigger();
             return dialogs->messages.empty() ? std::string() : dialogs->messages.back().text;
         },
         "The analyser could not be written to " + folder + "/ann.anl: " + full},
        {"a JPEG picture", folder + "/chart.jpg",
         [&](const std::string& path) {
             return picture_failure([&] { platform::save_jpeg(platform::bitmap(64, 64), path, 90); });
         },
         "save_jpeg : cannot write " + folder + "/chart.jpg: " + full},
        {"a bitmap picture", folder + "/chart.bmp",
         [&](const std::string& path) {
             return picture_failure([&] { platform::bitmap(64, 64).save_to_file(path); });
         },
         "Cannot write the picture file " + folder + "/chart.bmp: " + full},
        {"printing to a PDF file", folder + "/chart.pdf",
         [](const std::string& path) {
             platform::printer p;
             p.set_output_file(path);
             if (!p.begin_doc())
                 return p.failure();
             p.canvas().text_out(100, 100, "a page");
             return p.end_doc().empty() ? p.failure() : std::string();
         },
         "the PDF file " + folder + "/chart.pdf could not be written whole: no space is left "
         "on its disk"},
        {"a text file", folder + "/prices.csv",
         [](const std::string& path) {
             return platform::replace_file_contents(path, std::string(8192, 'p'))
                        ? std::string()
                        : platform::system_reason(errno);
         },
         full},
    };
    const std::string filler = folder + "/filler";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = std::string("what the user kept in ") + c.name + "\n";
        test_support::write_bytes(c.path, old);
        const std::vector<std::string> before = names_in(folder);
        fill_the_disk(filler);
        EXPECT_EQ(c.write(c.path), c.said);
        EXPECT_EQ(test_support::read_bytes(c.path), old);
        std::remove(filler.c_str());
        EXPECT_EQ(names_in(folder), before);
        // Room again: the file is replaced whole.
        EXPECT_EQ(c.write(c.path), "");
        EXPECT_NE(test_support::read_bytes(c.path), old);
        EXPECT_EQ(names_in(folder), before);
    }
    window.reset();
    owner.portfolios.clear();
    ::umount(folder.c_str());
}

// ann's file changed outside the program while it runs (a trade added there by hand, as a
// user mends a record): every command that would save the portfolio finds it, reads the file
// again rather than write over it, and says so once, naming the file; the trade added by hand
// stays in the file and shows in the window. A command the user chose on the window as it
// was is not done, and chosen again it is saved with the trade added by hand.
TEST_F(PortfolioWindow, EveryCommandThatSavesReadsAFileChangedOutsideAgainRatherThanWriteOverIt)
{
    const std::string file = install.path("portfolio/ann.pfl");
    write_user_file(file);
    portfolio& ann = read_user(file);
    std::unique_ptr<analyzer> barc = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(barc);
    const std::string exported = install.path("temp/other.anl");
    {
        std::filesystem::create_directories(install.path("temp"));
        std::ofstream out(exported, std::ios::binary);
        out.precision(12);
        portfolio_test::finished_analyzer("ST45357.5", "VOD.LSE")->write_tagged_text(out);
    }
    owner.prices["BARC.LSE"] = 105;
    portfolio_form_timing slow;
    slow.update = std::chrono::hours(1);
    open(slow);
    load("ann");
    ASSERT_EQ(text(0, 3), "OPEN");

    // A trade on a share of its own put into the file by another hand; its share key.
    int hands = 0;
    const auto add_by_hand = [&] {
        portfolio edited(portfolio_context{install.install_dir(), {}});
        edited.load_from_file(file);
        const std::string symbol = "HAND" + std::to_string(++hands);
        EXPECT_TRUE(edited.add_trade(portfolio_test::make_composite(symbol, "LSE", 1)));
        return symbol + ".LSE";
    };
    const auto holds = [](const portfolio& p, const std::string& key) {
        return std::any_of(p.get_trades().begin(), p.get_trades().end(),
                           [&](const auto& t) { return t->get_symbol_key() == key; });
    };
    const auto in_file = [&](const std::string& key) {
        portfolio again(portfolio_context{install.install_dir(), {}});
        again.load_from_file(file);
        return holds(again, key);
    };
    const auto shown = [&](const std::string& key) {
        window->TradeHistoryBtn->click();
        for (int r = 0; r < window->InfoGrid->rowCount(); ++r)
            if (text(r, 4) == QString::fromStdString(key))
                return true;
        return false;
    };
    struct command {
        const char* name;  // the command's name in its message; "" for none refused
        std::function<void()> run;
    };
    const std::vector<command> commands{
        {"Close Trade", [&] {
             window->TradeHistoryBtn->click();
             click_row(0);
             window->CloseTradeMI->trigger();
         }},
        {"Delete Trade", [&] {
             window->TradeHistoryBtn->click();
             click_row(0);
             dialogs->yes_no_answers = {true};
             window->DeleteTradeMI->trigger();
         }},
        {"Execute", [&] {
             TTradeCreator* creator = select_barcs_analyser();
             ASSERT_NE(creator, nullptr);
             add_stock_leg(*creator);
             creator->OpenBtn->click();
             creator->ExecuteBtn->click();
             EXPECT_TRUE(creator->isVisible());
             creator->close();
         }},
        {"Import Analyzer", [&] {
             dialogs->file_answers = {exported};
             window->ImportAnalyzerMI->trigger();
             dialogs->file_answers.clear();
         }},
        {"Sort", [&] {
             window->TradeHistoryBtn->click();
             click_heading(4);
         }},
        // The Task Processor's filing of a finished analyser: on the file as read again.
        {"", [&] {
             EXPECT_EQ(ann.unsaved_reason(), "");
             std::unique_ptr<analyzer> handed =
                 portfolio_test::finished_analyzer("ST45358.5", "VOD.LSE");
             ann.add_analyzer(handed);
             EXPECT_EQ(handed, nullptr);
         }},
        // The minute's revaluation, at a new price.
        {"", [&] { ann.revalue_open_trades(portfolio_test::price_of_share("BARC.LSE", 107)); }},
        {"", [&] { load("ann"); }},
    };
    std::vector<std::string> by_hand;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const command& c = commands[i];
        SCOPED_TRACE("command " + std::to_string(i) + " " + c.name);
        by_hand.push_back(add_by_hand());
        dialogs->messages.clear();
        EXPECT_FALSE(opens_a_dialog(c.run));
        EXPECT_TRUE(dialogs->file_requests.empty());
        const std::string found = file + " was changed outside the program since it was read: "
                                         "it has been read again as it now stands";
        std::vector<std::string> told;
        for (const auto& message : dialogs->messages)
            if (message.text.find(found) != std::string::npos)
                told.push_back(message.text);
        ASSERT_EQ(told.size(), 1u);
        if (*c.name != '\0') {
            EXPECT_TRUE(told[0].starts_with(std::string(c.name) + " is not done: " + found))
                << told[0];
        }
        for (const std::string& key : by_hand) {
            EXPECT_TRUE(in_file(key)) << key;
            EXPECT_TRUE(holds(ann, key)) << key;
        }
        EXPECT_TRUE(test_support::run_events_until([&] { return shown(by_hand.back()); }));
    }
    EXPECT_TRUE(in_file("BARC.LSE"));
    EXPECT_EQ(ann.get_analyzers().size(), 2u);  // the one filed, not the one whose import was refused

    // Chosen again, Close Trade is done and saved with every trade put in by hand.
    dialogs->messages.clear();
    window->TradeHistoryBtn->click();
    int barc_row = -1;
    for (int r = 0; r < window->InfoGrid->rowCount(); ++r)
        if (text(r, 4) == QStringLiteral("BARC.LSE"))
            barc_row = r;
    ASSERT_GE(barc_row, 0);
    test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
        d.EstRadioButton->setChecked(true);
        d.CloseTradeBtn->click();
    });
    click_row(barc_row);
    window->CloseTradeMI->trigger();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
    portfolio again(portfolio_context{install.install_dir(), {}});
    again.load_from_file(file);
    for (const std::string& key : by_hand)
        EXPECT_TRUE(holds(again, key)) << key;
    bool closed = false;
    for (const auto& t : again.get_trades())
        closed = closed || (t->get_symbol_key() == "BARC.LSE" && !t->get_is_open());
    EXPECT_TRUE(closed);
}

// A file changed outside into one the program cannot read again (a save of a broken edit, or
// the file taken away): it is left as it stands, named above the grid at Load User, every
// change refused and no revaluation written; mended, it is read again at the next Load User.
TEST_F(PortfolioWindow, AFileChangedOutsideThatCannotBeReadAgainIsLeftAsItStandsUntilMended)
{
    const std::string file = install.path("portfolio/ann.pfl");
    const struct {
        const char* name;
        std::function<void()> change;
        std::string why;
    } cases[] = {
        {"no portfolio file", [&] { test_support::write_bytes(file, "half an edit\n"); },
         file + " : no portfolio record"},
        {"taken away", [&] { std::remove(file.c_str()); }, "it is no longer there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_user_file(file);
        const std::string good = test_support::read_bytes(file);
        portfolio& ann = read_user(file);
        open();
        load("ann");
        EXPECT_FALSE(window->NoticeLabel->isVisible());
        c.change();
        std::string left;
        const bool there = std::filesystem::exists(file);
        if (there)
            left = test_support::read_bytes(file);
        const std::string refused = file + " was changed outside the program since it was read "
                                           "and cannot be read again (" + c.why + ")";
        dialogs->messages.clear();
        load("ann");
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.starts_with(refused)) << dialogs->messages[0].text;
        EXPECT_TRUE(window->NoticeLabel->isVisible());
        EXPECT_TRUE(window->NoticeLabel->text().contains(QString::fromStdString(refused)))
            << window->NoticeLabel->text().toStdString();
        const std::vector<std::string> said = close_and_delete_first_trade(false);
        ASSERT_EQ(said.size(), 2u);
        EXPECT_TRUE(said[0].starts_with("Close Trade is not done: " + refused)) << said[0];
        EXPECT_TRUE(said[1].starts_with("Delete Trade is not done: " + refused)) << said[1];
        dialogs->messages.clear();
        ann.revalue_open_trades(portfolio_test::price_of_share("BARC.LSE", 107));
        EXPECT_TRUE(dialogs->messages.empty());  // said once already
        EXPECT_EQ(std::filesystem::exists(file), there);
        if (there) {
            EXPECT_EQ(test_support::read_bytes(file), left);
        }

        // Mended by hand: read again at Load User, the notice gone.
        test_support::write_bytes(file, good);
        load("ann");
        EXPECT_FALSE(window->NoticeLabel->isVisible()) << window->NoticeLabel->text().toStdString();
        EXPECT_TRUE(ann.unsaved_reason().empty());
        window.reset();
        owner.portfolios.clear();
        std::remove((file + ".bak").c_str());
    }
}

// The bundled demonstration portfolio with its share leg cut after its action, the leg's
// closing tag kept: Load User names the damage above the grid, lists no trade (no OPEN row
// dated 1899 with -1 prices and 0 shares), and the file as it was is kept aside.
TEST_F(PortfolioWindow, ALegCutShortIsNamedAndNotListed)
{
    const std::string bundled = std::string(VELMORA_SOURCE_DIR) + "/default_install/portfolio/";
    const std::string demo = test_support::read_bytes(bundled + "demo.pfl");
    const std::string action = " <action> BUY </action>\n";
    const std::size_t cut = demo.find(action) + action.size();
    const std::string damaged = demo.substr(0, cut) + demo.substr(demo.find("</stock_trade>", cut));
    for (const char* file : {"ST46000.5.bmp", "tt_ST46000.5.bmp"})
        test_support::write_bytes(install.path(std::string("portfolio/") + file),
                                  test_support::read_bytes(bundled + file));
    const std::string file = install.path("portfolio/demo.pfl");
    test_support::write_bytes(file, damaged);
    auto read = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    read->load_from_file(file);
    owner.portfolios["Demo"] = std::move(read);
    owner.prices["BARC.LSE"] = 210;
    open();

    load("Demo");
    ASSERT_TRUE(window->NoticeLabel->isVisible());
    const QString said = window->NoticeLabel->text();
    EXPECT_TRUE(said.contains(QString::fromStdString(file + " : line "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("stock_trade record lacks"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Kept when read: 0 trades"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(file + ".bak"))) << said.toStdString();
    for (int r = 0; r < window->InfoGrid->rowCount(); ++r)
        for (int c = 0; c < window->InfoGrid->columnCount(); ++c)
            EXPECT_TRUE(text(r, c).isEmpty()) << r << "," << c << ": " << text(r, c).toStdString();
    EXPECT_EQ(test_support::read_bytes(file + ".bak"), damaged);
}

// Names are the program's Windows-1252 text: a user and a broker with an accented letter
// read from the portfolio file are shown as typed, and the user is loaded from the list.
TEST_F(PortfolioWindow, AccentedUserAndBrokerNamesAreShownAndLoaded)
{
    const std::string rene = "Ren\xE9";
    install.write_file("portfolio/" + rene + ".pfl",
                       "<portfolio>\n <user_name> " + rene + " </user_name>\n</portfolio>\n");
    auto read = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    read->load_from_file(install.path("portfolio/" + rene + ".pfl"));
    ASSERT_EQ(read->get_user_name(), rene);
    auto account = std::make_unique<broker_account>();
    account->set_broker_name("Soci\xE9t\xE9 G\xE9n\xE9rale");
    read->add_broker_account(std::move(account));
    owner.portfolios[rene] = std::move(read);
    add_user("eve");
    open();

    window->CheckForPortfolioTimerTimer();
    const auto listed = window->PfolioListBox->findItems(QStringLiteral(u"Ren\u00e9"), Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1);
    listed.front()->setSelected(true);
    window->LoadPortfolioBtn->click();
    EXPECT_EQ(owner.current, owner.portfolios[rene].get());
    EXPECT_EQ(window->windowTitle(), QStringLiteral(u"Ren\u00e9"));

    window->BrokerInfoBtnClick();
    QStringList brokers;
    for (int r = 0; r < window->InfoGrid->rowCount(); ++r)
        if (const QTableWidgetItem* cell = window->InfoGrid->item(r, 0))
            brokers << cell->text();
    EXPECT_TRUE(brokers.contains(QStringLiteral(u"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"))) << brokers.join(u'|').toStdString();
}

TEST_F(PortfolioWindow, HideKeepsThePortfolioAndTheOwnersCloseForgetsIt)
{
    add_user("ann");
    open();
    load("ann");
    window->QuitBtn->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->core().current_portfolio(), nullptr);
    window->show();
    window->close();  // the title bar's close box hides too
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->core().current_portfolio(), nullptr);

    QObject main_window;
    window->FormClose(&main_window);
    EXPECT_EQ(window->core().current_portfolio(), nullptr);
    EXPECT_FALSE(window->CheckForPortfolioTimer->isActive());
    bool logged = false;
    for (const auto& line : activity_lines())
        logged = logged || line.find("Portfolio Closed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PortfolioWindow, TheRefreshTickKeepsTheUsersPickAndNeedsAPortfolio)
{
    portfolio& ann = add_user("ann");
    add_trade(ann, "VOD", 1);
    const std::string barc = add_trade(ann, "BARC", 1);
    open();
    const QString before = window->StatusProfit->text();
    window->UpdateTimerTimer();  // nobody loaded: nothing changes
    EXPECT_EQ(window->StatusProfit->text(), before);
    EXPECT_EQ(window->InfoGrid->rowCount(), 1);

    load("ann");
    click_row(1);
    ann.sort_trades(4, true);  // BARC moves to the first row meanwhile
    window->UpdateTimerTimer();
    EXPECT_EQ(text(0, 4), "BARC.LSE");
    EXPECT_EQ(window->core().selected_row(), 1);
    EXPECT_EQ(window->core().selected_item(), barc);
    EXPECT_EQ(colour_at(0, 4), QColor(0, 0, 128));
    EXPECT_TRUE(window->UpdateTimer->isActive());
}

TEST_F(PortfolioWindow, AnAnalysersReportShowsInTheViewer)
{
    portfolio& ann = add_user("ann");
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(a);
    open();
    load("ann");
    window->AnalysisBtn->click();
    window->ShowReportMI->trigger();  // no row chosen: says how to choose one
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.rfind("Select an analyser's row", 0), 0u);
    click_row(0);
    window->ShowReportMI->trigger();  // no report file: says so, with the file it looked for
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_NE(dialogs->messages[1].text.find("There is no report for this analyser"),
              std::string::npos);
    EXPECT_NE(dialogs->messages[1].text.find(install.path("temp/ST45355.5.report")),
              std::string::npos)
        << dialogs->messages[1].text;
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());

    install.write_file("temp/ST45355.5.report", "median 121.5\nspread 3.2\n");
    click_row(0);
    window->ShowReportMI->trigger();
    const auto views = window->findChildren<QDialog*>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.front()->windowTitle(), "Analyzer Report");
    bool shown = false;
    for (const QWidget* child : views.front()->findChildren<QWidget*>())
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(child))
            shown = shown || edit->toPlainText().contains("median 121.5");
        else if (const auto* rich = qobject_cast<const QTextEdit*>(child))
            shown = shown || rich->toPlainText().contains("median 121.5");
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->core().selected_row(), -1);
}

// A trade executed in the Trade Creator is in the grid at once, without a press of Trades and
// long before the periodic refresh; so is an analyser handed over as a finished job's is.
TEST_F(PortfolioWindow, ATradeExecutedInTheTradeCreatorIsListedAtOnce)
{
    portfolio& ann = add_user("ann");
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer("ST45355.5", "BARC.LSE");
    ann.add_analyzer(a);
    portfolio_form_timing slow;
    slow.update = std::chrono::hours(1);
    open(slow);
    load("ann");
    ASSERT_EQ(text(0, 4), "");

    TTradeCreator* selected = select_barcs_analyser();
    ASSERT_NE(selected, nullptr);
    TTradeCreator& creator = *selected;
    add_stock_leg(creator);
    // The program holds a price of BARC, capture or not: the new trade is valued at it at
    // once, not at the middle of its own quote (120) until the next capture.
    owner.prices["BARC.LSE"] = 244.22;
    creator.OpenBtn->click();
    creator.ExecuteBtn->click();
    ASSERT_EQ(ann.get_trades().size(), 1u);

    ASSERT_TRUE(test_support::run_events_until([&] { return text(0, 4) == "BARC.LSE"; }));
    EXPECT_EQ(text(0, 1), "STOCK_TRADE");
    EXPECT_EQ(text(0, 3), "OPEN");
    const auto& made = dynamic_cast<const composite_trade&>(*ann.get_trades().front());
    EXPECT_EQ(text(0, 6), "244.22");
    EXPECT_EQ(text(0, 9).toStdString(),
              platform::FloatToStrF(made.get_legs().front()->get_profit_at_price(244.22, 0), 2));
    EXPECT_EQ(window->StatusPosition->text().toStdString(),
              "Current Position (for all OPEN trades) : " + text(0, 9).toStdString());
    EXPECT_EQ(text(0, 13).toStdString(), readable_trade_id(ann.get_trades().front()->get_id()));
    EXPECT_EQ(window->GridBox->title(), "Trading History");

    window->AnalysisBtn->click();
    ASSERT_EQ(window->InfoGrid->rowCount(), 1);
    // The Task Processor's completion check hands a finished job over on the window thread.
    std::unique_ptr<analyzer> b = portfolio_test::finished_analyzer("ST45356.5", "VOD.LSE");
    ann.add_analyzer(b);
    ASSERT_TRUE(test_support::run_events_until([&] { return window->InfoGrid->rowCount() == 2; }));
    EXPECT_EQ(text(1, 0), QString::fromStdString(readable_analyzer_id("ST45356.5")));
}

// A trade made in the Trade Creator at the closing time Select proposed is inspected at that
// expiry: the proposal and Inspect Trade hold it against the same horizon. The analyser's
// three weeks from Tuesday 1 December 2026 are counted in open-market time, so the middle
// slice's closing time lies in January, after the calendar's 22 December.
TEST_F(PortfolioWindow, InspectTradeShowsATradeMadeInTheTradeCreatorAtItsOwnExpiry)
{
    portfolio& ann = add_user("ann");
    std::unique_ptr<analyzer> a = portfolio_test::finished_analyzer(
        "ST46356.5", "BARC.LSE", 46356.5, platform::EncodeDate(2026, 12, 1) + 0.5,
        platform::EncodeDate(2026, 12, 22) + 0.5);
    ann.add_analyzer(a);
    open();
    load("ann");

    TTradeCreator* selected = select_barcs_analyser();
    ASSERT_NE(selected, nullptr);
    TTradeCreator& creator = *selected;
    const double proposed = creator.core().closing_slice_time();
    ASSERT_GT(proposed, platform::EncodeDate(2026, 12, 23));
    add_stock_leg(creator);
    TTradeCreator* shown = execute_and_inspect(creator, ann);
    ASSERT_NE(shown, nullptr);
    const std::string status = shown->StatusBar->text().toStdString();
    EXPECT_NE(status.find("at the trade's expiry"), std::string::npos) << status;
    EXPECT_EQ(status.find("outside"), std::string::npos) << status;
    EXPECT_DOUBLE_EQ(shown->core().closing_slice_time(), proposed);
    EXPECT_EQ(shown->TradeListGrid->item(0, 5)->text().toStdString(),
              platform::FormatDateTime("dd mmm yyyy", proposed));
    shown->close();
}

// One trade, one analyser, one slice: what the Trade Creator shows of a trade as it is made,
// its Summary Output, its payoff with the price range and the prediction with the closing
// marker, Inspect Trade shows again. The analyser's four slices put the middle of the
// closing-time control, where Select takes it, at the start of the third slice on the
// calendar, while the control names the second.
TEST_F(PortfolioWindow, InspectTradeShowsTheFiguresTheTradeWasMadeWith)
{
    portfolio& ann = add_user("ann");
    histo2D fan(rectangle(130, 110, platform::EncodeDate(2026, 12, 1) + 0.5,
                          platform::EncodeDate(2026, 12, 22) + 0.5),
                4, 4);
    // The prices spread and rise slice by slice.
    const double weights[4][4] = {{0, 3, 1, 0}, {0, 2, 2, 1}, {1, 2, 3, 2}, {1, 1, 2, 4}};
    for (int slice = 0; slice < 4; ++slice)
        for (int bin = 0; bin < 4; ++bin)
            if (weights[slice][bin] > 0)
                fan.set_weight(slice, bin, weights[slice][bin]);
    std::unique_ptr<analyzer> a =
        portfolio_test::finished_analyzer("ST46356.5", "BARC.LSE", 46356.5, fan);
    ASSERT_NE(a, nullptr);
    ann.add_analyzer(a);
    open();
    load("ann");

    struct figures {
        QString max_profit, prob_profit, max_loss, prob_loss, average;
        double lo = 0, hi = 0;
        double closing_time = 0;
        QImage prediction, payoff;
    };
    const auto figures_of = [](TTradeCreator& w) {
        return figures{w.MaxProfitEdit->text(),
                       w.ProbProfitEdit->text(),
                       w.MaxLossEdit->text(),
                       w.ProbLossEdit->text(),
                       w.AvgProfitEdit->text(),
                       w.core().profit_price().lo,
                       w.core().profit_price().hi,
                       w.core().closing_time(),
                       w.GroupBox1->grab().toImage(),
                       w.GroupBox2->grab().toImage()};
    };

    TTradeCreator* selected = select_barcs_analyser();
    ASSERT_NE(selected, nullptr);
    TTradeCreator& creator = *selected;
    ASSERT_EQ(creator.core().closing_slice_index(), 1);
    add_stock_leg(creator);
    const figures made = figures_of(creator);
    ASSERT_NE(made.max_profit, "0.00");
    ASSERT_TRUE(made.prob_profit.endsWith('%'));
    const QString time_slice = creator.TimeSliceEdit->text();
    const int control = creator.TimeControlBar->value();
    TTradeCreator* shown = execute_and_inspect(creator, ann);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->StatusBar->text().contains("at the trade's expiry"))
        << shown->StatusBar->text().toStdString();
    EXPECT_EQ(shown->TimeSliceEdit->text(), time_slice);
    EXPECT_EQ(shown->TimeControlBar->value(), control);
    const figures seen = figures_of(*shown);
    EXPECT_EQ(seen.max_profit, made.max_profit);
    EXPECT_EQ(seen.prob_profit, made.prob_profit);
    EXPECT_EQ(seen.max_loss, made.max_loss);
    EXPECT_EQ(seen.prob_loss, made.prob_loss);
    EXPECT_EQ(seen.average, made.average);
    EXPECT_DOUBLE_EQ(seen.lo, made.lo);
    EXPECT_DOUBLE_EQ(seen.hi, made.hi);
    EXPECT_DOUBLE_EQ(seen.closing_time, made.closing_time);
    // The same picture with the marker in the same column, the same payoff chart.
    ASSERT_EQ(seen.prediction.size(), made.prediction.size());
    EXPECT_TRUE(seen.prediction == made.prediction);
    ASSERT_EQ(seen.payoff.size(), made.payoff.size());
    EXPECT_TRUE(seen.payoff == made.payoff);
    shown->close();
}

// Inspect Trade on the bundled demo trade shows what the Trade Creator shows for it: the demo
// analyser's prediction, the payoff and the Summary Output. Without an analyser of the share
// the view says why it is empty.
TEST_F(PortfolioWindow, InspectTradeShowsTheBundledDemoTradesPredictionAndPayoff)
{
    std::filesystem::create_directories(install.path("portfolio"));
    for (const char* name : {"demo.pfl", "ST46000.5.bmp", "tt_ST46000.5.bmp"})
        std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR "/default_install/portfolio/") + name,
                                   install.path(std::string("portfolio/") + name));
    auto loaded = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    loaded->load_from_file(install.path("portfolio/demo.pfl"));
    portfolio& demo = *loaded;
    owner.portfolios["Demo"] = std::move(loaded);
    open();
    load("Demo");
    ASSERT_EQ(text(0, 4), "BARC.LSE");

    const auto inspect = [this]() -> TTradeCreator* {
        click_row(0);
        window->InspectTradeMI->trigger();
        TTradeCreator* open = nullptr;
        for (TTradeCreator* creator : window->findChildren<TTradeCreator*>())
            if (creator->isVisible())
                open = creator;
        return open;
    };
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 16; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        return n;
    };

    TTradeCreator* shown = inspect();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->PredictorListBox->count(), 1);
    EXPECT_TRUE(shown->PredictorListBox->currentItem()->toolTip().startsWith(
        QString::fromStdString(readable_analyzer_id("ST46000.5"))));
    EXPECT_EQ(shown->SymbolEdit->text(), "BARC");
    const QImage prediction = shown->GroupBox1->grab().toImage();
    const int area = (prediction.width() - 6) * (prediction.height() - 19);
    EXPECT_LT(count(prediction, qRgb(0, 0, 0)), area / 2);  // the analyser's picture
    const QImage payoff = shown->GroupBox2->grab().toImage();
    EXPECT_GT(count(payoff, qRgb(255, 0, 0)), 0);  // losses below the price paid
    EXPECT_GT(count(payoff, qRgb(0, 255, 0)), 0);  // profits above it
    EXPECT_NE(shown->MaxProfitEdit->text(), "0.00");
    EXPECT_NE(shown->MaxLossEdit->text(), "0.00");
    EXPECT_TRUE(shown->ProbProfitEdit->text().endsWith('%'));
    EXPECT_NE(shown->ProbProfitEdit->text(), "0.00%");
    EXPECT_TRUE(shown->StatusBar->text().contains("ST46000.5"))
        << shown->StatusBar->text().toStdString();
    shown->close();

    demo.remove_analyzer("ST46000.5");
    shown = inspect();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->core().prediction(), nullptr);
    EXPECT_TRUE(shown->StatusBar->text().startsWith("No analyser of BARC.LSE is in this portfolio"))
        << shown->StatusBar->text().toStdString();
    // The prediction box says it too, in white on its black.
    EXPECT_GT(count(shown->GroupBox1->grab().toImage(), qRgb(255, 255, 255)), 20);
    shown->close();
}

} // namespace

// The main window's portfolio commands: New Portfolio through its dialog into the portfolio
// map, and the portfolio timer's pass over the open trades while capture runs.
#include <QAction>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include "capture/source_update_handler.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "platform/files.h"
#include "portfolio/portfolio.h"
#include "support/call_count.h"
#include "support/event_wait.h"
#include "support/write_protection.h"
#include "trades/composite_trade.h"
#include "trades/stock_trade.h"
#include "ui/app/main_menu_items.h"
#include "ui/common/qt_dialogs.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

using ::testing::HasSubstr;

const std::string portfolio_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

// Answers the New Portfolio dialog once its modal run has begun.
void answer_new_portfolio(std::function<void(TCreateNewPortfolio&)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<TCreateNewPortfolio*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no New Portfolio dialog";
            return;
        }
        answer(*dialog);
    });
}

class PortfolioCommands : public test_support::main_window_fixture {
protected:
    std::vector<std::string> names()
    {
        return core->portfolios().with_map([](held_portfolio_map& map) { return map.names(); });
    }
    std::size_t passes_logged() const
    {
        return count_activity("update trade position : all trades, all pfolio");
    }
    // The main window at 15:00 on 13 March 2024, when the quotes of the tests are read, with
    // its minute's pass kept from running (the start's end arms it).
    TMain& start_at_quote_time()
    {
        const double now = platform::EncodeDate(2024, 3, 13) + 15.0 / 24;
        platform::set_clock([now] { return now; });
        TMain& main = start(portfolio_shares);
        QTimer& minute = *part<QTimer>(main, "UpdatePortfolioTimer");
        EXPECT_TRUE(test_support::wait_until([&] { return minute.isActive(); }, std::chrono::seconds(60)));
        minute.stop();
        return main;
    }
    // Ann's portfolio, added once the start's loading has ended, with an open trade buying
    // 100 shares of `symbol` on LSE; the trade as the portfolio holds it.
    trade* add_open_trade(const std::string& symbol)
    {
        // The loading at start walks the portfolio folder: a file written before it ends may
        // be loaded there too, and the portfolio added below would then be one it already
        // holds.
        EXPECT_TRUE(test_support::wait_until([&] {
            return core->portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
        }, std::chrono::seconds(60)));
        install.write_file("portfolio/Ann.pfl", "<portfolio>\n <user_name> Ann </user_name>\n</portfolio>\n");
        EXPECT_TRUE(core->portfolios().add_new_portfolio(install.path("portfolio/Ann.pfl"), install.install_dir()));
        trade* open = nullptr;
        core->portfolios().with_map([&](held_portfolio_map& map) {
            portfolio& ann = *map.find("Ann");
            auto leg = std::make_unique<stock_trade>();
            leg->set_symbol(symbol);
            leg->set_market("LSE");
            leg->set_action(trade_action::buy);
            leg->set_bid_price(99);
            leg->set_offer_price(101);
            leg->set_num_shares(100);
            auto made = std::make_unique<composite_trade>();
            made->set_symbol(symbol);
            made->set_market("LSE");
            made->add_leg(std::move(leg));
            open = made.get();
            ann.add_trade(std::move(made));
        });
        return open;
    }
};

TEST_F(PortfolioCommands, NewPortfolioAddsTheUsersPortfolioToTheMap)
{
    TMain& main = start(portfolio_shares);
    const QString user_before = status_panel(main, 4)->text();
    ASSERT_TRUE(part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->defaultAction()->isEnabled());
    EXPECT_EQ(part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->toolTip(), "Create a new user Portfolio");

    // Quit: nothing made.
    answer_new_portfolio([](TCreateNewPortfolio& d) {
        d.NameEdit->setText("Ann");
        d.QuitBtn->click();
    });
    part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->defaultAction()->trigger();
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(std::filesystem::exists(install.path("portfolio/Ann.pfl")));

    answer_new_portfolio([](TCreateNewPortfolio& d) {
        d.NameEdit->setText("Ann");
        d.EmailEdit->setText("ann@example.org");
        d.CreateBtn->click();
    });
    part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->defaultAction()->trigger();
    EXPECT_EQ(names(), std::vector<std::string>{"Ann"});
    EXPECT_THAT(install.read_file("portfolio/Ann.pfl"), HasSubstr("ann@example.org"));
    // Not made the current one.
    EXPECT_EQ(status_panel(main, 4)->text(), user_before);

    // The same name again is refused in the dialog; the map keeps the one it has.
    const std::string ann_file = install.read_file("portfolio/Ann.pfl");
    answer_new_portfolio([this](TCreateNewPortfolio& d) {
        d.NameEdit->setText("Ann");
        d.CreateBtn->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(dialogs->messages.empty());
        d.QuitBtn->click();
    });
    part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->defaultAction()->trigger();
    EXPECT_EQ(names(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(install.read_file("portfolio/Ann.pfl"), ann_file);
}

// Loading has ended, so the portfolio window's user-list timer has stopped: a new user is
// listed at once all the same, and the user picked in the list stays picked.
TEST_F(PortfolioCommands, ANewPortfolioIsListedInThePortfolioWindowAtOnce)
{
    TMain& main = start(portfolio_shares);
    ASSERT_TRUE(test_support::wait_until([&] {
        return core->portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
    }, std::chrono::seconds(20)));
    TPortfolioForm& form = *main.windows().portfolio;
    form.CheckForPortfolioTimerTimer();
    ASSERT_FALSE(form.CheckForPortfolioTimer->isActive());
    EXPECT_EQ(form.PfolioListBox->count(), 0);

    for (const char* name : {"Bob", "Ann"}) {
        answer_new_portfolio([name](TCreateNewPortfolio& d) {
            d.NameEdit->setText(name);
            d.CreateBtn->click();
        });
        part<QToolButton>(main, main_menu_item::NewPortfolioBtn)->defaultAction()->trigger();
        if (std::string(name) == "Bob")
            form.PfolioListBox->item(0)->setSelected(true);
    }
    ASSERT_EQ(form.PfolioListBox->count(), 2);
    EXPECT_EQ(form.PfolioListBox->item(0)->text(), "Ann");
    EXPECT_EQ(form.PfolioListBox->item(1)->text(), "Bob");
    ASSERT_EQ(form.PfolioListBox->selectedItems().size(), 1);
    EXPECT_EQ(form.PfolioListBox->selectedItems().front()->text(), "Bob");
    // The timer runs again for one more look.
    EXPECT_TRUE(form.CheckForPortfolioTimer->isActive());
    form.LoadPortfolioBtn->click();
    EXPECT_EQ(core->portfolios().current_user(), "Bob");
}

TEST_F(PortfolioCommands, TheTimerRevaluesOpenTradesWhileCaptureRunsAndRearms)
{
    TMain& main = start(portfolio_shares);
    EXPECT_EQ(part<QTimer>(main, "UpdatePortfolioTimer")->interval(), 60000);
    // A share of its own with a price, and a portfolio with an open trade on it.
    auto share = std::make_unique<equity>(archive(), "TST", "LSE", "FTSE_100", "UK", "Test Plc",
                                          "TST.L", "TST.L", "", "", "");
    share->add_price_point({platform::Now() - 0.01, 150.0, 100.0});
    std::unique_ptr<traded_entity> entity = std::move(share);
    ASSERT_TRUE(core->shares().add("TST.LSE", entity));
    trade* open = add_open_trade("TST");
    ASSERT_NE(open, nullptr);

    part<QTimer>(main, "UpdatePortfolioTimer")->start(5);
    // Capture off: the ticks come and go, re-arming, without a pass.
    const std::size_t before = passes_logged();
    int ticks = 0;
    const auto counter = QObject::connect(part<QTimer>(main, "UpdatePortfolioTimer"),
                                          &QTimer::timeout, [&ticks] { ++ticks; });
    ASSERT_TRUE(test_support::wait_until([&] { return ticks >= 3; }));
    EXPECT_EQ(passes_logged(), before);
    EXPECT_EQ(open->get_last_price(), 0);
    EXPECT_TRUE(part<QTimer>(main, "UpdatePortfolioTimer")->isActive());

    core->run().set_data_capture_on();
    ASSERT_TRUE(test_support::wait_until([&] { return open->get_last_price() == 150.0; }));
    ASSERT_TRUE(test_support::wait_until([&] { return passes_logged() > before; }));
    EXPECT_TRUE(part<QTimer>(main, "UpdatePortfolioTimer")->isActive());
    QObject::disconnect(counter);
    core->run().set_data_capture_off();
}

// The user takes the write bit away from a loaded user's file while the program runs: the
// minute's pass values the open trade at the new price but leaves the file as it was, and
// Load User names it; given its write bit back, the next pass writes the new value.
TEST_F(PortfolioCommands, AFileProtectedWhileTheProgramRunsIsNotRewrittenByTheRevaluation)
{
    TMain& main = start(portfolio_shares);
    QTimer& minute = *part<QTimer>(main, "UpdatePortfolioTimer");
    auto made = std::make_unique<equity>(archive(), "TST", "LSE", "FTSE_100", "UK", "Test Plc",
                                         "TST.L", "TST.L", "", "", "");
    equity& share = *made;
    share.add_price_point({platform::Now() - 0.02, 150.0, 100.0});
    std::unique_ptr<traded_entity> entity = std::move(made);
    ASSERT_TRUE(core->shares().add("TST.LSE", entity));
    trade* open = add_open_trade("TST");
    ASSERT_NE(open, nullptr);
    const std::string file = install.path("portfolio/Ann.pfl");

    TPortfolioForm& form = *main.windows().portfolio;
    const auto load_ann = [&] {
        form.CheckForPortfolioTimerTimer();
        const auto items = form.PfolioListBox->findItems(QStringLiteral("Ann"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
        form.LoadPortfolioBtn->click();
    };
    load_ann();
    EXPECT_EQ(open->get_last_price(), 150.0);
    EXPECT_FALSE(form.NoticeLabel->isVisible());

    using protection = test_support::write_protection;
    protection guard(file, protection::kind::read_only);
    ASSERT_TRUE(guard.on());
    const std::string bytes = test_support::read_bytes(file);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    share.add_price_point({platform::Now() - 0.01, 160.0, 100.0});
    // The minute's pass, while capture runs.
    const auto pass = [&](double price) {
        const std::size_t passes = passes_logged();
        core->run().set_data_capture_on();
        minute.start(5);
        EXPECT_TRUE(test_support::wait_until([&] {
            return passes_logged() > passes && open->get_last_price() == price;
        }));
        minute.stop();
        core->run().set_data_capture_off();
    };
    pass(160.0);
    EXPECT_EQ(test_support::read_bytes(file), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);

    load_ann();
    EXPECT_TRUE(form.NoticeLabel->isVisible());
    EXPECT_THAT(form.NoticeLabel->text().toStdString(),
                HasSubstr(file + " cannot be rewritten (it is read-only)"));
    EXPECT_EQ(test_support::read_bytes(file), bytes);

    guard.off();
    pass(160.0);
    EXPECT_TRUE(test_support::wait_until([&] { return test_support::read_bytes(file) != bytes; }));
    portfolio again(portfolio_context{install.install_dir(), {}});
    again.load_from_file(file);
    ASSERT_EQ(again.get_trades().size(), 1u);
    EXPECT_EQ(again.get_trades().front()->get_last_price(), 160.0);
}

// Prices a capture read stores revalue the open trades when they arrive, not at the minute's
// pass, with capture on and after Stop (the last read ends after it).
TEST_F(PortfolioCommands, PricesACaptureReadStoresRevalueTheOpenTradesAtOnce)
{
    TMain& main = start_at_quote_time();
    QTimer& minute = *part<QTimer>(main, "UpdatePortfolioTimer");
    trade* open = add_open_trade("VOD");
    ASSERT_NE(open, nullptr);

    const struct {
        bool capture_on;
        const char* page;
        double price;
    } reads[] = {
        {true, "VOD.L  102.50  14:55  1000\n", 102.5},
        {false, "VOD.L  103.25  14:56  1200\n", 103.25},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.page);
        if (read.capture_on)
            core->run().set_data_capture_on();
        else
            core->run().set_data_capture_off();
        source_update_handler& handler = *core;
        const capture_yield yield = handler.handle_captured_text(
            {read.page, {source_kind::web_price, "http://quotes.example/"}, "quotes.example",
             "FTSE_100", "NONE"},
            waiting_pause());
        ASSERT_EQ(yield.count(), 1);
        EXPECT_TRUE(test_support::wait_until([&] { return open->get_last_price() == read.price; }));
        EXPECT_FALSE(minute.isActive());
    }
}

// The program's message boxes on screen, as the program shows them, while it lives.
class boxes_on_screen {
public:
    boxes_on_screen() : recorder_(platform::install_dialogs(std::make_unique<platform::qt_dialogs>())) {}
    ~boxes_on_screen()
    {
        for (QMessageBox* box : shown())
            box->close();
        platform::install_dialogs(std::move(recorder_));
    }
    boxes_on_screen(const boxes_on_screen&) = delete;
    boxes_on_screen& operator=(const boxes_on_screen&) = delete;

    // The boxes up now.
    static std::vector<QMessageBox*> shown()
    {
        std::vector<QMessageBox*> boxes;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
                boxes.push_back(box);
        return boxes;
    }
    // A box's text as the user reads it: without the breaks put into long words.
    static std::string words(const QMessageBox& box)
    {
        QString text = box.text();
        text.remove(QChar(0x200B));
        return text.toStdString();
    }

private:
    std::unique_ptr<platform::dialogs> recorder_;
};

// Capture's prices revalue Ann's open trade, and the save meets an editor that saves her file
// in that very moment: the edit is kept whole beside the file, and a box over the main window
// says where, in the words Close Trade's save uses. Nothing waits for the box: not the window
// thread (the box is no modal one, and the portfolio map is free while it is up), not capture,
// whose next read is handed over and revalued with the box up; nor is the edit said twice.
TEST_F(PortfolioCommands, AnEditKeptAsideAtTheRevaluationsSaveIsSaidOnScreenHoldingNothingUp)
{
    TMain& main = start_at_quote_time();
    main.show();
    trade* open = add_open_trade("VOD");
    ASSERT_NE(open, nullptr);
    const std::string file = install.path("portfolio/Ann.pfl");
    const std::string kept = file + ".outside.bak";

    // The editor, once, between the save's last look at the file and its swap.
    std::string edit;
    platform::set_replace_moment_hook([&](const std::string& path) {
        if (path != file || !edit.empty())
            return;
        edit = test_support::read_bytes(path);
        edit.insert(edit.find("</user_name>") + 12, "\n <email> ann@example.org </email>");
        std::ofstream(path + ".editor", std::ios::binary) << edit;
        std::filesystem::rename(path + ".editor", path);
    });
    struct hook_end {
        ~hook_end() { platform::set_replace_moment_hook({}); }
    } hook_ends;
    boxes_on_screen boxes;

    // What the user sees once the box is up; a modal box is closed, for the test to go on.
    bool seen = false;
    bool modal = false;
    bool map_free = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen || boxes_on_screen::shown().empty())
            return;
        seen = true;
        QMessageBox& box = *boxes_on_screen::shown().front();
        modal = box.isModal() || QApplication::activeModalWidget() != nullptr;
        std::thread other([&] { map_free = core->portfolios().try_with_map([](held_portfolio_map&) {}); });
        other.join();
        if (modal)
            box.done(0);
    });
    look.start(5);

    core->run().set_data_capture_on();
    const struct {
        const char* page;
        double price;
    } reads[] = {
        {"VOD.L  102.50  14:55  1000\n", 102.5},
        {"VOD.L  103.25  14:56  1200\n", 103.25},
    };
    // The capture thread's hand-overs, each once the test lets it go.
    test_support::call_count go;
    test_support::call_count handed;
    std::thread capture([&] {
        for (int i = 0; i < 2; ++i) {
            if (!go.wait_for_at_least(i + 1))
                return;
            source_update_handler& handler = *core;
            handler.handle_captured_text(
                {reads[i].page, {source_kind::web_price, "http://quotes.example/"},
                 "quotes.example", "FTSE_100", "NONE"},
                waiting_pause());
            handed.add();
        }
    });
    struct capture_end {
        std::thread& thread;
        test_support::call_count& go;
        ~capture_end()
        {
            go.add();
            go.add();
            thread.join();
        }
    } capture_ends{capture, go};

    go.add();
    ASSERT_TRUE(test_support::wait_until([&] { return seen; }));
    EXPECT_FALSE(modal);
    EXPECT_TRUE(map_free);
    ASSERT_FALSE(edit.empty());
    EXPECT_EQ(install.read_file("portfolio/Ann.pfl.outside.bak"), edit);
    const std::string said = "What another program wrote into " + file +
                             " at the moment the program saved the portfolio is kept as " + kept +
                             ": it is not in the portfolio as it now stands.";
    ASSERT_EQ(boxes_on_screen::shown().size(), 1u);
    QMessageBox& box = *boxes_on_screen::shown().front();
    EXPECT_EQ(boxes_on_screen::words(box), said);
    EXPECT_EQ(box.parentWidget(), &main);
    const std::vector<std::string> errors = error_lines();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.find(said) != std::string::npos;
    }));

    // The next read, with the box still up: handed over and revalued, and saved.
    go.add();
    ASSERT_TRUE(handed.wait_for_at_least(2));
    ASSERT_TRUE(test_support::wait_until([&] { return open->get_last_price() == 103.25; }));
    EXPECT_TRUE(test_support::wait_until(
        [&] { return test_support::read_bytes(file).find("103.25") != std::string::npos; }));
    const auto up = boxes_on_screen::shown();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up.front(), &box);
    box.button(QMessageBox::Ok)->click();
    EXPECT_TRUE(test_support::wait_until([] { return boxes_on_screen::shown().empty(); }));
}

} // namespace

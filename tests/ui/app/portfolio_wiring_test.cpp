// The portfolio window in the main window: the Portfolio button, the user list from the
// portfolios loaded at start, the alert chart picture and the test e-mail through a real SMTP
// server on 127.0.0.1, and the shutdown.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "charts/stock_chart_prices.h"
#include "equity/equity.h"
#include "main_window_fixture.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "support/event_wait.h"
#include "support/jpeg_check.h"
#include "support/smtp_server.h"
#include "support/whole_cell_text.h"
#include "ui/app/main_menu_items.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"

namespace {

using namespace std::chrono_literals;

const std::string wiring_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PortfolioInMain : public test_support::main_window_fixture {
protected:
    void write_portfolio(const std::string& user, const std::string& host)
    {
        install.write_file("portfolio/" + user + ".pfl",
                           "<portfolio>\n <user_name> " + user + " </user_name>\n"
                           " <email> " + user + "@example.org </email>\n"
                           " <email_account_host> " + host + " </email_account_host>\n"
                           " <email_account_userid> " + user + " </email_account_userid>\n"
                           "</portfolio>\n");
    }
    bool portfolios_loaded()
    {
        return test_support::wait_until([&] {
            return core->portfolios().with_map(
                [](held_portfolio_map& map) { return map.loaded(); });
        }, 20s);
    }
    void load_user(TMain& main, const std::string& user)
    {
        TPortfolioForm& form = *main.windows().portfolio;
        form.CheckForPortfolioTimerTimer();
        const auto items = form.PfolioListBox->findItems(QString::fromStdString(user), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
        form.LoadPortfolioBtn->click();
    }
};

// The portfolios are read once the shares' prices are in, not beside them; the portfolio
// window says that it is loading until they are.
TEST_F(PortfolioInMain, ThePortfoliosLoadAfterThePricesAndTheWindowSaysItIsLoading)
{
    write_portfolio("ann", "");
    TMain& main = start(wiring_shares);
    TPortfolioForm& form = *main.windows().portfolio;
    // Before the window thread has run an event, the end of no loading has reached it.
    EXPECT_TRUE(form.StatusLoading->isVisibleTo(&form));
    EXPECT_EQ(form.StatusLoading->text(), "Loading portfolios...");
    bool prices_read_first = false;
    int loaded = 0;
    core->portfolios().listen_for_loaded([&] {
        ++loaded;
        prices_read_first = core->stock_initialisation_read_all();
    });
    ASSERT_TRUE(test_support::run_events_until([&] { return loaded > 0; }));
    EXPECT_TRUE(prices_read_first);
    // The end of the loading reaches the window at once, not at its next look.
    EXPECT_FALSE(form.StatusLoading->isVisibleTo(&form));
    EXPECT_EQ(form.PfolioListBox->count(), 1);
    ASSERT_TRUE(test_support::run_events_until([&] { return core->prices_in(); }));
}

// The bundled demonstration file with its composite's own id line lost: at start, before anyone
// loads its user, the portfolio window names the refused trade above the grid with its line
// and the copy kept aside, and the file still holds the trade as it stood.
TEST_F(PortfolioInMain, ADamagedFileIsNamedAboveTheGridBeforeItsUserIsLoaded)
{
    std::string demo = read_bytes(std::string(VELMORA_SOURCE_DIR) + "/default_install/portfolio/demo.pfl");
    const std::string own_id = " <id> CMP46000.5000000000dmo </id>\n";
    ASSERT_NE(demo.find(own_id), std::string::npos);
    demo.erase(demo.find(own_id), own_id.size());
    install.write_file("portfolio/demo.pfl", demo);
    write_portfolio("ann", "");
    TMain& main = start(wiring_shares);
    ASSERT_TRUE(portfolios_loaded());
    TPortfolioForm& form = *main.windows().portfolio;
    form.show();
    form.CheckForPortfolioTimerTimer();
    ASSERT_TRUE(test_support::run_events_until([&] { return form.NoticeLabel->isVisible(); }));
    const std::string said = form.NoticeLabel->text().toStdString();
    const std::string file = install.path("portfolio/demo.pfl");
    EXPECT_NE(said.find(file + " : line 10: a composite_trade record cannot be read: "
                               "composite_trade record lacks id"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("kept as " + file + ".bak"), std::string::npos) << said;
    EXPECT_EQ(read_bytes(file), demo);
}

TEST_F(PortfolioInMain, ThePortfolioButtonShowsTheWindowAndLoadUserMakesTheUserCurrent)
{
    write_portfolio("ann", "");
    TMain& main = start(wiring_shares);
    ASSERT_NE(main.windows().portfolio, nullptr);
    ASSERT_TRUE(part<QToolButton>(main, main_menu_item::PortfolioBtn)->defaultAction()->isEnabled());
    main.windows().portfolio->hide();
    part<QToolButton>(main, main_menu_item::PortfolioBtn)->defaultAction()->trigger();
    EXPECT_TRUE(main.windows().portfolio->isVisible());

    ASSERT_TRUE(portfolios_loaded());
    EXPECT_EQ(core->portfolios().current_user(), "");
    load_user(main, "ann");
    EXPECT_EQ(core->portfolios().current_user(), "ann");
    EXPECT_EQ(core->run().status_text(run_state::status_panels - 1), "Current User : ann");
    EXPECT_EQ(main.windows().portfolio->windowTitle(), "ann");

    // Create Trade opens a Trade Creator over the portfolio window.
    main.windows().portfolio->TradeBtn->click();
    const auto creators = main.windows().portfolio->findChildren<TTradeCreator*>();
    ASSERT_EQ(creators.size(), 1);
    EXPECT_TRUE(creators.front()->isVisible());
    creators.front()->close();


    main.close();
    EXPECT_EQ(main.windows().portfolio, nullptr);
}

// A portfolio file that the loading at start passes over is named in the portfolio window,
// not only in the error log; the users that loaded are listed. A file name longer than the
// window is wide breaks at the line's end rather than widen the window.
TEST_F(PortfolioInMain, APortfolioFilePassedOverAtStartIsNamedInThePortfolioWindow)
{
    write_portfolio("ann", "");
    install.write_file("portfolio/junk.pfl", "not a portfolio at all\n");
    const std::string long_name = "portfolio/" + std::string(200, 'w') + ".pfl";
    install.write_file(long_name, "not a portfolio either\n");
    TMain& main = start(wiring_shares);
    ASSERT_TRUE(portfolios_loaded());
    TPortfolioForm& form = *main.windows().portfolio;
    form.show();
    // Tall enough for the notice's lines beside the grid's least height.
    form.resize(form.width(), 480);
    QApplication::processEvents();
    const int width = form.width();
    form.CheckForPortfolioTimerTimer();
    ASSERT_EQ(form.PfolioListBox->count(), 1);
    ASSERT_TRUE(form.NoticeLabel->isVisible());
    const std::string said = form.NoticeLabel->text().toStdString();
    EXPECT_NE(said.find(install.path("portfolio/junk.pfl")), std::string::npos) << said;
    EXPECT_NE(said.find(install.path(long_name)), std::string::npos) << said;
    EXPECT_NE(said.find("no portfolio record"), std::string::npos) << said;
    EXPECT_EQ(read_bytes(install.path("portfolio/junk.pfl")), "not a portfolio at all\n");
    QApplication::processEvents();
    EXPECT_EQ(form.width(), width);
    EXPECT_TRUE(test_support::label_text_whole(*form.NoticeLabel));
    main.close();
}

TEST_F(PortfolioInMain, TheChartPictureIsABaselineJpegAtThePathWithItsExtensionReplaced)
{
    TMain& main = start(wiring_shares);
    const double now = platform::Now();
    const std::string folder = install.path("temp/chart.v2");
    std::filesystem::create_directories(folder);

    const struct {
        std::string path;
        std::string format;
        std::string written;
    } cases[] = {
        {folder + "/img", "JPEG", folder + "/img.jpg"},
        {folder + "/tmp_img.bmp", "JPEG", folder + "/tmp_img.jpg"},
        {folder + "/tmp_img.jpg", "JPEG", folder + "/tmp_img.jpg"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(main.charts().save_chart_image("VOD.LSE", now - 31, now + 7, c.path, c.format)) << c.path;
        const auto facts = test_support::read_jpeg_facts(read_bytes(c.written));
        EXPECT_TRUE(facts.decoded) << c.path;
        EXPECT_TRUE(facts.baseline) << c.path;
        EXPECT_GT(facts.width, 100) << c.path;
        std::filesystem::remove(c.written);
    }
    EXPECT_FALSE(std::filesystem::exists(install.path("temp/chart.jpg")));

    // Any other format name is a bitmap file at the path itself.
    ASSERT_TRUE(main.charts().save_chart_image("VOD.LSE", now - 31, now + 7, folder + "/pic", "jpeg"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/pic"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/pic.jpg"));
    EXPECT_FALSE(main.charts().save_chart_image("NOPE.LSE", now - 31, now + 7, folder + "/x", "JPEG"));
    // No chart window is left behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->inherits("TStockChart") && w->isVisible());
}

TEST_F(PortfolioInMain, TheChartPictureOfALongHistoryIsTakenWithAllOfIt)
{
    // Long enough that a chart opened on the screen loads it as a job; the picture, taken
    // under the share's lock, loads it at once.
    const double now = platform::Now();
    const int points = 450000;
    std::string text;
    for (int i = 0; i < points; ++i)
        text += platform::format_g12(now - 400 + i / 1440.0) + "  " +
                platform::format_g12(100 + (i % 1000) * 0.01) + "\n";
    ASSERT_GE(text.size(), chart_background_load_bytes);
    install.write_file("data_archive/LSE/FTSE_100/VOD/VOD_LSE.ts", text);
    TMain& main = start(wiring_shares);
    const std::string path = install.path("temp/long.bmp");
    ASSERT_TRUE(main.charts().save_chart_image("VOD.LSE", now - 31, now + 7, path, "BMP"));
    EXPECT_TRUE(std::filesystem::exists(path));
    int held = 0;
    core->shares().with_equity("VOD.LSE",
                               [&held](equity& share) { held = share.get_price_count(); });
    EXPECT_GE(held, points);
}

TEST_F(PortfolioInMain, TheTestEmailMailsTheIndexChartAndDeletesIt)
{
    test_support::smtp_server server;
    write_portfolio("ann", "127.0.0.1");
    TMain& main = start(wiring_shares);
    main.portfolios().smtp_defaults.port = server.port();
    main.portfolios().smtp_defaults.require_tls = false;
    std::vector<std::string> asked;
    main.portfolios().smtp_password_prompt = [&](const std::string& user, const std::string& host) {
        asked.push_back(user + "@" + host);
        return std::optional<std::string>("pw-not-kept");
    };
    ASSERT_TRUE(portfolios_loaded());
    load_user(main, "ann");

    main.windows().portfolio->testemail1->trigger();
    ASSERT_TRUE(server.wait_for_messages(1, 20s));
    const auto mail = server.messages()[0];
    EXPECT_EQ(mail.mail_from, "ann@example.org");
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"ann@example.org"});
    EXPECT_NE(mail.data.find("Subject: Stock Alert - Test\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("this is a test alert"), std::string::npos);
    const auto facts = test_support::read_jpeg_facts(test_support::jpeg_attachment(mail.data));
    EXPECT_TRUE(facts.decoded);
    EXPECT_TRUE(facts.baseline);
    EXPECT_EQ(asked, std::vector<std::string>{"ann@127.0.0.1"});
    // The mail is sent by a job, which deletes the picture as it ends.
    ASSERT_TRUE(test_support::run_events_until(
        [&] { return !main.windows().portfolio->core().mail_sending(); }));
    EXPECT_FALSE(std::filesystem::exists(install.path("temp/tmp_img.jpg")));
    for (const auto& line : error_lines())
        EXPECT_EQ(line.find("pw-not-kept"), std::string::npos);
    for (const auto& line : activity_lines())
        EXPECT_EQ(line.find("pw-not-kept"), std::string::npos);
    EXPECT_EQ(read_bytes(install.path("portfolio/ann.pfl")).find("pw-not-kept"), std::string::npos);
}

TEST_F(PortfolioInMain, NoMailServerNoConnection)
{
    test_support::smtp_server server;
    write_portfolio("bob", "");
    TMain& main = start(wiring_shares);
    main.portfolios().smtp_defaults.port = server.port();
    main.portfolios().smtp_defaults.require_tls = false;
    bool asked = false;
    main.portfolios().smtp_password_prompt = [&](const std::string&, const std::string&) {
        asked = true;
        return std::optional<std::string>("");
    };
    ASSERT_TRUE(portfolios_loaded());
    load_user(main, "bob");
    main.windows().portfolio->testemail1->trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(server.connection_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(install.path("temp/tmp_img.jpg")));

    // Asked straight, with a host but cancelled at the password: nothing either.
    main.portfolios().smtp_password_prompt = [](const std::string&, const std::string&) {
        return std::optional<std::string>();
    };
    EXPECT_FALSE(main.portfolios().prepare_email(
        {"bob", "127.0.0.1", "bob@example.org", "s", "bob@example.org", "", "b", {}}));
    EXPECT_EQ(server.connection_count(), 0u);
}

} // namespace

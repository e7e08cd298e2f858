// The New Portfolio, Close Trade and New Account dialogs driven through their widgets.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "platform/dialogs.h"
#include "portfolio/portfolio.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "trades/stock_trade.h"
#include "ui/portfolio/close_trade.h"
#include "ui/portfolio/create_broker_account.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/trade_dialogs.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class PortfolioDialogs : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous = platform::install_dialogs(std::move(recorder));
    }
    void TearDown() override
    {
        platform::install_dialogs(std::move(previous));
        installation_fixture::TearDown();
    }
    std::size_t pfl_count() const
    {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(install.path("portfolio")))
            n += e.path().extension() == ".pfl";
        return n;
    }

    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous;
};

TEST_F(PortfolioDialogs, NewPortfolioCreatesTheFileAndHandsBackItsPath)
{
    std::string path;
    TCreateNewPortfolio dialog(nullptr, path, install.install_dir());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "New Portfolio");
    EXPECT_EQ(dialog.StatusBar->currentMessage(), "A Portfolio holds your trading interests");
    EXPECT_EQ(dialog.RegionListBox->currentText(), "UK");
    EXPECT_EQ(dialog.RegionListBox->count(), 3);
    dialog.NameEdit->setText("Ann");
    dialog.EmailEdit->setText("ann@example.org");
    dialog.TelEdit->setText("0161 496 0000");
    dialog.RegionListBox->setCurrentText("US");
    dialog.HostEdit->setText("smtp.example.org");
    dialog.UserIdEdit->setText("ann");
    dialog.CreateBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(path, install.path("portfolio/Ann.pfl"));
    portfolio back;
    back.load_from_file(path);
    EXPECT_EQ(back.get_user_name(), "Ann");
    EXPECT_EQ(back.get_email_account_host(), "smtp.example.org");
    EXPECT_THAT(install.read_file("portfolio/Ann.pfl"), HasSubstr("<region> US </region>"));
    EXPECT_TRUE(dialogs->messages.empty());
}

// A name is letters as the user's language writes them: accented ones are taken, the file is
// named in the file system's UTF-8, and the user it holds reads back as typed. Separators and
// signs that are no letters are still refused.
TEST_F(PortfolioDialogs, NewPortfolioTakesAccentedLetters)
{
    struct named {
        QString typed;
        const char* file;       // under portfolio/, UTF-8; "" when refused
        const char* user_name;  // the program's Windows-1252 text
    };
    const named cases[] = {
        {QStringLiteral("Ren\u00E9"), "Ren\xC3\xA9.pfl", "Ren\xE9"},
        {QStringLiteral("Ren\u00E9 M\u00FCller"), "Ren\xC3\xA9 M\xC3\xBCller.pfl",
         "Ren\xE9 M\xFCller"},
        {QStringLiteral("\u0160koda \u00C6lfric"), "\xC5\xA0koda \xC3\x86lfric.pfl",
         "\x8Akoda \xC6lfric"},
        {QStringLiteral("Ren\u00E9/x"), "", ""},
        {QStringLiteral("Ren\u00E9\u00D7"), "", ""},
        {QStringLiteral("Ren\u00E9\u20AC"), "", ""},
        {QStringLiteral("\u00A3100"), "", ""},
    };
    for (const named& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::size_t messages_before = dialogs->messages.size();
        std::string path;
        TCreateNewPortfolio dialog(nullptr, path, install.install_dir());
        dialog.show();
        dialog.NameEdit->setText(c.typed);
        dialog.CreateBtn->click();
        if (*c.file == '\0') {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(path, "");
            ASSERT_EQ(dialogs->messages.size(), messages_before + 1);
            EXPECT_THAT(dialogs->messages.back().text, HasSubstr("The name may hold letters"));
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs->messages.size(), messages_before);
        ASSERT_EQ(path, install.path(std::string("portfolio/") + c.file));
        portfolio back;
        back.load_from_file(path);
        EXPECT_EQ(back.get_user_name(), c.user_name);
    }
}

TEST_F(PortfolioDialogs, NewPortfolioRefusalsAreToldAndTheDialogStaysOpen)
{
    install.write_file("portfolio/Bob.pfl", "<portfolio>\n <user_name> Bob </user_name>\n</portfolio>\n");
    const std::size_t files_before = pfl_count();
    std::string path;
    TCreateNewPortfolio dialog(nullptr, path, install.install_dir(),
                               [](const std::string& name) { return name == "Carol"; });
    dialog.show();
    for (const char* name : {"", "../Eve", "Bob", "Carol"}) {
        dialog.NameEdit->setText(QString::fromLatin1(name));
        dialog.CreateBtn->click();
        EXPECT_TRUE(dialog.isVisible()) << name;
        EXPECT_EQ(path, "") << name;
    }
    ASSERT_EQ(dialogs->messages.size(), 4u);
    EXPECT_THAT(dialogs->messages[2].text, HasSubstr("already exists"));
    EXPECT_THAT(dialogs->messages[3].text, HasSubstr("already exists"));
    EXPECT_EQ(pfl_count(), files_before);
    EXPECT_THAT(install.read_file("portfolio/Bob.pfl"), HasSubstr("Bob"));

    // After the refusals a good name still goes through.
    dialog.NameEdit->setText("Dave");
    dialog.CreateBtn->click();
    EXPECT_EQ(path, install.path("portfolio/Dave.pfl"));
}

TEST_F(PortfolioDialogs, NewPortfolioQuitOrCloseWritesNothing)
{
    const std::size_t files_before = pfl_count();
    test_support::answer_next_modal<TCreateNewPortfolio>([](TCreateNewPortfolio& d) {
        d.NameEdit->setText("Ann");
        d.QuitBtn->click();
    });
    EXPECT_EQ(TCreateNewPortfolio::ask(nullptr, install.install_dir()), "");
    test_support::answer_next_modal<TCreateNewPortfolio>([](TCreateNewPortfolio& d) {
        d.NameEdit->setText("Ann");
        d.close();
    });
    EXPECT_EQ(TCreateNewPortfolio::ask(nullptr, install.install_dir()), "");
    EXPECT_EQ(pfl_count(), files_before);
}

TEST_F(PortfolioDialogs, CloseTradeEstimatedActualAndRefused)
{
    {
        close_trade_request request;
        TCloseTradeForm dialog(nullptr, request);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Close Trade");
        EXPECT_TRUE(dialog.EstRadioButton->isChecked());
        dialog.BidEdit->setText("junk");
        dialog.CloseTradeBtn->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(request.confirmed);
        EXPECT_TRUE(request.use_estimated);
        EXPECT_EQ(request.bid, 0);
    }
    {
        close_trade_request request;
        TCloseTradeForm dialog(nullptr, request);
        dialog.show();
        dialog.ActualRadioButton->setChecked(true);
        dialog.BidEdit->setText("95");
        dialog.OfferEdit->setText("97");
        dialog.CloseTradeBtn->click();
        EXPECT_TRUE(request.confirmed);
        EXPECT_FALSE(request.use_estimated);
        EXPECT_EQ(request.bid, 95);
        EXPECT_EQ(request.offer, 97);
    }
    {
        close_trade_request request;
        TCloseTradeForm dialog(nullptr, request);
        dialog.show();
        dialog.ActualRadioButton->setChecked(true);
        dialog.BidEdit->setText("95");
        dialog.CloseTradeBtn->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_THAT(dialogs->messages[0].text, HasSubstr("Offer Price"));
        dialog.QuitBtn->click();
        EXPECT_FALSE(request.confirmed);
        EXPECT_EQ(request.bid, 0);
    }
}

TEST_F(PortfolioDialogs, ClosingThroughTheCommandNeverClosesTwice)
{
    portfolio owner;
    auto account = std::make_unique<broker_account>();
    account->set_account_balance(1000);
    owner.add_broker_account(std::move(account));
    owner.set_default_account(0);
    auto leg = std::make_unique<stock_trade>();
    leg->set_symbol("VOD");
    leg->set_market("LSE");
    leg->set_action(trade_action::buy);
    leg->set_bid_price(99);
    leg->set_offer_price(101);
    leg->set_num_shares(100);
    auto made = std::make_unique<composite_trade>();
    made->set_symbol("VOD");
    made->set_market("LSE");
    made->add_leg(std::move(leg));
    const std::string id = made->get_id();
    owner.add_trade(std::move(made));
    const auto no_price = [](const std::string&) { return 0.0; };

    test_support::answer_next_modal<TCloseTradeForm>([](TCloseTradeForm& d) {
        d.ActualRadioButton->setChecked(true);
        d.BidEdit->setText("110");
        d.OfferEdit->setText("111");
        d.CloseTradeBtn->click();
    });
    EXPECT_EQ(close_portfolio_trade(nullptr, owner, id, no_price), close_trade_result::closed);
    EXPECT_FALSE(owner.find_trade(id)->get_is_open());
    const double balance = owner.get_broker_accounts().front()->get_account_balance();

    // Refused before any dialog opens.
    EXPECT_EQ(close_portfolio_trade(nullptr, owner, id, no_price), close_trade_result::already_closed);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "This trade is already closed");
    EXPECT_EQ(owner.get_broker_accounts().front()->get_account_balance(), balance);
}

TEST_F(PortfolioDialogs, NewAccountHidesThePasswordAndCopiesTheFields)
{
    bool ok = false;
    broker_account account;
    const double limit = account.get_credit_limit();
    TCreateBrokerAccount dialog(nullptr, ok, account);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "New Account");
    EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
    dialog.BrokerNameEdit->setText("Low Cost Shares");
    dialog.WebsiteEdit->setText("https://broker.example");
    dialog.YourNameEdit->setText("Ann");
    dialog.LoginNameEdit->setText("ann");
    dialog.PasswordEdit->setText("s3cret-Pa55");
    EXPECT_NE(dialog.PasswordEdit->displayText(), "s3cret-Pa55");
    dialog.CreateBtn->click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(account.get_broker_name(), "Low Cost Shares");
    EXPECT_EQ(account.get_website(), "https://broker.example");
    EXPECT_EQ(account.get_owner_pfolio_name(), "Ann");
    EXPECT_EQ(account.get_point_of_contact(), "");  // an empty field is taken as typed
    EXPECT_EQ(account.get_credit_limit(), limit);
    EXPECT_EQ(account.get_password().reveal(), "s3cret-Pa55");
    // Left nowhere else: not in the field, not in a log.
    EXPECT_EQ(dialog.PasswordEdit->text(), "");
    for (const auto& line : error_lines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("s3cret")));
    for (const auto& line : activity_lines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("s3cret")));
}

TEST_F(PortfolioDialogs, NewAccountQuitGivesNoAccount)
{
    test_support::answer_next_modal<TCreateBrokerAccount>([](TCreateBrokerAccount& d) {
        d.BrokerNameEdit->setText("Somebody");
        d.QuitBtn->click();
    });
    const std::string folder = install.install_dir();
    EXPECT_EQ(ask_new_broker_account(nullptr, folder), nullptr);
    test_support::answer_next_modal<TCreateBrokerAccount>([](TCreateBrokerAccount& d) {
        d.BrokerNameEdit->setText("Somebody");
        d.CreateBtn->click();
    });
    install.write_file("broker_account.setup",
                       " <submission_address> https://broker.example/orders </submission_address>\n");
    const auto made = ask_new_broker_account(nullptr, folder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_broker_name(), "Somebody");
    // The installation's on-line details, where the dialog has no field for them.
    EXPECT_EQ(made->get_submission_address(), "https://broker.example/orders");
}

} // namespace

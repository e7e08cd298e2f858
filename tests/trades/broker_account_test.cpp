#include "trades/broker_account.h"

#include <sstream>

#include <gtest/gtest.h>

#include "support/installation_fixture.h"
#include "text/file_text.h"
#include "trades/broker_account_sort.h"
#include "trades/record_reader.h"
#include "trades_test_support.h"

namespace {

using list = std::vector<std::string>;

class BrokerAccount : public test_support::installation_fixture {
protected:
    std::string written(const broker_account& account) const
    {
        std::ostringstream out;
        account.write_tagged_text(out);
        return out.str();
    }
};

TEST_F(BrokerAccount, OnlineDetailsComeFromTheInstallationsSettings)
{
    // The bundled settings hold the placeholders an account has always started with.
    const std::string source_dir = VELMORA_SOURCE_DIR;
    const broker_account_defaults bundled =
        read_broker_account_defaults(source_dir + "/default_install");
    EXPECT_EQ(bundled.submission_address, "https://www.mybroker.example/submit_online");
    EXPECT_EQ(bundled.login_name, "myname");
    EXPECT_EQ(bundled.password.reveal(), "tulbexfinq");
    EXPECT_EQ(bundled.signature.reveal(), "5820379146");
    EXPECT_EQ(bundled.first_account_signature.reveal(), "qorvandelik");

    // No settings file: no built-in details either.
    const std::string folder = install.install_dir();
    const broker_account bare(read_broker_account_defaults(folder));
    EXPECT_EQ(bare.get_login_name(), "");
    EXPECT_TRUE(bare.get_password().empty());
    EXPECT_EQ(bare.get_submission_address(), "");

    install.write_file("broker_account.setup",
                       " <login_name> ann </login_name>\n <password> s3cret &amp; more </password>\n"
                       " <signature> 111 </signature>\n"
                       " <first_account_signature> 222 </first_account_signature>\n");
    const broker_account blank(read_broker_account_defaults(folder));
    EXPECT_EQ(blank.get_login_name(), "ann");
    EXPECT_EQ(blank.get_password().reveal(), "s3cret & more");
    EXPECT_EQ(blank.get_signature().reveal(), "111");
    // Only the folder given is read: none given, no details, whatever the installation holds.
    EXPECT_EQ(broker_account().get_login_name(), "");
    EXPECT_EQ(read_broker_account_defaults("").login_name, "");
    const broker_account first("MyBroker", "ann", "0123", "a@b.example", "MyDealer", "DEFAULT",
                               read_broker_account_defaults(folder));
    EXPECT_EQ(first.get_signature().reveal(), "222");
    EXPECT_EQ(first.get_owner_pfolio_name(), "ann");
    EXPECT_EQ(first.get_name_of_account_type(), "DEFAULT");
    EXPECT_EQ(first.get_website(), "");
    EXPECT_DOUBLE_EQ(first.get_credit_limit(), 10000);
}

TEST_F(BrokerAccount, APasswordStaysInMemory)
{
    broker_account account;
    account.set_password(secret_text("hunter2-typed"));
    account.set_signature(secret_text("sig-typed"));
    account.set_login_name("ann-login");
    const std::string text = written(account);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(text.find("sig-typed"), std::string::npos);
    EXPECT_EQ(text.find("ann-login"), std::string::npos);
    EXPECT_EQ(account.get_password().masked(), "********");
    EXPECT_EQ(account.get_password().reveal(), "hunter2-typed");
    EXPECT_EQ(secret_text().masked(), "");

    broker_account back;
    back.read_tagged_text(text);
    EXPECT_TRUE(back.get_password().empty());
}

TEST_F(BrokerAccount, RecordRoundTripAndOlderFiles)
{
    broker_account account;
    account.set_broker_name("Smith & Co <UK>");
    account.set_account_balance(0.5);
    account.set_num_trades_made(7);
    const std::string text = written(account);
    EXPECT_EQ(text,
              "<broker_account>\n <owner_pfolio_name> CurrentUser </owner_pfolio_name>\n"
              " <broker_name> Smith &amp; Co &lt;UK&gt; </broker_name>\n"
              " <point_of_contact> MyDealer </point_of_contact>\n"
              " <telephone_num> 0123456789 </telephone_num>\n"
              " <email_address> dealer@mybroker.example </email_address>\n"
              " <name_of_account_type> Ordinary </name_of_account_type>\n"
              " <num_open_trades> 0 </num_open_trades>\n <num_trades_made> 7 </num_trades_made>\n"
              " <account_balance> 0.5 </account_balance>\n <credit_limit> 10000 </credit_limit>\n"
              "</broker_account>\n");

    broker_account back;
    back.read_tagged_text(text);
    EXPECT_EQ(written(back), text);
    EXPECT_EQ(back.get_broker_name(), "Smith & Co <UK>");
    EXPECT_EQ(back.get_trades_offered(), (list{"STOCK_TRADE", "CFD", "SPREAD_BET", "OPTION_TRADE"}));

    broker_account offered;
    offered.read_tagged_text(
        "<broker_account>\n <trades_offered> CFD OPTION_TRADE </trades_offered>\n" +
        trades_test::with_value(text, "num_open_trades", "many").substr(17));
    EXPECT_EQ(offered.get_trades_offered(), (list{"CFD", "OPTION_TRADE", "STOCK_TRADE", "CFD",
                                                  "SPREAD_BET", "OPTION_TRADE"}));
    EXPECT_EQ(offered.get_num_open_trades(), 0);
    EXPECT_EQ(offered.get_broker_name(), "Smith & Co <UK>");

    // A record cut short (after any line, or a line missing) is refused and changes nothing,
    // but for the credit limit, whose lost line reads as a new account's 10000; trades_offered
    // is optional, but not when it is left open.
    const std::string last_line = " <credit_limit> 10000 </credit_limit>\n";
    for (std::size_t end = text.find('\n'); end + 1 < text.size() - 20; end = text.find('\n', end + 1)) {
        broker_account cut;
        const std::string line = text.substr(end + 1, text.find('\n', end + 1) - end);
        const std::string tag = line.substr(2, line.find('>') - 2);
        if (line == last_line) {
            broker_account defaulted;
            defaulted.set_credit_limit(-5);
            defaulted.read_tagged_text(trades_test::without_line(text, tag));
            EXPECT_EQ(written(defaulted), text);
            continue;
        }
        EXPECT_THROW(cut.read_tagged_text(text.substr(0, end + 1) + "</broker_account>\n"),
                     damaged_record) << end;
        EXPECT_EQ(cut.get_broker_name(), broker_account().get_broker_name());
        EXPECT_THROW(cut.read_tagged_text(trades_test::without_line(text, tag)), damaged_record) << tag;
    }
    broker_account open_list;
    EXPECT_THROW(open_list.read_tagged_text("<broker_account>\n <trades_offered> CFD\n" +
                                            text.substr(17)),
                 damaged_record);
}

TEST_F(BrokerAccount, GridSortsByThreeColumns)
{
    broker_account a, b, c;
    a.set_broker_name("Beta");
    b.set_broker_name("Alpha");
    c.set_broker_name("Gamma");
    a.set_account_balance(5);
    b.set_account_balance(9);
    c.set_account_balance(1);
    std::vector<broker_account*> accounts{&a, &b, &c};
    const auto names = [&] {
        list n;
        for (const broker_account* x : accounts)
            n.push_back(x->get_broker_name());
        return n;
    };
    sort_broker_accounts(accounts, 0, true);
    EXPECT_EQ(names(), (list{"Alpha", "Beta", "Gamma"}));
    sort_broker_accounts(accounts, 0, false);
    EXPECT_EQ(names(), (list{"Gamma", "Beta", "Alpha"}));
    sort_broker_accounts(accounts, 3, true);
    EXPECT_EQ(names(), (list{"Gamma", "Beta", "Alpha"}));
    sort_broker_accounts(accounts, 1, true);
    EXPECT_EQ(names(), (list{"Gamma", "Beta", "Alpha"}));
    EXPECT_FALSE(broker_account_less_by_broker_name(nullptr, &a));
    EXPECT_FALSE(broker_account_less_by_account_balance(&a, nullptr));
    EXPECT_FALSE(broker_account_less_by_num_trades_made(nullptr, nullptr));
}

} // namespace

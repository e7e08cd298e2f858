// The ".pfl" file: both layouts, escaping, damaged inputs, backups and saves that fail.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/stochastic_analyzer.h"
#include "platform/dialogs.h"
#include "platform/random_numbers.h"
#include "plotting/histo2d.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace portfolio_test;

class PortfolioFile : public test_support::installation_fixture {
protected:
    portfolio_context context() const { return {install.install_dir(), {}}; }
    std::string pfl(const std::string& name) const { return install.path("portfolio/" + name); }

    // The bundled demonstration with its analyser damaged, alone in the portfolio folder:
    // the analyser is refused with a loss `said` matches, its trade is read, and the record
    // stays in the file as `kept` at the next save. The portfolio, for more checks.
    std::unique_ptr<portfolio> load_demo_refusing_its_analyser(
        const std::string& damaged, const std::string& kept, const ::testing::Matcher<std::string>& said)
    {
        for (const auto& entry : std::filesystem::directory_iterator(install.path("portfolio")))
            std::filesystem::remove(entry.path());
        install.write_file("portfolio/demo.pfl", damaged);
        auto p = std::make_unique<portfolio>(context());
        p->load_from_file(pfl("demo.pfl"));
        EXPECT_TRUE(p->get_analyzers().empty());
        EXPECT_EQ(p->get_trades().size(), 1u);
        EXPECT_THAT(p->get_read_losses(), Contains(said));
        p->add_trade(make_composite("VOD", "LSE", 1));
        const std::string saved = install.read_file("portfolio/demo.pfl");
        EXPECT_NE(saved.find(kept), std::string::npos) << saved;
        return p;
    }

    // The user's file holding one open VOD trade; its bytes.
    std::string write_one_trade(const std::string& user)
    {
        portfolio start(context());
        start.set_user_name(user);
        start.add_trade(make_composite("VOD", "LSE", 1));
        install.write_file("portfolio/" + user + ".pfl", portfolio_file::to_text(start));
        return install.read_file("portfolio/" + user + ".pfl");
    }
};

std::unique_ptr<broker_account> account(const std::string& broker, double balance)
{
    auto a = std::make_unique<broker_account>();
    a->set_broker_name(broker);
    a->set_account_balance(balance);
    return a;
}

TEST_F(PortfolioFile, WrittenAndReadBackAlike)
{
    portfolio first(context());
    first.set_user_name("ann <unique_id> forged </unique_id>");
    first.set_email("ann&co@example.org");
    first.set_email_account_host("smtp.example.org");
    first.set_email_account_userid("ann");
    first.set_telephone_number("  0161 496 0000  ");
    first.set_creation_time(45355.5234953704);
    first.set_unique_id("PFL_45355.5234953704abcdefghij");
    first.add_trade(make_composite("VOD", "LSE", 3));
    first.add_trade(make_composite("BT.A", "LSE", 1));
    first.add_broker_account(account("First Broker", 1250.5));
    first.add_broker_account(account("Second <Broker>", -3));
    std::unique_ptr<analyzer> done = finished_analyzer("ST45355.5", "VOD.LSE");
    first.add_analyzer(done);
    std::unique_ptr<analyzer> unfinished = std::make_unique<stochastic_analyzer>();
    first.add_analyzer(unfinished);

    const std::string text = portfolio_file::to_text(first);
    EXPECT_THAT(text, Not(HasSubstr("<unique_id> forged")));

    portfolio second(context());
    EXPECT_TRUE(portfolio_file::read(second, text).empty());
    EXPECT_EQ(second.get_user_name(), "ann <unique_id> forged </unique_id>");
    EXPECT_EQ(second.get_unique_id(), "PFL_45355.5234953704abcdefghij");
    EXPECT_EQ(second.get_email(), "ann&co@example.org");
    EXPECT_EQ(second.get_email_account_host(), "smtp.example.org");
    EXPECT_EQ(second.get_email_account_userid(), "ann");
    EXPECT_EQ(second.get_telephone_number(), "0161 496 0000");  // ends trimmed, inside kept
    EXPECT_NEAR(second.get_creation_time(), 45355.5234953704, 1e-7);  // 12 digits
    ASSERT_EQ(second.get_trades().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second.get_trades()[i]->get_id(), first.get_trades()[i]->get_id());
        EXPECT_EQ(second.get_trades()[i]->get_num_trades(), first.get_trades()[i]->get_num_trades());
    }
    const auto* legs = dynamic_cast<const composite_trade*>(second.get_trades()[0].get());
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->get_legs()[0]->get_type_name(), "STOCK_TRADE");
    EXPECT_EQ(legs->get_legs()[1]->get_type_name(), "CFD");
    ASSERT_EQ(second.get_broker_accounts().size(), 2u);
    EXPECT_EQ(second.get_broker_accounts()[1]->get_broker_name(), "Second <Broker>");
    EXPECT_DOUBLE_EQ(second.get_broker_accounts()[0]->get_account_balance(), 1250.5);
    EXPECT_EQ(second.get_default_account_index(), 0);
    ASSERT_EQ(second.get_analyzers().size(), 1u);  // the unfinished one leaves no trace
    EXPECT_EQ(second.get_analyzers()[0]->get_unique_id(), "ST45355.5");
    const std::string again = portfolio_file::to_text(second);
    portfolio third(context());
    portfolio_file::read(third, again);
    EXPECT_EQ(portfolio_file::to_text(third), again);
}

// A trade read from its record takes the record's identifier and draws none of its own: the
// process's generator, whose letters end every new identifier, is where it was after reading
// composites of several legs.
TEST_F(PortfolioFile, TradesReadFromTheFileDrawNoIdentifiers)
{
    portfolio first(context());
    first.set_user_name("ann");
    for (int i = 0; i < 3; ++i)
        first.add_trade(make_composite("VOD", "LSE", 4));
    const std::string text = portfolio_file::to_text(first);
    random_source::reseed(20261217);
    const std::int64_t next_draw = random_source::int_in_range(0, 1 << 30);
    random_source::reseed(20261217);
    portfolio second(context());
    ASSERT_TRUE(portfolio_file::read(second, text).empty());
    EXPECT_EQ(random_source::int_in_range(0, 1 << 30), next_draw);
    ASSERT_EQ(second.get_trades().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& was = dynamic_cast<const composite_trade&>(*first.get_trades()[i]);
        const auto& now = dynamic_cast<const composite_trade&>(*second.get_trades()[i]);
        EXPECT_EQ(now.get_id(), was.get_id());
        ASSERT_EQ(now.get_legs().size(), 4u);
        for (std::size_t leg = 0; leg < 4; ++leg)
            EXPECT_EQ(now.get_legs()[leg]->get_id(), was.get_legs()[leg]->get_id());
    }
    EXPECT_EQ(portfolio_file::to_text(second), text);
}

TEST_F(PortfolioFile, FirstFileIsReadAndRewrittenInTheFullForm)
{
    portfolio_header fields;
    fields.user_name = "bob";
    fields.email = "bob@example.org";
    fields.region = "UK";
    fields.creation_time = 45400.25;
    fields.unique_id = "PFL_45400.25qwertyuiop";
    std::ostringstream out;
    portfolio_file::write_first(fields, *account("Default Broker", 0), out);
    install.write_file("portfolio/bob.pfl", out.str());
    install.write_file("broker_account.setup", " <login_name> bob-login </login_name>\n");

    portfolio p(context());
    p.load_from_file(pfl("bob.pfl"));
    EXPECT_FALSE(p.read_with_losses());
    EXPECT_EQ(p.get_user_name(), "bob");
    EXPECT_DOUBLE_EQ(p.get_creation_time(), 45400.25);
    EXPECT_EQ(p.get_unique_id(), "PFL_45400.25qwertyuiop");
    ASSERT_EQ(p.get_broker_accounts().size(), 1u);
    // The on-line details the file never holds come from the portfolio's installation.
    EXPECT_EQ(p.get_broker_accounts()[0]->get_login_name(), "bob-login");
    EXPECT_EQ(p.get_default_account_index(), 0);
    EXPECT_TRUE(p.get_trades().empty());
    EXPECT_EQ(install.read_file("portfolio/bob.pfl"), out.str());  // reading writes nothing

    ASSERT_TRUE(p.save());
    const std::string rewritten = install.read_file("portfolio/bob.pfl");
    EXPECT_THAT(rewritten, Not(HasSubstr("<region>")));
    EXPECT_THAT(rewritten, HasSubstr("<trades>\n</trades>\n<alarms>\n</alarms>\n"));
    EXPECT_THAT(rewritten, HasSubstr("<analyzers>\n</analyzers>\n</portfolio>\n"));
}

portfolio_header dora_header()
{
    portfolio_header header;
    header.user_name = "dora <d>";
    header.email = "dora@example.org";
    header.email_account_host = "smtp.example.org";
    header.email_account_userid = "dora";
    header.creation_time = 45355.5234953704;
    header.telephone_number = "0161 496 0001";
    header.unique_id = "PFL_45355.5234953704abcdefghij";
    return header;
}

// A portfolio's file and a new portfolio's first file begin with the same header; the first
// file's alone carries the region.
TEST_F(PortfolioFile, BothWritersWriteOneHeader)
{
    const portfolio_header header = dora_header();
    portfolio full(context());
    full.set_user_name(header.user_name);
    full.set_email(header.email);
    full.set_email_account_host(header.email_account_host);
    full.set_email_account_userid(header.email_account_userid);
    full.set_creation_time(header.creation_time);
    full.set_telephone_number(header.telephone_number);
    full.set_unique_id(header.unique_id);
    const std::string full_text = portfolio_file::to_text(full);
    const std::string full_header = full_text.substr(0, full_text.find("<trades>"));
    EXPECT_EQ(full_header, "<portfolio>\n"
                           " <user_name> dora &lt;d&gt; </user_name>\n"
                           " <email> dora@example.org </email>\n"
                           " <email_account_host> smtp.example.org </email_account_host>\n"
                           " <email_account_userid> dora </email_account_userid>\n"
                           " <telephone_number> 0161 496 0001 </telephone_number>\n"
                           " <creation_time> 45355.5234954 </creation_time>\n"
                           " <unique_id> PFL_45355.5234953704abcdefghij </unique_id>\n");

    portfolio_header with_region = header;
    with_region.region = "EU";
    std::ostringstream first;
    portfolio_file::write_first(with_region, *account("Default Broker", 0), first);
    const std::string first_text = first.str();
    std::string expected = full_header;
    expected.insert(expected.find(" <telephone_number>"), " <region> EU </region>\n");
    EXPECT_EQ(first_text.substr(0, first_text.find("<broker_accounts>")), expected);
}

// First files written before both writers shared the header (the creation time, its line
// ending in a blank, before the telephone number) read as the first files written now.
TEST_F(PortfolioFile, FirstFilesOfTheEarlierLayoutReadAsNewOnes)
{
    const portfolio_header header = dora_header();
    std::ostringstream account_record;
    account("Default Broker", 0)->write_tagged_text(account_record);
    const std::string earlier = "<portfolio>\n"
                                " <user_name> dora &lt;d&gt; </user_name>\n"
                                " <email> dora@example.org </email>\n"
                                " <email_account_host> smtp.example.org </email_account_host>\n"
                                " <email_account_userid> dora </email_account_userid>\n"
                                " <region> EU </region>\n"
                                " <creation_time> 45355.5234954 </creation_time> \n"
                                " <telephone_number> 0161 496 0001 </telephone_number>\n"
                                " <unique_id> PFL_45355.5234953704abcdefghij </unique_id>\n"
                                "<broker_accounts> \n" +
                                account_record.str() +
                                "</broker_accounts> \n"
                                "</portfolio>\n";
    portfolio from_earlier(context());
    EXPECT_TRUE(portfolio_file::read(from_earlier, earlier).empty());
    EXPECT_EQ(from_earlier.get_user_name(), "dora <d>");
    EXPECT_EQ(from_earlier.get_telephone_number(), "0161 496 0001");
    EXPECT_NEAR(from_earlier.get_creation_time(), header.creation_time, 1e-7);

    portfolio_header with_region = header;
    with_region.region = "EU";
    std::ostringstream now;
    portfolio_file::write_first(with_region, *account("Default Broker", 0), now);
    portfolio from_now(context());
    EXPECT_TRUE(portfolio_file::read(from_now, now.str()).empty());
    EXPECT_EQ(portfolio_file::to_text(from_earlier), portfolio_file::to_text(from_now));
}

// Damaged or odd inputs: what is read, and whether the file counts as read with losses.
struct damaged_case {
    const char* name;
    std::string text;
    bool refused;
    const char* user_name;
    std::size_t accounts, trades, analysers;
    bool losses;
};

std::string whole_file(const std::string& trades, const std::string& accounts,
                       const std::string& analysers)
{
    return "<portfolio>\n <user_name> carol </user_name>\n <creation_time> 45000.5 </creation_time>\n"
           " <unique_id> PFL_1 </unique_id>\n<trades>\n" + trades + "</trades>\n<alarms>\n</alarms>\n"
           "<broker_accounts> \n" + accounts + "</broker_accounts>\n<analyzers>\n" + analysers +
           "</analyzers>\n</portfolio>\n";
}

TEST_F(PortfolioFile, DamagedInputs)
{
    const std::string trade = make_composite("VOD", "LSE", 2)->to_tagged_text();
    std::ostringstream acc;
    account("B", 1)->write_tagged_text(acc);
    const std::string one_account = acc.str();
    const std::string analyser = "<stochastic>" + stochastic_record("ST45355.5", "VOD.LSE") + "</stochastic>\n";
    const std::string full = whole_file(trade + trade, one_account, analyser);
    const std::string cut_in_second_trade = full.substr(0, full.find(trade) + trade.size() + trade.size() / 2);

    const std::vector<damaged_case> cases = {
        {"empty text", "", true, "", 0, 0, 0, false},
        {"garbage", "\x01\x02 not a portfolio at all \xff", true, "", 0, 0, 0, false},
        {"whole", full, false, "carol", 1, 2, 1, false},
        {"CR LF line ends", [&] { std::string t; for (char c : full) { if (c == '\n') t += '\r'; t += c; } return t; }(),
         false, "carol", 1, 2, 1, false},
        {"missing user name", "<portfolio>\n <unique_id> PFL_1 </unique_id>\n</portfolio>\n", false, "", 0, 0, 0, true},
        {"missing email only", whole_file("", "", ""), false, "carol", 0, 0, 0, false},
        {"first occurrence wins", "<portfolio>\n <user_name> first </user_name>\n <user_name> second </user_name>\n</portfolio>\n",
         false, "first", 0, 0, 0, false},
        {"cut off inside the second trade", cut_in_second_trade, false, "carol", 0, 1, 0, true},
        {"unclosed trade in the middle",
         whole_file(trade.substr(0, trade.size() - 20) + "\n", one_account, analyser), false, "carol", 1, 0, 1, true},
        {"unclosed accounts section",
         "<portfolio>\n <user_name> carol </user_name>\n<broker_accounts>\n" + one_account + one_account.substr(0, 30),
         false, "carol", 1, 0, 0, true},
        {"analyser record refused",
         whole_file("", "", "<stochastic> <unique_id> ../../x </unique_id> </stochastic>\n"), false, "carol", 0, 0, 0, true},
        {"leg standing alone in trades", whole_file("<stock_trade>\n <id> x </id>\n</stock_trade>\n", "", ""),
         false, "carol", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portfolio p(context());
        if (c.refused) {
            EXPECT_THROW(portfolio_file::read(p, c.text), portfolio_file_error);
            continue;
        }
        const auto losses = portfolio_file::read(p, c.text);
        EXPECT_EQ(p.get_user_name(), c.user_name);
        EXPECT_EQ(p.get_broker_accounts().size(), c.accounts);
        EXPECT_EQ(p.get_trades().size(), c.trades);
        EXPECT_EQ(p.get_analyzers().size(), c.analysers);
        EXPECT_EQ(!losses.empty(), c.losses);
    }
}

// A record cut open by another one written into it: the outer record's head is not closed and
// its tail stands after the inner record with no opening line. Both are kept as they stood, and
// written back they must not join into a record the file never held.
TEST_F(PortfolioFile, AnOpenRecordWrittenBackTakesInNoOtherKeptText)
{
    std::ostringstream one;
    account("Inner", 1)->write_tagged_text(one);
    std::ostringstream two;
    account("Outer", 2)->write_tagged_text(two);
    const std::string outer = two.str();
    const std::size_t cut = outer.find("<telephone_num>");
    const std::string head = outer.substr(0, cut) + "<telephone_num> 0000\n";
    const std::string tail = "00 </telephone_num>\n" + outer.substr(outer.find('\n', cut) + 1);
    const std::string text = whole_file("", head + one.str() + tail, "");

    portfolio first(context());
    const auto losses = portfolio_file::read(first, text);
    EXPECT_THAT(losses, Contains(HasSubstr("a broker_account record is not closed")));
    EXPECT_THAT(losses, Contains(HasSubstr("no whole record (its opening line is lost)")));
    ASSERT_EQ(first.get_broker_accounts().size(), 1u);
    EXPECT_EQ(first.get_broker_accounts().front()->get_broker_name(), "Inner");

    const std::string once = portfolio_file::to_text(first);
    EXPECT_NE(once.find(head), std::string::npos) << once;
    EXPECT_NE(once.find(tail), std::string::npos) << once;
    portfolio second(context());
    EXPECT_THAT(portfolio_file::read(second, once), Contains(HasSubstr("a broker_account record is not closed")));
    ASSERT_EQ(second.get_broker_accounts().size(), 1u);
    EXPECT_EQ(second.get_broker_accounts().front()->get_broker_name(), "Inner");
    EXPECT_EQ(portfolio_file::to_text(second), once);
}

TEST_F(PortfolioFile, OwnCreationTimeIsNeverTakenFromARecordInside)
{
    const std::string text = "<portfolio>\n <user_name> dave </user_name>\n<trades>\n" +
                             make_composite("VOD", "LSE", 1)->to_tagged_text() + "</trades>\n</portfolio>\n";
    portfolio p(context());
    portfolio_file::read(p, text);
    EXPECT_EQ(p.get_creation_time(), -1);
    EXPECT_EQ(p.get_trades().size(), 1u);
}

// Runs of carriage returns before a line end go whole, so reading what was written gives the
// same values again.
TEST_F(PortfolioFile, ReturnsBeforeLineEndsGoWholeSoARewriteReadsTheSame)
{
    const std::string text = "<portfolio>\r\n <user_name> erin </user_name>\r\r\n"
                             " <unique_id> PFL_1 x\r\r\r\ny\rz </unique_id>\r\n</portfolio>\r\n";
    portfolio first(context());
    portfolio_file::read(first, text);
    EXPECT_EQ(first.get_user_name(), "erin");
    EXPECT_EQ(first.get_unique_id(), "PFL_1 x\ny\rz");
    portfolio second(context());
    portfolio_file::read(second, portfolio_file::to_text(first));
    EXPECT_EQ(second.get_unique_id(), first.get_unique_id());
}

TEST_F(PortfolioFile, AFileReadWithLossesIsKeptAsideBeforeItIsRewritten)
{
    const std::string trade = make_composite("VOD", "LSE", 2)->to_tagged_text();
    const std::string whole = whole_file(trade + trade, "", "");
    const std::string truncated = whole.substr(0, whole.find(trade) + trade.size() + trade.size() / 2);
    install.write_file("portfolio/carol.pfl", truncated);

    portfolio p(context());
    p.load_from_file(pfl("carol.pfl"));
    ASSERT_TRUE(p.read_with_losses());
    EXPECT_EQ(p.get_trades().size(), 1u);
    // The losses name the line where the cut record begins.
    const auto cut_at = static_cast<std::ptrdiff_t>(truncated.rfind("<composite_trade>"));
    const std::string line =
        "line " + std::to_string(1 + std::count(truncated.begin(), truncated.begin() + cut_at, '\n'));
    EXPECT_THAT(p.get_read_losses(), Contains(line + ": a composite_trade record is not closed"));
    EXPECT_THAT(p.get_read_losses(), Contains(HasSubstr(": section trades is not closed")));
    EXPECT_EQ(p.get_backup_path(), pfl("carol.pfl") + ".bak");
    EXPECT_EQ(install.read_file("portfolio/carol.pfl.bak"), truncated);

    p.add_trade(make_composite("BP", "LSE", 1));
    EXPECT_FALSE(p.last_save_failed());
    EXPECT_EQ(install.read_file("portfolio/carol.pfl.bak"), truncated);
    // The cut record stays in the file as it stood, named again at the next read. The file
    // is now what a rewrite of what it gives writes: the copy taken first stays the one.
    const std::string rewritten = install.read_file("portfolio/carol.pfl");
    EXPECT_NE(rewritten.find(truncated.substr(truncated.rfind("<composite_trade>"))), std::string::npos);
    portfolio again(context());
    again.load_from_file(pfl("carol.pfl"));
    EXPECT_THAT(again.get_read_losses(), Contains(HasSubstr("a composite_trade record is not closed")));
    EXPECT_EQ(again.get_trades().size(), 2u);
    EXPECT_EQ(again.get_backup_path(), pfl("carol.pfl") + ".bak");
    EXPECT_FALSE(std::filesystem::exists(pfl("carol.pfl") + ".1.bak"));

    // A file damaged again in another way is kept beside the first copy.
    const std::string cut_again = rewritten.substr(0, rewritten.rfind("</trades>")) + "<composite_trade>\n" +
                                  rewritten.substr(rewritten.rfind("</trades>"));
    install.write_file("portfolio/carol.pfl", cut_again);
    portfolio third(context());
    third.load_from_file(pfl("carol.pfl"));
    EXPECT_EQ(third.get_backup_path(), pfl("carol.pfl") + ".1.bak");
    EXPECT_EQ(install.read_file("portfolio/carol.pfl.1.bak"), cut_again);
    EXPECT_EQ(install.read_file("portfolio/carol.pfl.bak"), truncated);
}

// A record its reader refuses is named by the line it starts on, the lines counted in the
// file as it stands (carriage returns before line ends go first).
TEST_F(PortfolioFile, ARefusedRecordIsNamedByItsLine)
{
    const std::string trade = make_composite("VOD", "LSE", 2)->to_tagged_text();
    const std::string refused = "<stochastic> <unique_id> ../../x </unique_id> </stochastic>\n";
    const std::string text = whole_file(trade + trade, "", refused);
    const std::string line =
        "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                 text.find("<stochastic>")), '\n'));
    std::string with_returns;
    for (char c : text) {
        if (c == '\n')
            with_returns += "\r";
        with_returns += c;
    }
    for (const std::string& form : {text, with_returns}) {
        portfolio p(context());
        EXPECT_THAT(portfolio_file::read(p, form),
                    Contains(::testing::StartsWith(line + ": a stochastic record cannot be read: ")));
        EXPECT_EQ(p.get_trades().size(), 2u);
    }
}

// A trade without legs, as an Execute without legs once booked, holds no position: it is left
// out and named, so the file is kept aside before it is rewritten without it.
TEST_F(PortfolioFile, ATradeWithoutLegsIsLeftOutAndNamed)
{
    const std::string trade = make_composite("VOD", "LSE", 2)->to_tagged_text();
    composite_trade empty;
    empty.set_symbol("III");
    empty.set_market("LSE");
    const std::string text = whole_file(trade + empty.to_tagged_text(), "", "");
    portfolio p(context());
    EXPECT_THAT(portfolio_file::read(p, text),
                Contains(HasSubstr("a composite_trade without legs is left out")));
    ASSERT_EQ(p.get_trades().size(), 1u);
    EXPECT_EQ(p.get_trades().front()->get_num_trades(), 2);
}

TEST_F(PortfolioFile, AFileThatIsNoPortfolioOrCannotBeReadIsRefusedAndLeftAlone)
{
    install.write_file("portfolio/junk.pfl", "just some words\n");
    {
        portfolio p(context());
        EXPECT_THROW(p.load_from_file(pfl("junk.pfl")), portfolio_file_error);
        EXPECT_EQ(p.get_file_path(), "");
        p.add_trade(make_composite("VOD", "LSE", 1));  // no file to write to
    }
    EXPECT_EQ(install.read_file("portfolio/junk.pfl"), "just some words\n");
    portfolio missing(context());
    EXPECT_THROW(missing.load_from_file(pfl("nobody.pfl")), portfolio_file_error);
    EXPECT_FALSE(std::filesystem::exists(pfl("nobody.pfl")));
}

// Writes fail beyond a few bytes while it lives, as on a full disk.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~file_size_limit()
    {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(PortfolioFile, AChangeWhoseSaveFailsIsTakenBackAndReported)
{
    const std::string before = write_one_trade("erin");

    portfolio p(context());
    p.load_from_file(pfl("erin.pfl"));
    std::vector<std::string> told;
    p.set_save_failure_listener([&](const std::string& message) { told.push_back(message); });
    auto recorder = std::make_unique<platform::recording_dialogs>();
    const platform::recording_dialogs& shown = *recorder;
    auto previous = platform::install_dialogs(std::move(recorder));
    {
        file_size_limit limit(64);
        ASSERT_TRUE(limit.active());
        std::unique_ptr<trade> handed = make_composite("BP", "LSE", 4);
        EXPECT_FALSE(p.add_trade(handed));
        EXPECT_TRUE(p.last_save_failed());
        // Taken back: the trade is the caller's again, the portfolio as the file holds it.
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed->get_symbol_key(), "BP.LSE");
        ASSERT_EQ(p.get_trades().size(), 1u);
        EXPECT_EQ(p.get_trades()[0]->get_symbol_key(), "VOD.LSE");
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], HasSubstr("erin"));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].text,
              "Add Trade is not done: writing " + pfl("erin.pfl") + " failed (File too large), "
              "so the portfolio is left as the file holds it.");
    platform::install_dialogs(std::move(previous));
    EXPECT_EQ(install.read_file("portfolio/erin.pfl"), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(install.path("portfolio")))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind

    // The next change is saved.
    p.add_trade(make_composite("BP", "LSE", 4));
    EXPECT_FALSE(p.last_save_failed());
    portfolio read(context());
    read.load_from_file(pfl("erin.pfl"));
    EXPECT_EQ(read.get_trades().size(), 2u);
}

// Revalued prices are no change of the user's: one whose save fails stays and is written when
// the portfolio ends.
TEST_F(PortfolioFile, AFailedSaveOfRevaluedPricesIsTriedAgainWhenThePortfolioEnds)
{
    const std::string before = write_one_trade("fay");
    {
        portfolio p(context());
        p.load_from_file(pfl("fay.pfl"));
        {
            file_size_limit limit(16);
            ASSERT_TRUE(limit.active());
            p.revalue_trade(p.get_trades()[0]->get_id(), price_of_share("VOD.LSE", 120));
            EXPECT_TRUE(p.last_save_failed());
        }
        EXPECT_EQ(install.read_file("portfolio/fay.pfl"), before);
    }
    portfolio read(context());
    read.load_from_file(pfl("fay.pfl"));
    EXPECT_EQ(read.get_trades()[0]->get_last_price(), 120);
}

} // namespace

namespace {

// A file as the program writes it reads back into a portfolio that writes the same bytes:
// composites of several legs and finished analysers whose fans have many slices of whole and
// fractional weights, one slice empty, as the installation of a long-time user holds them.
TEST_F(PortfolioFile, WhatItWritesReadsBackToTheSameBytes)
{
    portfolio first(context());
    first.set_user_name("gina");
    first.set_creation_time(46000.5);
    first.set_unique_id("PFL_46000.5abcdefghij");
    first.add_broker_account(account("Broker", 100));
    for (int i = 0; i < 3; ++i)
        first.add_trade(make_composite(i % 2 ? "VOD" : "BT.A", "LSE", 4));
    for (int n = 0; n < 2; ++n) {
        const double left = 46000.5 + n;
        histo2D fan(rectangle(300, 200, left, left + 5), 40, 200);
        for (int slice = 0; slice < 40; ++slice)
            for (int bin = 60; bin < 140 && slice != 5; ++bin)
                fan.set_weight(slice, bin, (slice * 7 + bin * 3) % 11 / (bin % 3 ? 1.0 : 3.0));
        // Each of the 1000 runs counts once in each slice but the empty one.
        for (int slice = 0; slice < 40; ++slice) {
            double counted = 0;
            for (int bin = 60; bin < 140 && slice != 5; ++bin)
                counted += fan.cell_weight(slice, bin);
            if (slice != 5)
                fan.set_weight(slice, 59, 1000 - counted);
        }
        std::ostringstream out;
        out.precision(12);
        out << " <unique_id> ST" << left << " </unique_id>\n <owner_name> gina </owner_name>\n"
            << " <type_name> STOCHASTIC </type_name>\n <target_index> VOD.LSE </target_index>\n"
            << " <creation_time> " << left << " </creation_time>\n <start_pt> " << left
            << " 250 </start_pt>\n <interval> 0.125 </interval>\n <num_steps> 40 </num_steps>\n"
            << " <num_bins> 200 </num_bins>\n <num_runs> 1000 </num_runs>\n <output_>\n";
        fan.write(out);
        out << " </output_>\n";
        auto made = std::make_unique<stochastic_analyzer>();
        ASSERT_TRUE(made->read_tagged_text(out.str()));
        std::unique_ptr<analyzer> a = std::move(made);
        first.add_analyzer(a);
    }
    const std::string text = portfolio_file::to_text(first);
    ASSERT_NE(text.find("0.333333333333"), std::string::npos);

    portfolio second(context());
    EXPECT_TRUE(portfolio_file::read(second, text).empty());
    EXPECT_EQ(portfolio_file::to_text(second), text);
    ASSERT_EQ(second.get_analyzers().size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const histo2D& was = *first.get_analyzers()[k]->get_output();
        const histo2D& now = *second.get_analyzers()[k]->get_output();
        ASSERT_EQ(now.slices.size(), was.slices.size());
        for (const auto& [index, slice] : was.slices) {
            EXPECT_EQ(now.slice(index)->bins, std::vector<histo1D::bin>(slice.bins.begin(), slice.bins.end()));
            EXPECT_EQ(now.slice(index)->start, slice.start);
            EXPECT_EQ(now.slice(index)->end, slice.end);
        }
    }
}

// The bundled demonstration portfolio reads whole, with its pictures as icons.
TEST_F(PortfolioFile, TheBundledDemoPortfolioReadsWhole)
{
    const std::string bundled = std::string(VELMORA_SOURCE_DIR) + "/default_install/portfolio/";
    for (const char* file : {"demo.pfl", "ST46000.5.bmp", "tt_ST46000.5.bmp"})
        test_support::write_bytes(pfl(file), test_support::read_bytes(bundled + file));
    portfolio p(context());
    p.load_from_file(pfl("demo.pfl"));
    EXPECT_FALSE(p.read_with_losses());
    EXPECT_EQ(p.get_user_name(), "Demo");
    ASSERT_EQ(p.get_trades().size(), 1u);
    EXPECT_EQ(p.get_trades()[0]->get_symbol_key(), "BARC.LSE");
    // A share trade: no expiry, on the composite or its leg.
    const auto& demo_trade = dynamic_cast<const composite_trade&>(*p.get_trades()[0]);
    EXPECT_EQ(demo_trade.get_expiry(), 0);
    ASSERT_EQ(demo_trade.get_legs().size(), 1u);
    EXPECT_EQ(demo_trade.get_legs()[0]->get_type_name(), "STOCK_TRADE");
    EXPECT_EQ(demo_trade.get_legs()[0]->get_expiry(), 0);
    ASSERT_EQ(p.get_broker_accounts().size(), 1u);
    ASSERT_EQ(p.get_analyzers().size(), 1u);
    EXPECT_TRUE(p.has_analyzer_icon("BARC", "LSE"));
    EXPECT_TRUE(p.has_trading_time_icon("BARC", "LSE"));
    EXPECT_EQ(install.read_file("portfolio/demo.pfl"), test_support::read_bytes(bundled + "demo.pfl"));
    // Written again, it reads back to the same bytes.
    const std::string written = portfolio_file::to_text(p);
    portfolio again(context());
    EXPECT_TRUE(portfolio_file::read(again, written).empty());
    EXPECT_EQ(portfolio_file::to_text(again), written);
    EXPECT_EQ(written, test_support::read_bytes(bundled + "demo.pfl"));
}

} // namespace

namespace {

// Each row of an analyser's grid carries its slice index. The bundled demonstration's analyser
// with any one row taken out is refused, named by its line with the row it lacks, and kept
// byte for byte, in the file at the next save and in the copy aside; its trade is read.
TEST_F(PortfolioFile, AnAnalysersGridWithoutAnyOneRowIsRefusedNamedAndKept)
{
    const std::string demo = test_support::read_bytes(std::string(VELMORA_SOURCE_DIR) +
                                                      "/default_install/portfolio/demo.pfl");
    const std::size_t record = demo.find("<stochastic>");
    const std::string line =
        "line " + std::to_string(1 + std::count(demo.begin(), demo.begin() + static_cast<std::ptrdiff_t>(record), '\n'));
    const std::string record_bytes = demo.substr(record, demo.find("</stochastic>\n") + 14 - record);
    // The rows, by their slice index: where each starts and ends in the file.
    struct grid_row {
        std::size_t start;
        std::size_t end;
    };
    std::vector<grid_row> rows;
    const std::size_t matrix_end = demo.find(" </matrix>");
    for (std::size_t at = demo.find(" <matrix>\n") + 10; at < matrix_end; at = demo.find('\n', at) + 1)
        rows.push_back({at, demo.find('\n', at) + 1});
    ASSERT_EQ(rows.size(), 13u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_TRUE(demo.substr(rows[k].start).starts_with(std::to_string(k) + " "));
        const std::string damaged = demo.substr(0, rows[k].start) + demo.substr(rows[k].end);
        std::string kept = record_bytes;
        kept.erase(rows[k].start - record, rows[k].end - rows[k].start);
        const auto p = load_demo_refusing_its_analyser(
            damaged, kept,
            ::testing::Eq(line + ": a stochastic record cannot be read: its fan of 13 slices "
                                 "should hold rows 0 to 12: row " + std::to_string(k) +
                          " is missing : ST46000.5"));
        EXPECT_THAT(p->damage_notice(), HasSubstr(line));
        EXPECT_EQ(install.read_file("portfolio/demo.pfl.bak"), damaged);
    }
}

} // namespace

namespace {

std::string bundled_demo()
{
    return test_support::read_bytes(std::string(VELMORA_SOURCE_DIR) +
                                    "/default_install/portfolio/demo.pfl");
}

// The line (from 1) of an offset of the text.
std::string line_of(const std::string& text, std::size_t offset)
{
    return "line " + std::to_string(1 + std::count(text.begin(),
                                                   text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Each of the portfolio's own lines damaged one way at a time is named at its own line with
// what is wrong there, the file is not rewritten, and the log says no line is missing that
// the file holds.
TEST_F(PortfolioFile, EachDamagedLineOfThePortfoliosOwnIsNamedWhereItStands)
{
    const std::string demo = bundled_demo();
    struct damage {
        const char* name;
        std::string (*apply)(const std::string& line, const std::string& tag);
        const char* said;
    };
    const std::vector<damage> damages = {
        {"closing tag lost",
         [](const std::string& line, const std::string& tag) {
             return line.substr(0, line.find("</" + tag + ">"));
         },
         "its line is not closed"},
        {"opening tag lost",
         [](const std::string& line, const std::string& tag) {
             std::string out = line;
             return out.erase(out.find("<" + tag + ">"), tag.size() + 2);
         },
         "its line has lost its opening tag"},
        {"value holds a closing tag",
         [](const std::string& line, const std::string& tag) {
             std::string out = line;
             return out.insert(out.find("<" + tag + ">") + tag.size() + 3, "</");
         },
         "its value holds a closing tag"},
    };
    for (const char* tag : {"user_name", "email", "email_account_host", "email_account_userid",
                            "telephone_number", "creation_time", "unique_id"}) {
        const std::size_t start = demo.find(" <" + std::string(tag) + ">");
        const std::size_t end = demo.find('\n', start);
        const std::string line = demo.substr(start, end - start);
        for (const damage& d : damages) {
            SCOPED_TRACE(std::string(tag) + ": " + d.name);
            const std::string text = demo.substr(0, start) + d.apply(line, tag) + demo.substr(end);
            const std::size_t errors_before = error_lines().size();
            portfolio p(context());
            const auto losses = portfolio_file::read(p, text);
            EXPECT_THAT(losses, Contains(line_of(demo, start) + ": the portfolio's own lines lack " +
                                         tag + " (" + d.said + "); the file is not rewritten"));
            EXPECT_EQ(losses.size(), 1u) << ::testing::PrintToString(losses);
            EXPECT_FALSE(p.file_rewritable());
            const std::vector<std::string> errors = error_lines();
            for (std::size_t i = errors_before; i < errors.size(); ++i)
                EXPECT_THAT(errors[i], Not(HasSubstr("its file has no")));
            EXPECT_EQ(p.get_trades().size(), 1u);
            EXPECT_EQ(p.get_analyzers().size(), 1u);
        }
    }
}

// The bundled demonstration's analyser with its fan damaged one way at a time: every number of
// the fan is read, or the analyser is refused, named by its line with what is wrong, and kept
// byte for byte in the file at the next save; its trade is read.
TEST_F(PortfolioFile, AnAnalysersFanIsReadWholeOrRefusedNamedAndKept)
{
    const std::string demo = bundled_demo();
    const std::size_t record = demo.find("<stochastic>");
    const std::string line = line_of(demo, record);
    const std::size_t row_6 = demo.find("\n6 188 212 48 ") + 1;
    const std::size_t row_6_end = demo.find('\n', row_6);
    struct damage {
        const char* name;
        std::size_t from;
        std::size_t to;
        std::string put;
        const char* said;
    };
    const std::size_t output = demo.find(" <output_> \n");
    const std::size_t output_end = demo.find(" </output_> \n") + 13;
    const std::size_t histo = demo.find("<histo2D>");
    const std::size_t histo_end = demo.find("</histo2D>\n") + 11;
    const std::size_t left = demo.find(" <left> ") + 8;
    const std::size_t right = demo.find(" <right> ") + 9;
    const std::vector<damage> damages = {
        {"its fan's lines taken out", output, output_end, "", "cut short : it lacks output_"},
        {"its fan emptied", histo, histo_end, "", "cut short : it lacks histo2D"},
        {"a row ending in words that are no numbers", row_6_end, row_6_end, " x y",
         "its fan is not read whole: row 6 of its grid holds a word that is no number"},
        {"a row cut between two bins", row_6 + 20, row_6_end, "",
         "row 6 of its grid counts 2, which is no whole multiple of its 500 runs"},
        {"a row cut after a bin", row_6 + 18, row_6_end, "",
         "its fan is not read whole: row 6 of its grid ends with a bin without its weight"},
        {"a row of three numbers", row_6 + 9, row_6_end, "",
         "its fan is not read whole: row 6 of its grid holds fewer than four numbers"},
        {"a figure that is no number", left, left + 7, "noon",
         "its fan is not read whole: its left is no number"},
        {"a time span ending where no date can", right, demo.find(" </right>"),
         "450016666666666666666666666666.5", "holds a time no date can"},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string damaged = demo.substr(0, d.from) + d.put + demo.substr(d.to);
        const std::size_t record_end = damaged.find("</stochastic>\n") + 14;
        load_demo_refusing_its_analyser(
            damaged, damaged.substr(record, record_end - record),
            ::testing::AllOf(::testing::StartsWith(line + ": a stochastic record cannot be read: "),
                             HasSubstr(d.said)));
    }
}

// Text kept as it stood round-trips byte for byte, a carriage return at its end as well: the
// file written from a reading reads to the same losses and is written again to the same bytes.
TEST_F(PortfolioFile, KeptTextEndingInACarriageReturnIsWrittenBackAsItWasRead)
{
    const std::string trade = make_composite("VOD", "LSE", 1)->to_tagged_text();
    const std::vector<std::string> files = {
        "<portfolio><user_name></user_name><trades>\r",
        "<portfolio>\n <user_name> ann </user_name>\n<trades>\nnot a record\r</trades>\n</portfolio>\n",
        whole_file(trade + trade.substr(0, trade.size() / 2) + "\r", "", ""),
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(::testing::PrintToString(text));
        portfolio first(context());
        const auto first_losses = portfolio_file::read(first, text);
        EXPECT_FALSE(first_losses.empty());
        const std::string written = portfolio_file::to_text(first);
        portfolio second(context());
        const auto second_losses = portfolio_file::read(second, written);
        EXPECT_FALSE(second_losses.empty());
        EXPECT_NE(written.find('\r'), std::string::npos) << "the return was not kept";
        EXPECT_EQ(portfolio_file::to_text(second), written);
    }
}

// Each start after a damaged file, with its open trades revalued and saved, finds the copy
// aside taken when the damage was first read: copies aside do not grow with every start.
TEST_F(PortfolioFile, RevaluedStartsOfADamagedFileKeepOneCopyAside)
{
    const std::string trade = make_composite("VOD", "LSE", 1)->to_tagged_text();
    const std::string damaged = whole_file(trade + trade.substr(0, trade.size() / 2), "", "");
    install.write_file("portfolio/carol.pfl", damaged);
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        portfolio p(context());
        p.load_from_file(pfl("carol.pfl"));
        EXPECT_TRUE(p.read_with_losses());
        EXPECT_EQ(p.get_backup_path(), pfl("carol.pfl") + ".bak");
        p.revalue_open_trades(price_of_share("VOD.LSE", 100.0 + start));
        EXPECT_TRUE(p.save());
    }
    EXPECT_EQ(install.read_file("portfolio/carol.pfl.bak"), damaged);
    EXPECT_FALSE(std::filesystem::exists(pfl("carol.pfl") + ".1.bak"));
}

} // namespace

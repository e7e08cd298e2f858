// A new user's portfolio file: the name rule, the file read back, and every refusal leaving
// the folder as it was.
#include <atomic>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "portfolio/new_portfolio.h"
#include "portfolio/portfolio.h"
#include "support/installation_fixture.h"
#include "text/conversions.h"
#include "trades/broker_account.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Gives each test a complete, acceptable set of details, of which it then spoils or changes only
// the part it is about.
class NewPortfolio : public test_support::installation_fixture {
protected:
    // The region is left at its default, which the read-back test expects to be written as UK.
    new_portfolio_details ann() const
    {
        new_portfolio_details d;
        d.name = "Ann Lee";
        d.email = "ann@example.org";
        d.telephone = "0161 496 0000";
        d.email_host = "smtp.example.org";
        d.email_userid = "ann.lee";
        return d;
    }
    // Sorted because directory_iterator promises no order, so two listings can be compared
    // directly. A missing folder gives an empty list instead of an exception.
    std::vector<std::string> folder_entries() const
    {
        std::vector<std::string> names;
        const fs::path folder = install.path("portfolio");
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(PortfolioName, AllowedCharactersOnly)
{
    // The names are single-byte text: the accented letters \xe9, \xfc and \xc9 pass, while the
    // signs \xd7 and \xa3 and the byte \x80 do not. Two literals are split after the escape
    // because a hex escape takes in every hex digit that follows it. The last two rows mark the
    // length limit: 40 characters pass, 41 fail.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Ann", true},
        {"ann lee", true},
        {"J.R. Smith-Jones_2", true},
        {"7days", true},
        {"", false},
        {" Ann", false},
        {"Ann ", false},
        {".hidden", false},
        {"Ann.", false},
        {"..", false},
        {"../etc/passwd", false},
        {"a/b", false},
        {"a\\b", false},
        {"ann<unique_id>", false},
        {"tab\there", false},
        {"line\nend", false},
        {"caf\xe9", true},
        {"Ren\xe9 M\xfcller", true},
        {"\xc9mile", true},
        {"a\xd7" "b", false},
        {"\xa3" "100", false},
        {"x\x80", false},
        {"1234567890123456789012345678901234567890", true},
        {"12345678901234567890123456789012345678901", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_portfolio_name(c.name), c.valid) << c.name;
}

TEST_F(NewPortfolio, TheFileReadsBackAsTheNewUsersPortfolio)
{
    // Fifteen significant digits, so a text of that precision carries the value whole.
    const double now = 46003.5234953704;
    const std::string path = create_new_portfolio_file(install.install_dir(), ann(), now);
    EXPECT_EQ(path, install.path("portfolio/Ann Lee.pfl"));
    const std::string text = install.read_file("portfolio/Ann Lee.pfl");
    EXPECT_THAT(text, HasSubstr(" <region> UK </region>"));

    // A fresh portfolio reads the file, so everything checked below has come through the text and
    // not from memory.
    portfolio back(portfolio_context{install.install_dir(), {}});
    back.load_from_file(path);
    EXPECT_FALSE(back.read_with_losses());
    EXPECT_EQ(back.get_user_name(), "Ann Lee");
    EXPECT_EQ(back.get_email(), "ann@example.org");
    EXPECT_EQ(back.get_telephone_number(), "0161 496 0000");
    EXPECT_EQ(back.get_email_account_host(), "smtp.example.org");
    EXPECT_EQ(back.get_email_account_userid(), "ann.lee");
    EXPECT_NEAR(back.get_creation_time(), now, 1e-7);
    // The id carries the same instant in 15 digits, then ten lower-case letters.
    const std::string prefix = "PFL_" + double_to_string(now);
    // The prefix is "PFL_" and 46003.5234953704, 4 + 16 = 20 characters, and the ten letters bring
    // the id to 30.
    const std::string id = back.get_unique_id();
    ASSERT_EQ(id.size(), prefix.size() + 10) << id;
    EXPECT_EQ(id.substr(0, prefix.size()), prefix);
    for (const char c : id.substr(prefix.size()))
        EXPECT_TRUE(c >= 'a' && c <= 'z') << id;
    EXPECT_TRUE(back.get_trades().empty());
    EXPECT_TRUE(back.get_analyzers().empty());
    // Stops the test if there is no account, as front() on an empty list is undefined.
    ASSERT_EQ(back.get_broker_accounts().size(), 1u);
    const broker_account& account = *back.get_broker_accounts().front();
    EXPECT_EQ(account.get_broker_name(), "MyBroker");
    EXPECT_EQ(account.get_point_of_contact(), "MyDealer");
    EXPECT_EQ(account.get_name_of_account_type(), "DEFAULT");
    // The account's owner, address and telephone number are taken from the new user's own details.
    EXPECT_EQ(account.get_owner_pfolio_name(), "Ann Lee");
    EXPECT_EQ(account.get_email_address(), "ann@example.org");
    EXPECT_EQ(account.get_telephone_num(), "0161 496 0000");
}

TEST_F(NewPortfolio, TheChosenRegionStandsInTheFirstFileAndAMissingFolderIsMade)
{
    fs::remove_all(install.path("portfolio"));
    new_portfolio_details d = ann();
    d.region = market_region::eu;
    // The file is then opened by the path handed back, so that path must be right as well as the
    // contents.
    const std::string path = create_new_portfolio_file(install.install_dir(), d, 46003.5);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_THAT(test_support::read_bytes(path), HasSubstr(" <region> EU </region>"));
}

TEST_F(NewPortfolio, RefusedBeforeAnythingIsWritten)
{
    install.write_file("portfolio/Bob.pfl", "<portfolio>\n <user_name> Bob </user_name>\n</portfolio>\n");
    const std::string bob_before = install.read_file("portfolio/Bob.pfl");
    // Stands for the portfolios already loaded. No file is called Carol, so only this check can
    // refuse that name.
    const auto taken = [](const std::string& name) { return name == "Carol"; };
    const struct {
        const char* name;
        const char* region;
        const char* says;
    } cases[] = {
        {"../outside", "UK", "The name may hold"},
        {"a/b", "UK", "The name may hold"},
        {"", "UK", "The name may hold"},
        {"Bob", "UK", "already exists"},    // a file of that name
        {"Carol", "UK", "already exists"},  // a loaded portfolio of that name
        {"Dave", "Mars", "region"},
    };
    // Taken once Bob.pfl is there. Comparing whole listings also catches a temporary file left
    // behind by a refusal.
    const auto before = folder_entries();
    for (const auto& c : cases) {
        new_portfolio_details d = ann();
        d.name = c.name;
        // Outside the try block: an unknown region such as "Mars" has to pass through the parser
        // without an exception and be refused by the creation itself.
        d.region = parse_market_region(c.region);
        try {
            create_new_portfolio_file(install.install_dir(), d, 46003.5, taken);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const new_portfolio_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
        }
        EXPECT_EQ(folder_entries(), before) << c.name;
    }
    EXPECT_EQ(install.read_file("portfolio/Bob.pfl"), bob_before);
    // folder_entries() sees only the portfolio folder, so a file that got out of it through "../"
    // needs a look of its own.
    EXPECT_FALSE(fs::exists(install.root() + "/outside.pfl"));
}

// Another program makes a file of the new user's name while the program writes its own (it
// waits for the program's temporary file to appear, then makes its file where none is): one of
// the two makes the file, and the other is told the name is taken. Without a look at the moment
// of the rename, the program would take the other's file for none and write over it.
TEST_F(NewPortfolio, AFileMadeByAnotherProgramWhileTheNewOneIsWrittenStays)
{
    const std::string folder = install.path("portfolio");
    const std::string path = folder + "/Ann Lee.pfl";
    // Which side wins depends on the scheduling, so the race is run twenty times and either
    // outcome is accepted.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The last round's file would otherwise have the new one refused at once, with no race at
        // all.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Atomic because the other thread reads it while this one sets it. The plain theirs_made
        // is read only after join(), which orders the two accesses.
        std::atomic<bool> done{false};
        bool theirs_made = false;
        std::thread other([&] {
            for (;;) {
                bool writing = false;
                for (const auto& e : fs::directory_iterator(folder))
                    writing = writing || platform::is_own_temporary_name(e.path().filename().string());
                // The flag ends the wait when the creation is over before its temporary file was
                // ever seen; without it the loop could spin for good.
                if (writing || done.load())
                    break;
                std::this_thread::yield();
            }
            // O_EXCL makes the open fail if the file exists, so theirs_made is true only when this
            // thread created the file itself.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            theirs_made = fd >= 0 && platform::write_all(fd, "theirs\n");
            if (fd >= 0)
                ::close(fd);
        });
        std::string created;
        std::string refused;
        // The refusal is caught here so that join() is still reached: destroying a thread that has
        // not been joined ends the whole program.
        try {
            created = create_new_portfolio_file(install.install_dir(), ann(), 46003.5);
        } catch (const new_portfolio_error& e) {
            refused = e.what();
        }
        done = true;
        other.join();
        // Exactly one side may have made the file. Both would mean one was overwritten, neither
        // that the name was refused to everybody.
        ASSERT_NE(theirs_made, !created.empty());
        if (theirs_made) {
            EXPECT_EQ(install.read_file("portfolio/Ann Lee.pfl"), "theirs\n");
            EXPECT_THAT(refused, HasSubstr("already exists"));
        } else {
            EXPECT_THAT(install.read_file("portfolio/Ann Lee.pfl"), HasSubstr("Ann Lee"));
        }
        // Whoever won, the program's temporary file must be gone again.
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"Ann Lee.pfl"});
    }
}

// The message names the file and the system's reason, and so does the error log.
TEST_F(NewPortfolio, AFileThatCannotBeWrittenIsReportedAndNoPathHandedBack)
{
    // A plain file where the folder should be makes any path below it fail with ENOTDIR, even for
    // root, whom permission bits would not stop.
    fs::remove_all(install.path("portfolio"));
    install.write_file("portfolio", "not a folder");
    const std::string path = install.path("portfolio/Ann Lee.pfl");
    try {
        create_new_portfolio_file(install.install_dir(), ann(), 46003.5);
        ADD_FAILURE() << "no error";
    } catch (const new_portfolio_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The portfolio file " + path + " cannot be written: Not a directory");
    }
    EXPECT_EQ(install.read_file("portfolio"), "not a folder");
    // The failure must be the last line logged. The check for an empty log comes first because
    // back() needs an element.
    const auto errors = test_support::log_messages(error_lines());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "New portfolio : cannot write " + path + ": Not a directory");
}

} // namespace

#include "platform/ftp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>
#include <unistd.h>

#include "support/ftp_server.h"

using namespace std::chrono_literals;
using platform::ftp_account;
using platform::ftp_client;
using platform::ftp_error;
using platform::ftp_step;
using test_support::ftp_server;

namespace {

// Neither value occurs in ordinary FTP replies, so finding one in the status log means that it
// leaked from the login.
const std::string user = "prices_user";
const std::string password = "sec_ret_pwx";

// googletest builds a new fixture object for each test, so the server, the client and the status
// list start fresh. Only the folder on disk outlives the object, which is why TearDown removes it.
class FtpDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep tests apart when several run at once in
        // separate processes.
        folder = std::filesystem::temp_directory_path() /
                 ("velmora_ftp_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        client.on_status = [this](const std::string& line) { status.push_back(line); };
        client.set_connect_timeout(10s);
        // Wide enough for a loaded machine. The stall test lowers it to 500 ms for itself.
        client.set_stall_timeout(30s);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A test passes another password to make the login fail; host, port and user stay right, so
    // nothing else can be the cause.
    ftp_account account(const std::string& pass = password) const
    {
        return {"127.0.0.1", server.port(), user, pass};
    }
    std::string local(const std::string& name) const { return (folder / name).string(); }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty content
    // also proves that the file was made. Binary mode keeps the bytes as they are.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string all_status() const
    {
        std::string text;
        for (const auto& line : status)
            text += line + "\n";
        return text;
    }

    ftp_server server{user, password};
    ftp_client client;
    std::vector<std::string> status;
    std::filesystem::path folder;
};

TEST_F(FtpDownload, FetchesTheFileFromItsFolderAndNeverReportsTheCredentials)
{
    std::string content;
    // Each line is 18 bytes, such as "45000.000000  100" and its newline, so 4000 lines make 72000
    // bytes.
    for (int i = 0; i < 4000; ++i)
        content += std::to_string(45000 + i * 0.001) + "  " + std::to_string(100 + i % 7) + "\n";
    server.set_file("data/ABC_LSE.ts", content);
    std::uint64_t last_received = 0;
    client.on_received = [&](std::uint64_t received, std::uint64_t) { last_received = received; };

    client.download(account(), "data", "ABC_LSE.ts", local("ABC_LSE.ts"));

    EXPECT_EQ(read(local("ABC_LSE.ts")), content);
    // The callback keeps overwriting the count, so this checks the last report: it must cover the
    // whole file.
    EXPECT_EQ(last_received, content.size());
    const auto commands = server.commands();
    // The server has to see the real user name, while the log further down must not contain it.
    // Masking therefore applies to what is reported and not to what is sent.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "USER " + user), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD data"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RETR ABC_LSE.ts"), commands.end());
    // An empty log would pass the two absence checks at the end without proving anything.
    ASSERT_FALSE(status.empty());
    const std::string log = all_status();
    EXPECT_NE(log.find("226 Transfer complete"), std::string::npos) << log;
    EXPECT_NE(log.find("PASS ****"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find(user), std::string::npos) << log;
}

TEST_F(FtpDownload, EachRefusalRaisesWithTheStepThatFailed)
{
    server.set_file("data/ABC_LSE.ts", "45000  1\n");
    struct row {
        const char* what;
        std::string pass;
        std::string folder;
        std::string name;
        ftp_step step;
    };
    // The steps tell how far each attempt got: login, then the folder, then the file. The last two
    // rows name a folder that exists, yet a file name of ".." or one with a slash is reported as a
    // change_dir failure and not as a missing file.
    const std::vector<row> rows = {
        {"wrong password", "wrong_pass1", "data", "ABC_LSE.ts", ftp_step::login},
        {"no such folder", password, "prices", "ABC_LSE.ts", ftp_step::change_dir},
        {"no such file", password, "data", "XYZ_LSE.ts", ftp_step::download},
        {"a name leaving the folder", password, "data", "..", ftp_step::change_dir},
        {"a name with a separator", password, "data", "a/ABC_LSE.ts", ftp_step::change_dir},
    };
    for (const auto& r : rows) {
        // The client and the list are shared by all rows; without clearing, the lines of earlier
        // rows would be searched as well.
        status.clear();
        try {
            client.download(account(r.pass), r.folder, r.name, local("out.ts"));
            ADD_FAILURE() << r.what << ": no error";
        } catch (const ftp_error& e) {
            EXPECT_EQ(e.step(), r.step) << r.what << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find(password), std::string::npos) << r.what;
        }
        // Looks for the password that was sent in this row, so the first row also covers one that
        // the server rejected.
        EXPECT_EQ(all_status().find(r.pass), std::string::npos) << r.what;
    }
}

// A local file that cannot be written is named with the system's reason, whichever write
// fails: the open, a write during the transfer, or the flush of what was left at its end.
TEST_F(FtpDownload, ALocalFileThatCannotBeWrittenIsNamedWithTheReason)
{
    // At 13 bytes a line this ends at 200005 bytes, enough that data must be written out while the
    // transfer runs. The small file is 9 bytes and can wait in the buffer until the final flush.
    std::string large;
    while (large.size() < 200000)
        large += "45000.5  100\n";
    server.set_file("data/small.ts", "45000  1\n");
    server.set_file("data/large.ts", large);
    // A plain file in the middle of a path makes the open fail whoever runs the test, root
    // included, which a permission check would not.
    std::ofstream(local("plain")) << "a file where a folder should be";
    struct row {
        const char* what;
        std::string name;
        std::string path;
        std::string reason;
        bool transfer_ended = false;  // the failed write ended the library's transfer
    };
    std::vector<row> rows = {
        {"the open", "small.ts", local("plain/out.ts"), "Not a directory"},
    };
    // The device that takes nothing: the open goes, the writes fail.
    if (std::filesystem::is_character_file("/dev/full")) {
        rows.push_back({"a write", "large.ts", "/dev/full", "No space left on device", true});
        rows.push_back({"the flush", "small.ts", "/dev/full", "No space left on device"});
    }
    for (const auto& r : rows) {
        try {
            client.download(account(), "data", r.name, r.path);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const ftp_error& e) {
            EXPECT_EQ(e.step(), ftp_step::write_local) << r.what;
            // The error code is non-zero just where the failed write stopped the running transfer.
            // The open and the final flush fail outside it and leave the code at 0.
            EXPECT_EQ(e.error_code() != 0, r.transfer_ended) << r.what;
            EXPECT_EQ(std::string(e.what()), "FTP: cannot write " + r.path + ": " + r.reason)
                << r.what;
        }
    }
}

TEST_F(FtpDownload, NoServerAtThePortIsAConnectFailure)
{
    // The port is read while the server is up. Once it has stopped, nothing listens there and the
    // connection is refused.
    const int port = server.port();
    server.stop();
    try {
        client.download({"127.0.0.1", port, user, password}, "data", "ABC_LSE.ts",
                        local("out.ts"));
        ADD_FAILURE() << "no error";
    } catch (const ftp_error& e) {
        EXPECT_EQ(e.step(), ftp_step::connect) << e.what();
    }
}

// A big file on a slow line takes as long as it takes: only a transfer that stops moving is
// ended. The bound is set short here; the line sends for four times as long, in small steps.
TEST_F(FtpDownload, AFileThatKeepsComingIsNeverCutAndOneThatStallsFailsAfterTheBound)
{
    std::string content;
    for (int i = 0; i < 2000; ++i)
        content += std::to_string(45000 + i * 0.001) + "  " + std::to_string(100 + i % 7) + "\n";
    server.set_file("data/ABC_LSE.ts", content);
    // The 2000 lines are 36000 bytes, so a piece is 1801 bytes and the file goes out in 20 pieces.
    // The 19 pauses of 100 ms between them give the 1900 ms expected below, well over the 500 ms
    // bound.
    const std::size_t piece = content.size() / 20 + 1;
    server.set_pace(piece, 100ms);
    client.set_stall_timeout(500ms);
    std::vector<std::uint64_t> received;
    client.on_received = [&](std::uint64_t bytes, std::uint64_t) {
        // Progress may be reported again with the same count; keeping only changes makes the
        // list's length a count of real steps forward.
        if (received.empty() || received.back() != bytes)
            received.push_back(bytes);
    };
    const auto start = std::chrono::steady_clock::now();
    client.download(account(), "data", "ABC_LSE.ts", local("slow.ts"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
    EXPECT_EQ(read(local("slow.ts")), content);
    // Half of the 20 pieces is enough, since neighbouring pieces can arrive together.
    EXPECT_GE(received.size(), 10u);  // the progress followed the pieces
    EXPECT_EQ(received.back(), content.size());

    // The same line stopping halfway: the transfer ends once nothing came for the bound, and
    // says how far it got.
    server.hold_after(content.size() / 2);
    const auto stalled_start = std::chrono::steady_clock::now();
    try {
        client.download(account(), "data", "ABC_LSE.ts", local("stalled.ts"));
        ADD_FAILURE() << "no error";
    } catch (const ftp_error& e) {
        EXPECT_EQ(e.step(), ftp_step::download) << e.what();
        // With these sizes the text reads "after 18000 of 36000 bytes": the amount received and
        // the full size must both be known when the stall is noticed.
        EXPECT_EQ(std::string(e.what()), "FTP: Transfer stalled: nothing came in for 500 ms, after " +
                                             std::to_string(content.size() / 2) + " of " +
                                             std::to_string(content.size()) + " bytes");
    }
    const auto stalled_for = std::chrono::steady_clock::now() - stalled_start;
    // Shows that the server really was holding bytes back, so the stall came from the line and not
    // from a file that had ended.
    EXPECT_TRUE(server.bytes_held(0ms));
    EXPECT_GE(stalled_for, 500ms);
    EXPECT_LT(stalled_for, 20s);
    server.release();
}

TEST(FtpCredentials, ScrubbingHidesThePasswordCommandAndEveryOccurrence)
{
    struct row {
        std::string text, expected;
    };
    // After USER or PASS the argument is hidden; elsewhere each occurrence of the name or password
    // is replaced. A reply with neither passes unchanged.
    const std::vector<row> rows = {
        {"PASS hunter_two", "PASS ****"},
        {"USER bob", "USER ****"},
        {"230 Welcome bob", "230 Welcome ****"},
        {"error near hunter_two and hunter_two", "error near **** and ****"},
        {"226 Transfer complete", "226 Transfer complete"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(platform::scrub_credentials(r.text, "bob", "hunter_two"), r.expected) << r.text;
    // Empty credentials must not be searched for: an empty string is found at every position and
    // would put stars into harmless text.
    EXPECT_EQ(platform::scrub_credentials("PWD", "", ""), "PWD");
}

} // namespace

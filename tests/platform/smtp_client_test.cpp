#include "platform/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/bitmap.h"
#include "platform/jpeg_file.h"
#include "support/jpeg_check.h"
#include "support/smtp_server.h"

using namespace std::chrono_literals;
using platform::mail_message;
using platform::smtp_client;
using platform::smtp_error;
using platform::smtp_settings;
using test_support::smtp_server;

namespace {

class SmtpClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("velmora_smtp_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    smtp_settings local_relay() const
    {
        smtp_settings s;
        s.host = "127.0.0.1";
        s.port = server.port();
        s.user = "ann";
        s.sender = "ann@example.org";
        s.require_tls = false;
        return s;
    }
    std::string picture_file() const
    {
        platform::bitmap picture(64, 48);
        picture.fill(0x00FF0000);  // blue
        const std::string path = (dir / "tmp_img.jpg").string();
        platform::save_jpeg(picture, path);
        return path;
    }

    smtp_server server;
    std::filesystem::path dir;
};

TEST_F(SmtpClient, SendsOneMessageWithItsBodyLinesAndAJpegAttachment)
{
    smtp_client client(local_relay());
    std::vector<std::string> events;
    client.on_event = [&](const std::string& line, bool) { events.push_back(line); };
    mail_message message;
    message.recipient = "bob@example.org";
    message.subject = "Stock Alert - Test";
    message.body = "this is a test alert\nsecond line\r\n.a line that starts with a dot";
    message.attachments = {picture_file()};
    ASSERT_TRUE(client.send(message, "s3cret-pass"));

    ASSERT_TRUE(server.wait_for_messages(1, 20s));
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 1u);
    const auto& mail = mails[0];
    EXPECT_EQ(mail.mail_from, "ann@example.org");
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"bob@example.org"});
    EXPECT_NE(mail.data.find("Subject: Stock Alert - Test\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("To: <bob@example.org>\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("this is a test alert\r\nsecond line\r\n.a line that starts"),
              std::string::npos)
        << mail.data;
    EXPECT_NE(mail.data.find("multipart/mixed"), std::string::npos);

    const auto facts = test_support::read_jpeg_facts(test_support::jpeg_attachment(mail.data));
    EXPECT_TRUE(facts.decoded);
    EXPECT_TRUE(facts.baseline);
    EXPECT_EQ(facts.width, 64);
    EXPECT_EQ(facts.height, 48);

    // The user logged in with the password, which no event line repeats.
    ASSERT_FALSE(mail.auth_lines.empty());
    for (const auto& line : events)
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(SmtpClient, WithoutAPasswordNoLoginIsTried)
{
    smtp_client client(local_relay());
    mail_message message;
    message.recipient = "bob@example.org";
    message.subject = "plain";
    message.body = "one line";
    ASSERT_TRUE(client.send(message));
    ASSERT_TRUE(server.wait_for_messages(1, 20s));
    const auto mail = server.messages()[0];
    EXPECT_TRUE(mail.auth_lines.empty());
    EXPECT_EQ(mail.data.find("image/jpeg"), std::string::npos);
}

TEST_F(SmtpClient, HeaderTextsWithLineBreaksAreRefusedBeforeConnecting)
{
    struct edit {
        const char* name;
        void (*apply)(mail_message&, smtp_settings&);
    };
    const edit cases[] = {
        {"recipient", [](mail_message& m, smtp_settings&) { m.recipient = "bob@x.org\r\nRCPT TO:<eve@x.org>"; }},
        {"subject", [](mail_message& m, smtp_settings&) { m.subject = "hi\nBcc: eve@x.org"; }},
        {"sender", [](mail_message& m, smtp_settings&) { m.sender = "ann@x.org\r"; }},
        {"sender name", [](mail_message& m, smtp_settings&) { m.sender_name = "Ann\nBcc: eve@x.org"; }},
        {"settings sender", [](mail_message&, smtp_settings& s) { s.sender = "ann@x.org\nX: y"; }},
        {"user", [](mail_message&, smtp_settings& s) { s.user = "ann\r\nMAIL FROM:<eve>"; }},
    };
    for (const auto& c : cases) {
        smtp_settings settings = local_relay();
        mail_message message;
        message.recipient = "bob@example.org";
        message.subject = "ok";
        c.apply(message, settings);
        smtp_client client(settings);
        EXPECT_THROW(client.send(message), smtp_error) << c.name;
    }
    EXPECT_EQ(server.connection_count(), 0u);
}

TEST_F(SmtpClient, NothingIsSentAndNoConnectionMadeWithoutHostUserOrRecipient)
{
    for (int which = 0; which < 3; ++which) {
        smtp_settings settings = local_relay();
        mail_message message;
        message.recipient = "bob@example.org";
        if (which == 0)
            settings.host.clear();
        if (which == 1)
            settings.user.clear();
        if (which == 2)
            message.recipient.clear();
        smtp_client client(settings);
        EXPECT_FALSE(client.send(message)) << which;
    }
    EXPECT_EQ(server.connection_count(), 0u);
}

TEST_F(SmtpClient, TlsIsRequiredByDefaultSoAServerWithoutItGetsNoMessage)
{
    for (const bool offered : {false, true}) {
        server.offer_starttls(offered);
        smtp_settings settings = local_relay();
        settings.require_tls = true;
        smtp_client client(settings);
        mail_message message;
        message.recipient = "bob@example.org";
        message.body = "secret figures";
        EXPECT_THROW(client.send(message, "pw"), smtp_error) << offered;
    }
    EXPECT_TRUE(server.messages().empty());
    for (const auto& command : server.commands()) {
        EXPECT_EQ(command.rfind("AUTH", 0), std::string::npos) << command;
        EXPECT_EQ(command.rfind("MAIL", 0), std::string::npos) << command;
    }
}

TEST_F(SmtpClient, AMissingAttachmentOrAServerThatIsNotThereRaises)
{
    smtp_client client(local_relay());
    mail_message message;
    message.recipient = "bob@example.org";
    message.attachments = {(dir / "gone.jpg").string()};
    EXPECT_THROW(client.send(message), smtp_error);
    EXPECT_EQ(server.connection_count(), 0u);

    smtp_settings settings = local_relay();
    const int port = server.port();
    server.stop();
    settings.port = port;
    settings.connect_timeout = 5s;
    smtp_client nobody(settings);
    message.attachments.clear();
    EXPECT_THROW(nobody.send(message), smtp_error);
}

} // namespace

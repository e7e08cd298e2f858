#include "web/http_fetch.h"

#include <gtest/gtest.h>
#include <QStringEncoder>

#include "platform/text_codec.h"
#include "support/charset_samples.h"
#include "support/http_server.h"

namespace {

using test_support::http_route;
using test_support::http_server;

TEST(HttpFetch, BodyComesBackAsCrLfLines)
{
    struct row {
        std::string body;
        std::string text;
    };
    const row rows[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        {"single", "single\r\n"},
        {"", ""},
        {"\n", "\r\n"},
        {"price \xA3" "5\n", "price \xA3" "5\r\n"},
    };
    http_server server;
    platform::http_client client;
    for (const row& r : rows) {
        server.set_page("/page", r.body);
        std::string page = "old";
        EXPECT_TRUE(http_get_lines(&client, server.url("/page"), page));
        EXPECT_EQ(page, r.text) << "body: " << r.body;
    }
}

TEST(HttpFetch, FailuresLeaveThePageAlone)
{
    http_server server;
    server.set_page("/gone", "<html>not here</html>", 404);
    platform::http_client client;
    std::string page = "kept";

    EXPECT_FALSE(http_get_lines(nullptr, server.url("/gone"), page));
    EXPECT_FALSE(http_get_lines(&client, server.url("/gone"), page));
    EXPECT_EQ(client.status_code(), 404);
    EXPECT_EQ(client.reason_phrase(), "Not Found");
    EXPECT_FALSE(http_get(server.url("/gone"), page));
    int closed_port = 0;
    {
        http_server gone;
        closed_port = gone.port();
    }
    EXPECT_FALSE(http_get("http://127.0.0.1:" + std::to_string(closed_port) + "/", page));
    EXPECT_FALSE(http_get("file:///etc/hostname", page));
    EXPECT_EQ(page, "kept");
}

TEST(HttpFetch, OwnClientHasNoProxyAndCallersClientKeepsItsOwn)
{
    http_server server;
    server.set_page("/news.rss", "<rss version=\"2.0\">\n</rss>");
    std::string page;
    EXPECT_TRUE(http_get(server.url("/news.rss"), page));
    EXPECT_EQ(page, "<rss version=\"2.0\">\r\n</rss>\r\n");

    http_server proxy;
    proxy.set_page("/quotes", "through proxy");
    platform::http_client client;
    client.set_proxy("127.0.0.1");
    client.set_proxy_port(std::to_string(proxy.port()));
    EXPECT_TRUE(http_get_lines(&client, "http://quotes.example.invalid/quotes", page));
    EXPECT_EQ(page, "through proxy\r\n");
    ASSERT_EQ(proxy.request_count(), 1u);
    EXPECT_TRUE(proxy.requests()[0].via_proxy);
    EXPECT_EQ(server.requests()[0].via_proxy, false);
}

// A body is read as UTF-8 where its bytes are UTF-8 sequences and as Windows-1252 elsewhere,
// whether its reply names UTF-8 or no charset at all; a reply that names an 8-bit charset
// keeps its bytes.
TEST(HttpFetch, BodyOfUtf8OrMixedBytesBecomesProgramText)
{
    http_server server;
    const auto route = [](std::string body, std::string type) {
        http_route r;
        r.body = std::move(body);
        if (!type.empty())
            r.headers = {{"Content-Type", std::move(type)}};
        return r;
    };
    const std::string utf8 = "\xC2\xA3" "5 \xE2\x82\xAC" "3 it\x92s \xC5\x81\n";
    server.set_route("/utf8", route(utf8, "text/html; charset=UTF-8"));
    server.set_route("/raw", route(utf8, ""));
    server.set_route("/plain", route(utf8, "text/plain"));
    server.set_route("/latin", route("\xC2\xA3" "5 caf\xE9\n", "text/html; charset=ISO-8859-1"));

    std::string page;
    for (const char* path : {"/utf8", "/raw", "/plain"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(http_get(server.url(path), page));
        EXPECT_EQ(page, "\xA3" "5 \x80" "3 it\x92s L\r\n");
    }
    ASSERT_TRUE(http_get(server.url("/latin"), page));
    EXPECT_EQ(page, "\xC2\xA3" "5 caf\xE9\r\n");
}

// A page in another character set reads as the same page in UTF-8 whether the set is named by
// the reply's header, by the page's own <meta charset> or <meta http-equiv>, or by both.
TEST(HttpFetch, APageIsReadInTheCharsetItsHeaderOrItsOwnMetaNames)
{
    http_server server;
    const auto route = [](std::string body, std::string type) {
        http_route r;
        r.body = std::move(body);
        r.headers = {{"Content-Type", std::move(type)}};
        return r;
    };
    const auto page_of = [](const std::string& head, const std::string& sample) {
        return "<html><head>" + head + "<title>x</title></head><body><p>" + sample +
               "</p></body></html>\n";
    };
    const auto paragraph = [&](const std::string& path) {
        std::string page;
        platform::http_client client;
        std::string failure;
        EXPECT_TRUE(http_get_lines(&client, server.url(path), page, &failure)) << failure;
        const std::size_t start = page.find("<p>");
        const std::size_t end = page.find("</p>");
        return start == std::string::npos || end == std::string::npos
                   ? page
                   : page.substr(start + 3, end - start - 3);
    };
    for (const test_support::charset_sample& row : test_support::charset_samples()) {
        SCOPED_TRACE(row.charset);
        const std::string set = row.charset;
        const std::string bytes = test_support::encoded_in(row.charset, row.utf8);
        ASSERT_FALSE(bytes.empty()) << "no codec for " << set;
        server.set_route("/utf8", route(page_of("", row.utf8), "text/html"));
        server.set_route("/header", route(page_of("", bytes), "text/html; charset=" + set));
        server.set_route("/meta", route(page_of("<meta charset=\"" + set + "\">", bytes), "text/html"));
        server.set_route("/equiv", route(page_of("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                                 "charset=" + set + "\">", bytes), "text/html"));
        server.set_route("/both", route(page_of("<meta charset=" + set + ">", bytes),
                                        "text/html; charset=" + set));
        const std::string expected = paragraph("/utf8");
        EXPECT_EQ(expected, platform::utf8_to_cp1252(row.utf8));
        for (const char* path : {"/header", "/meta", "/equiv", "/both"}) {
            SCOPED_TRACE(path);
            EXPECT_EQ(paragraph(path), expected);
        }
    }
}

// A reply whose charset says UTF-16 (either order, with or without a byte-order mark) is read as
// the text it is; one in a set nothing here reads fails, naming it, and leaves the page alone.
TEST(HttpFetch, AReplyInUtf16IsReadAndAnUnreadCharsetFailsByName)
{
    http_server server;
    const QString text = QString::fromUtf8("\u00A3" "5 \u0391\u03B8\u03AE\u03BD\u03B1 \u738B\nnext\n");
    const auto encoded = [&](QStringConverter::Encoding order, bool mark) {
        QStringEncoder encoder(order, mark ? QStringConverter::Flag::WriteBom
                                           : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    const auto route = [](std::string body, std::string type) {
        http_route r;
        r.body = std::move(body);
        r.headers = {{"Content-Type", std::move(type)}};
        return r;
    };
    server.set_route("/le", route(encoded(QStringConverter::Utf16LE, false), "text/html; charset=utf-16"));
    server.set_route("/le-named", route(encoded(QStringConverter::Utf16LE, false), "text/html; charset=UTF-16LE"));
    server.set_route("/be", route(encoded(QStringConverter::Utf16BE, false), "text/html; charset=\"utf-16be\""));
    server.set_route("/be-marked", route(encoded(QStringConverter::Utf16BE, true), "text/html; charset=utf-16"));
    server.set_route("/odd", route("abc\n", "text/html; charset=x-no-such-set"));
    std::string page;
    for (const char* path : {"/le", "/le-named", "/be", "/be-marked"}) {
        SCOPED_TRACE(path);
        platform::http_client client;
        std::string failure;
        ASSERT_TRUE(http_get_lines(&client, server.url(path), page, &failure)) << failure;
        EXPECT_EQ(page, "\xA3" "5 Athina _\r\nnext\r\n");
    }
    platform::http_client client;
    std::string failure;
    page = "kept";
    EXPECT_FALSE(http_get_lines(&client, server.url("/odd"), page, &failure));
    EXPECT_EQ(page, "kept");
    EXPECT_NE(failure.find("x-no-such-set"), std::string::npos) << failure;
}

} // namespace

/*
 * Drives the HTTP client against a small server inside the test and compares both ends: what the
 * client reports and which requests the server recorded. A test sets up a route, gives the client
 * its URL and settings, and calls get, which fills a body or throws. Settings stay on the client
 * between calls, while status, reason and body belong to the latest request; several tests reuse
 * one client to show that. The timing tests use low bounds that follow from the server's pauses
 * and wide upper bounds that a loaded machine still meets.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/text_codec.h"
#include "support/http_server.h"

using namespace std::chrono_literals;
using platform::http_client;
using platform::http_error;
using test_support::http_route;
using test_support::http_server;

namespace {

// The error the request raised; fails the test when it raised none.
http_error get_failure(http_client& client, std::string& body)
{
    try {
        // The body is the caller's own string, so whatever arrived before the failure can still be
        // checked after the exception.
        client.get(body);
    } catch (const http_error& e) {
        return e;
    }
    ADD_FAILURE() << "get() succeeded for " << client.url();
    // Reached only when nothing was thrown. The failure is already recorded, and the -1 values
    // match no status that the callers expect.
    return http_error("none", -1, -1);
}

TEST(HttpClient, GetsPageWithUserAgentAndAcceptedTypes)
{
    http_server server;
    server.set_page("/quotes.html", "<html>price 12.5</html>\n");
    http_client client;
    client.set_url(server.url("/quotes.html"));
    client.set_user_agent("Mozilla/3.0 (compatible)");
    client.set_accept("image/gif, */*");
    // Starts at a value that is not success, so a callback that never ran shows up as a failure.
    int done_code = -1;
    client.on_request_done = [&](int code) { done_code = code; };

    // Old text in the string proves that get replaces the content and does not append to it.
    std::string body = "old";
    client.get(body);

    EXPECT_EQ(body, "<html>price 12.5</html>\n");
    EXPECT_EQ(client.status_code(), 200);
    EXPECT_EQ(client.reason_phrase(), "OK");
    EXPECT_EQ(client.content_type(), "text/html");
    EXPECT_EQ(done_code, 0);
    const auto requests = server.requests();
    // Stops here when the count is wrong, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request_line, "GET /quotes.html HTTP/1.1");
    EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/3.0 (compatible)");
    EXPECT_EQ(requests[0].header("Accept"), "image/gif, */*");
    EXPECT_FALSE(requests[0].via_proxy);
}

// A reply's text is read by the charset its Content-Type names, the last reply's each time;
// one in a set that is not read is refused by name.
TEST(HttpClient, AReplysTextIsReadByTheCharsetItDeclares)
{
    http_server server;
    const auto page = [](std::string body, std::string type) {
        http_route route;
        route.body = std::move(body);
        route.headers = {{"Content-Type", std::move(type)}};
        return route;
    };
    // In ISO-8859-2 these bytes spell "Łódź". The expected text keeps ó as F3 and turns Ł and ź,
    // which have no place in the single-byte result, into L and z. The literal is split before the
    // d because a hex escape would take it in as another digit.
    server.set_route("/latin2", page("\xA3\xF3" "d\xBC", "text/html; charset=ISO-8859-2"));
    // The length is given because the text begins with a zero byte, which would end a plain C
    // string at once. Read as big-endian pairs, 00 70 00 E9 is "pé". The quotes around the charset
    // name must be dropped by the reader.
    server.set_route("/wide", page(std::string("\0p\0\xE9", 4), "text/csv; charset=\"utf-16be\""));
    // C3 A9 is é in UTF-8 and becomes E9, while the lone 92 is not valid UTF-8 and stays as it is.
    server.set_route("/plain", page("caf\xC3\xA9 \x92", "text/html"));
    server.set_route("/odd", page("x", "text/html; charset=x-no-such-set"));
    const struct {
        const char* target;
        const char* text;
        bool refused;
    } rows[] = {
        {"/latin2", "L\xF3" "dz", false},
        {"/wide", "p\xE9", false},
        {"/plain", "caf\xE9 \x92", false},  // no charset: UTF-8 where it is, bytes elsewhere
        {"/odd", "", true},
    };
    http_client client;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        client.set_url(server.url(row.target));
        std::string body;
        client.get(body);
        const platform::outside_text read = platform::reply_text(client, body);
        EXPECT_EQ(read.text, row.text);
        // An empty refused field means that the text was read. For the unknown set it is filled
        // and the text stays empty.
        EXPECT_EQ(read.refused.empty(), !row.refused) << read.refused;
    }
}

TEST(HttpClient, ErrorStatusesFailAndKeepStatusReasonAndBody)
{
    struct row {
        int status;
        std::string reason;
        std::string expected_reason;
    };
    // A route without a reason is expected to give the standard phrase for its status, while the
    // server's own wording is kept as sent.
    const row rows[] = {
        {404, "", "Not Found"},
        {400, "", "Bad Request"},
        {503, "Down For Maintenance", "Down For Maintenance"},
    };
    http_server server;
    http_client client;
    for (const row& r : rows) {
        http_route route;
        route.status = r.status;
        route.reason = r.reason;
        route.body = "<html>sorry</html>";
        server.set_route("/missing", route);
        client.set_url(server.url("/missing"));
        // Starts as the success code, so the check for non-zero proves both that the callback ran
        // and that it reported a failure.
        int done_code = 0;
        client.on_request_done = [&](int code) { done_code = code; };
        std::string body;
        const http_error e = get_failure(client, body);
        EXPECT_EQ(e.status_code(), r.status);
        EXPECT_EQ(client.status_code(), r.status);
        EXPECT_EQ(client.reason_phrase(), r.expected_reason);
        EXPECT_EQ(body, "<html>sorry</html>") << r.status;
        EXPECT_NE(done_code, 0);
    }
}

TEST(HttpClient, RedirectStatusBelow400IsNotAFailure)
{
    http_server server;
    http_route moved;
    moved.status = 302;
    moved.headers = {{"Location", "/new.html"}};
    server.set_route("/old.html", moved);
    server.set_page("/new.html", "new page");
    http_client client;
    client.set_url(server.url("/old.html"));

    std::string body;
    client.get(body);
    EXPECT_EQ(body, "new page");
    EXPECT_EQ(client.status_code(), 200);
    EXPECT_EQ(client.reason_phrase(), "OK");
    // The Location header held only a path, so the final address must have been completed from the
    // first one.
    EXPECT_EQ(client.final_url(), server.url("/new.html"));

    // The URL set on the client is still the old one, although the first get ended elsewhere, so
    // the same call now stops at the 302.
    client.set_follow_redirects(false);
    client.get(body);
    EXPECT_EQ(client.status_code(), 302);
    EXPECT_EQ(client.reason_phrase(), "Found");
    // Two requests for the followed redirect, one for the call that did not follow.
    EXPECT_EQ(server.request_count(), 3u);
}

TEST(HttpClient, FetchesOnlyHttpAndHttpsAddresses)
{
    http_server server;
    // The first address here is plain http and only the redirect leads to a file, so the limit on
    // schemes has to hold for redirects too.
    http_route to_file;
    to_file.status = 302;
    to_file.headers = {{"Location", "file:///etc/passwd"}};
    server.set_route("/sneaky", to_file);

    http_client client;
    for (const std::string& url : std::vector<std::string>{"file:///etc/passwd", "ftp://127.0.0.1/x",
                                                          "dict://127.0.0.1/x", server.url("/sneaky")}) {
        client.set_url(url);
        std::string body;
        get_failure(client, body);
        EXPECT_EQ(body, "") << url;
    }
}

TEST(HttpClient, ConnectionFailureReportsSocketErrorAndNoStatus)
{
    int closed_port = 0;
    {
        // The server lives just long enough to be given a port. When the block ends nothing
        // listens there any more, so the connection fails at once.
        http_server gone;
        closed_port = gone.port();
    }
    http_client client;
    client.set_url("http://127.0.0.1:" + std::to_string(closed_port) + "/x");
    bool socket_error = false;
    client.on_socket_error = [&] { socket_error = true; };
    std::string body;
    const http_error e = get_failure(client, body);
    // No reply means status 0, and the cause is then in the error code; with an error status from
    // a server it is the other way to tell the failures apart.
    EXPECT_EQ(e.status_code(), 0);
    EXPECT_NE(e.error_code(), 0);
    EXPECT_EQ(client.status_code(), 0);
    EXPECT_FALSE(client.reason_phrase().empty());  // the transfer's own message
    EXPECT_TRUE(socket_error);
}

TEST(HttpClient, ProxyGivenPerRequestIsUsedAndCanBeCleared)
{
    http_server proxy;
    proxy.set_page("/prices?sym=VOD", "via proxy");
    http_client client;
    client.set_proxy("127.0.0.1");
    client.set_proxy_port(std::to_string(proxy.port()));
    // The host cannot be resolved: only a proxy can answer for it.
    client.set_url("http://quotes.example.invalid/prices?sym=VOD");

    std::string body;
    client.get(body);
    EXPECT_EQ(body, "via proxy");
    auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].via_proxy);
    // A request through a proxy carries the whole address in its first line, since the proxy must
    // learn the host from it. The direct request further down carries only the path and query.
    EXPECT_EQ(requests[0].target, "http://quotes.example.invalid/prices?sym=VOD");
    EXPECT_EQ(requests[0].proxy_target_host, "quotes.example.invalid");

    // The same server now answers as the origin, so its record of the second request shows whether
    // the proxy setting is really gone.
    client.set_proxy("");
    client.set_proxy_port("");
    client.set_url(proxy.url("/prices?sym=VOD"));
    client.get(body);
    requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].via_proxy);
    EXPECT_EQ(requests[1].target, "/prices?sym=VOD");
}

TEST(HttpClient, BadProxyPortFailsWithoutSending)
{
    http_server server;
    server.set_page("/a", "a");
    http_client client;
    client.set_url(server.url("/a"));
    client.set_proxy("127.0.0.1");
    // A word, zero, a number above 65535 and digits followed by a letter. The whole text must be a
    // valid port, so reading "80x" as 80 is not accepted.
    for (const char* port : {"eighty", "0", "70000", "80x"}) {
        client.set_proxy_port(port);
        std::string body;
        get_failure(client, body);
    }
    // The URL itself would have worked, so a count of zero shows that the client neither sent
    // directly nor fell back to another port.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST(HttpClient, SilentServerTimesOutAndLateOneWithinLimitSucceeds)
{
    http_server server;
    http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);
    http_route late;
    late.delay = 200ms;
    late.body = "late";
    server.set_route("/late", late);

    http_client client;
    client.set_transfer_timeout(600ms);
    client.set_url(server.url("/silent"));
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    const http_error e = get_failure(client, body);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound sits 100 ms under the time-out to allow for timer rounding, yet still rules
    // out a failure that came at once.
    EXPECT_GE(elapsed, 500ms);
    EXPECT_LT(elapsed, 20s);
    EXPECT_EQ(e.status_code(), 0);

    // A late answer within the time-out is read whole; the bound is one a loaded machine meets.
    client.set_transfer_timeout(30s);
    client.set_url(server.url("/late"));
    client.get(body);
    EXPECT_EQ(body, "late");
}

// A download turns the bound on the whole request off: a body that keeps coming is read whole
// however long it takes (here more than twice the stall bound, in steps of a tenth of it), and
// one that stops coming ends after the stall bound, a time-out that says how far it got. The
// stall bound is one that a loaded machine's server meets before its reply head and between
// its steps every time.
TEST(HttpClient, WithoutAWholeBoundABodyThatMovesIsReadAndOneThatStallsTimesOut)
{
    constexpr auto stall_bound = 1500ms;
    constexpr int steps = 40;
    http_server server;
    std::string history;
    for (int i = 0; i < 400; ++i)
        history += "2024-03-" + std::to_string(10 + i % 20) + ",101.5,102,100.5,101,12000\n";
    http_route slow;
    slow.body = history;
    // The history is 400 lines of 37 bytes, 14800 in all, so a chunk is 371 bytes and the body
    // takes 40 of them. With 100 ms between chunks that is about 3.9 s, above the 3 s checked
    // below.
    slow.chunk_size = history.size() / steps + 1;
    slow.chunk_pause = stall_bound / 15;
    server.set_route("/slow.csv", slow);
    // Copied after the pace is set, so both routes send alike and differ only in the stop at 7400
    // bytes.
    http_route stalling = slow;
    stalling.stall_after = history.size() / 2;
    server.set_route("/stalling.csv", stalling);

    http_client client;
    // Zero means no limit on the whole request, which leaves the stall bound as the one that can
    // end it.
    client.set_transfer_timeout(0ms);
    client.set_stall_timeout(stall_bound);
    client.set_url(server.url("/slow.csv"));
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    client.get(body);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * stall_bound);
    EXPECT_EQ(body, history);

    client.set_url(server.url("/stalling.csv"));
    const auto stalled_start = std::chrono::steady_clock::now();
    const http_error e = get_failure(client, body);
    const auto stalled_for = std::chrono::steady_clock::now() - stalled_start;
    EXPECT_GE(stalled_for, stall_bound);
    EXPECT_LT(stalled_for, 30s);
    EXPECT_EQ(e.error_code(), 28);  // libcurl's time-out
    // The reply's head had arrived before the stall, so its status stays although the request
    // failed.
    EXPECT_EQ(client.status_code(), 200);
    EXPECT_EQ(client.transfer_error(), "Transfer stalled: nothing came in for 1500 ms, after " +
                                           std::to_string(history.size() / 2) + " of " +
                                           std::to_string(history.size()) + " bytes");
    EXPECT_EQ(body.size(), history.size() / 2);
}

TEST(HttpClient, AbortFromAnotherThreadEndsSlowTransfer)
{
    http_server server;
    http_route slow;
    slow.body = std::string(100000, 'x');
    slow.chunk_size = 100;
    slow.chunk_pause = 50ms;  // the whole body would take close to a minute
    server.set_route("/slow", slow);
    server.set_page("/quick", "quick");

    http_client client;
    client.set_url(server.url("/slow"));
    // The abort comes from another thread once some of the body has come in.
    std::mutex m;
    std::condition_variable cv;
    bool body_begun = false;
    // Runs while get is busy on the main thread and wakes the aborter. It stays set for the later
    // quick request, which is fine as the objects it refers to live until the test ends.
    client.on_body_received = [&](std::size_t) {
        std::lock_guard lock(m);
        body_begun = true;
        cv.notify_all();
    };
    std::thread aborter([&] {
        std::unique_lock lock(m);
        // The condition is checked before waiting, so a body that began earlier is not missed.
        // After 20 s the thread goes on and aborts anyway, so the test cannot hang here.
        cv.wait_for(lock, 20s, [&] { return body_begun; });
        // The body callback takes the same mutex; holding it during the abort could block the
        // transfer that is being ended.
        lock.unlock();
        client.abort();
    });
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    const http_error e = get_failure(client, body);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    aborter.join();
    EXPECT_LT(elapsed, 20s);
    // The reply had begun: its status stays, the exception tells why it failed.
    EXPECT_EQ(client.status_code(), 200);
    EXPECT_EQ(client.reason_phrase(), "OK");
    EXPECT_NE(std::string(e.what()).find("Aborted"), std::string::npos);
    EXPECT_GT(body.size(), 0u);
    // A partial body shows that the abort cut the transfer short and did not merely report an
    // error after it was complete.
    EXPECT_LT(body.size(), slow.body.size());

    // The abort belonged to that request only.
    client.set_url(server.url("/quick"));
    client.get(body);
    EXPECT_EQ(body, "quick");
}

TEST(HttpClient, AbortBeforeAnyReplyLeavesNoStatus)
{
    http_server server;
    http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);
    http_client client;
    client.set_url(server.url("/silent"));
    std::thread aborter([&] {
        // Waits until the server has the request, so the abort meets a get that is already waiting
        // for its reply.
        server.wait_for_requests(1, 20s);
        client.abort();
    });
    std::string body;
    const http_error e = get_failure(client, body);
    aborter.join();
    EXPECT_EQ(e.status_code(), 0);
    EXPECT_EQ(client.status_code(), 0);
    // With no reply there is no phrase from the server to keep, so the reason tells of the abort;
    // once a reply has begun, the server's phrase stays.
    EXPECT_EQ(client.reason_phrase(), "Aborted");
}

} // namespace

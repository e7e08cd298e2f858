#include "web/http_fetch.h"

#include <memory>
#include <string_view>

#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace {

std::string as_crlf_lines(std::string_view body)
{
    std::string text;
    text.reserve(body.size() + body.size() / 32 + 2);
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            text.append(body.substr(start));
            text.append("\r\n");
            break;
        }
        text.append(body.substr(start, end - start));
        text.append("\r\n");
        start = end + 1;
        if (body[end] == '\r' && start < body.size() && body[start] == '\n')
            ++start;
    }
    return text;
}

} // namespace

std::string http_failure_text(const platform::http_client& client)
{
    if (client.reason_phrase() == platform::reply_too_large_reason)
        return "page too large (over " + platform::byte_size_text(client.max_body_size()) + ")";
    const int status = client.status_code();
    if (status >= 400 || (status != 0 && client.transfer_error().empty()))
        return "HTTP " + std::to_string(status) + " " + client.reason_phrase();
    // A reply that began well and then broke off keeps its "200 OK": what ended it counts.
    if (!client.transfer_error().empty())
        return client.transfer_error();
    if (!client.reason_phrase().empty())
        return client.reason_phrase();
    return "no reply";
}

bool http_get_lines(platform::http_client* client, const std::string& url, std::string& page,
                    std::string* failure)
{
    if (!client)
        return false;
    client->set_url(url);
    std::string body;
    try {
        client->get(body);
    } catch (const std::exception&) {
        if (failure)
            *failure = http_failure_text(*client);
        return false;
    }
    platform::outside_text read = platform::reply_text(*client, body);
    if (!read.refused.empty()) {
        if (failure)
            *failure = read.refused;
        return false;
    }
    page = as_crlf_lines(read.text);
    return true;
}

bool http_get(const std::string& url, std::string& page)
{
    std::unique_ptr<platform::http_client> client;
    try {
        client = std::make_unique<platform::http_client>();
    } catch (const std::exception&) {
        return false;
    }
    return http_get_lines(client.get(), url, page);
}

#include "web/http_fetch.h"

#include <memory>
#include <string_view>

#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace {

char lower_ascii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// True when the Content-Type header names a charset other than UTF-8: the body is then read as
// the 8-bit text it says it is. A page that names UTF-8 or no charset at all (an XML feed
// without a declaration is UTF-8, and many pages say so only inside) is read as mixed bytes,
// UTF-8 where the bytes are UTF-8 sequences and Windows-1252 elsewhere.
bool declares_8bit_charset(std::string_view content_type)
{
    std::string lower(content_type);
    for (char& c : lower)
        c = lower_ascii(c);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return false;
    std::string_view charset = std::string_view(lower).substr(at + 8);
    if (!charset.empty() && charset.front() == '"')
        charset.remove_prefix(1);
    return !(charset.starts_with("utf-8") || charset.starts_with("utf8"));
}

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

bool http_get_lines(platform::http_client* client, const std::string& url, std::string& page)
{
    if (!client)
        return false;
    client->set_url(url);
    std::string body;
    try {
        client->get(body);
    } catch (const std::exception&) {
        return false;
    }
    if (!declares_8bit_charset(client->content_type()))
        body = platform::decode_outside_text(body);
    page = as_crlf_lines(body);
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

#include "platform/smtp_client.h"

#include <filesystem>
#include <memory>

#include <curl/curl.h>

#include "platform/network_library.h"

namespace platform {

namespace {

struct easy_deleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct mime_deleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct list_deleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using list_ptr = std::unique_ptr<curl_slist, list_deleter>;

void append(list_ptr& list, const std::string& text)
{
    curl_slist* next = curl_slist_append(list.get(), text.c_str());
    if (next == nullptr)
        throw smtp_error("smtp : out of memory");
    list.release();
    list.reset(next);
}

// Every line ends in CR LF on the wire.
std::string with_crlf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// A display name goes out as a quoted string.
std::string quoted_name(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool host_safe(std::string_view host)
{
    for (const char c : host)
        if (c == '/' || c == '@' || c == '?' || c == '#' || c == ' ' ||
            static_cast<unsigned char>(c) < 0x21 || c == 0x7F)
            return false;
    return true;
}

} // namespace

bool smtp_client::header_text_safe(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void smtp_client::tell(const std::string& line, bool error) const
{
    if (on_event)
        on_event(line, error);
}

bool smtp_client::send(const mail_message& message, const std::string& password)
{
    if (settings_.host.empty() || settings_.user.empty() || message.recipient.empty())
        return false;
    const std::string sender = message.sender.empty() ? settings_.sender : message.sender;
    for (const std::string_view text : {std::string_view(message.recipient),
                                        std::string_view(sender),
                                        std::string_view(message.sender_name),
                                        std::string_view(message.subject),
                                        std::string_view(settings_.user)})
        if (!header_text_safe(text))
            throw smtp_error("smtp : a header text holds a line break");
    if (!host_safe(settings_.host))
        throw smtp_error("smtp : invalid host");
    if (settings_.port <= 0 || settings_.port > 65535)
        throw smtp_error("smtp : invalid port");
    for (const std::string& path : message.attachments) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw smtp_error("smtp : attachment not found : " + path);
    }

    try {
        start_network_library();
    } catch (const std::runtime_error& e) {
        throw smtp_error(std::string("smtp : start : ") + e.what());
    }
    std::unique_ptr<CURL, easy_deleter> handle(curl_easy_init());
    if (!handle)
        throw smtp_error("smtp : out of memory");
    CURL* h = handle.get();

    const std::string url = "smtp://" + settings_.host + ":" + std::to_string(settings_.port);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings_.connect_timeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.transfer_timeout.count()));
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     settings_.require_tls ? static_cast<long>(CURLUSESSL_ALL)
                                           : static_cast<long>(CURLUSESSL_NONE));
    if (!password.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    }
    const std::string from = "<" + sender + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    list_ptr recipients;
    append(recipients, "<" + message.recipient + ">");
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

    list_ptr headers;
    append(headers, "To: <" + message.recipient + ">");
    append(headers, "From: " + (message.sender_name.empty() ? std::string()
                                                            : quoted_name(message.sender_name) + " ") +
                        from);
    append(headers, "Subject: " + message.subject);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, mime_deleter> mime(curl_mime_init(h));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const std::string body = with_crlf(message.body);
    curl_mime_data(text, body.c_str(), body.size());
    curl_mime_type(text, "text/plain; charset=us-ascii");
    for (const std::string& path : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)
            throw smtp_error("smtp : attachment not readable : " + path);
        curl_mime_encoder(part, "base64");
        const std::string ext = std::filesystem::path(path).extension().string();
        curl_mime_type(part, ext == ".jpg" || ext == ".jpeg" ? "image/jpeg"
                                                             : "application/octet-stream");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    tell("smtp : connecting to " + settings_.host, false);
    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
        long response = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response);
        std::string line = "smtp : failure : ";
        line += curl_easy_strerror(result);
        if (response != 0)
            line += " (server reply " + std::to_string(response) + ")";
        tell(line, true);
        throw smtp_error(line);
    }
    tell("smtp : success", false);
    return true;
}

} // namespace platform

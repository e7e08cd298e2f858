#pragma once
// Sends one e-mail at a time through an SMTP server (libcurl): a plain-text body and any
// number of file attachments, as a MIME message.
//
// The server's name, port, user and sender come from the settings; the password is handed
// to each send() by whoever asked the user for it and is kept nowhere, neither written nor
// logged nor shown. STARTTLS is required unless the settings switch it off (a local relay
// that speaks no TLS): a server that offers no STARTTLS then gets no message.
//
// Header texts (recipient, sender, sender name, subject) holding CR or LF are refused before
// any connection is made, so that no text can add a header or a recipient of its own.
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class smtp_error : public std::runtime_error {
public:
    explicit smtp_error(const std::string& what) : std::runtime_error(what) {}
};

struct smtp_settings {
    std::string host;
    int port = 25;
    // Used as the login name when a password is given; a send without a user is refused.
    std::string user;
    std::string sender;
    bool require_tls = true;
    std::chrono::milliseconds connect_timeout{15000};
    std::chrono::milliseconds transfer_timeout{60000};
};

struct mail_message {
    std::string recipient;
    // Empty: the settings' sender.
    std::string sender;
    std::string sender_name;
    std::string subject;
    // Lines end in LF or CR LF; each goes out as one line.
    std::string body;
    std::vector<std::string> attachments;
};

class smtp_client {
public:
    explicit smtp_client(smtp_settings settings) : settings_(std::move(settings)) {}

    const smtp_settings& settings() const { return settings_; }

    // False, with nothing sent and no connection made, when the host, the user or the
    // recipient is empty. Raises smtp_error for a refused header text, an unreadable
    // attachment, and when the server cannot be reached or refuses the message.
    bool send(const mail_message& message, const std::string& password = {});

    // True when the text may stand in a header: no CR, LF or NUL.
    static bool header_text_safe(std::string_view text);

    // One line per step of the dialogue ("smtp : connected", "smtp : failure : ..."); never
    // holds the password.
    std::function<void(const std::string& line, bool error)> on_event;

private:
    void tell(const std::string& line, bool error) const;

    smtp_settings settings_;
};

} // namespace platform

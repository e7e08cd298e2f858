#pragma once
// A small real SMTP server on 127.0.0.1 for the mail tests: it takes every message it is
// given (EHLO/HELO, optional AUTH PLAIN or LOGIN, MAIL, RCPT, DATA, QUIT) and keeps it. It
// listens on a port the system chooses and serves each connection on a thread of its own.
// It speaks no TLS: it offers STARTTLS only when told to, and then refuses it, so that a
// client requiring TLS can be seen to send nothing.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"

namespace test_support {

struct smtp_message {
    std::string mail_from;               // as in "MAIL FROM:<...>", without the brackets
    std::vector<std::string> recipients;  // the RCPT TO addresses, without the brackets
    std::string data;                     // the message as sent, dot-stuffing undone
    std::vector<std::string> auth_lines;  // AUTH commands and answers, as received
};

class smtp_server {
public:
    smtp_server();
    ~smtp_server();
    smtp_server(const smtp_server&) = delete;
    smtp_server& operator=(const smtp_server&) = delete;

    int port() const { return listener_.port(); }
    void offer_starttls(bool on);

    std::vector<smtp_message> messages() const;
    // Connections accepted so far.
    std::size_t connection_count() const;
    // Every command line received on every connection, in order of arrival per connection.
    std::vector<std::string> commands() const;
    bool wait_for_messages(std::size_t n, std::chrono::milliseconds timeout) const;
    // True once n connections have been closed again (the client said QUIT or hung up).
    bool wait_for_closed_connections(std::size_t n, std::chrono::milliseconds timeout) const;

    void stop();

private:
    void serve(int fd);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool starttls_ = false;
    std::size_t connections_ = 0;
    std::size_t closed_ = 0;
    std::vector<smtp_message> messages_;
    std::vector<std::string> commands_;
    // Last: stopped and destroyed before what its connections record into.
    loopback_listener listener_{mutex_, changed_, "smtp_server", 16};
};

// Decodes base64 text, skipping line ends and blanks.
std::string decode_base64(const std::string& text);

} // namespace test_support

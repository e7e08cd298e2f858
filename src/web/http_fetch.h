#pragma once
// Fetching one web page by a blocking HTTP GET, as text: the body split into lines (at CR LF,
// LF or a lone CR) with CR LF after every line, the last one included. The body becomes the
// program's Windows-1252 text through platform::decode_outside_text, by the charset the reply
// declares.
//
// False means nothing was received (no connection, a failed or aborted transfer, a reply
// status of 400 or above) or a body in a character set that is not read; the page text is
// then left as it was and `failure` (when given) says why as a user is told it. Nothing is
// logged here.
#include <cstddef>
#include <string>

#include "platform/http.h"

// What went wrong with the client's last request, as a user is told it: "page too large
// (over 4 MB)", "HTTP 404 Not Found", the transfer's own text for a reply that broke off,
// timed out, looped through redirects or never came ("Operation timed out after ..."), or
// "no reply".
std::string http_failure_text(const platform::http_client& client);

// Through the caller's client, with its proxy, user agent and time-outs. False for a null
// client. Not for one client from two threads at once.
bool http_get_lines(platform::http_client* client, const std::string& url, std::string& page,
                    std::string* failure = nullptr);

// Through a client of the call's own with the default settings and no proxy; safe from any
// thread.
bool http_get(const std::string& url, std::string& page);

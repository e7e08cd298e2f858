#pragma once
// Web pages opened for the user with the configured browser or the desktop opener, and a word
// when a page cannot be shown: the address is refused, no opener starts, or the desktop opener
// gives up (a desktop without a web browser). The user then reads the address in a message
// and can open it by hand.
#include <chrono>
#include <string>

#include "runtime/processes.h"

class job_owner;

// The message of a page that could not be opened.
std::string page_not_opened_text(const std::string& address);

// Starts the opener for the address (launch_browser) and watches it as a job of `jobs` for up
// to `patience`: an opener that ends with a failure within that time gets the message on the
// window thread; one that ends well, or still runs then (a browser that stays), counts as
// opened. The answer is the start's, for callers that keep the processes they started.
launch_result open_page(job_owner& jobs, const std::string& address,
                        std::chrono::milliseconds patience = std::chrono::seconds(5));

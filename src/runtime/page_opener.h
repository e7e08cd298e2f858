#pragma once
// Web pages opened for the user with the configured browser or the desktop opener, and a word
// when a page cannot be shown: the address is refused, no opener starts, or the desktop opener
// gives up (a desktop without a web browser), however long it takes to. The user then reads
// the address in a message and can open it by hand.
#include <chrono>
#include <string>
#include <vector>

#include "runtime/processes.h"

class job_owner;

// The message of a page that could not be opened, and of several pages of one command. A
// file of the installation and a mail address are named as such, for the user to open by hand.
std::string page_not_opened_text(const std::string& address);
std::string pages_not_opened_text(const std::vector<std::string>& addresses);

// Starts the opener for the address (launch_browser) and watches it as a job of `jobs`: an
// opener that ends with a failure within `patience` gets the message on the window thread,
// with the other pages of its command; one still running then (a browser that stays, or a
// desktop opener slow to find no browser) is watched on by one job of the owner for as long
// as it runs, and said on its own if it gives up. One that ends well says nothing. The window
// thread never waits for an opener. The answer is the start's, for callers that keep the
// processes they started.
launch_result open_page(job_owner& jobs, const std::string& address,
                        std::chrono::milliseconds patience = std::chrono::seconds(5));
// The pages of one command (a search over several engines, the news archives), each opened
// as open_page opens one; those that no browser showed within the patience are named
// together in one message, once every opener has ended or the patience is spent; a later
// failure is said on its own. One answer an address, in order.
std::vector<launch_result> open_pages(job_owner& jobs, const std::vector<std::string>& addresses,
                                      std::chrono::milliseconds patience = std::chrono::seconds(5));
// Watches an opener the caller started for the address (a browser that joins the child
// processes, the desktop's opener for a document or a mail address) as open_page watches its
// own: one that gives up is logged and said with the address. Nothing for one not started.
void watch_opener(job_owner& jobs, const launch_result& launched, const std::string& address,
                  std::chrono::milliseconds patience = std::chrono::seconds(5));
// A document of the installation folder or an address with the desktop opener, watched as
// watch_opener watches it. A target the opener refuses, or an opener that cannot start, goes
// to the error log as "<who> : could not open <target> : <why>"; one that gives up is logged
// and said with the target. True when the opener started.
bool open_with_desktop_opener(job_owner& jobs, const std::string& target,
                              const std::string& install_dir, const std::string& who);

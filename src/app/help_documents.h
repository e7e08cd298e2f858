#pragma once
// The help documents and information commands of the main window: the local HTML lessons
// and guides under "doc/" of the installation folder, the maker's links, the information
// texts shown in the text viewer, and pages of the outside quote service for a share.
//
// Everything opens through the platform's opener (an argument vector, never a shell line),
// which takes only http, https and mailto addresses and files under the installation folder.
#include <string>
#include <string_view>
#include <vector>

#include "app/setup_links.h"
#include "market/market_tables.h"

class main_services;
class program_context;

enum class help_opener {
    desktop,      // the desktop's program for the file type; a missing document is not shown
    web_browser,  // the user's browser, kept among the main window's child processes
};

struct help_document {
    std::string_view command;          // the handler ("IntroductionMIClick")
    std::string_view caption;          // the menu item or button
    std::string_view path;             // relative to the installation folder
    help_opener opener;
    std::string_view failure_message;  // shown when the browser cannot be started
};

// The documents in menu order: the "Start Tutorial" button, then the "Tutorials" menu.
const std::vector<help_document>& help_documents();
const help_document* find_help_document(std::string_view command);

struct help_open_result {
    bool opened = false;
    std::string message;  // for the user; "" when nothing is to be shown
};

// Opens the document; a browser started for it joins the child processes. A browser or
// opener that gives up is said later, on the window thread, with the document's path.
help_open_result open_help_document(main_services& services, const help_document& document);
// An address or a file of the installation folder in the web browser of the help pages (the
// configured `Browser`, else the desktop opener), which joins the child processes. When it
// cannot start, the message is failure_message, or without one the text that names the
// target for the user to open by hand.
help_open_result open_in_browser(main_services& services, const std::string& target,
                                 const std::string& failure_message = {});
// An address or a file of the installation folder with the desktop opener. A refusal goes to
// the error log; false then. An opener that starts and then gives up (no web browser or mail
// program on the desktop) is logged too, and the user is told the file or address.
bool open_with_desktop(const program_context& context, const std::string& target);

// The maker's links.
// The maker's links open in the browser of the help pages (open_in_browser).
std::string contact_link(const maker_addresses& maker);   // mailto: the support address
std::string feedback_link(const maker_addresses& maker);  // mailto: with subject "questionnaire"
std::string website_link(const maker_addresses& maker);   // a bare host name gets "https://"

// The outside quote service. Symbols are percent-encoded into the query.
std::string percent_encode(std::string_view text);
// The share's quote-service symbol in the tables; "" when unknown or without tables.
std::string quote_symbol_for(market_tables tables, const std::string& symbol,
                             const std::string& market);
std::string quote_chart_url(std::string_view quote_symbol);
std::string quote_profile_url(std::string_view quote_symbol);
// The index constituent pages, in the order they open.
std::vector<std::string> index_constituent_urls();

// The explanation behind the main window's "What is this?".
extern const std::string_view main_window_explanation;

// A text file of the installation folder ("product.info", "appeal.txt", "upgrading.txt"),
// whole; "" when missing or unreadable.
std::string read_installation_text(const program_context& context,
                                   std::string_view relative_path);

#pragma once
// The company research commands of the stocks grid's pop-up menu and the two web services the
// main window gives other windows (web searches, option price pages). Each builds its query
// from the selected share, picks endpoints from the main window's lists and opens them in the
// browser (web_agents/web_agent_urls.h); every browser started is recorded with the main
// window. Window thread; nothing here shows a message.
//
// Choosing endpoints: a list of more than three is shuffled in place (the new order stays for
// later commands), then positions 0 up to the kind's last index (2) are opened, at most three.
// A launch that did not start is not recorded and the next endpoint is still tried.
#include <string>

class main_services;

// The company name between double quotes, and the category's keywords: at most 3 names and 10
// keywords go into each engine's query.
void topic_search(main_services& services, const std::string& category);
// The same with the "LAWSUITS" keywords, all of them.
void lawsuits_search(main_services& services);
// The company name as stored, then the text's words lower-cased.
void free_text_search(main_services& services, const std::string& text);
// The plain company name through the news archives ("News Archive").
void show_news_archive(main_services& services);
// The company report pages of the selected share ("Company Profile").
void show_company_reports(main_services& services);
// The query in the first `count` search engines of the list as it stands, or in one engine at
// random. The list is never shuffled here.
void web_search(main_services& services, const std::string& query, int count, bool at_random);
// The first option server of the market (compared exactly) opens the share's page; false when
// none serves it. The browser started is not recorded.
bool open_option_price_page(main_services& services, const std::string& symbol,
                            const std::string& market);

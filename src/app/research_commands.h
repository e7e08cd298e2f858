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
#include <cstdint>
#include <string>

class main_services;
class program_context;
class reference_lists;
class run_state;
class share_registry;

// What the research commands reach: the context (the job owner the openers run on), the
// selected share of the shares, the endpoint lists, and the list of browsers started. A view
// over objects that outlive it; copied freely.
class research_services {
public:
    research_services(program_context& context, share_registry& shares, reference_lists& lists,
                      run_state& run)
        : context_(context), shares_(shares), lists_(lists), run_(run)
    {
    }
    // The main window's own objects.
    research_services(main_services& services);  // NOLINT(google-explicit-constructor)

    program_context& context() const { return context_; }
    share_registry& shares() const { return shares_; }
    reference_lists& lists() const { return lists_; }
    void add_child_process(std::uint32_t process_id) const;

private:
    program_context& context_;
    share_registry& shares_;
    reference_lists& lists_;
    run_state& run_;
};

// The company name between double quotes, and the category's keywords: at most 3 names and 10
// keywords go into each engine's query.
void topic_search(research_services services, const std::string& category);
// The same with the "LAWSUITS" keywords, all of them.
void lawsuits_search(research_services services);
// The company name as stored, then the text's words lower-cased.
void free_text_search(research_services services, const std::string& text);
// The plain company name through the news archives ("News Archive").
void show_news_archive(research_services services);
// The company report pages of the selected share ("Company Profile").
void show_company_reports(research_services services);
// The query in the first `count` search engines of the list as it stands, or in one engine at
// random. The list is never shuffled here.
void web_search(research_services services, const std::string& query, int count, bool at_random);
// The first option server of the market (compared exactly) opens the share's page; false when
// none serves it. The browser started is not recorded.
bool open_option_price_page(research_services services, const std::string& symbol,
                            const std::string& market);

#pragma once
// One web page of news, fetched over HTTP from its base URL (pre_arg, arg and post_arg are
// kept and written back but not put into the address). Unlike the price sources it is due on
// Saturdays and Sundays too. The request goes direct; the text is post-processed and ends
// with a newline and the identifier, which becomes the origin of the articles made from it.
#include <string>

#include "capture/scheduled_source.h"
#include "capture/source_blocks.h"

class capture_http;

class web_news_source : public scheduled_source {
public:
    web_news_source();
    // From the content of one <web_news_source> block. The identifier is the block's, or the
    // base URL when it has none.
    web_news_source(const std::string& block, capture_http* http);
    ~web_news_source() override;

    source_kind kind() const final { return source_kind::web_news; }
    void write_config(std::ostream& out) const override;
    void update() override;

    void attach_http(capture_http* client) { http = client; }

    std::string get_base_url() const { return base_url; }
    std::string get_place() const override { return base_url + pre_arg + arg + post_arg; }
    // Kept without the blanks around it.
    void set_base_url(const std::string& v) { base_url = trimmed_address(v); }

private:
    void fetch_page();

    capture_http* http = nullptr;
    std::string base_url;
    std::string pre_arg;
    std::string arg;
    std::string post_arg;
};

#include "capture/web_news_source.h"

#include <ostream>

#include "capture/capture_http.h"
#include "capture/source_blocks.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/tagged_text.h"
#include "web/post_processing.h"

namespace {

// The block as web news sources write it: no name and no text format.
constexpr block_line web_news_lines[] = {
    {"base_url"},
    {"identifier", block_field::identifier},
    {"pre_arg"},
    {"arg"},
    {"post_arg"},
    {"update_rate", block_field::update_rate},
    {"start", block_field::start},
    {"stop", block_field::stop},
    {"post_processing", block_field::post_processing},
    {"stocks_group", block_field::market_subgroups},
};
constexpr block_form web_news_form{web_news_lines, {}};

} // namespace

web_news_source::web_news_source() : scheduled_source(true, web_news_form) {}

web_news_source::web_news_source(const std::string& block, capture_http* client)
    : scheduled_source(true, web_news_form), http(client)
{
    set_base_url(source_value(block, "base_url"));
    pre_arg = source_value(block, "pre_arg");
    arg = source_value(block, "arg");
    post_arg = source_value(block, "post_arg");
    read_fields(block);
    if (common.identifier.empty())
        common.identifier = base_url;
    log_activity("Web News Source : Created ");
}

web_news_source::~web_news_source()
{
    log_activity("Web News Source : Destroyed ");
}

void web_news_source::write_config(std::ostream& out) const
{
    write_block(out, {{"base_url", base_url}, {"pre_arg", pre_arg}, {"arg", arg},
                      {"post_arg", post_arg}});
}

void web_news_source::update()
{
    run_update([this] { fetch_page(); });
}

void web_news_source::fetch_page()
{
    log_activity("Start Read : Web News : " + base_url);
    if (http != nullptr) {
        // News requests never go out through a proxy a polite price source chose.
        http->set_use_proxy(false);
        http->clear_proxy();
    }
    std::string failure = "no HTTP client";
    if (http == nullptr || !http->get_lines(base_url, text, &failure)) {
        text.clear();
        // A status of 400 or above is the failure, said as the server said it; a reply that
        // began well ("200 OK") and broke off, or none at all, failed for its cause alone.
        const int status = http ? http->status_code() : 0;
        report_request_failure(
            failure, base_url,
            "Read Error : Web News : " + base_url + " : " +
                (status >= 400 ? "status code : " + int_to_string(status) +
                                     " : reason phrase : " + http->reason_phrase()
                               : failure));
        return;
    }
    apply_post_processing(common.post_processing, text);
    text += "\n";
    text += common.identifier;
    log_activity("Read OK : Web News : " + base_url);
}

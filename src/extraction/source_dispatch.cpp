#include "extraction/source_dispatch.h"

#include "runtime/logs.h"

source_dispatch::source_dispatch(extraction_host& host, extraction_pauses pauses)
    : prices_(host, pauses), news_(host, pauses)
{
}

void source_dispatch::handle_source_update(const std::string& text, const std::string& identifier,
                                         const std::string& kind, const std::string& subgroups)
{
    if (kind == "web_price_source" || kind == "teletext_source" || kind == "file_price_source") {
        current_page_address_.clear();
        log_activity("Update Price : Begin");
        prices_.update_prices(text, identifier, subgroups);
        log_activity("update Price : End");
        return;
    }
    if (kind == "web_news_source" || kind == "file_news_source") {
        current_page_address_ = identifier;
        log_activity("Update News : Begin");
        news_.update_news(identifier, text, subgroups, current_page_address_);
        log_activity("Update News : End");
        return;
    }
    log_error("Update Error : datasource is unknown type");
}

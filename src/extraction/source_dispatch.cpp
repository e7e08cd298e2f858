#include "extraction/source_dispatch.h"

#include "runtime/logs.h"

source_dispatch::source_dispatch(extraction_host& host, extraction_pauses pauses)
    : prices_(host, pauses), news_(host, pauses)
{
}

void source_dispatch::handle_source_update(const std::string& text, const std::string& identifier,
                                         const std::string& kind, const std::string& subgroups)
{
    handle_captured_text({text, identifier, kind, subgroups, {}});
}

capture_yield source_dispatch::handle_captured_text(const captured_text& captured)
{
    const std::string& kind = captured.kind;
    if (kind == "web_price_source" || kind == "teletext_source" || kind == "file_price_source") {
        current_page_address_.clear();
        log_activity("Update Price : Begin");
        const int recorded = prices_.update_prices(captured.text, captured.identifier,
                                                   captured.market_subgroups,
                                                   captured.post_processing);
        log_activity("update Price : End");
        return {capture_yield::unit::prices, recorded};
    }
    if (kind == "web_news_source" || kind == "file_news_source") {
        current_page_address_ = captured.identifier;
        log_activity("Update News : Begin");
        const int found = news_.update_news(captured.identifier, captured.text,
                                            captured.market_subgroups, current_page_address_);
        log_activity("Update News : End");
        return {capture_yield::unit::articles, found};
    }
    log_error("Update Error : datasource is unknown type");
    return {};
}

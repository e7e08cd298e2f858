#include "app/source_updates.h"

#include "app/news_services.h"
#include "app/reference_lists.h"
#include "app/share_registry.h"
#include "context/program_context.h"
#include "extraction/extraction_host.h"
#include "market/market_tables.h"

namespace {

// The share registry's own hold, as the roads ask for it.
class registry_hold : public extraction_host::entity_hold {
public:
    registry_hold(share_registry& shares, const std::string& key) : hold_(shares, key) {}
    traded_entity* entity() const override { return hold_.entity(); }

private:
    share_registry::entity_hold hold_;
};

class main_extraction_host : public extraction_host {
public:
    main_extraction_host(const program_context& context, share_registry& shares,
                         reference_lists& lists, news_services& news)
        : context_(context), shares_(shares), lists_(lists), news_(news)
    {
    }

    market_tables reference_tables() const override { return context_.market(); }

    std::unique_ptr<entity_hold> hold_entity(const std::string& key) override
    {
        return std::make_unique<registry_hold>(shares_, key);
    }
    const std::vector<price_hint>& price_hints() const override { return lists_.price_hints(); }
    void refresh_price_hints() override { lists_.refresh_price_hints(); }
    bool classify_article(news_article& item) override { return news_.classify_article(item); }

private:
    const program_context& context_;
    share_registry& shares_;
    reference_lists& lists_;
    news_services& news_;
};

} // namespace

std::unique_ptr<extraction_host> make_main_extraction_host(const program_context& context,
                                                           share_registry& shares,
                                                           reference_lists& lists,
                                                           news_services& news)
{
    return std::make_unique<main_extraction_host>(context, shares, lists, news);
}

#include "app/source_updates.h"

#include "app/news_services.h"
#include "app/reference_lists.h"
#include "app/share_registry.h"
#include "context/program_context.h"
#include "extraction/extraction_host.h"
#include "market/market_tables.h"

namespace {

class main_extraction_host : public extraction_host {
public:
    main_extraction_host(const program_context& context, share_registry& shares,
                         reference_lists& lists, news_services& news)
        : context_(context), shares_(shares), lists_(lists), news_(news)
    {
    }

    market_tables reference_tables() const override { return context_.market(); }

    void lock_entities() override { shares_.lock(); }
    void unlock_entities() override { shares_.unlock(); }
    traded_entity* find_entity(const std::string& key) override
    {
        return shares_.find_locked(key);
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

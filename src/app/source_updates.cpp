#include "app/source_updates.h"

#include "app/main_services.h"
#include "extraction/extraction_host.h"
#include "extraction/source_dispatch.h"

namespace {

class main_extraction_host : public extraction_host {
public:
    explicit main_extraction_host(main_services& hub) : hub_(hub) {}

    void lock_entities() override { hub_.shares().lock(); }
    void unlock_entities() override { hub_.shares().unlock(); }
    traded_entity* find_entity(const std::string& key) override
    {
        return hub_.shares().find_locked(key);
    }
    const std::vector<price_hint>& price_hints() const override { return hub_.price_hints; }
    void refresh_price_hints() override { hub_.refresh_price_hints(); }
    bool classify_article(news_article& item) override
    {
        if (!hub_.mfi_scale)
            return false;
        hub_.mfi_scale->classify_article(item);
        return true;
    }

private:
    main_services& hub_;
};

} // namespace

std::unique_ptr<extraction_host> make_main_extraction_host(main_services& hub)
{
    return std::make_unique<main_extraction_host>(hub);
}

capture_yield main_services::handle_captured_text(const captured_text& captured,
                                                  handover_pause& pauses)
{
    // The working text of the news road follows the dispatch, also when a road raises.
    struct keep_page_address {
        main_services& hub;
        ~keep_page_address() { hub.news_source_id = hub.dispatch_->current_page_address(); }
    } keep{*this};
    return dispatch_->handle_captured_text(captured, pauses);
}

#include "app/source_updates.h"

#include <atomic>

#include "app/main_services.h"
#include "capture/data_reader.h"
#include "extraction/extraction_host.h"
#include "extraction/source_dispatch.h"

namespace {

class main_extraction_host : public extraction_host {
public:
    explicit main_extraction_host(main_services& hub) : hub_(hub) {}

    void lock_entities() override { hub_.entity_map_lock.enter(); }
    void unlock_entities() override { hub_.entity_map_lock.leave(); }
    traded_entity* find_entity(const std::string& key) override
    {
        const auto found = hub_.traded_entities.find(key);
        return found == hub_.traded_entities.end() ? nullptr : found->second.get();
    }
    void clear_updating_flag() override
    {
        if (data_reader* reader = reader_.load())
            reader->clear_updating_flag();
    }
    void set_updating_flag() override
    {
        if (data_reader* reader = reader_.load())
            reader->set_updating_flag();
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

    void set_reader(data_reader* reader) { reader_.store(reader); }

private:
    main_services& hub_;
    std::atomic<data_reader*> reader_{nullptr};
};

} // namespace

std::unique_ptr<extraction_host> make_main_extraction_host(main_services& hub)
{
    return std::make_unique<main_extraction_host>(hub);
}

void main_services::set_capture_reader(data_reader* reader)
{
    static_cast<main_extraction_host&>(*extraction_host_).set_reader(reader);
}

void main_services::handle_source_update(const std::string& text, const std::string& source_id,
                                       const std::string& kind,
                                       const std::string& market_subgroups)
{
    handle_captured_text({text, source_id, kind, market_subgroups, {}});
}

capture_yield main_services::handle_captured_text(const captured_text& captured)
{
    // The working text of the news road follows the dispatch, also when a road raises.
    struct keep_page_address {
        main_services& hub;
        ~keep_page_address() { hub.news_source_id = hub.dispatch_->current_page_address(); }
    } keep{*this};
    return dispatch_->handle_captured_text(captured);
}

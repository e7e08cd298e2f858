/*
 * Loads the event model and concept lists, classifies articles with that model, and passes the
 * movers list and the readings kept between rebuilds to the free function that rebuilds it.
 */
#include "app/news_services.h"

#include <filesystem>

#include "app/market_movers_update.h"
#include "context/program_context.h"

void news_services::load_news_event_model()
{
    const std::string path = context_.installation_file("data_archive/velmora.mfi_scale");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    auto model = std::make_unique<MFI_scale>();
    model->load_from_file(path);
    // Stored only after the load, so one that throws leaves the member unchanged.
    mfi_scale_ = std::move(model);
}

void news_services::load_concept_lists()
{
    ::load_concept_lists(context_.installation_file("data_archive"), concepts_);
}

bool news_services::classify_article(news_article& item)
{
    if (!mfi_scale_)
        return false;
    mfi_scale_->classify_article(item);
    return true;
}

void news_services::update_market_movers(share_registry& shares)
{
    ::update_market_movers(movers_, shares, mover_readings_);
}

// The start-up steps and the services of the news model: the news event model, the concept
// and name lists, and the market movers.
#include "app/main_services.h"

#include <filesystem>

#include "app/market_movers_update.h"

void main_services::load_news_event_model()
{
    const std::string path = context_.installation_file("data_archive/velmora.mfi_scale");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    auto model = std::make_unique<MFI_scale>();
    model->load_from_file(path);
    mfi_scale = std::move(model);
}

void main_services::load_concept_lists()
{
    ::load_concept_lists(context_.installation_file("data_archive"), concepts);
}

void main_services::update_market_movers()
{
    ::update_market_movers(movers, shares_);
}

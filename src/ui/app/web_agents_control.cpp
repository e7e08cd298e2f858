#include "ui/app/web_agents_control.h"

#include "app/main_services.h"
#include "app/research_commands.h"

std::vector<historical_downloader> web_agents_control::GetHistoricalDownloaders()
{
    return services_.get_historical_downloaders();
}

void web_agents_control::WebSearch(const std::string& query, int count, bool random_choice)
{
    web_search(services_, query, count, random_choice);
}

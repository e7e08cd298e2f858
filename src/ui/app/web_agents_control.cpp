#include "ui/app/web_agents_control.h"

#include "app/reference_lists.h"

std::vector<historical_downloader> web_agents_control::GetHistoricalDownloaders()
{
    return research_.lists().endpoints().historical_downloaders;
}

void web_agents_control::WebSearch(const std::string& query, int count, bool random_choice)
{
    web_search(research_, query, count, random_choice);
}

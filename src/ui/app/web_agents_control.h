#pragma once
// What the web-agent windows (the Batch Downloader and the "Search for Help" dialog) ask of
// the program beyond their folders and job owner: the historical price servers and the search
// engines. Window thread only.
#include "app/research_commands.h"
#include "web_agents/batch_downloader_owner.h"
#include "web_agents/help_search_owner.h"

class web_agents_control : public batch_downloader_owner, public help_search_owner {
public:
    // What the view reaches outlives this object.
    explicit web_agents_control(research_services research) : research_(research) {}

    std::vector<historical_downloader> GetHistoricalDownloaders() override;
    void WebSearch(const std::string& query, int count, bool random_choice) override;

private:
    research_services research_;
};

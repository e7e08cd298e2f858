#pragma once
// What the Batch Downloader window asks of the rest of the program beyond its folders and job
// owner (which the program context gives it).
#include <vector>

#include "web_agents/endpoints.h"

class batch_downloader_owner {
public:
    virtual ~batch_downloader_owner() = default;
    // A copy of the historical price servers, in the order of "aux_datasource.info": a batch
    // works on its copy, so it never reads the main window's lists while they may go.
    virtual std::vector<historical_downloader> GetHistoricalDownloaders() = 0;
};

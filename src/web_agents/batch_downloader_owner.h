#pragma once
// What the Batch Downloader window asks of the main window that owns it.
#include <string>
#include <vector>

#include "web_agents/endpoints.h"

class job_owner;

class batch_downloader_owner {
public:
    virtual ~batch_downloader_owner() = default;
    // The program's job owner; it outlives the window.
    virtual job_owner& Jobs() = 0;
    // A copy of the historical price servers, in the order of "aux_datasource.info": a batch
    // works on its copy, so it never reads the main window's lists while they may go.
    virtual std::vector<historical_downloader> GetHistoricalDownloaders() = 0;
};

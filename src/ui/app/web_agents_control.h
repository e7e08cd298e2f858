#pragma once
// The web-agent windows as the program opens and serves them: the Batch Downloader, the
// "Search for Help" dialog (and the local search results it opens) and the company database
// query, each opened over the main window from its menu item, and what they ask of the program
// beyond their folders and job owner: the historical price servers and the search engines. At
// shutdown every web-agent window goes. Window thread only.
#include "app/research_commands.h"
#include "web_agents/batch_downloader_owner.h"
#include "web_agents/help_search_owner.h"

class QWidget;

class web_agents_control : public batch_downloader_owner, public help_search_owner {
public:
    // main_window: the owner of the windows opened here. It and what the research reaches
    // outlive this object.
    web_agents_control(QWidget& main_window, research_services research)
        : main_window_(main_window), research_(research)
    {
    }

    // Each opens a new window of its kind and shows it; the query form in the middle of the
    // screen.
    void open_batch_downloader();
    void open_help_search();
    void open_database_query();
    // Ends every web-agent window and its jobs, as they go.
    void close_windows();

    std::vector<historical_downloader> GetHistoricalDownloaders() override;
    void WebSearch(const std::string& query, int count, bool random_choice) override;

private:
    QWidget& main_window_;
    research_services research_;
};

#pragma once
// What the "Search for Help" dialog and the Local Search Results windows it opens ask of the
// main window that owns them.
#include <string>

class job_owner;

class help_search_owner {
public:
    virtual ~help_search_owner() = default;
    // The program's job owner; it outlives the windows.
    virtual job_owner& Jobs() = 0;
    // The installation folder whose "doc" and "data_archive" are searched (no trailing "/").
    virtual std::string InstallDir() = 0;
    // The query in the first `count` configured search engines (one at random when asked).
    virtual void WebSearch(const std::string& query, int count, bool random_choice) = 0;
};

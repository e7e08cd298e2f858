#pragma once
// What the "Search for Help" dialog asks of the rest of the program beyond its folders and job
// owner (which the program context gives it and the Local Search Results windows it opens).
#include <string>

class help_search_owner {
public:
    virtual ~help_search_owner() = default;
    // The query in the first `count` configured search engines (one at random when asked).
    virtual void WebSearch(const std::string& query, int count, bool random_choice) = 0;
};

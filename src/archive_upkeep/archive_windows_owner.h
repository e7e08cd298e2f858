#pragma once
// What the Import Historical Data window asks of the rest of the program beyond its folders
// and job owner (which the program context gives it). Window thread only.
#include <optional>
#include <string>

class archive_windows_owner {
public:
    virtual ~archive_windows_owner() = default;
    // The address of the share's price history on one of the configured historical price
    // servers, drawn at random; nullopt when none is configured or the address is no http or
    // https address.
    virtual std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                          const std::string& market) = 0;
};

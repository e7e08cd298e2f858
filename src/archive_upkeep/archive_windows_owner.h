#pragma once
// What the archive windows (Import Historical Data, Data Utilities, Create Single Stock,
// Multiple Stock Files Creator) ask of the main window that owns them. Window thread only.
#include <optional>
#include <string>

class job_owner;

class archive_windows_owner {
public:
    virtual ~archive_windows_owner() = default;
    // The program's job owner; it outlives the windows.
    virtual job_owner& Jobs() = 0;
    // The installation folder, without a trailing "/".
    virtual std::string InstallDir() = 0;
    // The temporary folder, ending with "/".
    virtual std::string TempFolder() = 0;
    // The address of the share's price history on one of the configured historical price
    // servers, drawn at random; nullopt when none is configured or the address is no http or
    // https address.
    virtual std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                          const std::string& market) = 0;
};

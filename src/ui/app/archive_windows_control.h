#pragma once
// What the archive windows ask of the program beyond their folders and job owner: the address
// of a share's price history on one of the historical price servers. Window thread only.
#include "archive_upkeep/archive_windows_owner.h"

class reference_lists;

class archive_windows_control : public archive_windows_owner {
public:
    // The lists outlive this object.
    explicit archive_windows_control(const reference_lists& lists) : lists_(lists) {}

    // A server drawn at random from those the start-up read.
    std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                  const std::string& market) override;

private:
    const reference_lists& lists_;
};

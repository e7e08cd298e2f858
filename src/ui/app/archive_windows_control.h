#pragma once
// What the archive windows ask of the program beyond their folders and job owner: the address
// of a share's price history on one of the historical price servers. Window thread only.
#include "archive_upkeep/archive_windows_owner.h"

class program_context;
class reference_lists;

class archive_windows_control : public archive_windows_owner {
public:
    // The context and the lists outlive this object.
    archive_windows_control(const program_context& context, const reference_lists& lists)
        : context_(context), lists_(lists)
    {
    }

    // A server drawn at random from those the start-up read.
    std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                  const std::string& market) override;

private:
    const program_context& context_;
    const reference_lists& lists_;
};

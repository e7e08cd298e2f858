#include "ui/app/archive_windows_control.h"

#include "app/reference_lists.h"
#include "context/program_context.h"
#include "market/market_tables.h"
#include "platform/random_numbers.h"
#include "web_agents/web_agent_urls.h"

std::optional<std::string> archive_windows_control::HistoricalPriceUrl(const std::string& symbol,
                                                                       const std::string& market)
{
    const std::vector<historical_downloader>& servers = lists_.endpoints().historical_downloaders;
    if (servers.empty())
        return std::nullopt;
    const historical_downloader& server =
        servers[static_cast<std::size_t>(random_int(0, static_cast<int>(servers.size()) - 1))];
    const std::string download_symbol = market_tables(context_.market()).read(
        [&](const market_info& info) { return info.get_download_symbol(symbol, market); });
    return download_url(server, symbol, market, download_symbol, today_for_urls());
}

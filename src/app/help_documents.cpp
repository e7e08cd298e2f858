#include "app/help_documents.h"

#include <QByteArray>
#include <mutex>

#include "app/main_services.h"
#include "market/market_info.h"
#include "platform/process.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "runtime/processes.h"
#include "text/file_text.h"

namespace {

constexpr std::string_view uk_quote_site = "https://uk.finance.yahoo.com";
constexpr std::string_view main_quote_site = "https://finance.yahoo.com";

} // namespace

const std::vector<help_document>& help_documents()
{
    using enum help_opener;
    static const std::vector<help_document> documents = {
        {"TutorialBtnClick", "Start Tutorial", "doc/tutorials.html", desktop, ""},
        {"IntroductionMIClick", "Introduction", "doc/introduction.html", web_browser,
         "Could not start Web Browser!"},
        {"MarketsMIClick", "The Financial Markets", "doc/the_markets.html", desktop, ""},
        {"StocksandSharesMIClick", "Stocks and Shares", "doc/what_is_a_share_stock.html",
         desktop, ""},
        {"BondsGiltsCommoditiesMIClick", "Bonds, Gilts, Commodities",
         "doc/bonds_gilts_commodities.html", desktop, ""},
        {"DerivativesOptionsMIClick", "Options and Futures",
         "doc/derivatives_futures_options.html", desktop, ""},
        {"AnalysisMIClick", "Data Analysis - a guide", "doc/how_to_analyze_chart_data.html",
         desktop, ""},
        {"TradingMIClick", "Making a Trade", "doc/how_to_trade.html", desktop, ""},
        {"StrategyMIClick", "Advanced Strategies", "doc/trading_strategies.html", desktop, ""},
        {"GlossaryMIClick", "Glossary", "doc/glossary.html", web_browser,
         "Could not start Web Browser!"},
        {"FAQMIClick", "FAQ", "doc/faqs.html", web_browser, "Could not start the Web Browser!"},
    };
    return documents;
}

const help_document* find_help_document(std::string_view command)
{
    for (const auto& document : help_documents())
        if (document.command == command)
            return &document;
    return nullptr;
}

help_open_result open_help_document(main_services& services, const help_document& document)
{
    help_open_result result;
    const std::string path = services.context().installation_file(document.path);
    if (document.opener == help_opener::desktop) {
        result.opened = open_with_desktop(services.context(), path);
        return result;
    }
    return open_in_browser(services, path, std::string(document.failure_message));
}

help_open_result open_in_browser(main_services& services, const std::string& target,
                                 const std::string& failure_message)
{
    help_open_result result;
    const launch_result launched = launch_browser(target);
    if (!launched.started) {
        log_error("help : could not start the web browser for " + target);
        result.message = failure_message.empty() ? page_not_opened_text(target) : failure_message;
        return result;
    }
    services.run().add_child_process(launched.process_id);
    watch_opener(services.context().jobs(), launched, target);
    result.opened = true;
    return result;
}

bool open_with_desktop(const program_context& context, const std::string& target)
{
    return open_with_desktop_opener(context.jobs(), target, context.install_dir(), "help");
}

std::string contact_link(const maker_addresses& maker)
{
    return "mailto:" + maker.support_mail;
}

std::string feedback_link(const maker_addresses& maker)
{
    return "mailto:" + maker.feedback_mail + "?subject=questionnaire&body=";
}

std::string website_link(const maker_addresses& maker)
{
    if (maker.website.find("://") != std::string::npos)
        return maker.website;
    return "https://" + maker.website;
}

std::string percent_encode(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()))
        .toPercentEncoding()
        .toStdString();
}

std::string quote_symbol_for(market_tables tables, const std::string& symbol,
                             const std::string& market)
{
    return tables.read(
        [&](const market_info& info) { return info.get_quote_symbol(symbol, market); });
}

std::string quote_chart_url(std::string_view quote_symbol)
{
    std::string url(uk_quote_site);
    url += "/q/ta?s=";
    url += percent_encode(quote_symbol);
    url += "&t=my&l=off&z=l&q=l&p=&a=&c=";
    return url;
}

std::string quote_profile_url(std::string_view quote_symbol)
{
    std::string url(uk_quote_site);
    url += "/q/pr?s=";
    url += percent_encode(quote_symbol);
    return url;
}

std::vector<std::string> index_constituent_urls()
{
    const std::string uk(uk_quote_site);
    const std::string main(main_quote_site);
    return {uk + "/q/cp?s=%5EFTSE",     main + "/q/cp?s=%5EIXIC", main + "/q/cp?s=%5EGSPC",
            uk + "/q/cp?s=%5EFTMC",     uk + "/q/cp?s=%5EFTAI",   uk + "/q/cq?s=@DAX30.DE",
            uk + "/q/cp?s=%5ESTOXX50E", uk + "/q/cp?s=%5EDJI"};
}

const std::string_view main_window_explanation =
    "The main window is the starting point for using the application. From here the user may "
    "\n\n- Read the tutorials \n- Browse information for the listed stocks \n- Open an "
    "existing portfolio or create a new one. \n\nSystem utilities may be inspected; "
    "data-capture and task processing can be monitored, as can application performance. "
    "Functionality may be accessed from the drop-down menus, or by right-clicking. \n\nStocks "
    "can be selected by left-clicking on the entry in the Stocks grid. Information in the "
    "Stocks grid may be sorted by clicking on the field names in the first row. Regional "
    "settings can also be made.";

std::string read_installation_text(const program_context& context,
                                   std::string_view relative_path)
{
    return read_file_to_string(context.installation_file(relative_path));
}

// The stock chart's commands that reach outside it: the analysis windows, the share's
// derivative pages and web searches, the help pages and the explanation texts. The windows
// come from the chart's owner; browsers and documents open here, and the browsers are handed
// to the owner to keep.
#include <filesystem>
#include <mutex>
#include <system_error>

#include "context/program_context.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "charts/stock_chart.h"
#include "equity/equity_search_terms.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "runtime/processes.h"
#include "text/file_text.h"
#include "web/web_address.h"

namespace {

// One row of the explanation table. The path is relative to the installation folder, and explain
// passes the size and place on to its caller as they stand.
struct text_document {
    const char* relative_path;
    const char* caption;
    int width;
    int height;
    text_view_place place;
};

// The enumerator's value is the row number, so the rows must stay in the order of
// chart_explanation. A value added to it needs its row at the same position, or explain opens the
// wrong text or reads past the table.
const text_document& document_of(chart_explanation which)
{
    using enum text_view_place;
    // Static, so the reference handed back stays valid after the call.
    static const text_document documents[] = {
        {"/doc/what_is/chart_whatis.txt", "Stock Chart", 340, 220, top_left},
        {"/doc/how_to/chart_howto.txt", "Stock Chart Controls", 270, 530, bottom_left},
        {"/doc/explain/news_event_analysis_explain.txt", "News Event Analysis", 300, 215,
         right_middle},
        {"/doc/explain/signal_processing_explain.txt", "Analysis Tools", 300, 350, right_top},
        {"/doc/explain/analyzer_explain.txt", "Predictive Analysis", 300, 280, right_bottom},
        {"/doc/explain/advanced_analyzer_explain.txt", "Advanced Analyzers", 300, 230,
         bottom_right_corner},
        {"/doc/rules_of_thumb.txt", "Parameter Settings", 300, 365, right_top},
        {"/benchmark.info", "Performance", 300, 365, right_middle},
    };
    return documents[static_cast<int>(which)];
}

} // namespace

// --- Analysis ---------------------------------------------------------------------------------

bool stock_chart::has_selection(const char* message_without) const
{
    // The message is shown here, so a caller that gets false has nothing more to tell. The true
    // answer is what makes it valid to dereference selection_ afterwards.
    if (!selection_)
        platform::show_message(message_without);
    return selection_ != nullptr;
}

void stock_chart::histogram()
{
    if (has_selection("You need to select some data before using the Histogram Chart"))
        owner_->open_histogram_chart(window_, *selection_, "Price Movements - " + caption_,
                                     colours_);
}

void stock_chart::scatter_chart()
{
    if (has_selection("You need to select some data before using the ScatterChart"))
        owner_->open_scatter_chart(window_, *selection_, caption_, colours_);
}

void stock_chart::multi_chart()
{
    if (has_selection("You need to select some data before using the MultiChart"))
        owner_->open_multi_chart(window_, *selection_, caption_, colours_);
}

void stock_chart::technical_analysis()
{
    // This command works on the visible range, not on the selection, so it needs no has_selection
    // check. The object is a local that ends with this call.
    data_selection visible(view_.left(), view_.right(), "30_MINUTE", share_, region_);
    owner_->open_technical_analysis(owner_window(), caption_, visible);
}

void stock_chart::random_walk()
{
    const char* prerequisites = "To use this function - 1) open a portfolio and 2) select data";
    // The user gets at most one message. Without a selection has_selection shows it and the &&
    // skips the rest; with one, the same text appears only if the owner declines to start the
    // walk.
    if (has_selection(prerequisites) && !owner_->start_random_walk(window_, *selection_))
        platform::show_message(prerequisites);
}

// --- Trading and web pages --------------------------------------------------------------------

void stock_chart::open_derivative_page(const std::string& address, const char* what)
{
    const launch_result launched = open_page(context_.jobs(), address);
    // A failed launch goes to the log alone, with no dialog. Only a started process has an id
    // worth giving to the owner.
    if (!launched.started)
        log_error(std::string("chart::") + what + " page : could not open " + address);
    else
        owner_->add_child_process(launched.process_id);
}

void stock_chart::option_prices()
{
    if (!share_)
        return;
    // The share's identity and the tables' codes are read without the share's lock, which a
    // data job may hold for a while.
    const std::string code = get_option_code(*share_, context_.market());
    // The request carries the share's identity rather than the code, because it serves the case
    // where the code is no address.
    option_page_request request;
    request.symbol = share_->get_symbol();
    request.market = share_->get_market();
    request.subgroup = share_->get_market_subgroup();
    request.region = share_->get_region();
    // Only a code that is a web page address goes to the browser; a bare trading code is
    // looked up through the option price pages instead.
    if (const auto address = web_page_address(code)) {
        open_derivative_page(*address, "option prices");
        return;
    }
    // The owner is asked only when the chart is served by the main window. If it is not, or if the
    // owner finds no page, control falls through to the message.
    if (served_by_main_window() && owner_->open_option_price_page(request))
        return;
    platform::show_message("Option prices are not available for this stock");
}

void stock_chart::cfd_page()
{
    if (!share_)
        return;
    const std::string code = get_cfd_code(*share_, context_.market());
    // Unlike the option prices, a code that is no address has no second route here: it ends in the
    // message below.
    if (const auto address = web_page_address(code)) {
        open_derivative_page(*address, "cfd");
        return;
    }
    // An empty code means there is nothing to log. A code that is present but unusable is logged
    // with its text, so the two cases can be told apart although the user sees the same message.
    if (!code.empty())
        log_activity("chart::cfd page : the code is no web address : " + code);
    platform::show_message("CFDs are not available for this stock");
}

void stock_chart::spread_bet_page()
{
    if (!share_)
        return;
    const std::string code = get_spread_bet_code(*share_, context_.market());
    // The same path as cfd_page: an address opens and returns, while another code is logged if it
    // has text and then reported as not available.
    if (const auto address = web_page_address(code)) {
        open_derivative_page(*address, "spread bet");
        return;
    }
    if (!code.empty())
        log_activity("chart::spread bet page : the code is no web address : " + code);
    platform::show_message("SpreadBets are not available for this stock");
}

void stock_chart::automatic_query()
{
    // Without a share there is no name to search for, and without the main window the command does
    // nothing, silently.
    if (!share_ || !served_by_main_window())
        return;
    owner_->web_search(share_->get_name(), 2, false);
}

// --- Help pages and explanations --------------------------------------------------------------

void stock_chart::open_help_page(chart_help_page page)
{
    // Any page other than how_to_analyze gets the trading page, so a new chart_help_page value
    // needs its own branch.
    const char* relative_path = page == chart_help_page::how_to_analyze
                                    ? "/doc/how_to_analyze_chart_data.html"
                                    : "/doc/how_to_trade.html";
    // As the main window's help pages: an opener that finds no browser is logged and said.
    const std::string& install = context_.install_dir();
    open_with_desktop_opener(context_.jobs(), context_.installation_file(relative_path), install,
                             "chart::help");
}

opened_text_view stock_chart::explain(chart_explanation which)
{
    const text_document& document = document_of(which);
    const std::string path = context_.installation_file(document.relative_path);
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined counts as absent. The
    // caller then gets a default opened_text_view, and no window is opened.
    if (!std::filesystem::exists(path, ec))
        return {};
    std::string text;
    append_file_to_string(text, path);
    opened_text_view opened;
    // The window is opened with its caption and text only. Size and place travel back in the
    // result, so applying them is left to the caller.
    opened.viewer = owner_->open_text_view(window_, document.caption, text);
    opened.width = document.width;
    opened.height = document.height;
    opened.place = document.place;
    return opened;
}

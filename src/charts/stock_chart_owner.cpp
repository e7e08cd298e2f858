/*
 * Supplies what a stock chart gets from an owner that overrides nothing. The analysis and search
 * commands end in a message built by say_not_available, while the other calls return a neutral
 * value or leave everything as it was, so a chart can make these calls without first asking what
 * the program offers. The one object kept between calls is the static archive owner, which holds
 * no data.
 */
#include "charts/stock_chart_owner.h"

#include "archive_upkeep/archive_windows_owner.h"
#include "platform/dialogs.h"

namespace {

// The Import Historical Data window's owner where the program serves no price history.
class no_price_history : public archive_windows_owner {
public:
    std::optional<std::string> HistoricalPriceUrl(const std::string&, const std::string&) override
    {
        // Both arguments are ignored: whatever the share, there is no address to download from.
        return std::nullopt;
    }
};

} // namespace

void say_not_available(const std::string& feature)
{
    platform::show_message(feature + " : not available in this version");
}

stock_chart_owner::stock_chart_owner() = default;

stock_chart_owner::~stock_chart_owner() = default;

bool stock_chart_owner::is_main_window(const QObject*) const { return false; }

void stock_chart_owner::add_child_process(std::uint32_t) {}

archive_windows_owner& stock_chart_owner::archive_windows()
{
    // Stateless, so one serves every chart on the window thread.
    static no_price_history none;
    return none;
}

bool stock_chart_owner::open_option_price_page(const option_page_request&) { return false; }

void stock_chart_owner::web_search(const std::string&, int, bool)
{
    say_not_available("Automatic Query");
}

QObject* stock_chart_owner::open_text_view(QObject*, const std::string&, const std::string&)
{
    // Null stands for no viewer, so a caller has to test it before it sizes or shows the window.
    return nullptr;
}

void stock_chart_owner::paint_overlays(platform::canvas&, const chart_overlay_request&) {}

// Accepting with the selection untouched lets stock_chart::make_data_selection keep it and go on
// to open_simple_chart; false would make it drop the selection and report NO SELECTION.
bool stock_chart_owner::create_data_selection(QObject*, data_selection&) { return true; }

void stock_chart_owner::open_simple_chart(QObject*, data_selection&, const std::string&,
                                          const colour_scheme&)
{
}

void stock_chart_owner::open_histogram_chart(QObject*, data_selection&, const std::string&,
                                             const colour_scheme&)
{
    say_not_available("Histogram of Movements");
}

void stock_chart_owner::open_scatter_chart(QObject*, data_selection&, const std::string&,
                                           const colour_scheme&)
{
    say_not_available("Scatter Chart");
}

void stock_chart_owner::open_multi_chart(QObject*, data_selection&, const std::string&,
                                         const colour_scheme&)
{
    say_not_available("Multi Chart");
}

void stock_chart_owner::open_technical_analysis(QObject*, const std::string&, data_selection&)
{
    say_not_available("Classical Technical Analysis");
}

bool stock_chart_owner::start_random_walk(QObject*, data_selection&)
{
    say_not_available("Random Walk");
    return true;
}

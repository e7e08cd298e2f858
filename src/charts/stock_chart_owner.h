#pragma once
// What a stock chart asks of the window that owns it (the main window): the main window's own
// services and the windows that other parts of the program build (the analysis charts, the
// technical-analysis chart, the data-selection dialog, the portfolio's probability overlays,
// web searches, the text viewer). Window thread only.
//
// Each operation's default is what the chart does where the program has no such service: the
// analysis and search commands say that they are not available, the rest do nothing. An owner
// overrides what it provides. The chart's long data commands run on the program context's job
// owner, not the owner's.
//
// Windows are passed as Qt objects, never as widgets: the owner, which lives among the
// windows, makes and parents what it opens, and the chart only hands the objects through.
#include <cstdint>
#include <memory>
#include <string>

#include "plotting/colour_scheme.h"
#include "geometry/geometry.h"

class QObject;
class archive_windows_owner;
class data_selection;

namespace platform {
class canvas;
}

// What the probability overlays of a chart are asked to paint.
struct chart_overlay_request {
    std::string key;  // the share's key: symbol, a dot and market
    std::string symbol;
    std::string market;
    rectangle view;
    rectangle screen;
    platform::TColor contour_colour = 0;
    bool show_heatmap = false;
    bool show_iso_contours = false;
    bool trading_time_only = true;  // heatmap from the trading-time pictures
};

// Where the option price endpoints are asked for a share's page.
struct option_page_request {
    std::string symbol;
    std::string market;
    std::string subgroup;
    std::string region;
};

class stock_chart_owner {
public:
    stock_chart_owner();
    virtual ~stock_chart_owner();

    // True for the main window: only a chart whose window it owns itself draws overlays, asks
    // the option price endpoints and runs web searches (the charts it opens for other windows
    // do not). Default false.
    virtual bool is_main_window(const QObject* window) const;
    // Records a browser process started for the user. Default: nothing.
    virtual void add_child_process(std::uint32_t process_id);
    // What the Import Historical Data window that the chart opens asks for (the address of
    // the price history). Default: an owner that knows no address, so the window opens files
    // but cannot download.
    virtual archive_windows_owner& archive_windows();
    // The first option price endpoint serving the market opens its page; false when none.
    // Default false.
    virtual bool open_option_price_page(const option_page_request& request);
    // The query in the first `count` configured search engines (one at random when asked).
    virtual void web_search(const std::string& query, int count, bool random_choice);
    // A new text viewer owned by `chart_window`, showing the text under the caption with word
    // wrap and a vertical scroll bar, not yet shown; the chart window sizes, shows and places
    // it. Default: none (null).
    virtual QObject* open_text_view(QObject* chart_window, const std::string& caption,
                                    const std::string& text);
    // The portfolio's analysers painted over the chart. Default: nothing.
    virtual void paint_overlays(platform::canvas& canvas, const chart_overlay_request& request);

    // The data-selection dialog: completes the selection's detail level; true when accepted.
    // Default: the period stands as dragged, at the daily level (true).
    virtual bool create_data_selection(QObject* chart_window, data_selection& selection);
    // The simple chart of an accepted selection (the selection is shared, not copied).
    // Default: nothing.
    virtual void open_simple_chart(QObject* chart_window, data_selection& selection,
                                   const std::string& caption, const colour_scheme& colours);
    // Each opens its creator dialog and, when confirmed, its chart window; the analysis
    // windows read the selection while they are built. The defaults say that the chart is not
    // available, as do those of the two below and of web_search.
    virtual void open_histogram_chart(QObject* chart_window, data_selection& selection,
                                      const std::string& caption, const colour_scheme& colours);
    virtual void open_scatter_chart(QObject* chart_window, data_selection& selection,
                                    const std::string& caption, const colour_scheme& colours);
    virtual void open_multi_chart(QObject* chart_window, data_selection& selection,
                                  const std::string& caption, const colour_scheme& colours);
    // The technical-analysis chart of the visible period, owned by the chart's own owner
    // window; it takes what it needs while it is built.
    virtual void open_technical_analysis(QObject* owner_window, const std::string& caption,
                                         data_selection& selection);
    // The Monte-Carlo analyser of the selection for the current portfolio: its dialog, then
    // the Task Processor. False when there is no current portfolio. The default says that it
    // is not available and gives true: there is nothing more to tell the user.
    virtual bool start_random_walk(QObject* chart_window, data_selection& selection);
};

// "<feature> : not available in this version", as a message to the user.
void say_not_available(const std::string& feature);

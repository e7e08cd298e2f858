/*
 * Loads the prices of two selections through one shared loader, turning an exception into a log
 * line and a null series.
 */
#include "charts/series_pair.h"

#include <exception>

#include "equity/data_selection.h"
#include "runtime/logs.h"

series_pair load_series_pair(const data_selection& first, std::unique_ptr<data_selection> second,
                             const std::string& chart_name, selection_prices prices)
{
    const auto load = [prices](const data_selection& selection) {
        return prices == selection_prices::figures ? selection.load_figure_series()
                                                   : selection.load_series();
    };
    series_pair loaded;
    try {
        // The order decides what survives a failure: if the first load throws, the second is not
        // tried and both stay null; if the second throws, the first is kept.
        loaded.first = load(first);
        if (second)
            loaded.second = load(*second);
    } catch (const std::exception& e) {
        log_error(chart_name + " : " + e.what());
    }
    return loaded;
}

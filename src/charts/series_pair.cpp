#include "charts/series_pair.h"

#include <exception>

#include "equity/data_selection.h"
#include "runtime/logs.h"

series_pair load_series_pair(const data_selection& first, std::unique_ptr<data_selection> second,
                             const std::string& chart_name)
{
    series_pair loaded;
    try {
        loaded.first = first.load_series();
        if (second)
            loaded.second = second->load_series();
    } catch (const std::exception& e) {
        log_error(chart_name + " : " + e.what());
    }
    return loaded;
}

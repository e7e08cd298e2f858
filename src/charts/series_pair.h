#pragma once
// The prices of the two selections a two-share chart (multi_chart, scatter_chart) is built
// over.
#include <memory>
#include <string>

#include "equity/time_series.h"

class data_selection;

struct series_pair {
    std::unique_ptr<time_series> first;
    std::unique_ptr<time_series> second;  // null without a second selection
};

// Which prices of a selection a chart takes: every price (a chart of the prices themselves,
// drawn as the stock chart draws them), or those a day's figures are made of (a chart of their
// changes: data_selection::load_figure_series).
enum class selection_prices { every_price, figures };

// Both selections' prices; the second selection is let go once they are loaded. A load that
// fails is logged under the chart's name ("Multi Chart : ...") and leaves the series it did
// not load null.
series_pair load_series_pair(const data_selection& first, std::unique_ptr<data_selection> second,
                             const std::string& chart_name, selection_prices prices);
